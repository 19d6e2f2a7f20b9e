// End to end: the cold-started game at the menus, its League and Friends boards served by
// the local backend peer. A match's end keeps the ranks the boards held (the match door)
// and asks for them again; the peer now serves the climb. The rank chain then runs on the
// sample GUI: the points and tournament screens pass on (no tournament entered), the
// friends and league screens show and tell the players passed, and the last continue
// lands on the after-match chooser's screen.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_leaderboards.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/divisions.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/matchdoor.h"
#include "gui/button.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/leaderboard/rankprogress.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr int kBudgetMs = 60'000;
constexpr int32_t kHome = 1118;
constexpr int32_t kFriendsContinue = 22388;

class RankEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    // Before the match the user is 9th of 30 in the league and 4th of 5 friends; after it
    // 1st and 2nd.
    rig.peer.SetAnswerFn("User/GetLeaderboard", [this](const backendpeer::Call& c) {
      const bool friends = c.data.find("\"Friends\"") != std::string::npos;
      const bool after = matchOver.load();
      const int rank = friends ? (after ? 2 : 4) : (after ? 1 : 9);
      return backendpeer::LeaderboardReplyBuilder().IntervalEnds(86400).Players(friends ? 5 : 30, ownId, rank).Json();
    });
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  }
  void TearDown() override {
    if (tvUser.leagues == &league) {
      tvUser.leagues = nullptr;
      tvUser.leagueCount = 0;
      tvUser.currentLeague = -1;
    }
  }
  static LeaderboardPollState& Boards() { return *PollerState<LeaderboardPollState>(kPollLeaderboardId); }
  bool BoardsAt(int32_t league, int32_t friends) {
    return rig.RunUntil([&] {
      const LeaderboardPollState& b = Boards();
      return b.pendingCount == 0 && b.ownRank[0] == league && b.ownRank[1] == friends;
    }, kBudgetMs);
  }

  testkit::LogCapture log;
  coldstart::Rig rig;
  std::atomic<bool> matchOver{false};
  std::string ownId = "rank-e2e-user";
  LeagueRow league{};
};

TEST_F(RankEndToEnd, AMatchsEndWalksTheRankChainToTheChoosersScreen) {
  ownId = Startup_UserId() ? Startup_UserId() : "";
  ASSERT_FALSE(ownId.empty());
  // The player is in a league of the sample's first ranked division and has played before.
  if (!league::CurrentLeague()) {
    league.interval = 3;
    league.divisionId = tvDivisions.order.empty() ? 1 : tvDivisions.order.front();
    tvUser.leagues = &league;
    tvUser.leagueCount = 1;
    tvUser.currentLeague = 0;
  }
  tvUser.stats.totalGames = std::max(tvUser.stats.totalGames, 5);
  // The chooser answers home: the social prompt was shown a moment ago.
  tvGlobalValue_Set(71, 3600);
  Plat_SetStoredString("MFSFlow", std::to_string(GetServerTime()).c_str());

  RequestLeaderboard(0, tvUser.leagues[tvUser.currentLeague].interval);
  RequestLeaderboard(1, 0);
  ASSERT_TRUE(BoardsAt(9, 4)) << "the boards before the match";

  // The match ends: the door keeps the ranks and asks the boards again.
  matchOver = true;
  tvMatch_BackendDoor().rememberRanks();
  EXPECT_EQ(stateblock::Word(kLeagueRankState, kPreviousRankWord), 9);
  EXPECT_EQ(stateblock::Word(kFriendsRankState, kFriendsPreviousRankWord), 4);
  ASSERT_TRUE(BoardsAt(1, 2)) << "the boards after the match";

  rig.ClearEvents();
  stateblock::RequestScreen(kPointsScreen);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kFriendsRank); }, kBudgetMs)) << "no friends screen";
  EXPECT_EQ(stateblock::Word(kPointsScreen, 26), 1) << "the points screen passed on";
  EXPECT_EQ(stateblock::Word(kTournamentRank, 42), 1) << "the tournament screen passed on";
  // Continue: the first press ends the move, the second moves on.
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(rig.Click(kFriendsContinue));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kLeagueRank); }, kBudgetMs)) << "no league screen";
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(rig.Click(kFriendsContinue));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHome) && !rig.StateActive(kLeagueRank); }, kBudgetMs))
      << "not back home";

  // The peer saw the friends passed (ranks 3 and 4, lowest first) and the league's top three.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("RichNotification/Send").size() >= 5; }, kBudgetMs));
  std::vector<std::string> bodies;
  for (const backendpeer::Call& c : rig.peer.CallsOf("RichNotification/Send")) bodies.push_back(c.data);
  auto index = [&](const std::string& part) {
    for (size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  const int friend4 = index("[\"player-4\"],\"Body\""), friend3 = index("[\"player-3\"],\"Body\"");
  ASSERT_GE(friend4, 0);
  ASSERT_GE(friend3, 0);
  EXPECT_LT(friend4, friend3);
  EXPECT_NE(bodies[static_cast<size_t>(friend4)].find("\"Target\":\"friend_screen\""), std::string::npos);
  for (const char* part : {"[\"player-2\"],\"Body\":\"959\"", "[\"player-3\"],\"Body\":\"960\"",
                           "[\"player-4\"],\"Body\":\"961\""})
    EXPECT_GE(index(part), 0) << part;
  tvGlobalValue_Clear();
}

}  // namespace
