// A decided round: the result check, the channels visited in turn, the outcome texts and
// tokens, the bundle offer, the prize collection and the stage advance's blocked button.
#include "screens/tournament/result.h"

#include "blockfix/probes.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "game/data/clansummary.h"
#include "game/data/payments.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/ids.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <bit>
#include <climits>
#include <string>
#include <vector>

namespace {

using blockfix::Probes;
constexpr int32_t kInterlude = 1337, kContinue = 18890, kAdvanceButton = 18682, kStagePanel = 18684;
constexpr int32_t kReturn = 1124, kChannels = 3, kTournament = 2, kTour = 1, kStartedAt = 5000;
constexpr int32_t kStages[3] = {1, 2, 3};

class Result : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    for (auto list : {Leaderboard_Decls, Wallet_Decls}) {
      int32_t n = 0;
      const HandlerDecl* d = list(&n);
      decls_.insert(decls_.end(), d, d + n);
    }
    for (int32_t id : {kRootStateId, kPopupContainerStateId, kScreenHostId, kTournamentBannerId, kInterlude, 1809,
                       1810, 1540})
      decls_.push_back({id, nullptr, nullptr, 64 * 4});
    for (int32_t b : {kContinue, kAdvanceButton, 18589}) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    decls_.push_back({kStagePanel, nullptr, nullptr, (3 + 51) * 4});
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvBackend_Reset();
    tvClientData_Reset();
    tvState_Reset();
    host::ClearRecordedCalls();
    guiwriter::Definition d;
    d.Add(1, -1);
    while (d.Count() <= 18900) d.Add(1, 0);
    d.SetType(18413, 4);
    d.SetType(18682, kObjTouch);  // the stage list's view
    d.SetType(18676, kObjText);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvTour_Reset();
    tvTours.tours.rows.resize(2);
    tvTours.tours.count = 2;
    tvTours.tournaments.rows.resize(3);
    tvTours.tournaments.count = 3;
    tvTours.tournaments.rows[kTournament].tour = kTour;
    tvTours.stages.rows.resize(4);
    tvTours.stages.count = 4;
    TournamentChannelRecord ch{};
    ch.tournaments[0] = kTournament, ch.slotCount = 1, ch.stageCount = 3;
    for (int32_t s = 0; s < 3; ++s) ch.stages[s][0] = kStages[s];
    tvTours.channels.assign(kChannels, ch);
    tvTour_AllocScheduleRecords();
    for (int32_t c = 0; c < kChannels; ++c) {
      TournamentEntry& e = entries_[c];
      e = TournamentEntry{};
      e.tournamentId = kTournament;
      e.index = 1000 + c;
      for (int32_t s = 0; s < 3; ++s) e.stages[s].stageId = kStages[s];
      e.stages[0].rounds[0] = {1, 0, kStartedAt, 1, {}, 0};
      slots_[c] = {c, 1, 0, 0, -1, -1};
    }
    saved_ = {tvUser.tournaments, tvUser.tournamentTypes, tvUser.tournamentCount, tvUser.tournamentTypeCount};
    tvUser.tournaments = entries_;
    tvUser.tournamentCount = kChannels;
    tvUser.tournamentTypes = slots_;
    tvUser.tournamentTypeCount = kChannels;
    W(kTournamentBannerId, kContextSelectedChannel) = 0;
    W(kRoundResult, kResultReturnScreen) = kReturn;
    for (int32_t c = 0; c < kChannels; ++c) tvClientData.tourResultShown[c] = kStartedAt;
    Elapsed(0.0f);
  }
  void TearDown() override {
    tvUser.tournaments = saved_.entries;
    tvUser.tournamentTypes = saved_.slots;
    tvUser.tournamentCount = saved_.count;
    tvUser.tournamentTypeCount = saved_.typeCount;
    tvPayments.bundles.rows.clear();
    tvPayments.bundles.count = 0;
    tvUserClan.inClan = 0;
    host::Settings_Set("attribution.tournament_qualified_token", "");
    tvClientData_Reset();
    tvTour_Reset();
    tvBackend_Reset();
    tvGui_Unload();
  }
  // The object's own visibility (the plain fixture objects have no shown parents).
  static bool Visible(int32_t id) {
    const GuiObject* o = tvGui_Object(id);
    return o && o->visible;
  }
  static int32_t& W(int32_t id, int32_t word) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word]; }
  static void Run(int32_t id, int32_t phase) {
    testkit::RunPass(id, phase);
  }
  static void Click(int32_t state) {
    W(kContinue, kBtnClicked) = 1;
    Run(state, kPhaseUpdate);
    W(kContinue, kBtnClicked) = 0;
  }
  static void Elapsed(float seconds) { W(kRootStateId, 1) = std::bit_cast<int32_t>(seconds); }
  static int32_t RequestedScreen() { return W(kScreenHostId, kHostRequestedPanel); }
  static int32_t Switched() { return tvStateTree.pendingCount ? tvStateTree.pendingTo[tvStateTree.pendingCount - 1] : 0; }
  static TournamentLeaderboardPollState& Boards() {
    return *PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  }
  static int32_t Recorded(const std::string& call) {
    const std::vector<std::string> calls = host::RecordedCalls();
    return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
  }

  std::vector<HandlerDecl> decls_;
  TournamentEntry entries_[kChannels];
  TournamentTypeSlot slots_[kChannels];
  struct {
    TournamentEntry* entries;
    TournamentTypeSlot* slots;
    int32_t count, typeCount;
  } saved_{};
};

