// The menu root's child panels: background 1113, home 1115, tab bar 1117 and the
// interlude's panel 1336, rows of the child-panel table.
#include "screens/home/home.h"

#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/matchplayer.h"
#include "gui/anim.h"
#include "gui/layercolour.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/gui.h"
#include "gui/tween.h"
#include "engine/log.h"

#include <algorithm>
#include <cstring>

namespace homepanels {

// Clamps before converting, because an eased alpha can leave 0 to 1 and a float outside the
// integer's range has no defined conversion. The product is truncated: 0.5 gives 127.5, stored as
// 127, so the result is 0x7FFFFFFF.
constexpr uint32_t WhiteWithAlpha(float alpha) {
  const float a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
  return static_cast<uint32_t>(a * 255.0f) << 24 | 0x00FFFFFFu;
}

// The offset counts 32-bit words, not bytes. The result points into the block itself, so what is
// written through it stays there for the next pass.
TimeWindow* Window(int32_t* block, int32_t word) { return reinterpret_cast<TimeWindow*>(block + word); }
// Returns a copy, unlike Window: changing the result does not change the panel's block.
ChildTransition Transition(const int32_t* block) {
  ChildTransition t;
  std::memcpy(&t, block + kChildTransitionWord, sizeof t);
  return t;
}

// ---- Background 1113 ----
// Without a tournament background of its own the default set shows and fades in.
constexpr int32_t kBackgroundPanel = 1113;
constexpr int32_t kDefaultBackgrounds[] = {38055, 37797, 7382};
constexpr int32_t kTournamentBackgrounds[] = {38056, 37798, 7383};

// Enter sets all six objects, so nothing depends on what an earlier visit left. The update fades
// only 7382, and only in passes where the panel's open window changed.
void BackgroundStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseEnter) {
    for (int32_t id : kTournamentBackgrounds) tvObj_Show(id, 0.0f);
    for (int32_t id : kDefaultBackgrounds) tvObj_Show(id, 1.0f);
  } else if (phase == kPhaseUpdate) {
    const TimeWindow* a = Window(w, kPanelOpenWindow);
    if (a->changed) SetObjectColourFromARGB(7382, WhiteWithAlpha(a->progress), 0);
  } else if (phase == kPhaseExit) {
    // Just the last object of each set is hidden here; the other four keep their state until the
    // next enter sets them again.
    tvObj_Show(7383, 0.0f);
    tvObj_Show(7382, 0.0f);
  }
}

// ---- Home panel 1115 ----
// Its window A runs 0.375 s of the open clock; its children read the windows.
constexpr int32_t kHomePanel = 1115;
constexpr float kHomeWindowSeconds = 0.375f;
constexpr int32_t kHomeWindowA = kPanelWords;  // TimeWindow, 9 words
// Must grow with any window added after kPanelWords, since HomePanelStep writes there and the
// table passes this size on.
constexpr uint16_t kHomePanelWords = kPanelWords + 9;

// Draws nothing itself and ignores the window's result: it only keeps window A current in the
// block.
void HomePanelStep(const PanelRow&, int32_t* w, int32_t phase) {
  TimeWindow* a = Window(w, kHomeWindowA);
  if (phase == kPhaseEnter) a->force = 1;
  else if (phase == kPhaseUpdate) tvTween_UpdateWindow(a, Transition(w).position, 0.0f, kHomeWindowSeconds);
}

// ---- Tab bar 1117 ----
constexpr int32_t kTabBarPanel = 1117;
constexpr int32_t kTabWindows = 4;
constexpr int32_t kTabWindowWord = kPanelWords;  // four TimeWindows
// Four windows of nine words follow the common panel words, so window i starts at kPanelWords + 9
// * i: 0, 9, 18 and 27 words in.
constexpr uint16_t kTabBarWords = kPanelWords + kTabWindows * 9;
// Tab i starts i * 0.0625 s into the open clock: 0, 0.0625, 0.125 and 0.1875 s. The last one
// therefore ends at 0.4375 s.
constexpr float kTabStagger = 0.0625f, kTabSeconds = 0.25f;
constexpr int32_t kTabIcons = 7401, kTabIconsMirror = 7721, kTabMarker = 7590;
constexpr int32_t kFadedByTabBar[] = {7741, 7397};
constexpr int32_t kScaledByTabBar[] = {7643, 7627, 7810, 7800};
constexpr int32_t kTabBarBadge = 7744;
constexpr int32_t kClanBadge = 27961, kNoClanBadge = 27962, kSmallClanBadge = 7815;
constexpr int32_t kLayoutState = 1716, kLayoutSwitchWord = 32;
constexpr int32_t kTabBarOpenFlag = 2377, kTabBarOpenWord = 36;
constexpr int32_t kCurveFadeIn = 39;

