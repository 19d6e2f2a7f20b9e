#include "scripts/dialogs/dialogs.h"
#include "scripts/templates/tplforms.h"

#include "engine/log.h"
#include "engine/str.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/place.h"

#include <cstring>
#include <iterator>

// The start-up layer: its root, the test account rows, the loading bar with its clip,
// frame and percentage, the loading message and the start-up panel.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kFadeWords;
using tplform::kSpringWords;

constexpr int32_t kBarClass = 2497;  // the bar elements' ancestor has this object's class
constexpr uint16_t kBarElementWords = 4;  // word 3: the bar

// ---- The bar's elements ------------------------------------------------------------
// Finds the bar at initialise; on update the bar's words, null when there is none.
const int32_t* StartupBarWords(int32_t self, int32_t* own) {
  if (ElementEvent == -1) {
    own[3] = tvTpl_Resolve({TplRef::kAncestorLike, kBarClass}, self);
    if (own[3] < 0) tvLog_Printf("loading bar element %d: no ancestor of the bar's class", self);
    return nullptr;
  }
  if (ElementEvent != 1) return nullptr;
  return own[3] > 0 ? tvTpl_Words(own[3], 8) : nullptr;
}
// Refresh: the bar's changed word or the element's own word 2 (its parent became shown).
int32_t StartupBarRefresh(const int32_t* bar, const int32_t* own) { return bar[7] != 0 || own[2] != 0 ? 1 : 0; }

}  // namespace

void StartupBarClip(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t self = tvHandler_CurrentId();
  if (int32_t* own = tvHandler_StateAtLeast(self, kBarElementWords)) {
    if (const int32_t* bar = StartupBarWords(self, own)) {
      int32_t parent = tvTpl_Resolve({TplRef::kParent, 0}, self);
      if (parent >= 0) tvObj_FitClipToRef(self, parent, 0, 0, 0, 0, StartupBarRefresh(bar, own));
    }
  }
  tvHandler_Leave();
}

void StartupBarFrame(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t self = tvHandler_CurrentId();
  if (int32_t* own = tvHandler_StateAtLeast(self, kBarElementWords)) {
    if (const int32_t* bar = StartupBarWords(self, own)) {
      if (tvGui_Object(bar[5])) tvObj_FitToRef(self, bar[5], -6, -6, 12, 12, StartupBarRefresh(bar, own));
    }
  }
  tvHandler_Leave();
}

int32_t StartupBarPercent(float value) {
  // A value outside 0..1 reads as its nearest end; NaN as 0.
  float v = value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;
  return static_cast<int32_t>(v * 100.0f);
}

void StartupBarPercentage(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t self = tvHandler_CurrentId();
  if (int32_t* own = tvHandler_StateAtLeast(self, kBarElementWords)) {
    const int32_t* bar = StartupBarWords(self, own);
    if (bar && StartupBarRefresh(bar, own)) {
      float requested;
      std::memcpy(&requested, &bar[4], 4);
      const int32_t percent = StartupBarPercent(requested);
      // The run's log follows the loading stages by these.
      if (bar[7] != 0) tvLog_Printf("loading bar %d: %d%%", own[3], percent);
      DynString text{};
      tvStr_FormatDyn(&text, "%i%%", percent);
      tvObj_SetTextStr(self, &text);
      tvStr_Free(&text);
    }
  }
  tvHandler_Leave();
}