// A result is new when its round was not shown yet or its chest waits; a new one asks for
// the board and keeps the notice up, anything else goes straight to the return screen.
TEST_F(Result, ANewResultAsksForTheBoardAShownOneGoesStraightBack) {
  struct Case {
    const char* name;
    int32_t shown, boxId, collectedAt, roundState, returnScreen;
    bool request;
    int32_t switched;
  } cases[] = {
      {"not shown yet", 0, 0, 0, 1, kReturn, true, 0},
      {"shown, nothing to collect", kStartedAt, 0, 0, 1, kReturn, false, kReturn},
      {"shown, its chest waits", kStartedAt, 7, 0, -1, kReturn, true, 0},
      {"shown, its chest collected", kStartedAt, 7, 99, 1, kReturn, false, kReturn},
      {"shown, no return screen", kStartedAt, 0, 0, 1, 0, false, 1118},
      {"undecided, the previous round not shown", 0, 0, 0, 0, kReturn, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvState_Reset();
    tvBackend_Reset();
    const int32_t pending = Boards().pendingCount;
    Boards().refreshCountdown[0] = 3.0f;
    tvClientData.tourResultShown[0] = c.shown;
    entries_[0].boxId = c.boxId;
    entries_[0].collectedAt = c.collectedAt;
    entries_[0].stages[0].rounds[0].roundState = c.roundState;
    // The undecided case reads the round before: stage 0, round 1 of a later start.
    entries_[0].stages[0].rounds[1] = {2, 1, c.roundState == 0 ? kStartedAt + 1 : 0, -1, {}, 0};
    slots_[0] = c.roundState == 0 ? TournamentTypeSlot{0, 1, 0, 2, 0, 1} : TournamentTypeSlot{0, 1, 0, 0, -1, -1};
    W(kRoundResult, kResultReturnScreen) = c.returnScreen;
    W(kRoundResult, kResultNextChannel) = 0;
    Run(kRoundResult, kPhaseEnter);
    EXPECT_EQ(Boards().pendingCount - pending, c.request ? 1 : 0);
    EXPECT_EQ(Visible(18889), c.request);
    EXPECT_EQ(Switched(), c.switched);
    EXPECT_EQ(W(kRoundResult, kResultTournament), kTournament);
    EXPECT_EQ(W(kRoundResult, kResultTour), kTour);
    if (c.request) {
      const int32_t startedAt = c.roundState == 0 ? kStartedAt + 1 : kStartedAt;
      EXPECT_EQ(tvClientData.tourResultShown[0], startedAt);
      EXPECT_EQ(W(kRoundResult, kResultStartedAt), startedAt);
      EXPECT_EQ(W(kRoundResult, kResultRound), c.roundState == 0 ? 1 : 0);
      EXPECT_EQ(W(kRoundResult, kResultRoundState), c.roundState == 0 ? -1 : c.roundState);
      EXPECT_EQ(Boards().refreshCountdown[0], 0.0f);
      const std::string batch = tvBackend.server.OpenBatch;
      EXPECT_NE(batch.find("\"RoundId\":" + std::to_string(c.roundState == 0 ? 2 : 1)), std::string::npos) << batch;
    }
    Run(kRoundResult, kPhaseExit);
    EXPECT_FALSE(Visible(18889));
    EXPECT_EQ(W(kRoundResult, kResultReturnScreen), 0);  // consumed without the next-channel flag
  }
}

// On the first stage the round markers show and the label above them moves its text up.
TEST_F(Result, TheRoundStandingsMakeRoomForTheMarkersOnTheFirstStage) {
  for (int32_t stage : {0, 1}) {
    W(kRoundResult, kResultStageIndex) = stage;
    Run(kRoundStandings, kPhaseEnter);
    EXPECT_EQ(Visible(18656), stage == 0);
    EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(18676), kTextOffsetYField), stage == 0 ? 60.0f : 0.0f);
    Run(kRoundStandings, kPhaseExit);
  }
}

