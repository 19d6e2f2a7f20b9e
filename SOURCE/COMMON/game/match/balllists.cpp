/*
 * Runs two HUD panels that show the current player's balls, both through one routine driven by a
 * row of ids. On enter a panel raises the hold counts of the HUD panels in its row and copies the
 * inventory into its own block; on exit it lowers the same counts. Enter and update also run the
 * panel's ball grid, and the drawer adds a strip that reuses a fixed set of slots as the view
 * pans. The strip reads the list rebuilt by the drawer panel's enter. The container's step is
 * called separately and handles the drawer's labels and layout.
 */
#include "game/match/balllists.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/match/ballgrid.h"
#include "game/match/hudbars.h"
#include "game/match/puttsettings.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

namespace {
using namespace balllistid;

// The HUD panels each ball panel keeps shut while it runs (their hold counts, word 31).
constexpr int32_t kListHolds[] = {2256, 2257, 2274, 2276, 2277, 2278, 2350};
// All three are in kListHolds too, so with both panels running these counts go up by 2 and come
// back only after both exits.
constexpr int32_t kDrawerHolds[] = {2350, 2276, 2257};

// The pan views keep their PanZoomState from word 3 of their block.
constexpr uint32_t kBlViewStateWord = 3;
constexpr uint32_t kBlViewWords = kBlViewStateWord + sizeof(PanZoomState) / 4;
// More slots than this under a strip's parent are not the strip's (a bad definition).
constexpr int32_t kMaxStripSlots = 256;
// No owned index is negative, so a slot holding this value differs from every item it can be given
// and is filled on its next use.
constexpr int32_t kSlotNone = -1000;
// The layout switch of the shot globals.
constexpr int32_t kLayoutSwitchWord = 38;

struct BallPanel {
  int32_t id;
  std::span<const int32_t> holds;
  int32_t frame;  // shown while the panel runs
  int32_t grid;   // the grid state the panel runs
};
constexpr BallPanel kListPanelRow{kListPanel, kListHolds, kListFrame, ballgridid::kGridB};
constexpr BallPanel kDrawerPanelRow{kDrawerPanel, kDrawerHolds, kStripGroup, ballgridid::kGridA};

// Row 0 counts as no ball, and an id must lie below both the table's count and the rows really
// loaded; anything else gives null.
const BallRow* BallOf(int32_t b) {
  const auto& t = tvGameData.balls;
  return b >= 1 && b < t.count && static_cast<size_t>(b) < t.rows.size() ? &t.rows[static_cast<size_t>(b)] : nullptr;
}

// The counts are added to, not set, because several panels can hold the same one. Each +1 on enter
// therefore needs the matching -1 on exit with the same span.
void Holds(std::span<const int32_t> panels, int32_t delta) {
  for (int32_t id : panels)
    if (int32_t* w = tvHandler_StateAtLeast(id, kHudHold + 1)) w[kHudHold] += delta;
}

// The current player's inventory pairs with balls, in inventory order; a ball id that is
// no Ball row (an update pack's table may have lost it) is left out.
void RebuildOwned(int32_t* w) {
  // Zeroed first, so that a missing player record or a failed list growth leaves an empty list and
  // not the last player's count.
  w[kBallPanelOwnedCount] = 0;
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) return;
  int32_t n = 0;
  // This pass must accept the same entries as the copy loop below, since n is the room that loop
  // writes into. Id 0 needs no test here because BallOf rejects it.
  for (const BallInventoryEntry& e : p->inventory) n += e.quantity > 0 && BallOf(e.ballId) ? 1 : 0;
  OwnedBall* owned = GrowList<OwnedBall>(&w[kBallPanelOwned], n, "owned balls");
  if (!owned) return;
  int32_t k = 0, skipped = 0, firstSkipped = 0;
  for (const BallInventoryEntry& e : p->inventory) {
    if (e.quantity <= 0 || e.ballId == 0) continue;  // 0: a free entry
    if (!BallOf(e.ballId)) {
      if (skipped++ == 0) firstSkipped = e.ballId;
      continue;
    }
    owned[k++] = {e.ballId, e.quantity};
  }
  // Set only after the pairs are written, from the number copied.
  w[kBallPanelOwnedCount] = k;
  if (skipped > 0)
    tvLog_Printf("owned balls: %i inventory pairs name no Ball row (the first: ball %i), left out", skipped, firstSkipped);
}