// Takes a count of words, not an index: to read word n, ask for n + 1.
int32_t* BlockAtLeast(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

// With the layout word at 0 only the small badge is drawn, and the two large objects are left as
// they were. Otherwise, or when the layout block is missing, exactly one of the clan badge and the
// no-clan badge is shown.
void ShowTabBarBadge() {
  UserClanInfo& c = tvUserClan;
  // This corrects the shared clan record itself, so other readers of tvUserClan see division 1 as
  // well.
  if (c.divisionId < 1) c.divisionId = 1;
  const ClanLook look{c.divisionId, c.bg, c.fg, c.fgc, c.bgc, c.st};
  const int32_t* layout = BlockAtLeast(kLayoutState, kLayoutSwitchWord + 1);
  if (layout && layout[kLayoutSwitchWord] == 0) {
    ShowClanBadgeSmall(kSmallClanBadge, &look, 1.2f);
    return;
  }
  if (c.inClan) ShowClanBadge(kClanBadge, &look, 0.55f, 0);
  tvObj_Show(kClanBadge, c.inClan ? 1.0f : 0.0f);
  tvObj_Show(kNoClanBadge, c.inClan ? 0.0f : 1.0f);
}

// The i-th child of an object, 0 when it has fewer.
int32_t ChildAt(int32_t parent, int32_t i) {
  // The index counts sibling steps: 0 gives the first child, 2 moves on twice. The walk stops
  // early when the siblings run out.
  int32_t c = tvObj_GetFirstChild(parent);
  while (c > 0 && i-- > 0) c = tvObj_GetNextSibling(c);
  return c > 0 ? c : 0;
}

// Does nothing unless both objects exist and the source is a transform; the target then keeps its
// old placement.
void CopyTransform(int32_t to, int32_t from) {
  const GuiObject* o = tvGui_Object(from);
  if (!o || tvObj_GetType(from) != kObjTransform || !tvGui_Object(to)) return;
  float v[9];
  // Reads nine neighbouring floats at byte offsets 0 to 32 from the rotation field. The record's
  // field order must match the argument order of tvObj_SetTransform.
  for (int32_t i = 0; i < 9; ++i) v[i] = tvObj_Field<float>(o, objfield::kXformRotation + 4u * static_cast<uint32_t>(i));
  tvObj_SetTransform(to, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

// The panel's own window drives the bar as a whole, while four staggered windows drive the icons
// one after another. Enter only prepares; the drawing is done in update passes, and exit does
// nothing here.
void TabBarStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseEnter) {
    for (int32_t i = 0; i < kTabWindows; ++i) Window(w, kTabWindowWord + 9 * i)->force = 1;
    ShowTabBarBadge();
    return;
  }
  if (phase != kPhaseUpdate) return;
  const ChildTransition t = Transition(w);
  const TimeWindow* a = Window(w, kPanelOpenWindow);
  if (a->changed) {
    const uint32_t white = WhiteWithAlpha(tvObj_EvalAnim(kCurveFadeIn, a->progress));
    for (int32_t id : kFadedByTabBar) SetObjectColourFromARGB(id, white, 0);
    const float s = tvObj_EvalAnim(kPanelCurveScale, a->progress);
    for (int32_t id : kScaledByTabBar) tvObj_SetScale(id, s, s, 1.0f);
    // On opening, the badge uses the second half of the progress: 0.75 becomes 0.5 on the curve.
    // On closing it uses the last eighth: 0.9375 becomes 0.5.
    const float b = t.opening ? tvObj_EvalAnim(kPanelCurveScale, (a->progress - 0.5f) * 2.0f)
                              : tvObj_EvalAnim(kPanelCurveFade, (a->progress - 0.875f) * 8.0f);
    tvObj_SetScale(kTabBarBadge, b, b, 1.0f);
  }
  int32_t selected = 0;
  for (int32_t i = 0; i < kTabWindows; ++i) {
    const int32_t tab = ChildAt(kTabIcons, i);
    TimeWindow* win = Window(w, kTabWindowWord + 9 * i);
    if (tvTween_UpdateWindow(win, t.position, kTabStagger * static_cast<float>(i), kTabSeconds)) {
      const float s = tvObj_EvalAnim(kPanelCurveScale, win->progress);
      // Both icon rows get the same scale. It goes on the first child of each tab, not on the tab,
      // so the tab object keeps its own scale.
      for (int32_t icons : {kTabIcons, kTabIconsMirror})
        if (const int32_t icon = ChildAt(ChildAt(icons, i), 0)) tvObj_SetScale(icon, s, s, 1.0f);
    }
    // A tab counts as selected when word 1 of its block is 2; the first such tab wins.
    const int32_t* button = tab > 0 ? BlockAtLeast(tab, 2) : nullptr;
    if (!selected && button && button[1] == 2) selected = tab;
  }
  // Runs after the loop so that the marker takes the icon scale set in this same pass. With no tab
  // selected it stays where it was.
  if (selected) CopyTransform(kTabMarker, ChildAt(selected, 0));
  if (int32_t* flag = BlockAtLeast(kTabBarOpenFlag, kTabBarOpenWord + 1)) flag[kTabBarOpenWord] = t.hidden ? 0 : 1;
}

// ---- The events hub's panels: 1345 (the feature match's card layer), 1350 ----
// 1350 fades its layer in along curve 43, hides the home backdrop 7381 while fully open
// and keeps its three bands and its cover at the screen's size.
constexpr int32_t kFeaturePanel = 1345, kFeatureLayer = 27621, kFeatureInput = 27623;
constexpr int32_t kHubPanel = 1350, kHubLayer = 7385, kHomeBackdrop = 7381, kHubCover = 7390;
constexpr int32_t kHubBands[] = {7387, 7388, 7389};

// The size check comes before the phase tests, so the layout is also brought up to date on enter
// and exit.
void HubPanelStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseCreate) return;
  auto* size = reinterpret_cast<ScreenSizeRecord*>(w + kPanelScreenSize);
  if (tvGui_ScreenSizeChanged(size)) {
    // A height of 960 gives bands of 320 at 0, 320 and 640.
    const float third = size->height / 3.0f;
    for (int32_t i = 0; i < 3; ++i) {
      tvPlace_SetX(kHubBands[i], 0.0f);
      tvPlace_SetY(kHubBands[i], third * static_cast<float>(i));
      tvPlace_SetWidth(kHubBands[i], size->width);
      tvPlace_SetHeight(kHubBands[i], third);
    }
    tvPlace_SetWidth(kHubCover, size->width);
    tvPlace_SetHeight(kHubCover, size->height);
  }
  if (phase == kPhaseExit) {
    // The last update may have left the backdrop hidden, so leaving must bring it back.
    tvObj_Show(kHomeBackdrop, 1.0f);
    return;
  }
  if (phase != kPhaseUpdate) return;
  const TimeWindow* a = Window(w, kPanelOpenWindow);
  if (a->changed) SetObjectColourFromARGB(kHubLayer, WhiteWithAlpha(tvObj_EvalAnim(kPanelCurveFade, a->progress)), 0);
  // Set in each update, not only when the window changed. Until the panel is fully open its layer
  // is still partly transparent and needs the backdrop behind it.
  tvObj_Show(kHomeBackdrop, Transition(w).state == kTweenOpen ? 0.0f : 1.0f);
}

