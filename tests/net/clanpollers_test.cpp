// The clan pollers: league intervals with the division perks, member activity statuses,
// the activity ask's interval, and the clan chat analytics.
#include "net/clan/clanpollers.h"

#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "pollerkit.h"

#include <cmath>
#include <tuple>

namespace {

// The chat analytics test fills words 16, 17 and 18 of this state block and expects them to be
// zero after the call.
constexpr int32_t kClanScreen = 1679;

// Each test sets the client globals, queues a call, hands its id to a poller and plants an answer.
// One run of the poller must then leave the results in the globals and state blocks. No server
// takes part.
class ClanPollersTest : public pollerkit::PollerTest {
 protected:
  // The second number is a size in 32-bit words, so word 18 of block 1681, which a test reads,
  // lies inside its 32.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kClanScreen, 32}, {1681, 32}, {1684, 64}};
  }
  std::vector<HandlerDecl> MoreDecls() const override {
    int32_t n = 0;
    const HandlerDecl* d = ClanPollers_Decls(&n);
    return {d, d + n};
  }
  // The user's clan is a global that outlives a test, so it is emptied here, before the base class
  // tears down.
  void TearDown() override {
    ClearUserClanInfo();
    PollerTest::TearDown();
  }
  // One poll follows the answer, so an earlier call answered without a poll is picked up in the
  // same run.
  static void Reply(void (*poll)(), int32_t id, int32_t status, const std::string& reply) {
    Answer(id, status, reply);
    poll();
  }
};

TEST_F(ClanPollersTest, NewestIntervalAndItsDivisionsBagPerk) {
  ASSERT_TRUE(tvDoc_LoadText(0, "{\"ClanDivisions\":[{\"id\":1,\"PerkGolfBags\":3,\"PerkGemBonus\":0.5},"
                                "{\"id\":2,\"PerkGolfBags\":2,\"PerkGemBonus\":0}]}"));
  LoadClanTables();
  tvDoc_Close(0);
  // The client starts as a member of division 1 would stand: three bags, a 0.5 bonus and the third
  // bag, index 2, selected.
  tvClientData.MaxBagLoad = 3;
  tvClientData.clanGB = 0.5f;
  tvUser.selectedLocker = 2;
  const int32_t leagues = Queue("Clan/Leagues"), history = Queue("Clan/History");
  ASSERT_TRUE(AddClanLeagueHistoryCall(leagues, kClanLeagueIds));
  ASSERT_TRUE(AddClanLeagueHistoryCall(history, kClanLeagueHistory));
  // Only planted here. The single poll after the history answer must finish both calls, which is
  // why the pending count ends at 0.
  Answer(leagues, 200, "{\"Leagues\":[7,8,9]}");
  Reply(PollClanLeagueHistory, history, 200,
        "{\"ClanLeagues\":[{\"Interval\":3,\"DivisionId\":1},{\"Interval\":5,\"DivisionId\":2,\"Rank\":4},"
        "{\"Interval\":4,\"DivisionId\":1}],\"CurrentInterval\":6,\"IntervalEnds\":12345}");
  const ClanLeagueHistoryState& st = *ClanLeagueHistory();
  EXPECT_EQ(st.pendingCount, 0);
  ASSERT_EQ(st.leagueCount, 3);
  EXPECT_EQ(ClanLeagueIds()[2], 9);
  ASSERT_EQ(st.intervalCount, 3);
  // The intervals come unsorted as 3, 5, 4. The newest is the highest number, not the last entry.
  EXPECT_EQ(ClanLeagueIntervals()[st.newest].interval, 5);
  // The previous one is 3, the entry listed before the newest, although 4 is the next number below
  // 5.
  EXPECT_EQ(ClanLeagueIntervals()[st.previous].interval, 3);
  EXPECT_EQ(ClanLeagueIntervals()[st.newest].rank, 4);
  EXPECT_EQ(st.currentInterval, 6);
  EXPECT_EQ(tvClientData.ClnLI, 12345);
  // Division 2 has fewer bags: the old count goes negated into "tFMB", bag 2 falls to 0.
  EXPECT_EQ(tvClientData.tFMB, -3);
  EXPECT_EQ(tvClientData.MaxBagLoad, 2);
  EXPECT_EQ(tvUser.selectedLocker, 0);
  EXPECT_FLOAT_EQ(tvClientData.clanGB, 0.0f);
  EXPECT_EQ(Count(Calls(), "ClientData"), 1) << Calls();
}

