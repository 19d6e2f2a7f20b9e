// The download watch, the pop-up interlude and the tournament countdowns in the
// menu-screen rig.
#include "screenrig/screenrig.h"

#include "engine/doc.h"
#include "engine/update.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "net/backend/tournaments.h"
#include "gui/layoutmods.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "screens/home/home.h"
#include "screens/tournament/result.h"
#include "screens/tournament/tournament.h"
#include "testkit/callanswer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

class MenuScreens : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.Start()); }
  void TearDown() override {
    tvTour_Reset();
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = 0;
    tvUserPoll.callId = 0;
    tvBundleDownload.packCount = 0;
    tvUpdate_SetState(0);
  }
  Rig rig;
};

// The home screen's least clock, which the home layer's sweeps read: 0 on entry, advanced
// by the frame time in every update, wrapping at 8 s.
TEST_F(MenuScreens, TheHomeScreenKeepsItsCycleClock) {
  auto clock = [] { return Rig::Float(kHomeScreenId, 115); };
  ASSERT_TRUE(Rig::Active(kHomeScreenId));
  EXPECT_EQ(Rig::Float(kHomeScreenId, 116), 8.0f);
  const float start = clock();
  rig.Frames(60);
  EXPECT_NEAR(clock() - start, 1.0f, 1e-3f);
  rig.Frames(8 * 60);
  EXPECT_NEAR(clock() - start, 1.0f, 1e-2f) << "wrapped at 8 s";
}

// The home container shows while the home screen runs; the won box state's and the top bar panel's least blocks hold their defaults.
TEST_F(MenuScreens, TheHomeScreenShowsItsContainerAndTheLeastBlocksHoldTheirDefaults) {
  ASSERT_TRUE(Rig::Active(kHomeScreenId));
  EXPECT_TRUE(Rig::Shown(7394));
  EXPECT_EQ(Rig::Word(1121, 0), Rig::Now()) << "the won box row's last second";
  EXPECT_EQ(Rig::Float(1121, 2), 4.0f);
  EXPECT_EQ(Rig::Float(1121, 5), 1.0f);
  EXPECT_EQ(Rig::Float(1121, 26), 5.0f);
  EXPECT_EQ(Rig::Word(1121, 66), 0);
  EXPECT_EQ(Rig::Word(2377, 40), 0);
}

TEST_F(MenuScreens, TheDownloadWatchServesOneRequestPerCall) {
  // No request: nothing at all, also while a download runs.
  tvBundleDownload.packCount = 1;
  tvUpdate_SetState(2);
  WatchBundleDownload();
  for (int32_t w = 0; w < 6; ++w) EXPECT_EQ(Rig::Word(kDownloadWatchId, w), 0) << w;
  EXPECT_EQ(Rig::Word(2366, 30), 0);
  EXPECT_TRUE(rig.Calls().empty());
  // Two requests, no download running: the tour pack first, then the second kind.
  tvBundleDownload.packCount = 0;
  Rig::SetWord(kDownloadWatchId, kWatchTour, 3);
  Rig::SetWord(kDownloadWatchId, kWatchSecond, 5);
  const struct {
    int32_t notice, tourDone, secondDone;
  } steps[] = {{3, 3, 0}, {905, 3, 5}};
  for (const auto& s : steps) {
    Rig::SetWord(2366, 30, 0);
    WatchBundleDownload();
    EXPECT_EQ(Rig::Word(2367, 12), s.notice);
    EXPECT_EQ(Rig::Word(2366, 30), 1);
    EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchTourDone), s.tourDone);
    EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchSecondDone), s.secondDone);
  }
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchTour), 0);
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchSecond), 0);
  // While a pop-up shows, requests wait.
  Rig::SetWord(kDownloadWatchId, kWatchThird, 2);
  Rig::SetWord(kPopupContainerStateId, 8, 1735);
  WatchBundleDownload();
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchThird), 2);
  Rig::SetWord(kPopupContainerStateId, 8, 0);
  WatchBundleDownload();
  EXPECT_EQ(Rig::Word(2367, 12), 702);
}