// ---- The table ----
constexpr int32_t kInterludePanel = 1336;
constexpr int32_t kTopBarCountWord = 31, kTabBarButtons = 7394;

// The fields are positional. The last value of a row is its block size in words and must cover all
// that its step touches: the tab bar needs its four windows, and the hub panel its screen size
// record. Rows with a null step have no code of their own here.
constexpr PanelRow kHomePanels[] = {
    {kBackgroundPanel, kScreenHostId, 0.25f, 0.0f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone,
     0, {}, 0, 0, BackgroundStep, kPanelWords},
    {kHomePanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone, 0, {},
     0, 0, HomePanelStep, kHomePanelWords},
    {kTabBarPanel, kScreenHostId, 0.75f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone, 0,
     {{1723, kTopBarCountWord, kPanelHidden},
      {1725, kTopBarCountWord, kPanelHidden},
      {1727, kTopBarCountWord, kPanelHidden},
      {1729, kTopBarCountWord, kPanelHidden},
      {kTabBarButtons, kButtonBlockWord, kPanelHiddenCovered}},
     0, 0, TabBarStep, kTabBarWords},
    {kInterludePanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone, 0,
     {}, 0, 0, nullptr, kPanelWords},
    {kFeaturePanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kFeatureLayer}, 0, 0, 0,
     PanelDim::kFirstChild, kFeatureLayer, {{kFeatureInput, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr,
     kPanelWords},
    {kHubPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveFade, {}, 0, 0, 0, PanelDim::kNone, 0, {},
     kHubLayer, 0, HubPanelStep, kPanelWordsWithLayout},
};
}  // namespace homepanels

void HomePanels_Decls(std::vector<HandlerDecl>& out) {
  // A refused table is only logged; the caller gets no sign of it.
  if (!tvPanel_BuildDecls("home panels", homepanels::kHomePanels, out)) tvLog_Printf("home: panels refused");
}