TEST_F(ClanPollersTest, OldActivityOnlyMovesTheTime) {
  // Value 47 is the age limit in seconds. An activity 10 s old is under 300 and one 1000 s old is
  // over it.
  tvGlobalValue_Set(47, 300.0f);
  OwnClanMemberRow* rows = GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 2, "test member");
  ASSERT_NE(rows, nullptr);
  tvStr_Assign(&rows[0].member.userId, "u-recent");
  tvStr_Assign(&rows[1].member.userId, "u-old");
  tvUserClan.memberDetailCount = 2;
  const int32_t now = GetServerTime();
  const int32_t id = Queue("Clan/GetMemberActivityStatus");
  ASSERT_TRUE(AddActivityStatusCall(id));
  // The third user, "u", is a prefix of both member ids. It must match neither row, so ids have to
  // be compared whole.
  Reply(PollActivityStatuses, id, 200,
        "{\"ActivityStatuses\":[{\"UserId\":\"u-recent\",\"Status\":2,\"Timestamp\":" + std::to_string(now - 10) +
            "},{\"UserId\":\"u-old\",\"Status\":2,\"Timestamp\":" + std::to_string(now - 1000) +
            "},{\"UserId\":\"u\",\"Status\":3,\"Timestamp\":1}]}");
  EXPECT_EQ(rows[0].member.activityStatus, 2);
  EXPECT_EQ(rows[0].lastActivityTime, now - 10);
  EXPECT_EQ(rows[1].member.activityStatus, 0);
  EXPECT_EQ(rows[1].lastActivityTime, now - 1000);
  EXPECT_EQ(Word(1681, 18), 1);
  EXPECT_EQ(ActivityStatuses()->count, 0);
  // The texts are freed while the count still covers the rows. The count then drops to 0 so that
  // the teardown finds no rows with freed texts.
  for (OwnClanMemberRow& r : std::span(rows, 2)) FreeClanMemberTexts(&r.member, 1, sizeof(OwnClanMemberRow));
  tvUserClan.memberDetailCount = 0;
}

TEST_F(ClanPollersTest, TheActivityAskWaitsForAGoodIntervalAndRoom) {
  tvUserClan.inClan = 1;
  // NaN makes every ordered comparison false, so a check that only rejects intervals at or below
  // zero would let it through.
  const float nan = std::nanf("");
  // (interval set?, interval, asks after 3 steps of 1 s) -- a bad interval never asks.
  for (auto [set, interval, asks] : {std::tuple{true, 2.0f, 1}, std::tuple{false, 0.0f, 0},
                                     std::tuple{true, 0.0f, 0}, std::tuple{true, -5.0f, 0},
                                     std::tuple{true, nan, 0}, std::tuple{true, 10.0f, 0}}) {
    SCOPED_TRACE(interval);
    // Both resets are needed for each case: the calls are counted from zero, and the unset case
    // must not find the interval of the case before.
    tvBackend_Reset();
    tvGlobalValue_Clear();
    if (set) tvGlobalValue_Set(kActivityIntervalGlobal, interval);
    float timer = 0.0f;
    // With an interval of 2 the ask comes on the third step and leaves the timer at 0. An ask on
    // the second step would leave 1.
    for (int i = 0; i < 3; ++i) StepMemberActivityAsk(&timer, 1.0f);
    EXPECT_EQ(Count(Calls(), "GetMemberActivityStatus"), asks) << Calls();
    EXPECT_EQ(ActivityStatuses()->count, asks);
    EXPECT_FLOAT_EQ(timer, asks ? 0.0f : 3.0f) << "the timer restarts at the ask";
    ActivityStatuses()->count = 0;
  }
  // A full list asks nothing; outside a clan the timer stands still.
  tvBackend_Reset();
  // The timer at 5 is well past the interval of 1, so only the full list can hold the ask back.
  tvGlobalValue_Set(kActivityIntervalGlobal, 1.0f);
  ActivityStatuses()->count = kActivityStatusCalls;
  float timer = 5.0f;
  StepMemberActivityAsk(&timer, 1.0f);
  EXPECT_EQ(Count(Calls(), "GetMemberActivityStatus"), 0);
  ActivityStatuses()->count = 0;
  // The list has room again here, so the clan flag alone stops the ask.
  tvUserClan.inClan = 0;
  timer = 5.0f;
  StepMemberActivityAsk(&timer, 1.0f);
  EXPECT_FLOAT_EQ(timer, 5.0f);
  EXPECT_EQ(Count(Calls(), "GetMemberActivityStatus"), 0);
  tvGlobalValue_Clear();
}

TEST_F(ClanPollersTest, ChatAnalyticsSendsOnlyALastingOrForcedSessionAndResetsEither) {
  for (auto [session, force, sent] : {std::tuple{0, 0, 0}, std::tuple{0, 1, 1}, std::tuple{30, 0, 1}}) {
    SCOPED_TRACE(session * 10 + force);
    tvBackend_Reset();
    // Word 16 is sent as the session length and word 18 as the chat count. Word 17 is not in the
    // data checked below, yet it must be cleared too. All are refilled on each pass because the
    // call zeroes them.
    Block(kClanScreen)[16] = session;
    Block(kClanScreen)[17] = 5;
    Block(kClanScreen)[18] = 3;
    tvUserClan.joinType = 1;
    tvUserClan.ownRole = 2;
    tvUserClan.replaysWatched = 4;
    tvUserClan.replaysShared = 6;
    tvUserClan.scorecardsShared = 7;
    SendClanChatAnalytics(9, force);
    const std::string calls = Calls();
    EXPECT_EQ(Count(calls, "\"EventCode\":292,\"Description\":\"desc\""), sent) << calls;
    const std::string data = "{\"clanType\":1,\"privilege\":2,\"chatMode\":9,\"sessionLength\":" +
                             std::to_string(session) +
                             ",\"chatCount\":3,\"replaysWatched\":4,\"replayCount\":6,\"scorecardCount\":7}";
    EXPECT_EQ(Count(calls, data), sent) << calls;
    // This holds for the unsent case as well, so a session too short to report does not leak its
    // counts into the next one.
    for (int32_t w : {16, 17, 18}) EXPECT_EQ(Word(kClanScreen, w), 0);
    EXPECT_EQ(tvUserClan.replaysWatched + tvUserClan.replaysShared + tvUserClan.scorecardsShared, 0);
  }
}

}  // namespace
