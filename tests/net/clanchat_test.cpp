// The clan chat list (933) and its neighbours, driven through the glue's listener the way
// the chat client calls it: history in one frame, the list of 100, unread counts, bans,
// short clan ids, forged senders and the report calls.
#include "net/clan/clanchat.h"

#include "JVector.h"
#include "ValueObject.h"
#include "game/data/clansummary.h"
#include "engine/frame.h"
#include "engine/settings.h"
#include "game/data/user.h"
#include "net/backend/clans.h"
#include "net/backend/relaytoken.h"
#include "net/backend/startup.h"
#include "net/clan/chatkit.h"
#include "pollerkit.h"

namespace {

using RelayKit::Common::JString;
using RelayKit::Common::JVector;
using RelayKit::Common::Object;
using RelayKit::Common::ValueObject;

constexpr const char* kMe = "me-0001";
constexpr const char* kClanId = "clan-0001";

// Builds the JSON text of a chat message. The id is only what the text claims; the relay's sender
// is passed apart from it. msg goes in unescaped, so a caller that wants quotes in it must escape
// them for JSON itself.
std::string Message(const char* id, int32_t epoch, const std::string& msg, int32_t kind = 0) {
  return std::string("{\"id\":\"") + id + "\",\"sName\":\"N\",\"msg\":\"" + msg + "\",\"mType\":" + std::to_string(kind) +
         ",\"role\":1,\"fbId\":\"\",\"epoch\":" + std::to_string(epoch) + "}";
}

class ClanChat : public pollerkit::PollerTest {
 protected:
  // Each pair is a block id and its size in 32-bit words, hence the division of the struct sizes
  // by 4.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kUpdateClanChatId, sizeof(ClanChatState) / 4},
            {kPollChatReportsId, sizeof(ChatReportState) / 4},
            {kChatPanelId, 40},
            {kClanScreenId, 40},
            {2141, 16},
            {2135, 16}};
  }
  void SetUp() override {
    PollerTest::SetUp();
    tvServerClockOffset = 0;
    Startup_SetUserId(kMe);
    tvStr_Assign(&tvUserClan.clanId, kClanId);
    tvUserClan.inClan = 1;
    tvClientData.lastCM = 0;
  }
  // Chat state, queue, token and clan fields are globals that outlive a test. The queue must be
  // emptied here because the queue test ends with it full.
  void TearDown() override {
    DisconnectClanChat();
    ClanChatListener().disconnectReturn();
    ClearIncomingChatMessages();
    RelayToken_Reset();
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
    tvServerClockOffset = 0;
    PollerTest::TearDown();
  }
  // The leading :: is needed: inside this fixture the plain name ClanChat means the class and
  // hides the function.
  static ClanChatState& St() { return *::ClanChat(); }
  static int32_t* Panel() { return Block(kChatPanelId); }
  // The chat subscribed, as the client reports it.
  static void Subscribe() {
    // No relay takes part: the test itself delivers the subscribe reply to the listener, which
    // brings the client state to 3. A failed ASSERT here only leaves this helper, not the calling
    // test.
    ConnectClanChat(kMe, kClanId);
    ClanChatListener().subscribeChannelsReturn(JVector<JString>(), JVector<bool>());
    ASSERT_EQ(GetChatClientState(), 3);
  }
  // Hands the listener one message as a pair of parallel vectors, sender and text at the same
  // index. The sender stands for the relay's word, so a test can make it differ from the id inside
  // the text.
  static void Receive(const char* sender, const std::string& text, const char* channel = kClanId) {
    JVector<JString> senders;
    JVector<Object> messages;
    senders.addElement(JString(sender));
    messages.addElement(ValueObject<JString>(JString(text.c_str())));
    ClanChatListener().onChannelMessages(JString(channel), senders, messages);
  }
  static std::string Text(const DynString& s) { return tvStr_Text(&s); }
};