TEST_F(MenuScreens, TheInterludeShowsItsPopupThenOpensItsScreen) {
  // A switch waits until the panels on the way have closed (half a second each).
  auto until = [this](int32_t state, bool active = true) {
    for (int32_t f = 0; f < 90 && Rig::Active(state) != active; ++f) rig.Frame();
    return Rig::Active(state) == active;
  };
  const struct {
    int32_t next, expected;
  } cases[] = {{0, kHomeScreenId}, {-4, kHomeScreenId}, {kInterludeId, kHomeScreenId}, {1124, 1124}};
  for (const auto& c : cases) {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, kHomeScreenId);
    ASSERT_TRUE(until(kHomeScreenId)) << c.next;
    rig.Frames(40);
    Rig::SetWord(kInterludeId, 10, 0);
    Rig::SetWord(kInterludeId, 11, c.next);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, kInterludeId);
    ASSERT_TRUE(until(kInterludeId)) << c.next;
    EXPECT_EQ(Rig::Word(1715, 31), 1);
    EXPECT_EQ(Rig::Word(1716, 31), 1);
    ASSERT_TRUE(until(c.expected)) << c.next;
    EXPECT_FALSE(Rig::Active(kInterludeId)) << c.next;
    EXPECT_EQ(Rig::Word(kInterludeId, 11), 0);
    EXPECT_EQ(Rig::Word(1715, 31), 0);
    rig.Frames(40);
  }
  // A pop-up to show first: requested on entry; the screen waits while the backdrop is up
  // (the relay opens the currency notice, which holds the input lock until it closes).
  Rig::SetWord(1735, 10, 1782);
  Rig::SetWord(kInterludeId, 10, 1735);
  Rig::SetWord(kInterludeId, 11, 1124);
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, kInterludeId);
  ASSERT_TRUE(until(kInterludeId));
  ASSERT_TRUE(until(1782));
  rig.Frames(60);
  EXPECT_TRUE(Rig::Active(1734));
  EXPECT_TRUE(Rig::Active(kInterludeId));
  EXPECT_EQ(Rig::Word(kInterludeId, 11), 1124);
  LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  EXPECT_TRUE(until(1124));
  EXPECT_FALSE(Rig::Active(1734));
  EXPECT_EQ(Rig::Word(kInterludeId, 10), 0);  // cleared on exit
  // A pop-up that follows the first (a chest, then an offer): requested once the first has
  // closed and the backdrop is down; the screen comes after both.
  Rig::SetWord(1735, 10, 1782);
  Rig::SetWord(kInterludeId, 10, 1735);
  Rig::SetWord(kInterludeId, 12, 1782);
  Rig::SetWord(kInterludeId, 11, kHomeScreenId);
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, kInterludeId);
  ASSERT_TRUE(until(1735));
  ASSERT_TRUE(until(1782));
  rig.Frames(60);
  LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  ASSERT_TRUE(until(1782, false));
  ASSERT_TRUE(until(1782));
  EXPECT_EQ(Rig::Word(kInterludeId, 12), 0);
  rig.Frames(60);
  EXPECT_TRUE(Rig::Active(1782));
  EXPECT_TRUE(Rig::Active(kInterludeId)) << "the screen waits for the second pop-up";
  LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  EXPECT_TRUE(until(kHomeScreenId));
}

