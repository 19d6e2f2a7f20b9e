// Leaderboard requests and replies: own rows and ranks, the league pictures, refresh
// countdowns, failures and the full pending lists, and a frame loop against the peer.
#include "net/backend/leaderboards.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_leaderboards.h"
#include "engine/net.h"
#include "engine/sys.h"
#include "game/data/inboxcounts.h"
#include "game/data/user.h"
#include "net/backend/homecalls.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "pollerkit.h"
#include "render/pic.h"

#include <chrono>
#include <functional>
#include <vector>

namespace {

using backendpeer::FixturePlayer;
using backendpeer::LeaderboardReplyBuilder;
using backendpeer::LeaderboardUser;
using backendpeer::TournamentLeaderboardReplyBuilder;

constexpr const char* kOwnId = "us-east-1:own-user";

bool NoFetch(const char*, uint8_t*) { return false; }

class Leaderboards : public pollerkit::PollerTest {
 protected:
  // The root state's block: word 1 is the time of the update.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override { return {{1, 8}}; }
  void SetUp() override {
    PollerTest::SetUp();
    Startup_SetUserId(kOwnId);
    tvPic_SetFetch(NoFetch);
    tvPic_Init();  // the loader stays disabled: requests wait in the table
  }
  void TearDown() override {
    tvPic_StopLoader();
    tvPic_SetFetch(nullptr);
    tvUser.tournaments = nullptr;
    tvUser.tournamentTypes = nullptr;
    PollerTest::TearDown();
  }
  static LeaderboardPollState& Boards() { return *PollerState<LeaderboardPollState>(kPollLeaderboardId); }
  static TournamentLeaderboardPollState& Tournaments() {
    return *PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  }
  static int32_t LastBoardCall() {
    LeaderboardPollState& s = Boards();
    return s.pendingCount > 0 ? s.pendingIds[s.pendingCount - 1] : 0;
  }
  // Requests a board and answers it.
  static void BoardReply(int32_t category, int32_t status, const std::string& reply, int32_t interval = 0) {
    RequestLeaderboard(category, interval);
    int32_t id = LastBoardCall();
    ASSERT_GT(id, 0);
    Answer(id, status, reply);
    PollLeaderboardReply();
  }
  static void TournamentReply(int32_t kind, int32_t status, const std::string& reply) {
    int32_t id = Queue("Tournament/Enter");
    ASSERT_TRUE(AddTournamentLeaderboardCall(id, kind));
    Answer(id, status, reply);
    PollTournamentLeaderboardReply();
  }
  static const LeaderboardRow* Rows(int32_t category) { return ListRows<LeaderboardRow>(Boards().lists[category]); }
};

TEST_F(Leaderboards, RowsOwnRowAndRankTheFirstOfTwoListings) {
  testkit::LogCapture log;
  LeaderboardUser again = FixturePlayer(9);
  again.id = kOwnId;
  LeaderboardUser escaped = FixturePlayer(13);
  escaped.name = "A \"quoted\" \\ name \xC3\xA9";
  BoardReply(0, 200, LeaderboardReplyBuilder().IntervalEnds(1900000000).Players(12, kOwnId, 4).User(again).User(escaped).Json());
  LeaderboardPollState& s = Boards();
  EXPECT_EQ(s.rowCount[0], 14);
  EXPECT_EQ(s.ownRow[0], 3);
  EXPECT_EQ(s.ownRank[0], 4);
  EXPECT_EQ(s.leagueIntervalEnds, 1900000000);
  EXPECT_EQ(s.listsGlobalFirst[2], s.lists[0]);
  EXPECT_EQ(s.pendingCount, 0);
  EXPECT_TRUE(log.Contains("leaderboard League: 14 rows, own rank 4"));
  EXPECT_EQ(tvHomeCalls.notificationCalls, 10);  // 36-40 cancelled and scheduled again
  const LeaderboardRow* rows = Rows(0);
  ASSERT_NE(rows, nullptr);
  EXPECT_STREQ(tvStr_Text(&rows[0].name), "Player \"1\"");
  EXPECT_STREQ(tvStr_Text(&rows[0].facebookId), "");  // "null"
  EXPECT_EQ(rows[0].bg, -1);                            // no clan
  EXPECT_STREQ(tvStr_Text(&rows[1].facebookId), "100002");
  EXPECT_EQ(int64_t{rows[1].winnings}, 5000000000LL - 2000);
  EXPECT_STREQ(tvStr_Text(&rows[2].clanName), "Clan 3");
  EXPECT_EQ(rows[2].bg, 3);
  EXPECT_EQ(rows[2].st, 3);
  EXPECT_STREQ(tvStr_Text(&rows[13].name), "A \"quoted\" \\ name \xC3\xA9");
  // A board without the user: no own row, rank 0. The League board keeps its own.
  BoardReply(1, 200, LeaderboardReplyBuilder().Players(3).Json());
  EXPECT_EQ(s.ownRow[1], -1);
  EXPECT_EQ(s.ownRank[1], 0);
  EXPECT_EQ(s.listsGlobalFirst[1], s.lists[1]);
  EXPECT_EQ(s.ownRank[0], 4);
  EXPECT_EQ(tvHomeCalls.notificationCalls, 10);
  // Without "LeaderboardUsers" the board stays.
  BoardReply(1, 200, LeaderboardReplyBuilder().NoUsers().Json());
  EXPECT_EQ(s.rowCount[1], 3);
}

// Outside input within bounds: a board keeps its first 1,000 rows (the user past them is
// not listed), and a name or clan name past 64 bytes is cut before a character that would
// not fit whole.
TEST_F(Leaderboards, ABoardKeepsAThousandRowsAndCutsLongNamesAtAWholeCharacter) {
  testkit::LogCapture log;
  LeaderboardReplyBuilder board;
  board.Players(1200, kOwnId, 1100);
  BoardReply(2, 200, board.Json());
  LeaderboardPollState& s = Boards();
  EXPECT_EQ(s.rowCount[2], kLeaderboardMaxRows);
  EXPECT_EQ(s.ownRow[2], -1);
  EXPECT_TRUE(log.Contains("1200 Global rows in a reply, 1000 kept"));
  EXPECT_EQ(LeaderboardBoardRows(2).size(), 1000u);
  EXPECT_EQ(Rows(2)[999].rank, 1000);

  // 62 ASCII bytes, then a 3-byte character across byte 64: cut to the 62.
  const std::string head(62, 'n');
  struct Case {
    std::string name;
    size_t kept;
  } cases[] = {{head + "\xE2\x98\x83", 62}, {head + "ab", 64}, {head + "abc", 64}, {"short \xC3\xA9", 8}};
  for (const Case& c : cases) {
    LeaderboardUser u = FixturePlayer(3);  // with a clan
    u.name = c.name;
    u.clanName = c.name + "x";
    BoardReply(1, 200, LeaderboardReplyBuilder().User(u).Json());
    ASSERT_EQ(s.rowCount[1], 1);
    EXPECT_EQ(std::string(tvStr_Text(&Rows(1)[0].name)), c.name.substr(0, c.kept)) << c.name;
    EXPECT_LE(tvStr_Length(&Rows(1)[0].clanName), kLeaderboardNameBytes) << c.name;
  }
}

TEST_F(Leaderboards, TournamentRowsCarryTheirDataAndFiveStagesAtMost) {
  std::vector<backendpeer::TournamentStageResult> stages;
  for (int k = 0; k < 6; ++k) stages.push_back({200 + k, 1700000000LL + k, 3, 60 + k, 1, 2, 3, 4, 5});
  LeaderboardUser own = FixturePlayer(2);
  own.id = kOwnId;
  own.clanName = "Mine";
  own.clanId = "clan-\"x\"";
  TournamentReply(3, 200, TournamentLeaderboardReplyBuilder().BoundaryCount(7).User(FixturePlayer(1), 41, 2, 1700000000LL, stages)
                              .User(own).Players(2, 41, kOwnId, 1).Json());
  TournamentLeaderboardPollState& s = Tournaments();
  EXPECT_EQ(s.boundaryCount[3], 7);
  EXPECT_EQ(s.rowCount[3], 4);
  EXPECT_EQ(s.ownRow[3], 1);
  EXPECT_EQ(s.ownRank[3], 2);
  EXPECT_EQ(s.kindZeroList, 0);  // only kind 0's list is mirrored
  const TournamentLeaderboardRow* rows = ListRows<TournamentLeaderboardRow>(s.lists[3]);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows[0].tournamentId, 41);
  EXPECT_EQ(rows[0].index, 2);
  EXPECT_EQ(rows[0].startedAt, 1700000000);
  EXPECT_EQ(rows[0].stages[4].stageId, 204);
  EXPECT_EQ(rows[0].stages[4].score, 64);
  EXPECT_EQ(rows[0].stages[4].pars, 5);
  EXPECT_EQ(rows[1].tournamentId, 0);  // no "Data"
  EXPECT_STREQ(tvStr_Text(&rows[1].clanId), "clan-\"x\"");
  EXPECT_STREQ(tvStr_Text(&rows[1].clanName), "Mine");
  EXPECT_EQ(rows[1].bg, 0);
  TournamentReply(0, 200, TournamentLeaderboardReplyBuilder().Players(1, 5).Json());
  EXPECT_EQ(s.kindZeroList, s.lists[0]);
  EXPECT_EQ(s.ownRow[0], -1);
  // A kind outside 0..4 keeps no call.
  testkit::LogCapture log;
  EXPECT_FALSE(AddTournamentLeaderboardCall(Queue("Tournament/Enter"), 5));
  EXPECT_TRUE(log.Contains("kind 5 out of range"));
}

