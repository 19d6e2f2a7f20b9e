// The reply-poll rule and the pending lists that every poller shares.
#include "net/backend/replypoll.h"

#include "pollerkit.h"

namespace {

using Rule = pollerkit::PollerTest;

TEST_F(Rule, PendingCallsFinishInOrderKeepTheirColumnsAndRefuseWhenFull) {
  int32_t count = 0, ids[3] = {}, kinds[3] = {};
  PendingCalls list{&count, ids, 3, {kinds}, "test"};
  int32_t a = Queue("A/A"), b = Queue("B/B"), c = Queue("C/C");
  ASSERT_TRUE(list.Add(a, 1) && list.Add(b, 2) && list.Add(c, 3));
  testkit::LogCapture log;
  EXPECT_FALSE(list.Add(Queue("D/D"), 4));
  EXPECT_TRUE(log.Contains("3 test calls wait"));
  // b answered, c failed, a still pending; a 200 that is no document is a failure.
  Answer(b, 200, "{\"Count\":7}");
  Answer(c, 200, "not json");
  std::vector<std::pair<int32_t, int32_t>> seen;  // kind, status
  PollPendingCalls(list, [&](int32_t i, int32_t status) {
    if (status == 200) EXPECT_EQ(tvDoc_GetChildInt(0, 0, "Count"), 7);
    seen.emplace_back(list.Column(0, i), status);
  });
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{2, 200}, {3, kReplyUnreadable}}));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(ids[0], a);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(GetCallReply(b), nullptr);  // released
  EXPECT_TRUE(log.Contains("does not parse"));
  list.Add(b, 9);
  list.ReplaceWithLast(0);
  EXPECT_EQ(ids[0], b);
  EXPECT_EQ(kinds[0], 9);
}

TEST_F(Rule, ListsGrowUnderOneHandleAndKeepTheirRows) {
  int32_t word = 0;
  int32_t* rows = GrowList<int32_t>(&word, 0, "test");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(ListCapacity<int32_t>(word), 2);  // one row at least, rounded to the pool's 8
  rows[0] = 41;
  int32_t handle = word;
  rows = GrowList<int32_t>(&word, 1000, "test");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(word, handle);
  EXPECT_EQ(ListRows<int32_t>(word)[0], 41);
  EXPECT_EQ(rows[999], 0);
}

}  // namespace
