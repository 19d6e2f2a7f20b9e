// The local peer's account answers read by the client's pollers: recovery by medium and
// code, the login that presents a code once, identities, profiles, guids, failures.
#include "net/backend/shots.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_account.h"
#include "gui/ids.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "pollerkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace bp = backendpeer;
// Both PeerUserId and SetUp use this id, so the peer and the client start out agreeing on who is
// calling. Tests compare it with the owner of media that the caller saves.
constexpr const char* kMe = "us-east-1:me";

class Accounts : public pollerkit::WithPeer<pollerkit::PollerTest> {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPopupContainerStateId, 16}, {kQrGiftScreenId, 16}, {1981, 320}, {kShareScreenId, 32},
            {kProfilePopupId, 16}};
  }
  const char* PeerUserId() const override { return kMe; }
  // The base SetUp runs first because the account fixture is installed on peer afterwards. Keeping
  // store lets a test read what the replies don't carry, such as codes, owners and reward counts.
  void SetUp() override {
    WithPeer::SetUp();
    Startup_SetUserId(kMe);
    store = bp::ServeAccountFixture(peer);
  }
  void Poll() override {
    PollPlayerIdReply();
    PollNewGuidReply();
    PollIdentityReply();
    PollUserProfileReply();
  }
  // A call through the player-id poller: its state (0, 1 or 2) and the id.
  std::pair<int32_t, std::string> PlayerIdCall(const char* service, const std::string& data) {
    // The poller's state block is shared by every call made through this helper, so calls run one
    // at a time: callId is set here and the wait ends when it is back at 0. Only then are state
    // and text read.
    TextCallState* s = PollerState<TextCallState>(kPlayerIdPollerId);
    s->callId = Queue(service, data.c_str());
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
    // After a timeout the helper still returns whatever the state holds.
    EXPECT_TRUE(Frames([s] { return s->callId == 0; }));
    return {s->state, tvStr_Text(&s->text)};
  }
  // Any call: its status and reply.
  std::pair<int32_t, std::string> RawCall(const char* service, const std::string& data) {
    // No poller state is given this id, so the helper reads the slot and releases it itself. The
    // reply is copied into a std::string before ReleaseCallSlot, and a null reply becomes an empty
    // string.
    int32_t id = Queue(service, data.c_str());
    EXPECT_TRUE(Frames([id] { return GetCallStatus(id) != 0; }));
    const char* reply = GetCallReply(id);
    std::pair<int32_t, std::string> out{GetCallStatus(id), reply ? reply : ""};
    ReleaseCallSlot(id);
    return out;
  }
  // Builds fields without enclosing braces, so callers can append more after a comma. Medium(2,
  // "x") gives "RecoveryMediumType":2,"Medium":"x".
  static std::string Medium(int type, const std::string& medium) {
    return "\"RecoveryMediumType\":" + std::to_string(type) + ",\"Medium\":" + bp::JsonQuoted(medium);
  }
  static std::string Code(int type, const std::string& code) {
    return "\"RecoveryMediumType\":" + std::to_string(type) + ",\"Code\":" + bp::JsonQuoted(code);
  }
  // The identity and the code sit together inside the User object, and the medium type is fixed to
  // email, so only codes sent by email fit here.
  static std::string LoginData(const std::string& identity, const std::string& code) {
    return "\"User\":{\"CognitoId\":" + bp::JsonQuoted(identity) + "," + Code(bp::kMediumEmail, code) + "}";
  }
  std::shared_ptr<bp::AccountStore> store;
};