// The drawer's strip: the pan view 3668 sized by 3667, its slots under 3669.
void RunDrawerStrip() {
  int32_t* v = tvHandler_StateAtLeast(kStripView, kBlViewWords);
  if (!v) return;
  BallStrip(reinterpret_cast<PanZoomState*>(v + kBlViewStateWord), kStripArea, kStripItems);
}

void PanelRun(int32_t id, const BallPanel& panel) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kBallPanelWords);
  if (!w) return;
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseEnter) {
    // Enter and exit are paired through panel.holds. The list is rebuilt in this block, ahead of
    // the grid call further down, so the grid's enter pass already finds the new one.
    Holds(panel.holds, 1);
    tvObj_Show(panel.frame, 1.0f);
    tvObj_SetTextCIfChanged(kListTitle, tvGameText(kListTitleText));
    RebuildOwned(w);
  }
  if (phase == kPhaseUpdate) {
    auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kBallPanelScreen);
    // The positions depend on the screen size alone, so they are set again only when the record
    // sees a change. The list frame goes to the middle of the screen; the strip holder goes half a
    // width left, to -640 for a width of 1280.
    if (tvGui_ScreenSizeChanged(screen)) {
      if (panel.id == kListPanel) {
        tvObj_SetPosX(kListFrame, screen->width * 0.5f);
        tvObj_SetPosY(kListFrame, screen->height * 0.5f);
      } else {
        tvPlace_SetWidth(kStripArea, screen->width);
        tvObj_SetPosX(kStripHolder, -screen->width * 0.5f);
      }
    }
  }
  if (phase == kPhaseEnter || phase == kPhaseUpdate) {
    // The grid and the strip get no phase argument; BallStrip reads HandlerPhase itself, which is
    // why both passes come through here.
    tvHandler_CallById(panel.grid);
    if (panel.id == kDrawerPanel) RunDrawerStrip();
  }
  if (phase == kPhaseExit) {
    Holds(panel.holds, -1);
    tvObj_Show(panel.frame, 0.0f);
  }
  if (phase != kPhaseCreate) tvState_RunChildren(id);
}

// A strip slot shows owned ball item: its name, its count (hidden at 0) and its icon.
void FillStripSlot(int32_t* slot, int32_t item, const OwnedBall& o, const BallRow& r) {
  // Storing the item and clearing the refresh word is what lets BallStrip leave this slot alone on
  // later updates.
  slot[kStripSlotItem] = item;
  slot[kStripSlotRefresh] = 0;
  tvObj_SetTextCIfChanged(slot[kStripSlotName], tvGameText(r.textId));
  // The longest 32-bit number, -2147483648, takes 11 characters and the terminator, so 16 are
  // enough.
  char text[16];
  tvStr_Format(std::span<char>(text), "%i", o.count);
  tvObj_SetTextCIfChanged(slot[kStripSlotCount], text);
  tvObj_Show(slot[kStripSlotCount], o.count != 0 ? 1.0f : 0.0f);
  if (slot[kStripSlotIcon] >= 0)
    SetObjectTextureByName(slot[kStripSlotIcon], tvStr_Text(&r.icon), ballgridid::kFallbackIcon, 0, 1.0f);
  if (int32_t* button = tvButton_Words(slot[kStripSlotButton])) {
    // The button carries the owned index, not the ball id, so its value has meaning only against
    // the current owned list.
    button[kBtnRadioValue] = item;
    button[kBtnChanged] = 1;
  }
}

// The text is set only while closed, as the label carrying it is hidden when the drawer is open.
void DrawerLabels(bool closed) {
  tvObj_Show(kDrawerLabel, closed ? 1.0f : 0.0f);
  if (closed) tvObj_SetTextCIfChanged(kDrawerLabel, tvGameText(kDrawerLabelText));
  tvObj_Show(kDrawerLabelOpen, closed ? 0.0f : 1.0f);
  tvObj_Show(kDrawerLabelClosed, closed ? 1.0f : 0.0f);
}