// With the next-channel flag the entered channels are visited one after the other through
// the interlude; after the last the flag clears; a channel run past the last resets to 0.
TEST_F(Result, ChannelsWithResultsAreVisitedInTurn) {
  slots_[1].state = 0;  // channel 1 not entered: skipped
  W(kRoundResult, kResultNextChannel) = 1;
  Run(kRoundResult, kPhaseEnter);
  EXPECT_EQ(W(kTournamentBannerId, kContextSelectedChannel), 2);
  EXPECT_EQ(W(kInterlude, 10), 0);
  EXPECT_EQ(W(kInterlude, 11), kRoundStandings);
  EXPECT_EQ(RequestedScreen(), kInterlude);
  EXPECT_EQ(Switched(), 0);
  Run(kRoundResult, kPhaseExit);
  EXPECT_EQ(W(kRoundResult, kResultReturnScreen), kReturn);  // kept for the next channel

  Run(kRoundResult, kPhaseEnter);  // channel 2, the last
  EXPECT_EQ(W(kRoundResult, kResultNextChannel), 0);
  EXPECT_EQ(Switched(), kReturn);
  Run(kRoundResult, kPhaseExit);
  EXPECT_EQ(W(kRoundResult, kResultReturnScreen), 0);

  W(kRoundResult, kResultNextChannel) = 1;
  W(kTournamentBannerId, kContextSelectedChannel) = kChannels;  // moved on past the last
  Run(kRoundResult, kPhaseExit);
  EXPECT_EQ(W(kRoundResult, kResultNextChannel), 0);
  EXPECT_EQ(W(kTournamentBannerId, kContextSelectedChannel), 0);

  // A selected channel at the int limit has no next channel.
  W(kRoundResult, kResultNextChannel) = 1;
  W(kRoundResult, kResultReturnScreen) = kReturn;
  W(kTournamentBannerId, kContextSelectedChannel) = INT32_MAX;
  tvState_Reset();
  Run(kRoundResult, kPhaseEnter);
  EXPECT_EQ(W(kRoundResult, kResultNextChannel), 0);
  EXPECT_EQ(Switched(), kReturn);
}

