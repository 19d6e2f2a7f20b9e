// End to end: the fixture player's qualifying round, logged in against the local backend
// peer, walks the result check, the round standings, the prize screen and the stage
// advance, then collects the prize through the interlude.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_tournaments.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"
#include "screens/tournament/result.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/tournament.h"
#include "testkit/logcapture.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

namespace fix = datawriter::tourfix;
constexpr int kBudgetMs = 60'000;
constexpr int32_t kContinue = 18890, kAdvanceButton = 18682, kInterlude = 1337, kHome = 1118, kFirstRoundRow = 18439;
// The round result's stage results: its container, first stage row and player marker root.
constexpr int32_t kStageResults = 18681, kFirstStageRow = 18686, kStageMarker = 18858;

class ResultEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    now = static_cast<int64_t>(::time(nullptr));
    start = now - backendpeer::kTournamentFixtureStartedAgo;
    backendpeer::ServeTournamentFixture(rig.peer, now);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs));
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  }
  static int32_t& W(int32_t id, int32_t word) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word]; }
  static void Run(int32_t id, int32_t phase) {
    testkit::RunPass(id, phase);
  }
  // Presses continue on a screen; the screen it asks for, the request then withdrawn so
  // that the rig's own screens stay.
  static int32_t Continue(int32_t screen) {
    W(kScreenHostId, kHostRequestedPanel) = -1;
    W(kContinue, kBtnClicked) = 1;
    Run(screen, kPhaseUpdate);
    W(kContinue, kBtnClicked) = 0;
    const int32_t requested = W(kScreenHostId, kHostRequestedPanel);
    W(kScreenHostId, kHostRequestedPanel) = -1;
    return requested;
  }
  static bool Shown(int32_t id) {
    const GuiObject* o = tvGui_Object(id);
    return o && o->visible != 0;
  }
  // The marker root's y as its transform record holds it.
  static float MarkerY() {
    const GuiObject* o = tvGui_Object(kStageMarker);
    if (!o || o->type != kObjTransform) {
      ADD_FAILURE() << "the marker root is no transform";
      return 0.0f;
    }
    return tvObj_Field<float>(o, objfield::kXformPosition + 4);
  }
  static TournamentEntryPollState& Entry() { return *PollerState<TournamentEntryPollState>(kTournamentEntryPollerId); }
  static TournamentLeaderboardPollState& Boards() {
    return *PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  int64_t now = 0, start = 0;
};

