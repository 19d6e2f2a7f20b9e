// End to end: the tournament fixture's player logs in against the local backend peer, which
// serves the tournament fixture's tables. The entry is paid or refused by the peer and a
// refusal leaves its message kind for the match message pop-up; a paid entry carries the
// board into the landed cache; the prize collection names the entry; the channel's
// reminders are handed to the host and taken back.
#include "coldstart/coldstart.h"

#include "HOST/localnotifications.h"
#include "backendpeer/replies_tournaments.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/trackedlist.h"
#include "game/data/tournamentreminders.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

namespace fix = datawriter::tourfix;
using backendpeer::Script;

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;

class Tournament : public ::testing::Test {
 protected:
  void SetUp() override {
    host::LocalNotifications_CancelAll();
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    now = static_cast<int64_t>(::time(nullptr));
    start = now - backendpeer::kTournamentFixtureStartedAgo;
    backendpeer::ServeTournamentFixture(rig.peer, now);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  }
  void TearDown() override { host::LocalNotifications_CancelAll(); }

  static TournamentEntryPollState& Entry() { return *PollerState<TournamentEntryPollState>(kTournamentEntryPollerId); }
  static TournamentLeaderboardPollState& Boards() {
    return *PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  }
  // As the entry pop-up sends it: the call and the channel it enters, then its poller.
  bool Enter(int64_t tournament, int32_t channel) {
    if (!SetCallData("\"Id\":%i", static_cast<int32_t>(tournament))) return false;
    Entry().callId = SendServiceCall("User", "EnterTournament", 1, 1);
    Entry().kind = channel;
    return rig.RunUntil(
        [] {
          PollTournamentEntryReply();
          return Entry().callId == 0;
        },
        kBudgetMs);
  }
  static const TournamentEntry* FindEntry(int64_t tournament) {
    for (int32_t i = 0; i < tvUser.tournamentCount; ++i)
      if (tvUser.tournaments[i].tournamentId == tournament) return &tvUser.tournaments[i];
    return nullptr;
  }
  // Both channels entered in the instance the schedule calls current: the next user data
  // makes the entries current.
  void EnterBothChannels() {
    for (int32_t t = 1; t < tvTours.types.count; ++t)
      tvTours.types.rows[static_cast<size_t>(t)].startTime = static_cast<int32_t>(start);
    ASSERT_TRUE(Enter(fix::kFreeOpen, 1));
    ASSERT_EQ(Entry().failed, 0);
    for (int32_t channel : {0, 1}) ASSERT_EQ(tvUser.tournamentTypes[channel].state, 1);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  int64_t now = 0, start = 0;
};

TEST_F(Tournament, TheLoginBringsTheFixtureTablesAndTheEntry) {
  ASSERT_EQ(tvTours.channels.size(), 2u);
  for (const TournamentChannelRecord& c : tvTours.channels) EXPECT_EQ(c.stageCount, 3);
  const TournamentChannelRecord& weekly = tvTours.channels[0];
  EXPECT_EQ(weekly.stages[0][0], fix::kWeeklyStages[0]);
  // The sample globals' schedule shortens the first stage's rounds.
  constexpr int64_t kFirstRound = datawriter::kSampleStageOneRoundSeconds;
  EXPECT_EQ(weekly.stages[0][2], kFirstRound * 3);
  EXPECT_EQ(weekly.stages[2][2], kFirstRound * 3 + fix::kRoundSeconds * (2 + 1));
  // The weekend final's rounds last no time: it ends where it starts.
  const TournamentChannelRecord& weekend = tvTours.channels[1];
  EXPECT_EQ(weekend.stages[2][0], fix::kWeekendStages[2]);
  EXPECT_EQ(weekend.stages[2][1], weekend.stages[2][2]);
  int32_t setRows[3] = {};
  for (int32_t i = 0; i < tvTours.prizes.count; ++i) {
    const int32_t set = tvTours.prizes.rows[static_cast<size_t>(i)].tournamentPrizeSet;
    if (set >= 1 && set <= 2) ++setRows[set];
  }
  EXPECT_EQ(setRows[fix::kLongPrizeSet], fix::kLongPrizeRows);
  EXPECT_EQ(setRows[fix::kShortPrizeSet], fix::kShortPrizeRows);

  EXPECT_EQ(tvUser.coins, backendpeer::kTournamentFixtureCoins);
  const TournamentEntry* entry = FindEntry(fix::kCoinCup);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->index, start);
  EXPECT_EQ(entry->stages[0].stageId, fix::kWeeklyStages[0]);
  EXPECT_EQ(entry->stages[0].rounds[0].roundState, 1);
}

