#include "scripts/match/puttreadouts.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/match/puttsettings.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "scripts/templates/templates.h"

#include <bit>
#include <cstring>

namespace {
constexpr uint32_t kPuttReadoutImageColour = 108;  // an image element's first colour word
constexpr int32_t kPuttReadoutFields = static_cast<int32_t>(sizeof(PuttSettingsRecord) / 4);

// The running controller's own block when it has the four words, on the update pass only.
int32_t* PuttReadoutOwn() {
  if (ElementEvent != 1) return nullptr;
  return tvTpl_Words(tvHandler_CurrentId(), kPuttControllerWords);
}

// Shows x unless it equals what was shown (as floats) and the controller was not just shown.
void PuttReadoutFloat(int32_t* own, float x) {
  if (x == std::bit_cast<float>(own[3]) && own[2] == 0) return;
  own[3] = std::bit_cast<int32_t>(x);
  DynString text{};
  tvStr_FormatDyn(&text, "%.2f", static_cast<double>(x));
  tvObj_SetTextStr(tvHandler_CurrentId(), &text);
  tvStr_Free(&text);
}
}  // namespace

void ColourToggle(int32_t id, const void* params) {
  HandlerScope scope(id);
  int32_t* own = PuttReadoutOwn();
  const auto* p = static_cast<const ColourToggleParams*>(params);
  if (!own || !p || p->ownerWord < 0) return;
  const int32_t* owner = tvTpl_Words(ElementOwner, static_cast<uint32_t>(p->ownerWord) + 1);
  if (!owner) return;
  int32_t v = owner[p->ownerWord];
  if (v == own[3] && own[2] == 0) return;
  own[3] = v;
  // Straight into the record, no redraw request: the panel redraws for its texts anyway.
  GuiObject* r = tvGui_Object(tvHandler_CurrentId());
  if (!r || r->type != kObjImage) return;
  uint32_t c = v != 0 ? 255u : 128u;
  tvObj_SetField<uint32_t>(r, kPuttReadoutImageColour, tvCalc_PackColour(255, c, c, c));
}

void PuttSettingReadout(int32_t id, const void* params) {
  HandlerScope scope(id);
  int32_t* own = PuttReadoutOwn();
  const auto* p = static_cast<const PuttSettingField*>(params);
  const PuttSettingsRecord* live = own ? LivePuttSettings() : nullptr;
  if (!live || !p || p->word < 0 || p->word >= kPuttReadoutFields) return;
  float x;
  memcpy(&x, reinterpret_cast<const uint8_t*>(live) + 4 * p->word, 4);
  PuttReadoutFloat(own, x);
}

void LayerReadout(int32_t id, const void* params) {
  HandlerScope scope(id);
  int32_t* own = PuttReadoutOwn();
  const auto* p = static_cast<const LayerReadoutParams*>(params);
  if (!own || !p) return;
  // The built-in reports a missing or wrong object itself and reads 0.
  PuttReadoutFloat(own, tvObj_GetLayerD(p->object, 0));
}

void PuttSettingIndexReadout(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* own = PuttReadoutOwn();
  if (!own) return;
  int32_t n = PuttPresetIndex();
  if (n == own[3] && own[2] == 0) return;
  own[3] = n;
  DynString text{};
  tvStr_FormatDyn(&text, "%i", n);
  tvObj_SetTextStr(tvHandler_CurrentId(), &text);
  tvStr_Free(&text);
}

void PathFadeModeText(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* own = PuttReadoutOwn();
  const PuttSettingsRecord* live = own ? LivePuttSettings() : nullptr;
  if (!live) return;
  int32_t m = live->pathFadeMode;
  if (m == own[3] && own[2] == 0) return;
  own[3] = m;
  static constexpr const char* kNames[] = {"Path Fade Off", "Path Fade From Ball", "Path Fade From Pin"};
  if (m >= 0 && m <= 2) tvObj_SetTextC(tvHandler_CurrentId(), kNames[m]);
}