TEST_F(MenuScreens, TheBackgroundAndTabBarPanelsOpenAndReturnTheirCounts) {
  auto until = [this](int32_t state, bool active) {
    for (int32_t f = 0; f < 120 && Rig::Active(state) != active; ++f) rig.Frame();
    return Rig::Active(state) == active;
  };
  const struct {
    int32_t id, word;
  } counted[] = {{1723, 31}, {1725, 31}, {1727, 31}, {1729, 31}, {7394, 2}};
  std::vector<int32_t> baseline;
  for (const auto& c : counted) baseline.push_back(Rig::Word(c.id, c.word));
  // The tab bar: open, its bar words raised; the open flag of 2377 while open.
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, 1117);
  ASSERT_TRUE(until(1117, true));
  rig.Frames(60);
  EXPECT_EQ(Rig::Word(2377, 36), 1);
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, kHomeScreenId);
  rig.Frames(5);  // closing: the bars and the buttons held
  ASSERT_TRUE(Rig::Active(1117));
  for (size_t i = 0; i < baseline.size(); ++i)
    EXPECT_EQ(Rig::Word(counted[i].id, counted[i].word), baseline[i] + 1) << counted[i].id;
  ASSERT_TRUE(until(1117, false));
  ASSERT_TRUE(until(kHomeScreenId, true));
  EXPECT_EQ(Rig::Word(2377, 36), 0);
  for (size_t i = 0; i < baseline.size(); ++i)
    EXPECT_EQ(Rig::Word(counted[i].id, counted[i].word), baseline[i]) << counted[i].id;
  // The background: the default set shown and faded in; hidden on exit.
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, 1113);
  ASSERT_TRUE(until(1113, true));
  rig.Frames(30);
  EXPECT_TRUE(Rig::Shown(7382));
  EXPECT_FALSE(Rig::Shown(7383));
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, kHomeScreenId);
  ASSERT_TRUE(until(1113, false));
  EXPECT_FALSE(Rig::Shown(7382));
}

// Two channels of one tournament each, entered, with one stage of minute-long rounds.
class Countdowns : public MenuScreens {
 protected:
  void SetUp() override {
    MenuScreens::SetUp();
    tvTours.tournaments.rows.resize(3);
    tvTours.types.rows.resize(3);
    tvTours.stages.rows.resize(3);
    start_ = Rig::Now() - 30;
    for (int32_t c = 0; c < 2; ++c) {
      tvTours.tournaments.rows[static_cast<size_t>(c + 1)].tournamentType = c + 1;
      tvTours.types.rows[static_cast<size_t>(c + 1)].startTime = start_;
      TournamentChannelRecord ch{};
      ch.tournaments[0] = c + 1, ch.slotCount = 1, ch.stageCount = 1;
      ch.stages[0][0] = 1, ch.stages[0][2] = 7200;
      tvTours.channels.push_back(ch);
      slots_[c] = {0, 1, 0, 0, -1, -1};
    }
    tvTours.stages.rows[1].roundDuration = 60;
    entries_ = std::make_unique<TournamentEntry[]>(1);
    entries_[0].tournamentId = 1;
    tvUser.tournaments = entries_.get();
    tvUser.tournamentCount = 1;
    tvUser.tournamentTypes = slots_;
    tvUser.tournamentTypeCount = 3;
  }
  int32_t start_ = 0;
  TournamentTypeSlot slots_[3] = {};
  std::unique_ptr<TournamentEntry[]> entries_;
};

TEST_F(Countdowns, TheBannerPlacesItsPartsByTheTournamentTypesLayout) {
  // Records 1 and 2 place the icon's and the banner's parents for tournament type 1, the
  // type of the user's entry (channel 0); channel 1, not entered, shows its first
  // tournament, of type 2, which has none.
  slots_[1] = {};
  const LayoutModRecord records[] = {{}, {1, 9, {40, 50}, 0.5f, 1, 0, {}, ""}, {2, 10, {-30, 12}, 1.5f, 1, 0, {}, ""}};
  int32_t row[kLayoutModCells] = {};
  row[8] = 1;
  row[9] = 2;
  const int32_t(*rows)[kLayoutModCells] = &row;
  const LayoutModTables saved = tvLayoutMods;
  tvLayoutMods.records = records;
  tvLayoutMods.recordCount = 3;
  tvLayoutMods.byTournament = {rows, 1};
  const struct {
    int32_t channel;
    float iconScale, bannerScale, iconX;
  } cases[] = {{0, 0.5f, 1.5f, 40.0f}, {1, 1.0f, 1.0f, 0.0f}};
  for (const auto& c : cases) {
    tvObj_SetTransform(18868, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    tvObj_SetTransform(18870, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    Rig::SetWord(kTournamentBannerId, kContextSelectedChannel, c.channel);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, kTournamentBannerId);
    for (int32_t f = 0; f < 90 && !Rig::Active(kTournamentBannerId); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kTournamentBannerId)) << c.channel;
    EXPECT_EQ(Rig::Scale(18868), c.iconScale) << c.channel;
    EXPECT_EQ(Rig::Scale(18870), c.bannerScale) << c.channel;
    float x = 0, y = 0;
    Rig::Position(18868, &x, &y);
    EXPECT_EQ(x, c.iconX) << c.channel;
    EXPECT_FALSE(Rig::Shown(18869)) << c.channel;  // no icon texture by that name
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, kHomeScreenId);
    for (int32_t f = 0; f < 90 && !Rig::Active(kHomeScreenId); ++f) rig.Frame();
  }
  tvLayoutMods = saved;
}