// The block is asked for only up to kSafeInsetBottom, so word must not lie beyond it. Without the
// block the inset is 0.
float SafeInset(int32_t word) {
  const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
  return safe ? static_cast<float>(safe[word]) : 0.0f;
}

void DrawerLayout(const int32_t* w) {
  const int32_t* globals = tvHandler_StateAtLeast(puttid::kShotGlobals, kLayoutSwitchWord + 1);
  // Without the shot globals, or with the switch at 0, the parts take fixed places and the
  // drawer's progress is not used.
  if (!globals || globals[kLayoutSwitchWord] == 0) {
    tvPlace_SetY(kDrawerBody, -531.0f);
    tvPlace_SetY(kDrawerBack, -371.0f);
    tvPlace_SetY(kDrawerFoot, 16.0f);
    tvPlace_SetHeight(kDrawerCatcher, 742.0f);
    return;
  }
  const float h = tvSettings.canvasHeight, top = SafeInset(kSafeInsetLeft), bottom = SafeInset(kSafeInsetBottom);
  const auto* window = reinterpret_cast<const TimeWindow*>(w + kDrawerWindow);
  const float v = tvObj_EvalAnim(kDrawerCurve, window->progress);
  tvPlace_SetY(kDrawerBody, -451.0f);
  tvPlace_SetY(kDrawerStrip, 128.0f);
  tvPlace_SetY(kDrawerBack, Lerp(v, -435.0f, -((h - 720.0f) - top - bottom)));
  // The list opens below the strip to the canvas's foot; the foot follows it.
  const float open = v * ((h - top) - 128.0f - 270.0f);
  // With h = 1500, no insets and v = 1, open is 1500 - 128 - 270 = 1102, the foot lands at 1238
  // and the catcher is 1980 high. With v = 0 they are 0, 136 and 878.
  tvObj_SetClipH(kDrawerClip, open);
  tvPlace_SetHeight(kDrawerListArea, open);
  tvPlace_SetWidth(kDrawerSpacer, open);
  const float foot = open + 136.0f;
  tvPlace_SetY(kDrawerFoot, foot);
  tvPlace_SetHeight(kDrawerCatcher, foot + 742.0f);
}

// The strip has neither handler nor block: BallStrip is called directly and uses the id for its
// HandlerScope.
const HandlerDecl kBallListDecls[] = {
    {kListPanel, StateBallListPanel, nullptr, kBallPanelWords * 4},
    {kDrawerPanel, StateBallDrawerPanel, nullptr, kBallPanelWords * 4},
    {kStrip, nullptr, nullptr, 0},
};
}  // namespace

// The count is written on every path and clamped to the list's real capacity, so a caller may loop
// up to it without testing the pointer.
const OwnedBall* BallPanel_Owned(int32_t panel, int32_t* count) {
  *count = 0;
  const int32_t* w = tvHandler_StateAtLeast(panel, kBallPanelWords);
  if (!w) return nullptr;
  *count = std::clamp(w[kBallPanelOwnedCount], 0, ListCapacity<OwnedBall>(w[kBallPanelOwned]));
  return *count > 0 ? ListRows<OwnedBall>(w[kBallPanelOwned]) : nullptr;
}