TEST_F(Accounts, EmailRecoveryFindsTheAccountAndItsCodeLogsInOnce) {
  // The address in another case finds the same player.
  auto [state, found] = PlayerIdCall("User/RecoverUsingMedium", Medium(bp::kMediumEmail, "Found.Player@Example.com"));
  ASSERT_EQ(state, 0);
  EXPECT_EQ(found, bp::kAccountFixturePlayer);
  // The reply names only the player, so the code is taken from the peer's store, under the
  // fixture's own spelling of the address.
  std::string code = store->LastCode(bp::kAccountFixtureEmail);
  ASSERT_EQ(code.size(), 6u);

  // Validating doesn't use the code up: the login below still succeeds with the same one.
  EXPECT_EQ(RawCall("User/ValidateRecovery", Code(1, code) + ",\"PlayerId\":\"" + found + "\"").first, 200);
  ViewedProfile* p = ViewedProfileState();
  p->callId = Queue("User/GetProfile", ("\"Id\":" + bp::JsonQuoted(found)).c_str());
  ASSERT_TRUE(Frames([p] { return p->callId == 0; }));
  EXPECT_EQ(p->failed, 0);
  EXPECT_STREQ(tvStr_Text(&p->name), "Found Player");

  // The next start presents the found identity with the code: once.
  auto first = RawCall("User/Login", LoginData(found, code));
  ASSERT_EQ(first.first, 200);
  // The reply is searched as plain text, so quoting and spacing matter: IsNew is expected as the
  // string "false", not a JSON boolean.
  EXPECT_NE(first.second.find(std::string("\"CognitoId\":\"") + found + "\""), std::string::npos);
  EXPECT_NE(first.second.find("\"IsNew\":\"false\""), std::string::npos);
  EXPECT_EQ(RawCall("User/Login", LoginData(found, code)).first, 500);
}