TEST_F(Countdowns, RoundEndsRefreshOneChannelAtATime) {
  TournamentCountdownState* s = TournamentCountdownRecord();
  ASSERT_NE(s, nullptr);
  // The home screen counts down on every update: start again from a fresh record, with the
  // channels above in place.
  *s = TournamentCountdownState{};
  UpdateTournamentCountdowns();
  // The first round seen starts no refresh.
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(s->channels[c].roundShown, 0) << c;
    EXPECT_EQ(s->channels[c].refreshDelay, 0) << c;
  }
  rig.AdvanceSeconds(60);
  UpdateTournamentCountdowns();
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(s->channels[c].roundShown, 1) << c;
    EXPECT_GE(s->channels[c].refreshDelay, 1) << c;
    EXPECT_LE(s->channels[c].refreshDelay, 150) << c;
  }
  // Both due in the same update: the first goes out, the second waits 10 more.
  s->channels[0].refreshDelay = s->channels[1].refreshDelay = 1;
  rig.ClearCalls();
  UpdateTournamentCountdowns();
  EXPECT_EQ(rig.CallsOf("User/GetUserData").size(), 1u);
  EXPECT_EQ(s->channels[0].waiting, 1);
  EXPECT_EQ(s->channels[1].refreshDelay, 11);
  // While the user data is pending no delay runs down.
  UpdateTournamentCountdowns();
  EXPECT_EQ(s->channels[1].refreshDelay, 11);
  // The reply read by the compact-shots poller; the next update finds no call pending:
  // the result is due and the standings requested.
  const int32_t call = CompactShotsState()->callId;
  ASSERT_GT(call, 0);
  testkit::AnswerCall(call, 200, "{\"UserData\":{}}");
  UpdateTournamentCountdowns();
  EXPECT_EQ(CompactShotsState()->callId, 0);
  UpdateTournamentCountdowns();
  EXPECT_EQ(s->channels[0].waiting, 0);
  EXPECT_EQ(s->channels[0].received, 1);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 1622);
  EXPECT_EQ(Rig::Word(kTournamentBannerId, kContextSelectedChannel), 0);
  EXPECT_EQ(Rig::Word(1620, kResultReturnScreen), kHomeScreenId);
}

TEST_F(Countdowns, StagesAndRoundsNeverDivideByAZeroRound) {
  const struct {
    int32_t roundDuration, offset, stage, round;
  } cases[] = {{60, 30, 0, 0}, {60, 150, 0, 2}, {60, 7200, 1, 0}, {0, 150, 0, 0}, {-5, 150, 0, 0}, {60, -40, 0, 0}};
  for (const auto& c : cases) {
    tvTours.stages.rows[1].roundDuration = c.roundDuration;
    int32_t stage = -1, round = -1;
    TournamentStageAndRound(0, c.offset, &stage, &round);
    EXPECT_EQ(stage, c.stage) << c.roundDuration << " " << c.offset;
    EXPECT_EQ(round, c.round) << c.roundDuration << " " << c.offset;
  }
  int32_t stage = -1, round = -1;
  TournamentStageAndRound(7, 100, &stage, &round);  // no such channel
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(round, 0);
}