TEST_F(Tournament, TheEntryIsPaidOrRefusedAndAPaidEntryBringsTheBoard) {
  auto* messageKind = &tvHandler_StateAtLeast(kMatchMessagePopupId, kMatchMessageKindWord + 1)[kMatchMessageKindWord];
  struct Case {
    const char* name;
    int64_t tournament;
    int32_t channel;
    const char* pushedMessage;  // a failure the peer is told to give, else its own answer
    int32_t failed, kind;
    int64_t coins, gems;  // after a paid entry
  } cases[] = {
      {"gems short", fix::kGemCup, 0, nullptr, 1, 1, 0, 0},
      {"coins short", fix::kDearCup, 0, nullptr, 1, 1, 0, 0},
      {"the stage timed out", fix::kCoinCup, 0, "Enter stage had timed out.", 1, 2, 0, 0},
      {"coins paid", fix::kCoinCup, 0, nullptr, 0, 0, backendpeer::kTournamentFixtureCoins - fix::kCoinFee,
       backendpeer::kTournamentFixtureGems},
      {"free", fix::kFreeOpen, 1, nullptr, 0, 0, backendpeer::kTournamentFixtureCoins, backendpeer::kTournamentFixtureGems},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *messageKind = 0;
    Boards().rowCount[c.channel] = 0;
    if (c.pushedMessage) rig.peer.PushFor("User/EnterTournament", {Script::Kind::CallCode, 500, c.pushedMessage});
    ASSERT_TRUE(Enter(c.tournament, c.channel));
    EXPECT_EQ(Entry().failed, c.failed);
    if (c.failed) {
      EXPECT_EQ(*messageKind, c.kind);
      EXPECT_EQ(Boards().rowCount[c.channel], 0);
      continue;
    }
    EXPECT_EQ(tvUser.coins, c.coins);
    EXPECT_EQ(tvUser.gems, c.gems);
    ASSERT_NE(FindEntry(c.tournament), nullptr);
    // The board came with the reply: its rows, boundary and the player's place.
    ASSERT_EQ(Boards().rowCount[c.channel], backendpeer::kTournamentFixtureRows);
    EXPECT_EQ(Boards().boundaryCount[c.channel], backendpeer::kTournamentFixtureBoundary);
    EXPECT_EQ(Boards().ownRank[c.channel], backendpeer::kTournamentFixtureOwnRank);
    const TournamentLeaderboardRow* rows = ListRows<TournamentLeaderboardRow>(Boards().lists[c.channel]);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[0].stages[0].matchesPlayed, 4);
    EXPECT_EQ(rows[5].stages[0].matchesPlayed, 1);
    EXPECT_EQ(rows[5].stages[2].stageId, fix::kWeeklyStages[2]);
    EXPECT_EQ(rows[5].stages[2].matchesPlayed, 0);
  }
  const std::vector<backendpeer::Call> calls = rig.peer.CallsOf("User/EnterTournament");
  ASSERT_EQ(calls.size(), std::size(cases));
  EXPECT_EQ(calls[0].rawData, "{\"Id\":" + std::to_string(fix::kGemCup) + "}");
}

TEST_F(Tournament, ABoardRequestFillsTheLandedCache) {
  RequestTournamentLeaderboard(2, 0, 0);
  ASSERT_TRUE(rig.RunUntil([] { return Boards().pendingCount == 0 && Boards().rowCount[0] > 0; }, kBudgetMs));
  EXPECT_EQ(Boards().rowCount[0], backendpeer::kTournamentFixtureRows);
  EXPECT_EQ(Boards().boundaryCount[0], backendpeer::kTournamentFixtureBoundary);
  const TournamentLeaderboardRow* rows = ListRows<TournamentLeaderboardRow>(Boards().lists[0]);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows[0].tournamentId, fix::kCoinCup);
  EXPECT_EQ(rows[0].index, start);
  EXPECT_EQ(rows[2].stages[0].matchesPlayed, 3);
}