TEST_F(ResultEndToEnd, AQualifyingRoundAdvancesAndCollectsItsPrize) {
  // The entry made current by the next user data, as the entry pop-up's call brings it.
  for (int32_t t = 1; t < tvTours.types.count; ++t)
    tvTours.types.rows[static_cast<size_t>(t)].startTime = static_cast<int32_t>(start);
  ASSERT_TRUE(SetCallData("\"Id\":%i", static_cast<int32_t>(fix::kFreeOpen)));
  Entry().callId = SendServiceCall("User", "EnterTournament", 1, 1);
  Entry().kind = 1;
  ASSERT_TRUE(rig.RunUntil(
      [] {
        PollTournamentEntryReply();
        return Entry().callId == 0;
      },
      kBudgetMs));
  const TournamentTypeSlot& slot = tvUser.tournamentTypes[0];
  ASSERT_EQ(slot.state, 1);
  ASSERT_EQ(slot.round, 1);
  // The current round decided, won, as the user data after its end says.
  tvUser.tournaments[slot.entryIndex].stages[slot.stage].rounds[slot.round].roundState = 1;

  W(kTournamentBannerId, kContextSelectedChannel) = 0;
  W(kRoundResult, kResultReturnScreen) = 0;
  W(kRoundResult, kResultNextChannel) = 0;
  tvClientData.tourResultShown[0] = 0;
  Run(kRoundResult, kPhaseEnter);
  EXPECT_EQ(W(kRoundResult, kResultReturnScreen), kHome);
  EXPECT_EQ(W(kRoundResult, kResultTournament), fix::kCoinCup);
  EXPECT_EQ(W(kRoundResult, kResultRoundState), 1);
  EXPECT_EQ(tvClientData.tourResultShown[0], W(kRoundResult, kResultStartedAt));
  ASSERT_TRUE(rig.RunUntil([] { return Boards().pendingCount == 0 && Boards().rowCount[0] > 0; }, kBudgetMs));
  const std::vector<backendpeer::Call> boards = rig.peer.CallsOf("User/GetLeaderboard");
  ASSERT_FALSE(boards.empty());
  EXPECT_NE(boards.back().rawData.find("\"RoundId\":1002"), std::string::npos) << boards.back().rawData;

  Run(kRoundStandings, kPhaseEnter);
  Run(kRoundStandings, kPhaseUpdate);
  // The round standings bound to the board on the rows' own records (row object k of the
  // round's module at 18439 + 17k, its button at +2): each entry from the first visible one
  // (the list centres the player's) in row object entry mod 8, filled.
  const int32_t rows = Boards().rowCount[0], first = W(kRoundStandingsList, kListFirst);
  ASSERT_GT(rows, 0);
  ASSERT_GE(first, 0);
  int32_t filled = 0;
  for (int32_t l = first; l < std::min(rows, first + 8); ++l, ++filled) {
    SCOPED_TRACE(l);
    const int32_t row = kFirstRoundRow + 17 * (l % 8);
    EXPECT_EQ(W(row, 10), row + 2) << "the record from the tables' reset";
    EXPECT_EQ(W(row, 0), l);
    EXPECT_EQ(W(row, 12), 0) << "filled";
    EXPECT_EQ(W(row + 2, 7), l) << "the row button's radio value";
  }
  EXPECT_GT(filled, 0);
  EXPECT_EQ(Continue(kRoundStandings), kPrizeScreen);
  Run(kRoundStandings, kPhaseExit);

  // The schedule has moved on to the next stage: the advance runs before the collection.
  Run(kPrizeScreen, kPhaseEnter);
  TournamentScheduleRecord& sched = *tvTour_ScheduleRecord(0);
  sched.refreshedAt = sched.end + 1;
  sched.stageIndex = 1;
  EXPECT_EQ(Continue(kPrizeScreen), kStageAdvance);
  Run(kPrizeScreen, kPhaseExit);

  Run(kStageAdvance, kPhaseEnter);
  // The stage rows bound on their own records (row object k at 18686 + 43k, its button at
  // +2 and picture at +6): each stage from the first visible one in row object stage mod 4,
  // shown and filled.
  const TournamentChannelRecord* channel = tvTour_Channel(tvTour_SelectedChannel());
  ASSERT_NE(channel, nullptr);
  const int32_t stages = channel->stageCount, firstStage = W(kStageAdvanceList, kListFirst);
  ASSERT_GE(stages, 2) << "the advance goes from stage 0 to stage 1";
  ASSERT_GE(firstStage, 0);
  int32_t bound = 0;
  for (int32_t l = firstStage; l < std::min(stages, firstStage + 4); ++l, ++bound) {
    SCOPED_TRACE(l);
    const int32_t row = kFirstStageRow + 43 * (l % 4);
    EXPECT_EQ(W(row, 10), row + 2) << "the record from the tables' reset";
    EXPECT_EQ(W(row, 15), row + 6);
    EXPECT_EQ(W(row, 0), l);
    EXPECT_EQ(W(row, 16), 0) << "filled";
    EXPECT_EQ(W(row + 2, 7), l) << "the row button's radio value";
    EXPECT_TRUE(Shown(row));
  }
  EXPECT_GE(bound, 2);
  EXPECT_TRUE(Shown(kStageResults));
  EXPECT_TRUE(Shown(kStageMarker));
  // The player's marker slides from stage 0's row to stage 1's (32 + 542 x stage + 120 in
  // the content), never back, and stands there when the view takes input again.
  constexpr float kFromY = 32 + 120, kToY = 32 + 542 + 120;
  float y = MarkerY();
  EXPECT_NEAR(y, kFromY, 0.5f);
  int32_t updates = 0, between = 0;
  for (; updates < 600 && W(kAdvanceButton, kBtnDisabled) != 0; ++updates) {
    Run(kStageAdvance, kPhaseUpdate);
    const float next = MarkerY();
    EXPECT_GE(next, y - 0.01f) << "update " << updates;
    if (next > kFromY + 1 && next < kToY - 1) ++between;
    y = next;
  }
  EXPECT_EQ(W(kAdvanceButton, kBtnDisabled), 0);
  EXPECT_GE(updates, 90);  // 1.5 s of 60 Hz steps
  EXPECT_NEAR(y, kToY, 0.5f);
  EXPECT_GT(between, 10) << "a slide, not a jump";
  EXPECT_EQ(Continue(kStageAdvance), kPrizeScreen);
  Run(kStageAdvance, kPhaseExit);

  Run(kPrizeScreen, kPhaseEnter);
  // The fixture's bundle row for a won first-stage round was offered on the first visit,
  // which made the interlude the flow's return screen.
  EXPECT_EQ(tvClientData.newestOfferSeen, fix::kPassBundle);
  WalletReplyState& wallet = *PollerState<WalletReplyState>(kWalletReplyId);
  // The chest first, then the offer, then the home screen.
  EXPECT_EQ(Continue(kPrizeScreen), kInterlude);
  EXPECT_EQ(W(kInterlude, 10), 1810);
  EXPECT_EQ(W(kInterlude, 12), 1865);
  EXPECT_EQ(W(kInterlude, 11), kHome);
  ASSERT_GT(wallet.callId, 0);
  Run(kPrizeScreen, kPhaseExit);
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        ApplyUserWalletReply();
        return wallet.callId == 0;
      },
      kBudgetMs));
  EXPECT_EQ(wallet.failed, 0);
  const std::vector<backendpeer::Call> collects = rig.peer.CallsOf("User/CollectTournamentPrize");
  ASSERT_EQ(collects.size(), 1u);
  EXPECT_EQ(collects[0].rawData, "{\"TournamentId\":" + std::to_string(fix::kCoinCup) +
                                     ",\"TournamentIndex\":" + std::to_string(start) + "}");
}

}  // namespace
