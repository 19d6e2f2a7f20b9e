// Clan messages: the texts written into the clan chat (escaped, queued while the chat is
// not ready) and the inbox poller with its lists, unread count, chat bans and queries.
#include "net/clan/clanmessages.h"

#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "pollerkit.h"

#include <regex>

namespace {

// Word 18 of this block counts the chat lines posted by the user; other message kinds leave it
// alone.
constexpr int32_t kClanScreen = 1679;

// The chat is not connected here, so an accepted post stays in the context's queue, where a test
// can read its exact text. Inbox tests work the other way round: they feed a backend reply to the
// poller and read the lists it fills.
class ClanMessagesTest : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    // The blocks are 32 words long, which covers the counter at word 18.
    return {{kClanScreen, 32}, {1680, 32}, {1634, 32}, {2034, 32}, {2037, 32}, {1757, 32}};
  }
  std::vector<HandlerDecl> MoreDecls() const override {
    int32_t n = 0;
    const HandlerDecl* d = ClanMessages_Decls(&n);
    return {d, d + n};
  }
  void SetUp() override {
    PollerTest::SetUp();
    // The id, the Facebook id and the name hold quotes, a backslash, a control character and a
    // line end, so each has to be escaped in the JSON.
    Startup_SetUserId("me-\"1\\");
    Startup_SetFacebookId("fb\x01");
    tvStr_Assign(&tvUser.name, "Ann \"A\"\n");
    tvUserClan.ownRole = 2;
  }
  void TearDown() override {
    // The queued strings are freed while the context can still be reached, before the base fixture
    // tears down.
    if (ClanMessageContext* ctx = ClanMessages()) {
      for (DynString& s : ctx->queue) tvStr_Free(&s);
      tvStr_Free(&ctx->otherId);
      tvStr_Free(&ctx->otherName);
    }
    tvStr_Free(&tvUser.name);
    ClearUserClanInfo();
    PollerTest::TearDown();
  }
  static std::string Queued(int32_t i) { return tvStr_Text(&ClanMessages()->queue[i]); }
  // The text without its clock member, which moves with the server time.
  static std::string NoEpoch(const std::string& text) { return std::regex_replace(text, std::regex(",\"epoch\":-?[0-9]+"), ""); }
  // An inbox reply answered and polled in one frame.
  static void Inbox(const std::string& reply, int32_t status = 200) {
    const int32_t id = Queue("Clan/Inbox");
    // Setting callId by hand makes the poller take this reply as the answer to its own inbox
    // request.
    ClanInbox()->callId = id;
    Answer(id, status, reply);
    UpdateClanMessages();
  }
};

TEST_F(ClanMessagesTest, MessagesAreEscapedJsonAndTheCallersTextStays) {
  const std::string head = "{\"id\":\"me-\\\"1\\\\\",\"sName\":\"Ann \\\"A\\\"\\n\"";
  const std::string tail = ",\"role\":2,\"fbId\":\"fb\\u0001\"";
  SetClanMessageOtherParty("o\"id", "Bo\\b\t", 4);
  // An empty expected text marks a case that must queue nothing. The rest show which members each
  // kind carries: kinds 1 and 3 add the other party and the outcome, kind 9 the party without the
  // outcome, kind 0 neither. "msg" is left out when the text is empty.
  struct Case {
    const char* text;
    int32_t kind;
    std::string expected;
  } cases[] = {
      {"   ", 0, ""},  // a blank chat line sends nothing
      {"", 3, head + ",\"mType\":3" + tail + ",\"oId\":\"o\\\"id\",\"oName\":\"Bo\\\\b\\u0009\",\"outcome\":4}"},
      {"hi \"x\"", 1,
       head + ",\"msg\":\"hi \\\"x\\\"\",\"mType\":1" + tail + ",\"oId\":\"o\\\"id\",\"oName\":\"Bo\\\\b\\u0009\",\"outcome\":4}"},
      {"", 9, head + ",\"mType\":9" + tail + ",\"oId\":\"o\\\"id\",\"oName\":\"Bo\\\\b\\u0009\"}"},
      {"a\\b", 0, head + ",\"msg\":\"a\\\\b\",\"mType\":0" + tail + "}"},
  };
  // Four of the five cases are queued, which is exactly what the queue holds. One more queued case
  // would be refused with -1.
  int32_t queued = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The post gets a writable copy, so a change made to the caller's buffer would be seen.
    std::string callerText = c.text;
    // The result is 0 for a blank line and for a queued message alike, so the queue count has to
    // tell them apart.
    EXPECT_EQ(PostClanMessage(callerText.data(), c.kind), 0);
    EXPECT_EQ(callerText, c.text);
    if (c.expected.empty()) {
      EXPECT_EQ(QueuedClanMessageCount(), queued);
      continue;
    }
    ASSERT_EQ(QueuedClanMessageCount(), ++queued);
    EXPECT_EQ(NoEpoch(Queued(queued - 1)), c.expected);
    EXPECT_NE(Queued(queued - 1).find(",\"epoch\":"), std::string::npos);
  }
  // Only the chat line that went into the queue counts as sent.
  EXPECT_EQ(Word(kClanScreen, 18), 1);
}

