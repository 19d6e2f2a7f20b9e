#include "screens/tournament/tourrun.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/tournament.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tourrun {

Action Advance(Run& run, const Seen& seen) {
  ++run.frames;
  switch (run.phase) {
    case kWaitMenus:
      // The menus must have run a while: the login's user data and its screens settle first.
      if (!seen.menus) run.frames = 0;
      if (run.frames < kMenusSettleFrames) return Action::kNone;
      run.phase = kWaitTab;
      run.frames = 0;
      return Action::kOpenStandings;
    case kWaitTab:
      if (seen.tab) {
        run.phase = kWaitBoard;
        run.frames = 0;
      } else if (run.frames > kGiveUpFrames) {
        run.phase = kDone;
        return Action::kGaveUpTab;
      }
      return Action::kNone;
    case kWaitBoard:
      if (!seen.boardPending && seen.boardRows > 0) {
        run.phase = kSettle;
        run.frames = 0;
        return Action::kBoardIn;
      }
      if (run.frames > kGiveUpFrames) {
        run.phase = kDone;
        return Action::kGaveUpBoard;
      }
      return Action::kNone;
    case kSettle:
      if (run.frames < kListSettleFrames) return Action::kNone;
      run.phase = kDone;
      return Action::kSettled;
    default: return Action::kNone;
  }
}

}  // namespace tourrun

namespace {
using namespace tourrun;

// The menu root, under which the screens that the screen host switches to sit.
constexpr int32_t kMenuRoot = 1114;

Phase g_phase = kUnread;
Run g_run;

bool Setting() {
  char text[16] = {};
  Plat_GetSetting("debug.tournament_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

bool Active(int32_t id) { return tvState_IsActive(id); }

Seen Look() {
  Seen s;
  s.menus = Active(kScreenHostId) && Active(kPopupContainerStateId) && tvUserPoll.callId == 0;
  s.tab = Active(kStandingsTab);
  if (const auto* b = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId)) {
    s.boardPending = b->pendingCount > 0;
    s.boardRows = b->rowCount[0];
  }
  return s;
}

void OpenStandings() {
  const TournamentTypeSlot* slot = tvTour_EntrySlot(0);
  const TournamentTypeRow* type = tvTours.types.count > 1 ? tvTours.types.Get(1) : nullptr;
  tvLog_Printf("tournament run: %d entries, first at %d; type 1 starts at %d; channel 0 slot %d state %d",
               tvUser.tournamentCount, tvUser.tournamentCount > 0 ? tvUser.tournaments[0].index : 0,
               type ? type->startTime : 0, slot ? slot->entryIndex : -1, slot ? slot->state : 0);
  stateblock::SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
  // The sample definition keeps the card's panel at its top level: it goes under the menu
  // root, as the game's definition has it, so that the screen host reaches the tab.
  if (tvState_Record(kTournamentCardPanel) && !tvState_IsDescendant(kTournamentCardPanel, kMenuRoot))
    tvState_AttachToParent(kTournamentCardPanel, kMenuRoot);
  stateblock::RequestScreen(kStandingsTab);
  tvLog_Printf("tournament run: opening the card %d on its standings tab %d", kTournamentCard, kStandingsTab);
}

void Perform(Action a, const Seen& seen) {
  switch (a) {
    case Action::kNone: return;
    case Action::kOpenStandings: return OpenStandings();
    case Action::kBoardIn: {
      const auto* b = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
      tvLog_Printf("tournament run: board of %d rows, boundary %d, own rank %d", seen.boardRows,
                   b ? b->boundaryCount[0] : 0, b ? b->ownRank[0] : 0);
      // The list was built while the call was pending; as a player coming back would, the
      // run has it built again, and says so.
      if (stateblock::Word(kStandingsList, kListRows) == 0) {
        tvLog_Printf("tournament run: the list shows no rows since it was built before the board came; rebuilding it");
        stateblock::SetWord(kStandingsList, kListRefresh, 1);
      }
      return;
    }
    case Action::kSettled:
      tvLog_Printf("tournament run: standings settled, %d rows shown",
                   stateblock::Word(kStandingsList, kListRows));
      return;
    case Action::kGaveUpTab: tvLog_Printf("tournament run: gave up waiting for the standings tab"); return;
    case Action::kGaveUpBoard: tvLog_Printf("tournament run: gave up waiting for the board"); return;
  }
}

// The sample's menus run no element handlers: the list's content follows its pan state as
// the pan-zoom element would move it.
void FollowPan() {
  const int32_t* b = tvHandler_StateAtLeast(sample::kContent, tourrecord::kPanWords);
  if (!b) return;
  const auto* pan = reinterpret_cast<const PanZoomState*>(b + tourrecord::kPanWord);
  if (std::isfinite(pan->applied[1])) tvObj_SetPosY(sample::kContent, pan->applied[1]);
}

}  // namespace

void TournamentRun_Step() {
  if (g_phase == kUnread) {
    g_phase = Setting() ? kWaitMenus : kOff;
    if (g_phase == kWaitMenus) tvLog_Printf("tournament run: waiting for the screen host %d", kScreenHostId);
  }
  if (g_phase == kOff) return;
  const Seen seen = Look();
  if (g_phase == kDone) {
    if (seen.tab) FollowPan();
    return;
  }
  const Action a = Advance(g_run, seen);
  g_phase = g_run.phase;
  Perform(a, seen);
  if (seen.tab) FollowPan();
}