TEST_F(Accounts, RefusedRequestsFailWithTheirKind) {
  struct Case {
    const char* service;
    std::string data;
    int32_t state;  // of the player-id poller: 2 for a 500, 1 for any other failure
  };
  // Well-formed requests that match nothing expect 2, while malformed ones expect 1. For example,
  // the six-digit code "000000" is merely wrong and gives 2, but a code of 65 digits gives 1.
  const Case cases[] = {
      {"User/RecoverUsingMedium", Medium(1, "nobody@example.com"), 2},
      {"User/RecoverUsingMedium", Medium(3, "unknown-token"), 2},
      {"User/RecoverUsingMedium", Medium(1, ""), 1},
      {"User/RecoverUsingMedium", Medium(1, std::string(255, 'a')), 1},
      {"User/RecoverUsingMedium", Medium(1, "a\nb@example.com"), 1},
      {"User/RecoverUsingMedium", Medium(7, bp::kAccountFixtureEmail), 1},
      {"User/RecoverUsingMedium", "\"RecoveryMediumType\":\"1\",\"Medium\":5", 1},
      {"User/ConnectRecoveredAccountWithFacebook", "\"AccessToken\":\"t\"," + Code(1, "000000"), 2},
      {"User/ConnectRecoveredAccountWithFacebook", "\"AccessToken\":\"t\"," + Code(1, std::string(65, '1')), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(PlayerIdCall(c.service, c.data).first, c.state);
  }
  // A wrong or empty code proves nothing.
  for (const char* code : {"", "999999"})
    EXPECT_EQ(RawCall("User/ValidateRecovery", Code(1, code) + ",\"PlayerId\":\"" + bp::kAccountFixturePlayer + "\"").first,
              500);
  EXPECT_EQ(RawCall("User/GetProfile", "\"Id\":\"us-east-1:nobody\"").first, 500);
}

TEST_F(Accounts, CodesPerMediumStopAtTheDailyLimit) {
  store->SetDailyLimit(2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(PlayerIdCall("User/RecoverUsingMedium", Medium(2, bp::kAccountFixturePhone)).first, 0);
  EXPECT_EQ(PlayerIdCall("User/RecoverUsingMedium", Medium(2, bp::kAccountFixturePhone)).first, 2);
  // The message is read before another call is made, because it lives in the shared backend state
  // rather than in the poller's result.
  EXPECT_NE(std::string(tvBackend.server.Error.message).find(bp::kDailyLimitMessage), std::string::npos);
  // Another medium has its own count.
  EXPECT_EQ(PlayerIdCall("User/RecoverUsingMedium", Medium(1, bp::kAccountFixtureEmail)).first, 0);
}

TEST_F(Accounts, ASavedMediumIsTheCallersOnceConfirmed) {
  auto [state, owner] = PlayerIdCall("User/SaveRecoveryMedium", Medium(1, "new@example.com"));
  ASSERT_EQ(state, 0);
  EXPECT_EQ(owner, kMe);
  // Saving alone gives no ownership; the store reports an empty owner until the code is confirmed.
  EXPECT_EQ(store->OwnerOf(1, "new@example.com"), "");
  std::string code = store->LastCode("new@example.com");
  // The refused attempt must leave the code usable, as the next line confirms with it under the
  // right type.
  EXPECT_EQ(RawCall("User/ConfirmRecoveryMedium", Code(2, code)).first, 500);  // of the other type
  EXPECT_EQ(RawCall("User/ConfirmRecoveryMedium", Code(1, code)).first, 200);
  EXPECT_EQ(store->OwnerOf(1, "NEW@example.com"), kMe);
  // Someone else's medium answers its owner and stays theirs.
  EXPECT_EQ(PlayerIdCall("User/SaveRecoveryMedium", Medium(1, bp::kAccountFixtureEmail)).second, bp::kAccountFixturePlayer);
  // The code is genuine, but the medium belongs to the fixture player, so the caller can't confirm
  // it.
  EXPECT_EQ(RawCall("User/ConfirmRecoveryMedium", Code(1, store->LastCode(bp::kAccountFixtureEmail))).first, 500);
}

TEST_F(Accounts, FacebookIdentitiesAndConnectsFollowTheToken) {
  IdentityPollState* id = IdentityState();
  // Returns the isNew flag with the client's current user id, which the identity reply replaces.
  // After the first call the client is therefore no longer kMe.
  auto identity = [&](const std::string& token) {
    id->callId = Queue("User/GetCognitoId",
                       ("\"DeviceId\":\"dev-1\",\"FacebookAccessToken\":" + bp::JsonQuoted(token) + ",\"CognitoId\":\"\"").c_str());
    EXPECT_TRUE(Frames([id] { return id->callId == 0; }));
    return std::pair<int32_t, std::string>{id->isNew, Startup_UserId()};
  };
  EXPECT_EQ(identity(bp::kAccountFixtureToken), (std::pair<int32_t, std::string>{0, bp::kAccountFixturePlayer}));
  auto fresh = identity("fb-new-token");
  EXPECT_EQ(fresh.first, 1);
  EXPECT_TRUE(store->HasPlayer(fresh.second));
  // Repeating the token must give the same player with isNew back at 0, so the account was stored,
  // not made anew for each request.
  EXPECT_EQ(identity("fb-new-token"), (std::pair<int32_t, std::string>{0, fresh.second}));

  // A stored code connects another token to the account that code proves, once.
  ASSERT_EQ(PlayerIdCall("User/RecoverUsingMedium", Medium(1, bp::kAccountFixtureEmail)).first, 0);
  // Built once, so the second send below repeats the same token and code exactly and fails only
  // because the code has been spent.
  const std::string connect = "\"AccessToken\":\"fb-second\"," + Code(1, store->LastCode(bp::kAccountFixtureEmail));
  EXPECT_EQ(PlayerIdCall("User/ConnectRecoveredAccountWithFacebook", connect),
            (std::pair<int32_t, std::string>{0, bp::kAccountFixturePlayer}));
  EXPECT_EQ(store->OwnerOf(bp::kMediumFacebook, "fb-second"), bp::kAccountFixturePlayer);
  EXPECT_EQ(PlayerIdCall("User/ConnectRecoveredAccountWithFacebook", connect).first, 2);
}

TEST_F(Accounts, GuidsAreThirtyTwoHexDigitsAndRatingRewardsAreCounted) {
  TextCallState* g = PollerState<TextCallState>(kNewGuidPollerId);
  std::string seen;
  for (int i = 0; i < 2; ++i) {
    g->callId = Queue("Utility/GetNewGuid", "\"Format\":\"N\"");
    ASSERT_TRUE(Frames([g] { return g->callId == 0; }));
    std::string guid = tvStr_Text(&g->text);
    EXPECT_EQ(guid.size(), 32u);
    EXPECT_EQ(guid.find_first_not_of("0123456789abcdef"), std::string::npos);
    // On the first pass seen is empty and this can't fail; the second pass compares the two guids.
    EXPECT_NE(guid, seen);
    seen = guid;
  }
  auto reward = RawCall("User/CollectRatingReward", "\"Platform\":\"Android\"");
  EXPECT_EQ(reward.first, 200);
  EXPECT_NE(reward.second.find("\"User\":"), std::string::npos);
  EXPECT_EQ(store->RatingRewards(kMe), 1);
}

}  // namespace