TEST_F(Tournament, ThePrizeCollectionNamesTheEntry) {
  WalletReplyState* wallet = PollerState<WalletReplyState>(kWalletReplyId);
  ASSERT_NE(wallet, nullptr);
  const TournamentEntry* entry = FindEntry(fix::kCoinCup);
  ASSERT_NE(entry, nullptr);
  struct Case {
    const char* name;
    int32_t index;
    int32_t failed;
  } cases[] = {{"another instance", entry->index - 1, 1}, {"the entry", entry->index, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetCallData("\"TournamentId\":%i,\"TournamentIndex\":%i", entry->tournamentId, c.index));
    SetWalletReplyCall(SendServiceCall("User", "CollectTournamentPrize", 1, 1));
    ASSERT_TRUE(rig.RunUntil(
        [&] {
          ApplyUserWalletReply();
          return wallet->callId == 0;
        },
        kBudgetMs));
    EXPECT_EQ(wallet->failed, c.failed);
    const std::vector<backendpeer::Call> calls = rig.peer.CallsOf("User/CollectTournamentPrize");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().rawData, "{\"TournamentId\":" + std::to_string(fix::kCoinCup) +
                                        ",\"TournamentIndex\":" + std::to_string(c.index) + "}");
  }
  EXPECT_EQ(wallet->coinGain, 500);
  const TournamentEntry* collected = FindEntry(fix::kCoinCup);
  ASSERT_NE(collected, nullptr);
  EXPECT_NE(collected->collectedAt, 0);
}

TEST_F(Tournament, TheChannelsRemindersAreScheduledAndCancelled) {
  ASSERT_NO_FATAL_FAILURE(EnterBothChannels());
  ASSERT_EQ(tvUser.tournamentTypes[0].stage, 0);

  // The first stage ends three rounds after the start, an hour and a half from now.
  const double end = static_cast<double>(start + 3 * datawriter::kSampleStageOneRoundSeconds);
  struct Case {
    int32_t kind, text;  // 0: none at the first stage, or passed already
    double at;
  } cases[] = {
      {41, 0, 0}, {42, 0, 0}, {43, 0, 0}, {44, 1063, end - 3600}, {45, 1064, end},
      {46, 1065, end + 1800},  // plus up to 299 s at random
  };
  host::LocalNotifications_CancelAll();  // the login's own reminders
  for (const Case& c : cases) ScheduleTournamentNotification(c.kind, 0, 0);
  ScheduleTournamentNotification(43, 0, 5);  // no such channel
  std::vector<host::LocalNotification> scheduled = host::LocalNotifications_Scheduled();
  ASSERT_EQ(scheduled.size(), 3u);
  size_t next = 0;
  for (const Case& c : cases) {
    if (!c.text) continue;
    SCOPED_TRACE(c.kind);
    const host::LocalNotification& n = scheduled[next++];
    EXPECT_EQ(n.body, tvGameText(c.text));
    EXPECT_GE(n.fireDate, c.at - 5);
    EXPECT_LE(n.fireDate, c.at + (c.kind == 46 ? 300 : 5));
  }
  for (const Case& c : cases) ScheduleTournamentNotification(c.kind, 1, 0);
  EXPECT_TRUE(host::LocalNotifications_Scheduled().empty());
}

TEST_F(Tournament, AtTheLastStageTheFinalReminderNamesTheType) {
  ASSERT_NO_FATAL_FAILURE(EnterBothChannels());
  // The final reminder's format: the peer's texts stop short of it.
  std::vector<const char*> texts(tvLocalizedTexts.texts, tvLocalizedTexts.texts + tvLocalizedTexts.count);
  texts.resize(1931, "");
  texts[1930] = "%s ends soon";
  struct Restore {
    LocalizedTextTable kept = tvLocalizedTexts;
    ~Restore() { tvLocalizedTexts = kept; }
  } restore;
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  for (int32_t channel : {0, 1}) tvUser.tournamentTypes[channel].stage = 2;
  struct Case {
    int32_t channel, kind;
    std::string body;  // empty: nothing at the last stage
  } cases[] = {
      {0, 41, tvGameText(1073)}, {0, 42, tvGameText(1074)}, {0, 43, tvGameText(1075)}, {0, 44, tvGameText(1076)},
      {0, 45, std::string(tvGameText(2)) + " ends soon"},  // the weekly type's own text
      {0, 46, ""},
      {1, 45, std::string(tvGameText(1077)) + " ends soon"},  // the weekend type has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    host::LocalNotifications_CancelAll();
    ScheduleTournamentNotification(c.kind, 0, c.channel);
    const std::vector<host::LocalNotification> scheduled = host::LocalNotifications_Scheduled();
    ASSERT_EQ(scheduled.size(), c.body.empty() ? 0u : 1u);
    if (!c.body.empty()) EXPECT_EQ(scheduled[0].body, c.body);
    ScheduleTournamentNotification(c.kind, 1, c.channel);
    EXPECT_TRUE(host::LocalNotifications_Scheduled().empty());
  }
}

}  // namespace