namespace {
// ---- The root and the test account rows ------------------------------------------
constexpr TplRow kStartupRootRows[] = {
    {37915, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

// The press highlight is the library's pressed fade fitted round the owner (words 2 = 1,
// 14 = 0.375 after the reset).
constexpr TplTween kStartupHighlight = [] {
  TplTween t{TplTweenKind::kFadePressed};
  t.fitToOwner = true;
  return t;
}();
constexpr TplElement kStartupRowFrame = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -1, -1, 2, 2, TplGate::kOwner);

// Rows by offset from the row button B; rows 3-6 have a plain object at B + 1.
// The test accounts are for debug-option builds: elsewhere the row button hides itself
// and runs nothing, so no click reaches the login flow.
constexpr TplButton kStartupTestPush = [] {
  TplButton b{2433};
  b.debugOnly = true;
  return b;
}();
constexpr TplRow kStartupTestRow[] = {
    {0, TplKind::kButton, &kStartupTestPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {2, TplKind::kElement, &kStartupRowFrame, kElementWords},
    {3, TplKind::kTween, &kStartupHighlight, kFadeWords},
    {4, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
};
constexpr TplRow kStartupTestRowShifted[] = {
    kStartupTestRow[0],
    {2, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {3, TplKind::kElement, &kStartupRowFrame, kElementWords},
    {4, TplKind::kTween, &kStartupHighlight, kFadeWords},
    {5, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
};
constexpr int32_t kStartupRowButtons[] = {37918, 37924, 37958, 37964, 37970, 37976, 37982, 37988, 37994,
                                          38000, 38006, 38012, 38018, 38024, 38030, 38036, 38042};
constexpr int32_t kStartupShiftedRowButtons[] = {37930, 37937, 37944, 37951};

// ---- The loading bar and message -------------------------------------------------
constexpr TplValue kStartupBar{TplValueKind::kProgressFill};
// The bar's ProgressState after the reset: frame 38065, fill 38067 (shown -1.0 and
// changed 1 are the fill's own defaults).
constexpr TplDefault kStartupBarDefaults[] = {{5, false, 38065}, {6, false, 38067}};
constexpr TplElement kStartupBarBack = tplform::Fitted(TplFit::kRect, TplRef::kParent, -6, -6, 12, 12);
constexpr TplDefault kStartupShownDefault[] = {{2, false, 1}};
constexpr TplRow kStartupBarRows[] = {
    {38064, TplKind::kValue, &kStartupBar, 8, kStartupBarDefaults, 2},
    {38066, TplKind::kElement, &kStartupBarBack, kElementWords},
    {38068, TplKind::kPlain, nullptr, kBarElementWords, kStartupShownDefault, 1, StartupBarClip, kBarElementWords},
    {38069, TplKind::kPlain, nullptr, kBarElementWords, kStartupShownDefault, 1, StartupBarFrame, kBarElementWords},
    {38071, TplKind::kPlain, nullptr, kBarElementWords, kStartupShownDefault, 1, StartupBarPercentage,
     kBarElementWords},
    {38073, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

// ---- The start-up panel ----------------------------------------------------------
constexpr TplElement kStartupPanelFrame = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kStartupPanelText = tplform::Styled(210, 236);
constexpr TplElement kStartupButtonLabel = tplform::FittedText(210, 236, TplRef::kOwner, 20, 10, -40, -20);
constexpr TplRow kStartupPanelRows[] = {
    {38074, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {38078, TplKind::kElement, &kStartupPanelFrame, kElementWords},
    {38080, TplKind::kElement, &kStartupPanelText, kElementWords},
    {38094, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {38095, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {38096, TplKind::kPress, &tplform::kFace, kFaceWords},
    {38098, TplKind::kElement, &tplform::kContinueInner, kElementWords},
    {38099, TplKind::kElement, &tplform::kContinueOuter, kElementWords},
    {38100, TplKind::kElement, &tplform::kLargeShine, kElementWords},
    {38101, TplKind::kElement, &tplform::kContinueLabel, kElementWords},
};
// Labelled buttons: button, face, label.
constexpr TplRow kStartupLabelledButton[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    {1, TplKind::kPress, &tplform::kFace, kFaceWords},
    {2, TplKind::kElement, &kStartupButtonLabel, kElementWords},
};

template <class T, size_t N>
constexpr int32_t Count(const T (&)[N]) {
  return static_cast<int32_t>(N);
}

constexpr TplTable kStartupTables[] = {
    {"start-up layer root", {}, kStartupRootRows, Count(kStartupRootRows)},
    {"test account rows", {0, 0, 0, kStartupRowButtons, Count(kStartupRowButtons)}, kStartupTestRow,
     Count(kStartupTestRow)},
    {"test account rows, one id later from the spring", {0, 0, 0, kStartupShiftedRowButtons,
     Count(kStartupShiftedRowButtons)}, kStartupTestRowShifted, Count(kStartupTestRowShifted)},
    {"loading bar and message", {}, kStartupBarRows, Count(kStartupBarRows)},
    {"start-up panel", {}, kStartupPanelRows, Count(kStartupPanelRows)},
    {"start-up panel labelled buttons", {38082, 4, 3}, kStartupLabelledButton, Count(kStartupLabelledButton)},
};

}  // namespace

std::span<const TplTable> DialogStartupTables() { return kStartupTables; }
