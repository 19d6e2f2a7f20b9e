// The relay token client: asked for once, kept in memory, asked for again near expiry or
// after a refusal, never written to the log.
#include "net/backend/relaytoken.h"

#include "game/data/user.h"
#include "pollerkit.h"
#include "testkit/wallclock.h"

namespace {

class RelayToken : public pollerkit::PollerTest {
 protected:
  void SetUp() override {
    PollerTest::SetUp();
    tvServerClockOffset = 0;
  }
  void TearDown() override {
    RelayToken_Reset();
    tvServerClockOffset = 0;
    PollerTest::TearDown();
  }
  // The call the last Get queued; 0 when none went out.
  static int32_t LastCall() { return tvBackend.lastCallId; }
  static std::string Reply(const char* token, int32_t expiresAt) {
    return std::string("{\"Token\":\"") + token + "\",\"ExpiresAt\":" + std::to_string(expiresAt) + "}";
  }
  // The server clock moves only by the cases' own steps of its offset.
  testkit::HeldWallClock wall_;
};

TEST_F(RelayToken, FetchedOnceKeptAndFetchedAgainNearExpiry) {
  testkit::LogCapture log;
  EXPECT_EQ(RelayToken_Get(RelayTokenScope::Chat), nullptr);
  const int32_t first = LastCall();
  EXPECT_EQ(Count(Calls(), "\"Service\":\"Relay/GetToken\",\"Data\":{\"Scope\":\"chat\"}"), 1);
  // While the call is in flight no second one goes out.
  EXPECT_EQ(RelayToken_Get(RelayTokenScope::Chat), nullptr);
  EXPECT_EQ(LastCall(), first);

  const int32_t expiry = GetServerTime() + 600;
  Answer(first, 200, Reply("secret-chat-1", expiry));
  ASSERT_NE(RelayToken_Get(RelayTokenScope::Chat), nullptr);
  EXPECT_STREQ(RelayToken_Get(RelayTokenScope::Chat), "secret-chat-1");
  EXPECT_EQ(RelayToken_ExpiresAt(RelayTokenScope::Chat), expiry);
  EXPECT_EQ(LastCall(), first);
  // The lobby's token is a scope of its own.
  EXPECT_EQ(RelayToken_Get(RelayTokenScope::Lobby), nullptr);
  EXPECT_EQ(Count(Calls(), "{\"Scope\":\"lobby\"}"), 1);

  // 61 s before expiry it is still good; 60 s before, a new one is asked for.
  tvServerClockOffset += expiry - GetServerTime() - 61;
  EXPECT_STREQ(RelayToken_Get(RelayTokenScope::Chat), "secret-chat-1");
  tvServerClockOffset += 1;
  EXPECT_EQ(RelayToken_Get(RelayTokenScope::Chat), nullptr);
  const int32_t second = LastCall();
  EXPECT_NE(second, first);
  EXPECT_EQ(Count(Calls(), "{\"Scope\":\"chat\"}"), 2);
  Answer(second, 200, Reply("secret-chat-2", GetServerTime() + 600));
  EXPECT_STREQ(RelayToken_Get(RelayTokenScope::Chat), "secret-chat-2");

  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("secret-chat"), std::string::npos) << line;
}

TEST_F(RelayToken, BadAnswersHoldNoTokenAndWaitBeforeAskingAgain) {
  testkit::LogCapture log;
  const std::string cases[] = {"", "{\"Token\":\"\",\"ExpiresAt\":99999}", "{\"Token\":\"leaky-token\"}",
                               "{\"ExpiresAt\":99999}", "not json leaky-token"};
  for (const std::string& reply : cases) {
    SCOPED_TRACE(reply);
    RelayToken_Reset();
    EXPECT_EQ(RelayToken_Get(RelayTokenScope::Chat), nullptr);
    const int32_t call = LastCall();
    Answer(call, reply.empty() ? 500 : 200, reply);
    EXPECT_FALSE(RelayToken_Failed(RelayTokenScope::Chat)) << "not before the answer is read";
    EXPECT_EQ(RelayToken_Get(RelayTokenScope::Chat), nullptr);
    EXPECT_EQ(LastCall(), call) << "asked again at once";
    EXPECT_TRUE(RelayToken_Failed(RelayTokenScope::Chat));
    EXPECT_FALSE(RelayToken_Failed(RelayTokenScope::Lobby));
    tvServerClockOffset += kRelayTokenRetrySeconds;
    EXPECT_EQ(RelayToken_Get(RelayTokenScope::Chat), nullptr);
    EXPECT_NE(LastCall(), call);
    EXPECT_FALSE(RelayToken_Failed(RelayTokenScope::Chat)) << "a new request is under way";
  }
  // A token the relay refused is dropped.
  RelayToken_Reset();
  RelayToken_Get(RelayTokenScope::Chat);
  Answer(LastCall(), 200, Reply("refused-token", GetServerTime() + 600));
  EXPECT_NE(RelayToken_Get(RelayTokenScope::Chat), nullptr);
  RelayToken_Forget(RelayTokenScope::Chat);
  EXPECT_EQ(RelayToken_ExpiresAt(RelayTokenScope::Chat), 0);
  EXPECT_EQ(RelayToken_Get(RelayTokenScope::Chat), nullptr);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("leaky-token"), std::string::npos) << line;
}

}  // namespace