// One rule for a blank line, the chat field's and the messages': spaces, tabs, line ends.
TEST_F(ClanMessagesTest, ABlankChatLineIsNotPosted) {
  for (const char* text : {"", " \t", "\n", "\r\n", " \n\t "}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_TRUE(IsBlankClanText(text));
    EXPECT_EQ(PostClanMessage(text, 0), 0);
  }
  EXPECT_EQ(QueuedClanMessageCount(), 0);
  EXPECT_FALSE(IsBlankClanText(" .\n"));
  // A null text counts as blank and is not read.
  EXPECT_TRUE(IsBlankClanText(nullptr));
}

// One chat line is mixed in among the other kinds, which shows that they share a single queue.
// Both a chat line and a notice are refused with -1 once four are waiting, and a refused line is
// not counted as sent.
TEST_F(ClanMessagesTest, TheQueueHoldsFourInOrderAndRefusesTheFifth) {
  for (int32_t kind : {4, 0, 5, 2}) {
    EXPECT_EQ(PostClanMessage(kind == 0 ? "line" : "", kind), 0);
  }
  EXPECT_EQ(PostClanMessage("fifth", 0), -1);
  EXPECT_EQ(PostClanMessage("", 6), -1);
  ASSERT_EQ(QueuedClanMessageCount(), 4);
  const char* order[] = {"\"mType\":4", "\"msg\":\"line\",\"mType\":0", "\"mType\":5", "\"mType\":2"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_NE(Queued(i).find(order[i]), std::string::npos) << Queued(i);
  // While the chat is not subscribed a flush keeps them waiting.
  FlushQueuedClanMessages();
  EXPECT_EQ(QueuedClanMessageCount(), 4);
  EXPECT_EQ(Word(kClanScreen, 18), 1);
}

TEST_F(ClanMessagesTest, InboxSortsCountsUnreadAndAppliesBans) {
  const int32_t now = GetServerTime();
  // This is the line between old and new notices: those sent at now - 10 are newer, the one at now
  // - 2000 is older.
  tvClientData.ClnIV = now - 1000;
  // The extra text goes in before the closing brace and must start with a comma. An "ea" of 0
  // means the message does not expire.
  auto item = [](int32_t kind, int32_t sentAt, int32_t expiresAt, const std::string& extra = "") {
    return "{\"id\":\"m" + std::to_string(kind) + "\",\"mt\":" + std::to_string(kind) + ",\"va\":" +
           std::to_string(sentAt) + ",\"ea\":" + std::to_string(expiresAt) + extra + "}";
  };
  // Kinds 9 and 8 go to the requests, the other three items to the notices, each list in order of
  // arrival. The kind-8 item has already expired but still counts in requestCount.
  const std::string messages = "{\"Messages\":[" + item(9, now - 10, now + 99, ",\"tUId\":\"u-9\"") + "," +
                               item(2, now - 10, 0) + "," + item(1, now - 10, 0, ",\"c\":{\"n\":\"C \\\"1\\\"\",\"id\":\"clan-7\"}") +
                               "," + item(1, now - 2000, 0) + "," + item(8, now, now - 1) + "]}";
  // The same reply is read twice, so the equal counts also show that a reply replaces the lists
  // and does not add to them.
  for (int32_t sCD : {0, 1}) {
    SCOPED_TRACE(sCD);
    tvClientData.sCD = sCD;
    Inbox(messages);
    const ClanInboxState& st = *ClanInbox();
    EXPECT_EQ(st.failed, 0);
    EXPECT_EQ(st.callId, 0);
    EXPECT_EQ(st.requestCount, 2);
    EXPECT_EQ(st.noticeCount, 3);
    // Kind 9 is a request and never unread; kind 2 counts only with "sCD"; an old notice does not.
    EXPECT_EQ(st.unreadCount, 1 + sCD);
  }
  EXPECT_STREQ(tvStr_Text(&ClanInboxNotices()[1].clanName), "C \"1\"");
  // The Find functions return an index into the list that holds the kind, or -1. The clan notice
  // is second among the notices, and the request from u-9 is first among the requests.
  EXPECT_EQ(FindActiveInboxMessageForClan(1, "C \"1\""), 1);
  EXPECT_EQ(FindActiveInboxMessageForUser(9, "u-9"), 0);
  EXPECT_EQ(FindActiveInboxMessageForUser(9, "u-8"), -1);
  EXPECT_EQ(CountActiveInboxRequests(9), 1);
  EXPECT_EQ(CountActiveInboxRequests(8), 0);  // expired
  EXPECT_EQ(CountActiveInboxRequestsOfTwoKinds(8, 9), 1);
  // A kind of 0 is answered with -1, not with a count of zero.
  EXPECT_EQ(CountActiveInboxRequests(0), -1);
  // An empty list empties both.
  Inbox("{\"Messages\":[]}");
  EXPECT_EQ(ClanInbox()->noticeCount + ClanInbox()->requestCount + ClanInbox()->unreadCount, 0);

  // Chat bans: 181 days ahead is a long ban, 179 days is not.
  for (auto [days, longBan] : {std::pair{181, 1}, std::pair{179, 0}}) {
    SCOPED_TRACE(days);
    // The two cases lie one day on either side of 180. The end of the ban is stored both times,
    // and just the longer one also sets chatBanned.
    const int32_t ends = now + days * 86400;
    Inbox("{\"Messages\":[" + item(16, now - 5, ends) + "]}");
    EXPECT_EQ(ClanReplies()->chatSuspendedUntil, ends);
    EXPECT_EQ(ClanReplies()->chatBanned, longBan);
  }
}

TEST_F(ClanMessagesTest, RemovalNoticeResetsTheClanOnlyAfterTheJoin) {
  const int32_t now = GetServerTime();
  // The join is at now - 100. A removal sent at now - 500 belongs to an earlier stay and is
  // ignored, while one sent at now - 50 ends the present membership.
  for (auto [sentAt, stays] : {std::pair{now - 500, 1}, std::pair{now - 50, 0}}) {
    SCOPED_TRACE(stays);
    tvStr_Assign(&tvUserClan.clanId, "clan-000007");
    tvUserClan.inClan = 1;
    tvUserClan.joinedAt = now - 100;
    Inbox("{\"Messages\":[{\"mt\":5,\"va\":" + std::to_string(sentAt) + ",\"c\":{\"id\":\"clan-000007\"}}]}");
    EXPECT_EQ(tvUserClan.inClan, stays);
  }
}

TEST_F(ClanMessagesTest, InvitePostsKindSixAndAnInviteErrorAsksAgain) {
  SetClanMessageOtherParty("u-2", "Cy", 0);
  // The flag stands for an invite that has been sent but not yet announced. The next good inbox
  // reply posts the kind-6 message to the other party and clears it.
  ClanInbox()->announceInvite = 1;
  Inbox("{\"Messages\":[]}");
  EXPECT_EQ(ClanInbox()->announceInvite, 0);
  ASSERT_EQ(QueuedClanMessageCount(), 1);
  EXPECT_NE(Queued(0).find("\"mType\":6,"), std::string::npos);

  // The error text must be in place before the poller runs, as it reads the message when it
  // handles the failed call.
  snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s", "The invite is already sent out.");
  Inbox("", 400);
  EXPECT_EQ(ClanInbox()->failed, 1);
  EXPECT_GT(ClanInbox()->callId, 0);  // asked again
  // The helper queues its call under another service name, so the one call counted here is the
  // repeated request.
  EXPECT_EQ(Count(Calls(), "Clan/GetInboxMessages"), 1);
}

}  // namespace