// The last matching bundle row of the result's tour, stage and outcome is offered; round 0
// matches every round; row 0 is never offered.
TEST_F(Result, TheBundleOfferTakesTheLastMatchingRow) {
  struct Row {
    int32_t tour, stage, round, pass;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;  // from row 0
    int32_t scheduleRound, roundState, offered;
  } cases[] = {
      {"row 0 alone matches", {{kTour, 1, 0, 1}}, 2, 1, 0},
      {"round 0 matches any round", {{0, 0, 0, 0}, {kTour, 1, 0, 1}}, 2, 1, 1},
      {"the last match wins", {{0, 0, 0, 0}, {kTour, 1, 2, 1}, {kTour, 1, 0, 1}, {kTour, 1, 3, 1}}, 2, 1, 2},
      {"another round", {{0, 0, 0, 0}, {kTour, 1, 3, 1}}, 2, 1, 0},
      {"a failed result takes the fail rows", {{0, 0, 0, 0}, {kTour, 1, 0, 1}, {kTour, 1, 0, 0}}, 2, -1, 2},
      {"another stage", {{0, 0, 0, 0}, {kTour, 2, 0, 1}}, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvPayments.bundles.rows.assign(c.rows.size(), BundleRow{});
    tvPayments.bundles.count = static_cast<int32_t>(c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      BundleRow& b = tvPayments.bundles.rows[i];
      b.tourId = c.rows[i].tour, b.tournamentStageId = c.rows[i].stage, b.roundNumber = c.rows[i].round;
      b.failOrPass = c.rows[i].pass;
      b.end = INT32_MAX;
    }
    tvTour_ScheduleRecord(0)->round = c.scheduleRound;
    W(kInterlude, 10) = 0;
    W(kInterlude, 11) = 0;
    tvClientData.activeBundleCount = 0;
    W(kRoundResult, kResultReturnScreen) = kReturn;
    W(kRoundResult, kResultNextChannel) = 1;
    W(kRoundResult, kResultTour) = kTour;
    W(kRoundResult, kResultStageId) = 1;
    W(kRoundResult, kResultRoundState) = c.roundState;
    Run(kPrizeScreen, kPhaseEnter);
    if (c.offered) {
      EXPECT_EQ(tvClientData.newestOfferSeen, c.offered);
      ASSERT_EQ(tvClientData.activeBundleCount, 1);
      EXPECT_EQ(tvClientData.ActiveBundles[0].bundleId, c.offered);
      EXPECT_EQ(W(kInterlude, 10), 1865);
      EXPECT_EQ(W(kInterlude, 11), kReturn);
      EXPECT_EQ(W(kRoundResult, kResultReturnScreen), kInterlude);
      EXPECT_EQ(W(kRoundResult, kResultNextChannel), 0);
    } else {
      EXPECT_EQ(tvClientData.activeBundleCount, 0);
      EXPECT_EQ(W(kInterlude, 10), 0);
      EXPECT_EQ(W(kRoundResult, kResultReturnScreen), kReturn);
    }
    Run(kPrizeScreen, kPhaseExit);
  }
}

// The standing line is a game text through the checked formatter; a qualification's
// tokens come from the settings, and an empty token sends no event.
TEST_F(Result, TheOutcomeTextsAndTokens) {
  std::vector<const char*> texts(tvLocalizedTexts.texts, tvLocalizedTexts.texts + tvLocalizedTexts.count);
  texts.resize(std::max<size_t>(texts.size(), 1300), "");
  struct Restore {
    LocalizedTextTable kept = tvLocalizedTexts;
    ~Restore() { tvLocalizedTexts = kept; }
  } restore;
  Boards().ownRank[0] = 3;
  Boards().rowCount[0] = 10;
  W(kRoundResult, kResultRoundState) = 1;
  W(kRoundResult, kResultStageIndex) = 0;
  struct Case {
    const char *format, *token;
    std::string standing;
    int32_t events;
  } cases[] = {
      {"%i of %i", "", "3 of 10", 0},
      {"%s of %n", "tq1abc", "%s of %n", 1},  // shown as it stands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    texts[1218] = c.format;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    host::Settings_Set("attribution.tournament_qualified_token", c.token);
    host::ClearRecordedCalls();
    Run(kPrizeScreen, kPhaseEnter);
    EXPECT_EQ(Probes::Text(18413), c.standing);
    EXPECT_EQ(Recorded("Attribution.trackEvent(token=<set>)"), c.events);
    // Back from the stage advance: the event is not sent again.
    W(kPrizeScreen, kPrizeAsideWord) = kReturn;
    host::ClearRecordedCalls();
    Run(kPrizeScreen, kPhaseEnter);
    EXPECT_EQ(Recorded("Attribution.trackEvent(token=<set>)"), 0);
    W(kPrizeScreen, kPrizeAsideWord) = 0;
  }
}

// A qualification with the schedule moved on runs the stage advance first; back from it
// the prize is collected through the interlude, or without a chest the advance shows.
TEST_F(Result, ThePrizeIsCollectedAfterTheStageAdvance) {
  TournamentScheduleRecord& sched = *tvTour_ScheduleRecord(0);
  sched.refreshedAt = 200, sched.end = 100, sched.stageIndex = 1;
  entries_[0].boxId = 7;
  entries_[0].clanPoints = 40;
  tvUserClan.inClan = 1;
  W(kRoundResult, kResultRoundState) = 1;
  Run(kPrizeScreen, kPhaseEnter);
  Click(kPrizeScreen);
  EXPECT_EQ(RequestedScreen(), kStageAdvance);
  EXPECT_EQ(W(kRoundResult, kResultReturnScreen), kPrizeScreen);
  EXPECT_EQ(W(kPrizeScreen, kPrizeAsideWord), kReturn);
  Run(kPrizeScreen, kPhaseExit);

  Run(kPrizeScreen, kPhaseEnter);
  Click(kPrizeScreen);
  EXPECT_EQ(W(kRoundResult, kResultReturnScreen), kReturn);
  EXPECT_EQ(W(kPrizeScreen, kPrizeAsideWord), 0);
  EXPECT_EQ(RequestedScreen(), kInterlude);
  EXPECT_EQ(W(kInterlude, 10), 1810);
  EXPECT_EQ(W(kInterlude, 11), kReturn);
  EXPECT_EQ(W(1809, 10), 7);
  EXPECT_EQ(W(1810, 31), kTournament);
  EXPECT_EQ(W(1540, 3), -1);
  const WalletReplyState& wallet = *PollerState<WalletReplyState>(kWalletReplyId);
  EXPECT_GT(wallet.callId, 0);
  EXPECT_EQ(wallet.clanPointsToShow, 40);
  const std::string batch = tvBackend.server.OpenBatch;
  EXPECT_NE(batch.find("CollectTournamentPrize"), std::string::npos) << batch;
  EXPECT_NE(batch.find("\"TournamentId\":2,\"TournamentIndex\":1000"), std::string::npos) << batch;

  // Collected already: the stage advance instead of a second collection.
  entries_[0].collectedAt = 99;
  W(kScreenHostId, kHostRequestedPanel) = -1;
  sched.refreshedAt = 100;  // the schedule has not moved on: no advance first
  Click(kPrizeScreen);
  EXPECT_EQ(RequestedScreen(), kStageAdvance);
}

// The collect call goes out before the chest opens: one that the full send queue drops
// leaves the prize screen where it is, and continue tries again. Once it goes, the chest
// shows first, then the round's bundle offer, then the return screen.
TEST_F(Result, AChestWaitsForItsCallAndTheBundleOfferFollowsIt) {
  tvPayments.bundles.rows.assign(2, BundleRow{});
  tvPayments.bundles.count = 2;
  BundleRow& offer = tvPayments.bundles.rows[1];
  offer.tourId = kTour, offer.tournamentStageId = 1, offer.roundNumber = 0, offer.failOrPass = 1;
  offer.end = INT32_MAX;
  TournamentScheduleRecord& sched = *tvTour_ScheduleRecord(0);
  sched.refreshedAt = 100, sched.end = 100;  // no stage advance first
  entries_[0].boxId = 7;
  W(kRoundResult, kResultNextChannel) = 0;
  W(kRoundResult, kResultTour) = kTour;
  W(kRoundResult, kResultStageId) = 1;
  W(kRoundResult, kResultRoundState) = 1;
  Run(kPrizeScreen, kPhaseEnter);
  ASSERT_EQ(W(kInterlude, 10), 1865);
  ASSERT_EQ(W(kRoundResult, kResultReturnScreen), kInterlude);

  ServerUpdate& server = tvBackend.server;
  server.NumMessages = kBatchQueueSize;  // no batch can close, and the open one is full
  std::memset(server.OpenBatch, ' ', kBatchBytes - 2);
  server.OpenBatch[kBatchBytes - 2] = 0;
  W(kScreenHostId, kHostRequestedPanel) = -1;
  Click(kPrizeScreen);
  EXPECT_EQ(RequestedScreen(), -1);
  EXPECT_EQ(W(kInterlude, 10), 1865) << "no chest without its call";
  const WalletReplyState& wallet = *PollerState<WalletReplyState>(kWalletReplyId);
  EXPECT_EQ(wallet.callId, 0);
  server.NumMessages = 0;
  server.OpenBatch[0] = 0;

  Click(kPrizeScreen);
  EXPECT_EQ(RequestedScreen(), kInterlude);
  EXPECT_EQ(W(kInterlude, 10), 1810);
  EXPECT_EQ(W(kInterlude, 12), 1865);
  EXPECT_EQ(W(kInterlude, 11), kReturn);
  EXPECT_EQ(W(1809, 10), 7);
  EXPECT_GT(wallet.callId, 0);
  Run(kPrizeScreen, kPhaseExit);
}

// The continue button stays blocked while the marker moves (1.5 s); continuing with the
// next-channel flag visits the next entered channel.
TEST_F(Result, TheStageAdvanceButtonIsBlockedForOneAndAHalfSeconds) {
  W(kRoundResult, kResultRoundState) = 1;
  W(kRoundResult, kResultNextChannel) = 1;
  tvPlace_SetHeight(18682, 700.0f);
  Run(kStageAdvance, kPhaseEnter);
  EXPECT_EQ(W(kStageAdvance, 32), 0);
  EXPECT_EQ(W(kStageAdvance, 33), 1);
  // The scroll ends centre stages 0 and 1 within the list's content, sized on this first entry.
  EXPECT_FLOAT_EQ(std::bit_cast<float>(W(kStageAdvance, 26)), 0.0f);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(W(kStageAdvance, 29)), 350.0f - 271.0f - (32.0f + 542.0f));
  Elapsed(0.25f);
  for (int32_t step = 1; step <= 8; ++step) {
    Run(kStageAdvance, kPhaseUpdate);  // the window is read at the clock of 0.25 x (step - 1)
    EXPECT_EQ(W(kAdvanceButton, kBtnDisabled), step <= 6 ? 1 : 0) << step;
  }
  Click(kStageAdvance);
  EXPECT_EQ(W(kTournamentBannerId, kContextSelectedChannel), 1);
  EXPECT_EQ(RequestedScreen(), kInterlude);
  EXPECT_EQ(W(kInterlude, 11), kRoundStandings);
  Boards().refreshCountdown[1] = 4.0f;
  Run(kStageAdvance, kPhaseExit);
  EXPECT_EQ(Boards().refreshCountdown[1], 0.0f);

  W(kTournamentBannerId, kContextSelectedChannel) = 2;  // none after the last
  Click(kStageAdvance);
  EXPECT_EQ(W(kRoundResult, kResultNextChannel), 0);
  EXPECT_EQ(RequestedScreen(), kReturn);
}

// The last shown round of each channel survives a reload of the client data; values past
// the kept channels are dropped and a damaged list reads as none shown.
TEST_F(Result, TheLastShownRoundsTravelWithTheClientData) {
  struct Case {
    const char* text;
    std::vector<int32_t> shown;  // from channel 0; the rest 0
  } cases[] = {
      {"5000,6000", {5000, 6000}},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"x,,", {0}},
      {"", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tvClientData.tourResultShown[3] = 77;
    LoadClientData((std::string("{\"tourResultShown\":\"") + c.text + "\"}").c_str());
    for (int32_t i = 0; i < kMaxTourResultChannels; ++i)
      EXPECT_EQ(tvClientData.tourResultShown[i], i < static_cast<int32_t>(c.shown.size()) ? c.shown[i] : 0) << i;
  }
  tvClientData.tourResultShown[0] = 5000;
  tvClientData.tourResultShown[1] = -1;
  ASSERT_TRUE(SaveClientData());
  const std::string batch = tvBackend.server.OpenBatch;
  EXPECT_NE(batch.find("tourResultShown\\\":\\\"5000,-1,0,"), std::string::npos) << batch;
}

}  // namespace
