// The tournament card's standings tab (1599): the selected channel's running stage, its
// leaderboard list and the play button of the user's next tournament match.
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/result.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "screens/tournament/tourshow.h"
#include "screens/tournament/views.h"


namespace {
namespace standingstab {

using stateblock::Clicked;
using stateblock::Global;
using stateblock::RequestPopup;
using stateblock::Text;
using stateblock::Word;

// The block holds kTabWords words, 44 bytes as declared below, so index 10 is the last usable one;
// a further word needs kTabWords raised with it.
constexpr int32_t kWarnedWord = 10, kTabWords = 11;
constexpr int32_t kTimerGroup = 18363, kPlayButton = 18383, kFaqButton = 17602;
constexpr int32_t kMaintenanceGlobal = 68, kMaintenanceLeadSetting = 9;
constexpr int32_t kMaintenancePopup = 1792, kNoticePopup = 1892;

// Stands in for a channel without a schedule record. It is namespace-wide because Schedule returns
// a reference, which must outlive the call.
const TournamentScheduleRecord kNoSchedule{};
// Turns a null record into the default one, so callers can read its fields without a check of
// their own.
const TournamentScheduleRecord& Schedule(int32_t channel) {
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  return r ? *r : kNoSchedule;
}

void TabEnter(int32_t* w) {
  const int32_t channel = tvTour_SelectedChannel();
  // Clearing the flag on entry is what makes the maintenance warning come once per visit rather
  // than once per session.
  w[kWarnedWord] = 0;
  tvObj_Show(17429, 1.0f);
  tvObj_Show(18329, 1.0f);
  auto* boards = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  // The range test has to come before the array read. The board is asked for again only when this
  // channel's countdown has run out, so reopening the tab early keeps the cached rows.
  if (boards && channel >= 0 && channel < kTournamentLeaderboardKinds && boards->refreshCountdown[channel] <= 0.0f)
    RequestTournamentLeaderboard(0, channel, 0);
  Text(17431, 172);
  Text(17432, 898);
  Text(17433, 1124);
  Text(17434, 1123);
  tvButton_SetSelectedExclusive(17386, 1);
  const TournamentScheduleRecord& sched = Schedule(channel);
  const TournamentRow* t = tvTours.tournaments.Get(sched.tournamentId);
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  ShowTourImage(18336, tour ? tvStr_Text(&tour->icon) : "");
  // The user's own stage; without an entry the channel's running one.
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  const TournamentEntry* entry = tvTour_Entry(channel);
  // The stage index is checked before it indexes entry->stages. The slot is read only behind the
  // entry test, so an entry must come with a slot.
  const bool own = entry && slot->stage >= 0 && slot->stage < kTournamentStages;
  const int32_t stageIndex = own ? slot->stage : sched.stageIndex;
  const int32_t stageId = own ? entry->stages[slot->stage].stageId : sched.stageId;
  ShowTournamentStageTimer(kTimerGroup, stageId, 1, channel);
  ShowStageBadgeLook(18339, stageIndex);
  ShowStageBadgeShadowLook(18333, stageIndex);
  if (const TournamentStageRow* s = tvTours.stages.Get(stageId)) Text(18341, s->textId);
  // Only stage 0 has round markers. Stage state 0 marks that stage as running, so with round 1 the
  // first marker looks past, the second current and the third still to come.
  if (stageIndex == 0) ShowRoundMarkers(18343, 0, sched.round);
  tvObj_Show(18343, stageIndex == 0 ? 1.0f : 0.0f);
  // The timer moves to 60 while the round markers are shown and returns to 0 on later stages.
  tvObj_SetPosY(kTimerGroup, stageIndex == 0 ? 60.0f : 0.0f);
  // The two -1 arguments skip the down and up marks; just the text and the result are wanted. A
  // non-zero result shows the outlook text 18369, while zero shows 18342 and 18382 instead.
  const int32_t outlook = ShowStandingOutlook(18369, -1, -1, stageId);
  tvObj_Show(18369, outlook != 0 ? 1.0f : 0.0f);
  tvObj_Show(18342, outlook == 0 ? 1.0f : 0.0f);
  tvObj_Show(18382, outlook == 0 ? 1.0f : 0.0f);
}

// Maintenance starts within the configured lead and has not begun.
bool MaintenanceSoon() {
  double at = 0;
  tvGlobalValue_FindExact(kMaintenanceGlobal, &at);
  // Written as a negated comparison so that a NaN ends here too, along with zero and negative
  // times.
  if (!(at > 0.0)) return false;
  const double left = at - static_cast<double>(GetServerTime());
  // With a lead of 600, 599 seconds left counts as soon but 600 does not. A negative remainder
  // means the start has passed, which also gives false.
  return left >= 0.0 && left < static_cast<double>(tvSetting(kMaintenanceLeadSetting));
}

// The checks run in order: stage closed, hole found, maintenance near. Each failure ends the
// press, and just the last line asks for the game start pop-up.
void Play(int32_t* w, int32_t channel) {
  if (Schedule(channel).toClose < 1) {
    RequestPopup(kNoticePopup);
    return;
  }
  // The pick leaves its outcome in its own state block, so the call must come before kPickFound is
  // read.
  PickTournamentHole(channel);
  if (Word(kPickTournamentHoleId, kPickFound) != 1) return;
  if (MaintenanceSoon()) {
    // One warning a visit; later presses start nothing.
    if (w[kWarnedWord] == 0) {
      w[kWarnedWord] = 1;
      RequestPopup(kMaintenancePopup);
    }
    return;
  }
  RequestPopup(kGameStartPopup);
}

void TabUpdate(int32_t* w) {
  const int32_t channel = tvTour_SelectedChannel();
  const TournamentScheduleRecord& sched = Schedule(channel);
  ShowTournamentStageTimer(kTimerGroup, sched.stageId, 0, channel);
  // The block is set again on each update while the stage is closed. Play tests the same limit, so
  // a click that still arrives gets the notice.
  if (sched.toClose < 1)
    if (int32_t* play = tvButton_Words(kPlayButton)) play[kBtnBlocked] = 1;
  // The FAQ is handled first and returns, so a play click in the same frame is dropped.
  if (TournamentFaqWanted(kFaqButton)) {
    OpenSupportFaq(57, "tournaments", 0);
    return;
  }
  if (Clicked(kPlayButton)) Play(w, channel);
}

// Creation stops before any tab work. The list and the child states then run in the other phases
// too, after the tab's own step, so on entry the board request precedes the list's run.
void RunStandingsTab(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) TabEnter(w);
  else if (HandlerPhase == kPhaseUpdate) TabUpdate(w);
  else if (HandlerPhase == kPhaseExit)
    for (int32_t o : {17429, 18329, 18382}) tvObj_Show(o, 0.0f);
  RunTournamentList(kStandingsList);
  tvState_RunChildren(id);
}

}  // namespace standingstab
}  // namespace

void TournamentStandings_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kStandingsTab, standingstab::RunStandingsTab, nullptr, standingstab::kTabWords * 4});
}
