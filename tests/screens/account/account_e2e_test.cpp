// End to end: the account flow on the whole game against the local backend peer's account
// store. A player found by e-mail is loaded (the keys stored, the game restarted, the next
// login presenting the identity with its code, which is then gone); a new game without a
// device id fetches a guid and restarts on it; a Facebook login the store does not know
// joins the current account; the rating reward opens the store page and is collected.
#include "coldstart/coldstart.h"

#include "HOST/recorder.h"
#include "HOST/social.h"
#include "HOST/userdefaults.h"
#include "backendpeer/replies_account.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "game/data/ids.h"
#include "gui/button.h"
#include "gui/state.h"
#include "net/backend/startup.h"
#include "screens/account/accountflow.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using P = blockfix::Probes;
namespace bp = backendpeer;
namespace af = accountflow;

constexpr int kBudgetMs = 60'000;
// The buttons pressed here: the dialog's e-mail button, the medium's field and send
// button, the code's field and check button, the load button, the new game's first button,
// the two rating pop-ups' rate buttons.
constexpr int32_t kEmailButton = 34670, kMediumField = 34749, kMediumSend = 34757, kCodeField = 34847,
                  kCodeCheck = 34853, kLoadButton = 34947, kNewGameButton = 35073, kRateButton = 35211,
                  kRateAltButton = 35247;



class AccountFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    store = bp::ServeAccountFixture(rig.peer);
    for (int32_t button : {kEmailButton, kMediumField, kMediumSend, kCodeField, kCodeCheck, kLoadButton,
                           kNewGameButton, kRateButton, kRateAltButton})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    // This device plays as the store's second player.
    host::Defaults_Set("StoredCog", bp::kAccountFixtureOther);
  }
  void TearDown() override {
    host::SocialNetwork::Logout();
    host::SocialNetwork::Reset();
    host::ClearRecordedCalls();
  }
  // A start from the first frame to the menu root (n logins in this run so far).
  void ReachMenu(int logins) {
    ASSERT_TRUE(rig.RunUntil(
        [&] { return log.Count("menu root: entered") >= logins || !rig.AlertMessage().empty(); }, kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
  }
  bool Reach(int32_t popup) { return rig.RunUntil([popup] { return P::Active(popup); }, kBudgetMs); }
  bool Called(const char* service, size_t times) {
    return rig.RunUntil([&] { return rig.peer.CallsOf(service).size() >= times; }, kBudgetMs);
  }
  // Opens the field's native entry, types the text and sends it.
  void Enter(int32_t field, const std::string& text) {
    ASSERT_TRUE(rig.Click(field));
    ASSERT_TRUE(rig.RunUntil([this] { return rig.Type("", false); }, kBudgetMs)) << "no text entry";
    ASSERT_TRUE(rig.Type(text, true));
    rig.Frame();
  }
  // The n-th login's data (0 the first).
  std::string LoginData(size_t n) {
    const auto logins = rig.peer.CallsOf("User/Login");
    return n < logins.size() ? logins[n].data : "";
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::AccountStore> store;
};

// The host restarts as the game asks: the next start-up reads the same stored keys and logs
// in at the same peer, which takes the presented code once; the login then clears it.
TEST_F(AccountFlow, TheGamesRestartLogsInWithTheStoredKeys) {
  rig.Restart();
  ReachMenu(1);
  bp::Call ask;
  ask.data = std::string("{\"RecoveryMediumType\":1,\"Medium\":\"") + bp::kAccountFixtureEmail + "\"}";
  int status = 0;
  std::string message;
  store->RecoverUsingMedium(ask, &status, &message);
  const std::string code = store->LastCode(bp::kAccountFixtureEmail);
  ASSERT_FALSE(code.empty()) << message;
  host::Defaults_Set("StoredCog", bp::kAccountFixturePlayer);
  host::Defaults_Set("StoredEmailCode", code);
  Startup_Restart();
  ReachMenu(2);
  EXPECT_NE(LoginData(1).find("\"RecoveryMediumType\":1,\"Code\":\"" + code + "\""), std::string::npos)
      << LoginData(1);
  EXPECT_STREQ(Startup_UserId(), bp::kAccountFixturePlayer);
  EXPECT_EQ(coldstart::Rig::Stored("StoredEmailCode"), "");
  EXPECT_EQ(coldstart::Rig::Stored("StoredCog"), bp::kAccountFixturePlayer);
  // The code went to the peer only: no log line and no recorded host call carries it.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(code), std::string::npos) << line;
  for (const std::string& call : host::RecordedCalls()) EXPECT_EQ(call.find(code), std::string::npos) << call;
}

TEST_F(AccountFlow, AnAccountFoundByEmailLoadsWithItsCodeOnce) {
  rig.Restart();
  if (std::string m = coldstart::MissingStates({af::kSecurityDialog, af::kMediumEntry, af::kCodeEntry, af::kAccountSwitchConfirm});
      !m.empty())
    GTEST_SKIP() << "waits for the account pop-ups " << m;
  ReachMenu(1);
  af::SetMode(2);
  coldstart::Rig::OpenPopup(af::kSecurityDialog);
  ASSERT_TRUE(Reach(af::kSecurityDialog));
  ASSERT_TRUE(rig.Click(kEmailButton));
  ASSERT_TRUE(Reach(af::kMediumEntry));
  Enter(kMediumField, bp::kAccountFixtureEmail);
  ASSERT_TRUE(rig.Click(kMediumSend));
  ASSERT_TRUE(Called("User/RecoverUsingMedium", 1));
  EXPECT_NE(rig.peer.CallsOf("User/RecoverUsingMedium")[0].data.find(std::string("\"RecoveryMediumType\":1,\"Medium\":\"") +
                                                                     bp::kAccountFixtureEmail + "\""),
            std::string::npos);

  ASSERT_TRUE(Reach(af::kCodeEntry));
  EXPECT_STREQ(af::FoundPlayerId(), bp::kAccountFixturePlayer);
  const std::string code = store->LastCode(bp::kAccountFixtureEmail);
  ASSERT_FALSE(code.empty());
  Enter(kCodeField, code);
  ASSERT_TRUE(rig.Click(kCodeCheck));
  ASSERT_TRUE(Called("User/ValidateRecovery", 1));
  EXPECT_NE(rig.peer.CallsOf("User/ValidateRecovery")[0].data.find("\"Code\":\"" + code + "\",\"PlayerId\":\"" +
                                                                   bp::kAccountFixturePlayer + "\""),
            std::string::npos);
  ASSERT_TRUE(Called("User/GetProfile", 1));
  ASSERT_TRUE(Reach(af::kAccountSwitchConfirm));

  // Load: the keys for the next login, then the game starts again.
  ASSERT_TRUE(rig.Click(kLoadButton));
  EXPECT_EQ(coldstart::Rig::Stored("StoredCog"), bp::kAccountFixturePlayer);
  EXPECT_EQ(coldstart::Rig::Stored("StoredEmailCode"), code);
  EXPECT_EQ(coldstart::Rig::Stored("StoredSMSCode"), "");
  EXPECT_EQ(coldstart::Rig::Stored("PrevCog"), bp::kAccountFixtureOther);
  EXPECT_EQ(coldstart::Rig::Stored("PrevTrigger"), "39");
  ReachMenu(2);
  EXPECT_NE(LoginData(1).find(std::string("\"CognitoId\":\"") + bp::kAccountFixturePlayer + "\""), std::string::npos)
      << LoginData(1);
  EXPECT_NE(LoginData(1).find("\"RecoveryMediumType\":1,\"Code\":\"" + code + "\""), std::string::npos);
  EXPECT_STREQ(Startup_UserId(), bp::kAccountFixturePlayer);
  // Presented once: the login that took it cleared it.
  EXPECT_EQ(coldstart::Rig::Stored("StoredEmailCode"), "");
  EXPECT_EQ(coldstart::Rig::Stored("StoredCog"), bp::kAccountFixturePlayer);
}

TEST_F(AccountFlow, ANewGameWithoutADeviceIdFetchesAGuidAndStartsOnIt) {
  rig.Restart();
  if (std::string m = coldstart::MissingStates({af::kNewGameConfirm}); !m.empty()) GTEST_SKIP() << "waits for the new-game pop-up " << m;
  ReachMenu(1);
  // As a linked medium leaves it: no device id of its own.
  host::Defaults_Set("StoredDevId", "");
  coldstart::Rig::OpenPopup(af::kNewGameConfirm);
  ASSERT_TRUE(Reach(af::kNewGameConfirm));
  ASSERT_TRUE(rig.Click(kNewGameButton));
  ASSERT_TRUE(Called("Utility/GetNewGuid", 1));
  ASSERT_TRUE(rig.RunUntil([] { return coldstart::Rig::Stored("StoredDevId").size() == 32; }, kBudgetMs));
  const std::string guid = coldstart::Rig::Stored("StoredDevId");
  EXPECT_EQ(guid.find_first_not_of("0123456789abcdef"), std::string::npos) << guid;
  EXPECT_EQ(coldstart::Rig::Stored("StoredCog"), "");
  EXPECT_EQ(coldstart::Rig::Stored("PrevCog"), bp::kAccountFixtureOther);
  EXPECT_EQ(coldstart::Rig::Stored("PrevTrigger"), "41");
  ReachMenu(2);
  EXPECT_NE(LoginData(1).find("\"DeviceId\":\"" + guid + "\""), std::string::npos) << LoginData(1);
  EXPECT_EQ(LoginData(1).find("\"CognitoId\""), std::string::npos) << "a new player";
  EXPECT_STRNE(Startup_UserId(), bp::kAccountFixtureOther);
}

TEST_F(AccountFlow, AFacebookLoginTheServerDoesNotKnowJoinsThisAccount) {
  constexpr const char* kToken = "fb-token-new-to-the-server";
  rig.Restart();
  if (std::string m = coldstart::MissingStates({af::kFacebookLink, af::kAccountLinkedCard}); !m.empty())
    GTEST_SKIP() << "waits for the Facebook link and linked-card pop-ups " << m;
  ReachMenu(1);
  af::SetMode(0);
  af::SetWord(af::kMediumEntry, af::kFacebookMediumWord, 1);
  coldstart::Rig::ScriptSocialLogin(kToken, "Sam Social", "fb-1001");
  coldstart::Rig::OpenPopup(af::kFacebookLink);
  ASSERT_TRUE(Called("User/RecoverUsingMedium", 1));
  EXPECT_NE(rig.peer.CallsOf("User/RecoverUsingMedium")[0].data.find(std::string("\"RecoveryMediumType\":3,\"Medium\":\"") +
                                                                     kToken + "\""),
            std::string::npos);
  ASSERT_TRUE(Called("User/GetCognitoId", 1));
  const std::string ask = rig.peer.CallsOf("User/GetCognitoId")[0].data;
  EXPECT_NE(ask.find(std::string("\"FacebookAccessToken\":\"") + kToken + "\""), std::string::npos) << ask;
  EXPECT_NE(ask.find(std::string("\"CognitoId\":\"") + bp::kAccountFixtureOther + "\""), std::string::npos) << ask;
  EXPECT_TRUE(rig.peer.CallsOf("User/ConnectRecoveredAccountWithFacebook").empty()) << "no stored code";

  ASSERT_TRUE(Reach(af::kAccountLinkedCard));
  EXPECT_EQ(store->OwnerOf(bp::kMediumFacebook, kToken), bp::kAccountFixtureOther);
  EXPECT_EQ(coldstart::Rig::Stored("StoredCog"), bp::kAccountFixtureOther);
  for (const char* emptied : {"StoredDevId", "StoredEmailCode", "StoredSMSCode", "datafiles"})
    EXPECT_EQ(coldstart::Rig::Stored(emptied), "") << emptied;
}

// Each rate button opens the store page and collects the reward; the second pop-up's call
// names the other platform.
TEST_F(AccountFlow, TheRatingRewardOpensTheStoreAndIsCollected) {
  rig.Restart();
  ReachMenu(1);
  struct Case {
    int32_t popup, button;
    const char* data;
  } cases[] = {{1894, kRateButton, "{}"}, {1896, kRateAltButton, "{\"Platform\":\"Android\"}"}};
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    host::ClearRecordedCalls();
    coldstart::Rig::OpenPopup(c.popup);
    ASSERT_TRUE(Reach(c.popup));
    ASSERT_TRUE(rig.Click(c.button));
    ASSERT_TRUE(Called("User/CollectRatingReward", ++n));
    EXPECT_EQ(rig.peer.CallsOf("User/CollectRatingReward")[n - 1].data, c.data);
    bool storeOpened = false;
    for (const std::string& call : host::RecordedCalls())
      storeOpened = storeOpened || call.rfind("System.openURL(https://store.", 0) == 0;
    EXPECT_TRUE(storeOpened);
    EXPECT_TRUE(rig.RunUntil([&] { return !P::Active(c.popup); }, kBudgetMs)) << "the pop-up closes";
  }
  EXPECT_EQ(store->RatingRewards(bp::kAccountFixtureOther), 2);
}

}  // namespace
