/*
 * Runs the balls page of the equipment frame and the grid inside it. BallsScreen shows the frame,
 * rebuilds the ball list and then calls UpdateBallGrid, which turns that list into sets, passes
 * them to the shared grid code and publishes the results in its own block. Other code steers both
 * through request words, which are held until the pending server call has ended. A tap reported by
 * the grid ends in OpenBallSetSelect.
 */
#include "screens/shop/ballscreen.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/shop/ballset.h"
#include "screens/shop/baggrid.h"
#include "screens/shop/balllist.h"

#include <algorithm>
#include <cmath>

namespace {
namespace bgw = ballgrid1530;

// The grid's cells live beside its block.
BagBallGridState gBallsGrid;
// Reused between passes; BallList_Sets clears it before filling it.
std::vector<BagBallSet> gBallsSets;

// The scroll view's PanZoomState begins at word 3 of its block, so the size asked for covers those
// three words as well.
constexpr uint32_t kBallsPanWords = 3 + sizeof(PanZoomState) / 4;

void BallsScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, ballsscreen::kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // The request word stays set while a user-data call is pending, so the list is rebuilt from the
  // data after the reply.
  const bool refresh = HandlerPhase == kPhaseUpdate && w[ballsscreen::kRefreshRequest] && tvUserPoll.callId == 0;
  if (HandlerPhase == kPhaseEnter || refresh) {
    w[ballsscreen::kRefreshRequest] = 0;
    // The grid refills every cell from the new list.
    gBallsGrid.rebuild = true;
    // The frame too: the bag screen's exit, which comes first, hides it.
    for (int32_t shown : {kEquipFrame, kBallsPage})
      if (tvGui_Object(shown)) tvObj_Show(shown, 1.0f);
    if (tvGui_Object(kBallsTabButton)) tvButton_SetSelectedExclusive(kBallsTabButton, 1);
    BuildBallList();
  }
  // Comes after BuildBallList so that the grid fills its cells from the new list in the same pass.
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) UpdateBallGrid(kBallsScrollView, 0, kBallsContent);
  if (HandlerPhase == kPhaseExit)
    for (int32_t hidden : {kEquipFrame, kBallsPage})
      if (tvGui_Object(hidden)) tvObj_Show(hidden, 0.0f);
  tvState_RunChildren(id);
}
}  // namespace

int32_t EquippedBallSet() {
  const int32_t bag = tvUser.selectedLocker;
  return bag >= 0 && bag < static_cast<int32_t>(std::size(tvUser.lockers)) ? tvUser.lockers[bag].ballSetId : -1;
}

void OpenBallSetSelect(int32_t ball) {
  // The pop-up reads its ball and permissions when it enters, so the words are written before the
  // switch is requested.
  stateblock::SetWord(kBallSetSelectId, ballsetselect::kBall, ball);
  stateblock::SetWord(kBallSetSelectId, ballsetselect::kSelectAllowed, 1);
  stateblock::SetWord(kBallSetSelectId, ballsetselect::kPurchaseAllowed, 1);
  tvState_RequestSwitch(kPopupContainerStateId, kBallSetSelectId);
}

void UpdateBallGrid(int32_t scroll, int32_t, int32_t content) {
  HandlerScope scope(kUpdateBallGridId);
  int32_t* w = tvHandler_StateAtLeast(kUpdateBallGridId, bgw::kWords);
  if (!w) return;
  if (w[bgw::kRefresh] && tvUserPoll.callId == 0) {
    w[bgw::kRefresh] = 0;
    BuildBallList();
    gBallsGrid.rebuild = true;
  }
  if (HandlerPhase == kPhaseEnter) gBallsGrid.rebuild = true;
  // Taken afresh every pass: the sets point into the Ball rows, which a table reload replaces.
  BallList_Sets(gBallsSets);
  if (w[bgw::kScrollToEquipped] && tvPollers.equipmentCount == 0) {
    w[bgw::kScrollToEquipped] = 0;
    gBallsGrid.scrollToSelected = true;
  }
  const BagBallGrid grid{content, scroll, kBallsTouchArea, kBallGridBagList};
  BagBallGrid_Update(grid, gBallsGrid, gBallsSets, EquippedBallSet(), tvMatch_DefaultBall());
  w[bgw::kColumns] = ballgridid::kColumns;
  w[bgw::kRows] = gBallsGrid.rows;
  w[bgw::kListed] = static_cast<int32_t>(gBallsSets.size());
  w[bgw::kPoolSize] = static_cast<int32_t>(gBallsGrid.slots.size());
  if (const int32_t* v = tvHandler_StateAtLeast(scroll, kBallsPanWords)) {
    const float y = reinterpret_cast<const PanZoomState*>(v + 3)->applied[1];
    // A value that is not finite is stored as 0, and the clamp keeps the cast within int32_t. An
    // applied y of -350 is stored as 350.
    w[bgw::kOffset] = std::isfinite(y) ? static_cast<int32_t>(std::clamp(-y, -2e9f, 2e9f)) : 0;
  }
  // The scrolled content's frame covers the rows.
  if (tvGui_Object(kBallsScrolledContent))
    tvPlace_SetHeight(kBallsScrolledContent, 22.0f + static_cast<float>(ballgridid::kPitch * gBallsGrid.rows));
  if (gBallsGrid.clicked > 0) OpenBallSetSelect(gBallsGrid.clicked);
}

void BallsScreen_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kBallsScreenId, BallsScreen, nullptr, ballsscreen::kWords * 4u});
  out.push_back({kUpdateBallGridId, nullptr, nullptr, ballgrid1530::kWords * 4u});
}