TEST_F(ClanChat, HistoryInOneFrameThenOnePerFrameInAListOf100) {
  Subscribe();
  for (int32_t i = 0; i < 120; ++i) Receive("u1", Message("u1", 100 + i, "m" + std::to_string(i)));
  // The first update after subscribing drains the whole queue. Of 120 messages the last 100 stay,
  // so entry 0 is m20 and entry 99 is m119 with epoch 100 + 119 = 219.
  UpdateClanChat();
  EXPECT_EQ(IncomingChatMessageCount(), 0);
  EXPECT_EQ(St().historyTaken, 1);
  EXPECT_EQ(St().entryCount, 100);
  EXPECT_EQ(Text(St().entries[0].msg), "m20");
  EXPECT_EQ(Text(St().entries[99].msg), "m119");
  EXPECT_EQ(St().entries[99].epoch, 219);

  // Once the history is taken, an update takes one message. Each one pushes out the oldest entry
  // and lowers firstShown by one, 50 to 49 to 48, so the view stays on the same messages.
  St().firstShown = 50;
  Receive("u1", Message("u1", 300, "a"));
  Receive("u1", Message("u1", 301, "b"));
  UpdateClanChat();
  EXPECT_EQ(IncomingChatMessageCount(), 1);
  EXPECT_EQ(Text(St().entries[99].msg), "a");
  EXPECT_EQ(Text(St().entries[0].msg), "m21");
  EXPECT_EQ(St().firstShown, 49);
  UpdateClanChat();
  EXPECT_EQ(Text(St().entries[99].msg), "b");
  EXPECT_EQ(Text(St().entries[98].msg), "a");
  EXPECT_EQ(St().firstShown, 48);
  EXPECT_EQ(St().entryCount, 100);
}

TEST_F(ClanChat, UnreadAndActivityFollowTheRelaysSender) {
  tvClientData.lastCM = 1000;
  Subscribe();
  UpdateClanChat();  // the (empty) history
  // Unread counts only another member's message strictly newer than lastCM: 1000 equals it and
  // does not count, 1500 does. The user's own message sets the panel's flag instead, even at epoch
  // 2000.
  struct Case {
    const char* sender;
    int32_t epoch;
    int32_t unread;
    int32_t ownFlag;
  } cases[] = {{kMe, 2000, 0, 1}, {"u2", 500, 0, 0}, {"u2", 1000, 0, 0}, {"u2", 1500, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sender) + " " + std::to_string(c.epoch));
    St().unreadCount = 0;
    Panel()[kChatPanelOwnMessageWord] = 0;
    Receive(c.sender, Message(c.sender, c.epoch, "x"));
    UpdateClanChat();
    EXPECT_EQ(St().unreadCount, c.unread);
    EXPECT_EQ(Panel()[kChatPanelOwnMessageWord], c.ownFlag);
    // The list is filled from its end, so the newest entry is at index 99 even while there are
    // fewer than 100.
    EXPECT_EQ(Text(St().entries[99].id), c.sender);
  }
}

TEST_F(ClanChat, ForgedNonTextAndForeignMessagesAreDropped) {
  Subscribe();
  UpdateClanChat();
  testkit::LogCapture log;
  Receive("u1", Message("u2", 100, "I am u2"));  // the relay says u1 sent it
  UpdateClanChat();
  EXPECT_EQ(St().entryCount, 0);
  EXPECT_EQ(log.Count("does not match its id"), 1);

  JVector<JString> senders;
  JVector<Object> messages;
  senders.addElement(JString("u1"));
  messages.addElement(ValueObject<int>(5));
  ClanChatListener().onChannelMessages(JString(kClanId), senders, messages);
  Receive("u1", Message("u1", 100, "elsewhere"), "other-clan");
  // No update has run since the two sends, so a zero count shows that the non-text message and the
  // one for another channel never entered the queue.
  EXPECT_EQ(IncomingChatMessageCount(), 0);

  // The text is taken whole: no quote is cut from it.
  Receive("u1", Message("u1", 100, "\\\"quoted\\\""));
  UpdateClanChat();
  EXPECT_EQ(Text(St().entries[99].msg), "\"quoted\"");
  Receive("u1", "not json");
  UpdateClanChat();
  EXPECT_EQ(St().entryCount, 1);
}