// A round ends while the home screen runs: the refresh's user data, which answers
// {"UserData":…}, is read by the frames the menu root and the home screen run, and the
// round's result and its chest show without a restart.
TEST_F(Countdowns, ARoundEndReadsItsUserDataAndShowsTheResultWithItsChest) {
  // The entry comes from the user data, as the login's does: type 1 is channel 0's, its
  // instance the one that started at start_; no entry on channel 1.
  tvUser.tournamentTypes = nullptr;
  tvUser.tournamentTypeCount = 0;
  tvUser.tournaments = nullptr;
  tvUser.tournamentCount = 0;
  for (int32_t c = 0; c < 2; ++c) {
    tvTours.types.rows[static_cast<size_t>(c + 1)].channel = c;
    tvTours.types.rows[static_cast<size_t>(c + 1)].enabled = 1;
  }
  tvTours.tournaments.count = tvTours.types.count = tvTours.stages.count = 3;
  const std::string at = std::to_string(start_);
  const auto userData = [&](int32_t firstRoundState, int32_t box, bool secondRound) {
    std::string rounds = "{\"Id\":1,\"Index\":0,\"StartedAt\":" + at +
                         ",\"RoundState\":" + std::to_string(firstRoundState) + "}";
    if (secondRound) rounds += ",{\"Id\":2,\"Index\":1,\"StartedAt\":" + std::to_string(start_ + 60) + ",\"RoundState\":0}";
    return "{\"UserData\":{\"Tournaments\":[{\"Id\":1,\"Index\":" + at + ",\"StartedAt\":" + at +
           ",\"BoxId\":" + std::to_string(box) + ",\"Stages\":[{\"Id\":1,\"StartedAt\":" + at +
           ",\"Rounds\":[" + rounds + "]}]}]}}";
  };
  ASSERT_EQ(tvDoc_LoadText(0, userData(0, 0, false).c_str()), 1);
  ApplyUserTournamentData(tvDoc_FindChild(0, 0, "UserData"));
  tvDoc_Close(0);
  ASSERT_GE(tvUser.tournamentTypeCount, 2);
  ASSERT_EQ(tvUser.tournamentTypes[0].state, 1);
  ASSERT_EQ(tvUser.tournamentTypes[1].state, 0);

  TournamentCountdownState* s = TournamentCountdownRecord();
  *s = TournamentCountdownState{};
  rig.Frame();
  rig.AdvanceSeconds(60);
  rig.Frame();
  ASSERT_GE(s->channels[0].refreshDelay, 1);
  EXPECT_EQ(s->channels[1].refreshDelay, 0) << "no entry, no refresh";
  auto* boards = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  ASSERT_NE(boards, nullptr);
  s->channels[0].refreshDelay = 1;
  rig.ClearCalls();
  rig.Frame();
  EXPECT_EQ(rig.CallsOf("User/GetUserData").size(), 1u);
  EXPECT_EQ(rig.CallsOf("User/GetLeaderboard").size(), 1u);
  EXPECT_EQ(s->channels[0].waiting, 1);
  EXPECT_EQ(boards->refreshCountdown[0], 0.0f) << "the channel's board is stale";
  const int32_t call = CompactShotsState()->callId;
  ASSERT_GT(call, 0);

  // The round is decided and its chest waits; the next round has begun.
  testkit::AnswerCall(call, 200, userData(1, 42, true));
  for (int32_t f = 0; f < 120 && !Rig::Active(kRoundStandings); ++f) rig.Frame();
  ASSERT_GE(tvUser.tournamentCount, 1);
  EXPECT_EQ(tvUser.tournaments[0].boxId, 42);
  EXPECT_EQ(tvUser.tournaments[0].stages[0].rounds[0].roundState, 1);
  EXPECT_EQ(tvUser.tournamentTypes[0].round, 1);
  EXPECT_EQ(CompactShotsState()->callId, 0);
  EXPECT_EQ(s->channels[0].received, 1);
  EXPECT_TRUE(Rig::Active(kRoundStandings));
  EXPECT_EQ(Rig::Word(kRoundResult, kResultReturnScreen), kHomeScreenId);
}

}  // namespace
