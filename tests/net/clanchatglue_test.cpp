// The clan chat glue on the chat client's scripted peer: the connect waits for the chat
// token and presents only it, the subscribe with history 100, the publish, the relay's
// sender with each text, and the drop after a refused token.
#include "net/clan/chatkit.h"
#include "net/clan/clanchat.h"

#include "../Chat-cpp/ChatTestSupport.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "net/backend/relaytoken.h"
#include "net/backend/startup.h"
#include "pollerkit.h"

namespace {

using namespace ChatTest;

// Both ids appear again in hex inside kToken, so a change to either one needs its field encoded
// anew. "me-0001" is the bytes 6d 65 2d 30 30 30 31.
constexpr const char* kMe = "me-0001";
constexpr const char* kClanId = "clan-0001";
// EXPIRY.USERID_HEX.CLANID_HEX.MAC_HEX for kMe and kClanId; the MAC is the relay's business.
constexpr const char* kToken = "1999999999.6d652d30303031.636c616e2d30303031.00ff+/";

// The tests play the relay. The peer factory hands the client a FakePeer and keeps a raw pointer
// to it, so a test feeds in status changes, responses and events and then reads what the client
// sent. The token call goes through the scripted backend instead, answered by ConnectWith.
class ClanChatGlue : public pollerkit::PollerTest {
 protected:
  void SetUp() override {
    PollerTest::SetUp();
    Startup_SetUserId(kMe);
    tvStr_Assign(&tvUserClan.clanId, kClanId);
    tvUserClan.inClan = 1;
    // The factory has to be in place before the first connect. It captures this, so TearDown takes
    // it out again before the fixture is destroyed.
    SetClanChatPeerFactory([this](RelayKit::Relay::RelayListener& l, nByte p) {
      auto made = std::make_unique<FakePeer>(l, p);
      // The raw pointer is taken before the move, as made is empty afterwards. Ownership goes to
      // the caller of the factory, so peer is usable just as long as that owner keeps the object.
      peer = made.get();
      return std::unique_ptr<Peer>(std::move(made));
    });
  }
  void TearDown() override {
    DisconnectClanChat();
    // No peer status is scripted during teardown, so the listener gets its disconnect callback by
    // hand.
    ClanChatListener().disconnectReturn();
    ClearIncomingChatMessages();
    SetClanChatPeerFactory(nullptr);
    RelayToken_Reset();
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
    PollerTest::TearDown();
  }
  // Connects and answers the token call with token.
  void ConnectWith(const char* token) {
    ConnectClanChat(kMe, kClanId);
    // The first service call sends the token request, which makes it tvBackend.lastCallId. The
    // second one, after the answer, picks up the token and creates the client. A failed assertion
    // here leaves this helper but not the test, so the tests check the client themselves.
    ServiceClanChat();
    ASSERT_EQ(ClanChatClient(), nullptr) << "the connect waits for the token";
    Answer(tvBackend.lastCallId, 200,
           std::string("{\"Token\":\"") + token + "\",\"ExpiresAt\":" + std::to_string(GetServerTime() + 600) + "}");
    ServiceClanChat();
  }
  FakePeer* peer = nullptr;
};

TEST_F(ClanChatGlue, ConnectsWithTheTokenSubscribesAndPublishes) {
  ConnectWith(kToken);
  ASSERT_NE(ClanChatClient(), nullptr);
  ASSERT_NE(peer, nullptr);
  ASSERT_EQ(peer->connects.size(), 1u);
  EXPECT_EQ(peer->connects[0], "localhost:5058");
  peer->status(Status::CONNECT);
  peer->status(Status::ENCRYPTION_ESTABLISHED);
  // One request after both status changes: the authentication goes out once, and encrypted.
  ASSERT_EQ(peer->sent.size(), 1u);
  const SentRequest& nameServer = peer->last();
  EXPECT_EQ(nameServer.code, OperationCode::AUTHENTICATE);
  EXPECT_TRUE(nameServer.encrypt);
  EXPECT_EQ(ValueObject<nByte>(nameServer.at(ParameterCode::AUTHENTICATION_TYPE)).getDataCopy(), AuthenticationType::CUSTOM);
  // The token travels as a query value, so its tail 00ff+/ is percent-encoded to 00ff%2B%2F. A
  // bare plus could be read back as a space.
  EXPECT_EQ(narrow(ValueObject<JString>(nameServer.at(ParameterCode::AUTHENTICATION_PARAMETERS)).getDataCopy()),
            "token=1999999999.6d652d30303031.636c616e2d30303031.00ff%2B%2F");
  EXPECT_EQ(narrow(ValueObject<JString>(nameServer.at(ParameterCode::USER_ID)).getDataCopy()), kMe);
  EXPECT_EQ(GetChatClientState(), 0);

  peer->sent.clear();
  // The name server's answer carries a secret and the address of the next server. The client then
  // leaves the first connection and authenticates again on the second, which is why a disconnect,
  // a connect and a plain success response follow.
  OperationResponse auth = response(OperationCode::AUTHENTICATE);
  auth.addParameter(ParameterCode::SECRET, text("relay-secret"));
  auth.addParameter(ParameterCode::ADDRESS, text("127.0.0.1:9999"));
  peer->respond(auth);
  peer->status(Status::DISCONNECT);
  peer->status(Status::CONNECT);
  peer->respond(response(OperationCode::AUTHENTICATE));
  // The state is 0 during the name server step, 2 once the second server accepts the login, and 3
  // after the subscribe event confirms the channel.
  EXPECT_EQ(GetChatClientState(), 2);
  const SentRequest& subscribe = peer->last();
  EXPECT_EQ(subscribe.code, OperationCode::SUBSCRIBE);
  EXPECT_EQ(ValueObject<int>(subscribe.at(ParameterCode::HISTORY_LENGTH)).getDataCopy(), kChatHistoryLength);
  peer->event(event(EventCode::SUBSCRIBE, {{ParameterCode::CHANNELS, texts({kClanId})},
                                           {ParameterCode::SUBSCRIBE_RESULTS, bools({true})}}));
  EXPECT_EQ(GetChatClientState(), 3);

  PublishClanChatText("{\"id\":\"me-0001\"}");
  const SentRequest& publish = peer->last();
  EXPECT_EQ(publish.code, OperationCode::PUBLISH);
  EXPECT_EQ(narrow(ValueObject<JString>(publish.at(ParameterCode::CHANNEL)).getDataCopy()), kClanId);
  EXPECT_EQ(narrow(ValueObject<JString>(publish.at(ParameterCode::MESSAGE)).getDataCopy()), "{\"id\":\"me-0001\"}");

  // Each text is queued with the sender the relay names.
  peer->event(event(EventCode::CHAT_MESSAGES, {{ParameterCode::CHANNEL, text(kClanId)},
                                               {ParameterCode::SENDERS, texts({"u1", "u2", "u3"})},
                                               {ParameterCode::MESSAGES, objects({text("a"), value<int>(7), text("c")})}}));
  char sender[kChatSenderBytes], message[kChatMessageBytes];
  ASSERT_EQ(PopIncomingChatMessage(sender, message), 1);
  EXPECT_STREQ(sender, "u1");
  EXPECT_STREQ(message, "a");
  // The second item is the number 7 and not a text, so it is skipped together with its sender u2.
  // Senders and messages are paired by index, and "c" must still come out with u3.
  ASSERT_EQ(PopIncomingChatMessage(sender, message), 1);
  EXPECT_STREQ(sender, "u3");
  EXPECT_STREQ(message, "c");
  EXPECT_EQ(PopIncomingChatMessage(sender, message), 0);
}

// Asking again for the same user and clan must not restart a connection in progress, so both the
// client's address and the connect count stay as they were.
TEST_F(ClanChatGlue, AConnectUnderWayIsKeptWhenAskedAgain) {
  ConnectWith(kToken);
  const RelayKit::Chat::Client* first = ClanChatClient();
  ASSERT_NE(first, nullptr);
  peer->status(Status::CONNECT);
  ConnectClanChat(kMe, kClanId);
  ServiceClanChat();
  EXPECT_EQ(ClanChatClient(), first);
  EXPECT_EQ(peer->connects.size(), 1u);
  // Another clan starts over.
  ConnectClanChat(kMe, "clan-0002");
  // The old client is gone as soon as the other clan is asked for, before a service call runs.
  EXPECT_EQ(ClanChatClient(), nullptr);
}

TEST_F(ClanChatGlue, ARefusedTokenDropsTheClientAndIsAskedForAgain) {
  ConnectWith(kToken);
  ASSERT_NE(peer, nullptr);
  peer->status(Status::CONNECT);
  peer->status(Status::ENCRYPTION_ESTABLISHED);
  peer->respond(response(OperationCode::AUTHENTICATE, 32767, "token expired"));
  EXPECT_EQ(GetClanChatKitState(), 8);
  // The refusal sets kit state 8, and the client is checked as dropped after this service call.
  // The expiry of 0 below means that no token is kept, so the next connect has to request a new
  // one.
  ServiceClanChat();
  EXPECT_EQ(ClanChatClient(), nullptr);
  EXPECT_EQ(GetChatClientState(), 0);
  EXPECT_EQ(RelayToken_ExpiresAt(RelayTokenScope::Chat), 0);
}

TEST_F(ClanChatGlue, ATokenOfAnotherClanOrFormDoesNotConnect) {
  // The first token names a different clan in its third field, the second has no fields at all,
  // and the third has a user field that is not hex. Each is turned down before a client is made,
  // and none stays cached.
  for (const char* token : {"1999999999.6d652d30303031.6f746865722d636c616e.00", "opaque", "1.zz.636c616e2d30303031.00"}) {
    SCOPED_TRACE(token);
    RelayToken_Reset();
    ConnectWith(token);
    EXPECT_EQ(ClanChatClient(), nullptr);
    EXPECT_EQ(RelayToken_ExpiresAt(RelayTokenScope::Chat), 0);
  }
}

}  // namespace