TEST_F(ClanChat, QueueCutsAtWholeCharactersAndIsBounded) {
  std::string sender, text;
  for (int i = 0; i < 40; ++i) sender += "\xC3\xA9";  // 80 bytes of two-byte characters
  for (int i = 0; i < 1100; ++i) text += "\xE2\x82\xAC";  // 3,300 bytes
  ASSERT_TRUE(PushIncomingChatMessage(sender.c_str(), text.c_str()));
  char s[kChatSenderBytes], t[kChatMessageBytes];
  ASSERT_EQ(PopIncomingChatMessage(s, t), 1);
  // Both texts are cut between characters: 62 bytes are 31 whole two-byte characters, 2046 are 682
  // whole three-byte ones.
  EXPECT_EQ(strlen(s), 62u);
  EXPECT_EQ(strlen(t), 2046u);
  EXPECT_EQ(PopIncomingChatMessage(s, t), 0);
  // The pops above left the queue empty, so exactly kChatQueueMax pushes fit; the next is refused
  // and reported to the caller.
  for (int32_t i = 0; i < kChatQueueMax; ++i) ASSERT_TRUE(PushIncomingChatMessage("u", "t"));
  EXPECT_FALSE(PushIncomingChatMessage("u", "t"));
}

TEST_F(ClanChat, ChatBanPastKeepsFutureCloses) {
  Subscribe();
  UpdateClanChat();
  Receive("u1", Message("u1", 100, "x"));
  // The ban is an end time compared with the server clock: 10 seconds ago lets the waiting message
  // in, 100 seconds ahead disconnects and empties the list.
  ClanReplies()->chatSuspendedUntil = GetServerTime() - 10;
  UpdateClanChat();
  EXPECT_EQ(GetChatClientState(), 3);
  EXPECT_EQ(St().entryCount, 1);
  ClanReplies()->chatSuspendedUntil = GetServerTime() + 100;
  UpdateClanChat();
  EXPECT_EQ(GetChatClientState(), 0);
  EXPECT_EQ(St().entryCount, 0);
  // This fixture's TearDown does not clear the ban time, so the test does.
  ClanReplies()->chatSuspendedUntil = 0;
}

TEST_F(ClanChat, ShortClanIdNeverConnects) {
  // The two ids lie on either side of the limit: six characters ask for no token, seven ask for
  // one.
  for (const char* id : {"abcdef", "abcdefg"}) {
    SCOPED_TRACE(id);
    tvStr_Assign(&tvUserClan.clanId, id);
    RelayToken_Reset();
    // The call record keeps growing across both ids, so only the difference is compared.
    const int32_t before = Count(Calls(), "Relay/GetToken");
    OpenClanChatIfAllowed();
    const float frameTime = tvSettings.frameTime;
    tvSettings.frameTime = 1.0f / 60.0f;
    tvFrame.stepTime = 1;
    // At 1/60 a frame, 700 frames come to about 11.7 seconds.
    for (int i = 0; i < 700; ++i) RetryClanChatConnection();  // past the retry period
    tvSettings.frameTime = frameTime;
    // The token is asked for once: the connect waits for it.
    EXPECT_EQ(Count(Calls(), "Relay/GetToken") - before, strlen(id) > 6 ? 1 : 0);
  }
}

TEST_F(ClanChat, ReportCallsLeaveWithTheirOwnIndices) {
  const int32_t a = Queue("Clan/Report"), b = Queue("Clan/Report"), c = Queue("Clan/Report");
  ASSERT_TRUE(AddChatReportCall(a, 5));
  ASSERT_TRUE(AddChatReportCall(b, 7));
  ASSERT_TRUE(AddChatReportCall(c, 9));
  // Answering the first call closes the gap in both arrays together, so b keeps index 7 and c
  // keeps 9, while 5 moves to the reported list.
  Answer(a, 200);
  PollChatReports();
  ChatReportState& r = *ChatReports();
  ASSERT_EQ(r.pendingCount, 2);
  EXPECT_EQ(r.callIds[0], b);
  EXPECT_EQ(r.indices[0], 7);
  EXPECT_EQ(r.callIds[1], c);
  EXPECT_EQ(r.indices[1], 9);
  ASSERT_EQ(r.reportedCount, 1);
  EXPECT_EQ(r.reported[0], 5);
  // A failed report also leaves the pending list, here from behind b, and sets the failed flag.
  Answer(c, 500);
  PollChatReports();
  EXPECT_EQ(r.failed, 1);
  ASSERT_EQ(r.pendingCount, 1);
  EXPECT_EQ(r.indices[0], 7);
  // A new message moves the reported entries down with the list.
  Subscribe();
  UpdateClanChat();
  Receive("u1", Message("u1", 100, "x"));
  UpdateClanChat();
  // Entries are held against the end of the list, so even the first message shifts positions by
  // one: reported entry 5 becomes 4.
  EXPECT_EQ(r.reported[0], 4);
}

}  // namespace