void BallStrip(PanZoomState* pan, int32_t sizeSource, int32_t itemParent) {
  HandlerScope scope(kStrip);
  const int32_t first = tvObj_GetFirstChild(itemParent);
  if (!pan || first < 0) return;
  const int32_t second = tvObj_GetNextSibling(first);
  int32_t slots = 0;
  for (int32_t c = first; c >= 0 && slots < kMaxStripSlots; c = tvObj_GetNextSibling(c)) ++slots;
  // Slot ids are computed, not looked up: the first child must be itemParent + 1 and the rest
  // evenly spaced. With parent 3669 and a stride of 2, slot 3 is 3669 + 1 + 6 = 3676. A single
  // child gives stride 0.
  const int32_t stride = second >= 0 ? std::max(0, second - first) : 0;
  auto slotId = [&](int32_t j) { return itemParent + 1 + j * stride; };
  if (HandlerPhase == kPhaseEnter) {
    // The panel rebuilds its list on enter, so the same index may now mean another ball; without
    // this reset the slot would keep the old name and icon.
    for (int32_t c = first; c >= 0; c = tvObj_GetNextSibling(c))
      if (int32_t* s = tvHandler_StateAtLeast(c, kStripSlotItem + 1)) s[kStripSlotItem] = kSlotNone;
    return;
  }
  if (HandlerPhase != kPhaseUpdate) return;
  int32_t ownedCount = 0;
  const OwnedBall* owned = BallPanel_Owned(kDrawerPanel, &ownedCount);
  if (const int32_t* size = tvButton_Words(sizeSource)) {
    pan->viewW = static_cast<float>(size[kBtnSavedWidth]);
    pan->viewH = pan->contentH = static_cast<float>(size[kBtnSavedHeight]);
  }
  // Item centres lie at 184 + 272 * item. Five balls give 368 + 1088 = 1456, which leaves the same
  // margin of 184 after the last centre at 1272.
  pan->contentW = std::max(0.0f, kStripMargin * 2.0f + kStripPitch * static_cast<float>(ownedCount - 1));
  const float offset = -pan->applied[0] - kStripMargin;
  const float firstItem = std::floor(offset / kStripPitch);
  // A pan far out (or not a number) starts the strip at its first item.
  const int32_t from = std::isfinite(firstItem) ? static_cast<int32_t>(std::clamp(firstItem, -1e6f, 1e6f)) : 0;
  for (int32_t j = 0; j < slots; ++j) {
    const int32_t item = from + j;
    // The slots form a ring. With 8 slots and no pan, from is -1: slot 7 gets item -1 and is
    // hidden, while slots 0 to 6 show items 0 to 6. One pitch further, only slot 7 is refilled,
    // with item 7. The second modulo brings negative items into range.
    const int32_t at = ((item % slots) + slots) % slots;
    const int32_t id = slotId(at);
    int32_t* slot = tvHandler_StateAtLeast(id, kStripSlotWords);
    if (!slot) continue;
    const BallRow* r = item >= 0 && item < ownedCount ? BallOf(owned[item].ballId) : nullptr;
    if (!r) {
      // The item word stays, so if the same item comes back into range the slot is shown again
      // without a refill.
      tvObj_Show(id, 0.0f);
      continue;
    }
    if (slot[kStripSlotItem] != item || slot[kStripSlotRefresh]) {
      FillStripSlot(slot, item, owned[item], *r);
      const int32_t place = tvObj_GetFirstChild(id);
      // The place is in content coordinates and belongs to the item, so panning moves no slot;
      // only a refill does.
      if (place >= 0)
        tvObj_SetPosition(place, kStripMargin + kStripPitch * static_cast<float>(item), pan->contentH * 0.5f, 0.0f);
    }
    tvObj_Show(id, 1.0f);
  }
}

void BallDrawerContainer_Step(int32_t* w, int32_t phase, int32_t targetBefore) {
  if (!w) return;
  const auto* tween = reinterpret_cast<const OpenCloseTween*>(w + kDrawerTween);
  if (phase == kPhaseEnter || w[kDrawerRefresh]) {
    tvObj_SetTextCIfChanged(kDrawerLabel, tvGameText(kDrawerLabelText));
    tvObj_Show(kDrawerLabelOpen, 0.0f);
    tvObj_Show(kDrawerLabelClosed, 1.0f);
    tvObj_Show(kDrawerLabel, 1.0f);
    w[kDrawerRefresh] = 0;
  }
  if (phase != kPhaseUpdate) return;
  // Both targets are compared as open or closed, so the labels change once per switch. The caller
  // has to read targetBefore ahead of its tween step, or no change is seen here.
  if ((tween->target != 0) != (targetBefore != 0)) DrawerLabels(tween->target == 0);
  DrawerLayout(w);
}

void StateBallListPanel(int32_t id, const void*) { PanelRun(id, kListPanelRow); }
void StateBallDrawerPanel(int32_t id, const void*) { PanelRun(id, kDrawerPanelRow); }

const HandlerDecl* BallLists_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kBallListDecls));
  return kBallListDecls;
}