// The six-picture preload of the league board: 8 rows at least, never the user's own row
// nor a row without a Facebook id, into cells 50...
TEST_F(Leaderboards, LeaguePicturesLoadFromEightRows) {
  struct Case {
    int32_t rows, ownRank;
    std::vector<std::string> sources;
    bool done;
  } cases[] = {
      {7, 0, {}, false},
      {8, 2, {"100004", "100006", "100008"}, false},
      {16, 4, {"100002", "100006", "100008", "100010", "100012", "100014"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    TearDown();
    SetUp();
    BoardReply(0, 200, LeaderboardReplyBuilder().Players(c.rows, kOwnId, c.ownRank).Json());
    for (int32_t cell = 0; cell < 8; ++cell)
      EXPECT_EQ(std::string(tvPic.requests[kLeaguePictureFirstCell + cell].requested),
                cell < static_cast<int32_t>(c.sources.size()) ? c.sources[static_cast<size_t>(cell)] : "")
          << cell;
    EXPECT_EQ(Boards().picturesLoaded, c.done ? 1 : 0);
    // Other boards load nothing.
    tvPic_StopLoader();
    BoardReply(2, 200, LeaderboardReplyBuilder().Players(16).Json());
    EXPECT_STREQ(tvPic.requests[kLeaguePictureFirstCell].requested, "");
  }
  // Once done, a later league board loads nothing.
  tvPic_StopLoader();
  BoardReply(0, 200, LeaderboardReplyBuilder().Players(16).Json());
  EXPECT_STREQ(tvPic.requests[kLeaguePictureFirstCell].requested, "");
}

TEST_F(Leaderboards, RefreshCountdownsAndTheLeagueOnlyForTheCurrentInterval) {
  LeagueRow leagues[2] = {};
  leagues[1].interval = 9;
  tvUser.leagues = leagues;
  tvUser.leagueCount = 2;
  tvUser.currentLeague = 1;
  LeaderboardPollState& s = Boards();
  RequestLeaderboard(0, 8);
  EXPECT_EQ(s.refreshCountdown[0], 0.0f);
  EXPECT_EQ(Count(Calls(), "\"LeaderboardCategory\":\"League\",\"Interval\":8"), 1);
  RequestLeaderboard(0, 9);
  EXPECT_EQ(s.refreshCountdown[0], 10.0f);
  RequestLeaderboard(2, 0);
  EXPECT_EQ(s.refreshCountdown[2], 10.0f);
  EXPECT_EQ(s.refreshCountdown[1], 0.0f);
  RequestLeaderboard(3, 0);  // no such category
  RequestLeaderboard(-1, 0);
  EXPECT_EQ(s.pendingCount, 3);
  EXPECT_EQ(s.pendingCategory[2], 2);
  EXPECT_EQ(s.pendingInterval[1], 9);
  // The first request marked every board unlisted and stored the names.
  EXPECT_EQ(s.ownRow[1], -1);
  EXPECT_EQ(s.ownRank[1], -1);
  const auto* names = PollerState<LeaderboardRequestState>(kRequestLeaderboardId);
  EXPECT_STREQ(tvStr_Text(&names->names[1]), "Friends");
  // The update's time: word 1 of the root state, read when the root object is present.
  HandlerGuiQueries rootOnly;
  rootOnly.present = [](int32_t id) { return id == 1; };
  tvHandler_SetGuiQueries(rootOnly);
  float step = 0.25f;
  memcpy(&Block(1)[1], &step, sizeof step);
  PollLeaderboardReply();
  PollLeaderboardReply();
  EXPECT_FLOAT_EQ(s.refreshCountdown[0], 9.5f);
  EXPECT_EQ(s.refreshCountdown[1], 0.0f);  // stops at 0
  RequestTournamentLeaderboard(2, 4, 0);
  PollTournamentLeaderboardReply();
  EXPECT_FLOAT_EQ(Tournaments().refreshCountdown[4], 9.75f);
  tvHandler_SetGuiQueries({});
  tvUser.leagues = nullptr;
}

// A failed call, whatever its status, empties every board (tournaments: kinds 0 to 2).
TEST_F(Leaderboards, FailureEmptiesTheBoards) {
  struct Case {
    int32_t status;
    const char* reply;
  } cases[] = {{500, "{}"}, {-1, ""}, {200, "<html>oops</html>"}, {200, "[1,2]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.reply);
    for (int32_t category = 0; category < 3; ++category) BoardReply(category, 200, LeaderboardReplyBuilder().Players(5).Json());
    for (int32_t kind = 0; kind < 5; ++kind) TournamentReply(kind, 200, TournamentLeaderboardReplyBuilder().Players(4, 7).Json());
    RequestLeaderboard(1, 0);
    int32_t id = LastBoardCall();
    Answer(id, c.status, c.reply);
    PollLeaderboardReply();
    for (int32_t category = 0; category < 3; ++category) EXPECT_EQ(Boards().rowCount[category], 0) << category;
    EXPECT_EQ(Boards().pendingCount, 0);
    EXPECT_EQ(GetCallReply(id), nullptr);  // released
    TournamentReply(4, c.status, c.reply);
    const int32_t expected[5] = {0, 0, 0, 4, 4};
    for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(Tournaments().rowCount[kind], expected[kind]) << kind;
    EXPECT_EQ(Tournaments().pendingCount, 0);
  }
}

// Replies of odd shapes are read as far as they go: no row is read from what is no row.
TEST_F(Leaderboards, OddShapesReadWithoutHarm) {
  struct Case {
    const char* reply;
    int32_t rows;
  } cases[] = {
      {"{\"LeaderboardUsers\":\"none\"}", 0},
      {"{\"LeaderboardUsers\":{\"a\":1,\"b\":[2]}}", 2},
      {"{\"LeaderboardUsers\":[1,\"x\",null,[],{}]}", 5},
      {"{\"LeaderboardUsers\":[{\"Id\":{\"Id\":\"x\"},\"Winnings\":\"99999999999999999999999\",\"cn\":[1],"
       "\"Name\":\"\\ud800\\u0000\\\\\"}]}", 1},
      {"{\"IntervalEnds\":-5,\"LeaderboardUsers\":[{\"Rank\":\"-7\",\"Id\":\"\"}]}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    BoardReply(0, 200, c.reply);
    EXPECT_EQ(Boards().rowCount[0], c.rows);
    EXPECT_EQ(Boards().ownRow[0], -1);  // an empty or odd id is never the user's
    TournamentReply(1, 200, c.reply);
    EXPECT_EQ(Tournaments().rowCount[1], c.rows);
  }
}

TEST_F(Leaderboards, AnEleventhRequestIsRefusedBeforeItIsSent) {
  for (int32_t i = 0; i < 10; ++i) RequestLeaderboard(i % 3, 0);
  for (int32_t i = 0; i < 10; ++i) RequestTournamentLeaderboard(2, i % 5, 0);
  testkit::LogCapture log;
  RequestLeaderboard(2, 0);
  RequestTournamentLeaderboard(2, 1, 0);
  EXPECT_FALSE(AddTournamentLeaderboardCall(Queue("Tournament/Enter"), 1));
  EXPECT_EQ(Count(Calls(), "User/GetLeaderboard"), 20);
  EXPECT_EQ(Boards().pendingCount, 10);
  EXPECT_EQ(Tournaments().pendingCount, 10);
  EXPECT_TRUE(log.Contains("10 leaderboard calls wait, Global board not requested"));
  EXPECT_TRUE(log.Contains("10 tournament leaderboard calls wait, kind 1 not requested"));
  // A finished call makes room again.
  Answer(Boards().pendingIds[0], 200, "{}");
  PollLeaderboardReply();
  RequestLeaderboard(2, 0);
  EXPECT_EQ(Boards().pendingCount, 10);
  EXPECT_EQ(Count(Calls(), "User/GetLeaderboard"), 21);
}

TEST_F(Leaderboards, TournamentRequestsNeedTheRoundOfTheirSlot) {
  std::vector<TournamentEntry> entries(2);
  entries[1].tournamentId = 41;
  entries[1].index = 2;
  entries[1].stages[1].stageId = 77;
  entries[1].stages[1].rounds[3] = {901, 4, 0, 0, {}, 0};
  entries[1].stages[0].stageId = 76;
  entries[1].stages[0].rounds[0] = {800, 1, 0, 0, {}, 0};
  TournamentTypeSlot slots[3] = {{1, 1, 1, 3, -1, -1}, {1, 1, 1, 3, 0, 0}, {5, 1, 1, 3, 0, 0}};
  tvUser.tournaments = entries.data();
  tvUser.tournamentCount = 2;
  tvUser.tournamentTypes = slots;
  tvUser.tournamentTypeCount = 3;
  struct Case {
    int32_t which, kind;
    const char* body;  // "" nothing sent
  } cases[] = {
      {1, 0, ""},  // no previous stage
      {0, 0,
       "\"LeaderboardCategory\":\"Tournament\",\"Interval\":6,\"TournamentId\":41,\"TournamentIndex\":2,\"StageId\":77,"
       "\"RoundId\":901,\"RoundIndex\":4}"},
      {1, 1,
       "\"LeaderboardCategory\":\"Tournament\",\"Interval\":6,\"TournamentId\":41,\"TournamentIndex\":2,\"StageId\":76,"
       "\"RoundId\":800,\"RoundIndex\":1}"},
      {0, 2, ""},  // the slot's entry is outside the list
      {0, 3, ""},  // no slot for the kind
      {0, 5, ""},  // no such kind
      {-1, 0, ""},
      {2, 3, "\"LeaderboardCategory\":\"Tournament\",\"Interval\":6}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.which) + " " + std::to_string(c.kind));
    const int32_t before = Count(Calls(), "User/GetLeaderboard");
    const int32_t pending = Tournaments().pendingCount;
    const std::string sent = Calls();
    RequestTournamentLeaderboard(c.which, c.kind, 6);
    if (*c.body) {
      EXPECT_EQ(Count(Calls(), "User/GetLeaderboard"), before + 1);
      EXPECT_EQ(Count(Calls(), c.body), Count(sent, c.body) + 1) << Calls();
      ASSERT_EQ(Tournaments().pendingCount, pending + 1);
      EXPECT_EQ(Tournaments().pendingKind[pending], c.kind);
      EXPECT_EQ(Tournaments().refreshCountdown[c.kind], 10.0f);
    } else {
      EXPECT_EQ(Calls(), sent);
      EXPECT_EQ(Tournaments().pendingCount, pending);
    }
  }
  // The first request marked kinds 0-2 unlisted, not 3 and 4.
  EXPECT_EQ(Tournaments().ownRow[2], -1);
  EXPECT_EQ(Tournaments().ownRank[2], -1);
  EXPECT_EQ(Tournaments().ownRow[3], 0);
  // A set refresh flag of the kind is cleared by a round's request, not by another.
  tvInboxCounts.tournamentRefresh[0] = 1;
  tvInboxCounts.tournamentRefresh[3] = 1;
  RequestTournamentLeaderboard(0, 0, 6);
  RequestTournamentLeaderboard(2, 3, 6);
  EXPECT_EQ(tvInboxCounts.tournamentRefresh[0], 0);
  EXPECT_EQ(tvInboxCounts.tournamentRefresh[3], 1);
  tvInboxCounts = {};
}

// Against the local peer, frame by frame: the fixture's boards as the pump brings them.
class LeaderboardsAgainstPeer : public pollerkit::WithPeer<Leaderboards> {
 protected:
  const char* PeerUserId() const override { return kOwnId; }
  void Poll() override {
    PollLeaderboardReply();
    PollTournamentLeaderboardReply();
  }
};

TEST_F(LeaderboardsAgainstPeer, TheFixtureBoardsArriveAndMarkTheUser) {
  testkit::LogCapture log;
  RequestLeaderboard(0, 3);
  RequestLeaderboard(1, 0);
  RequestLeaderboard(2, 0);
  RequestTournamentLeaderboard(2, 1, 0);
  Frames([&] { return Boards().pendingCount == 0 && Tournaments().pendingCount == 0; });
  ASSERT_EQ(Boards().pendingCount, 0);
  ASSERT_EQ(Tournaments().pendingCount, 0);
  EXPECT_EQ(peer.CallsOf("User/GetLeaderboard").size(), 4u);
  const int32_t rows[3] = {12, 3, backendpeer::kGlobalRows}, ranks[3] = {4, 2, backendpeer::kGlobalOwnRank};
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(Boards().rowCount[c], rows[c]) << c;
    EXPECT_EQ(Boards().ownRank[c], ranks[c]) << c;
  }
  EXPECT_EQ(Boards().leagueIntervalEnds, 1900000000);
  EXPECT_TRUE(log.Contains("leaderboard League: 12 rows, own rank 4"));
  EXPECT_EQ(Tournaments().rowCount[1], 8);
  EXPECT_EQ(Tournaments().ownRank[1], 5);
  EXPECT_EQ(Tournaments().boundaryCount[1], 3);
  EXPECT_STREQ(tvStr_Text(&Rows(0)[0].name), "Player \"1\"");
  // A failed call empties them.
  peer.PushFor("User/GetLeaderboard", {backendpeer::Script::Kind::CallCode, 500, "no \"board\"", {}, ""});
  RequestLeaderboard(1, 0);
  Frames([&] { return Boards().pendingCount == 0; });
  EXPECT_EQ(Boards().rowCount[0], 0);
  EXPECT_EQ(Boards().rowCount[2], 0);
}

}  // namespace
