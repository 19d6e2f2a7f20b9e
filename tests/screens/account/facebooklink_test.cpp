#include "../popupfixture.h"

#include "HOST/recorder.h"
#include "HOST/social.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "engine/blk.h"
#include "engine/frame.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screens/account/accountflow.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {
using namespace popupfixture;
namespace sn = host::SocialNetwork;
namespace af = accountflow;

constexpr int32_t kLink = 1940, kLinkPanel = 1939, kAccountNotice = 1967, kNoticeButton = 35097;
constexpr int32_t kWaitingFace = 34710, kErrorFace = 34717, kSpinner = 34708, kMessage = 34707;
constexpr int32_t kCancelA = 34711, kCancelB = 34725, kRetry = 34718;
constexpr char kToken[] = "tok\"en\\7";        // escaped in the call data, never in a log
constexpr char kTokenEscaped[] = "tok\\\"en\\\\7";
constexpr char kUser[] = "us-east-1:Own-Id";
constexpr char kOwnOtherCase[] = "US-EAST-1:OWN-ID";
constexpr char kFacebookName[] = "Ana \xC3\xA9";

enum Outcome { kAdopt, kOtherCard, kSwitch, kSameAccount, kRestart, kNoAccount, kErrorFace_, kNone };
const char* Name(Outcome o) {
  static const char* names[] = {"adopt", "1946", "1956", "1950", "restart", "notice 1", "error face", "none"};
  return names[o];
}

class FacebookLinkTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    pfExtraStates = {{kLinkPanel, kInputLock},
                     {kLink, kLinkPanel},
                     {af::kNoticePanel, kInputLock},
                     {kAccountNotice, af::kNoticePanel}};
    for (int32_t id : {34707, 34716, 34723, 34730}) pfExtraObjects.push_back({id, kObjText, 0});
    for (int32_t id : {kCancelA, kRetry, kCancelB, kNoticeButton}) pfExtraObjects.push_back({id, 1, 0});
    pfExtraButtons = {kCancelA, kRetry, kCancelB, kNoticeButton};
    // The records the pop-up reads and the flow's words of the pop-ups not run here.
    pfStandIns = {{kProfilePollerId, nullptr, nullptr, sizeof(ViewedProfile)},
                    {kIdentityPollerId, nullptr, nullptr, sizeof(IdentityPollState)},
                    {kPlayerIdPollerId, nullptr, nullptr, sizeof(TextCallState)},
                    {kStateLogin, nullptr, nullptr, (kFacebookIdWord + kFacebookIdBytes / 4) * 4},
                    {af::kSecurityDialog, nullptr, nullptr, 16 * 4},
                    {af::kMediumEntry, nullptr, nullptr, 80 * 4},
                    {af::kAccountNotice, nullptr, nullptr, 16 * 4}};
  }
  static void TearDownTestSuite() {
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  void SetUp() override {
    PopupFixture::SetUp();
    ASSERT_TRUE(host::Defaults_Open(folders_.documents.string()));
    sn::Reset();
    Facebook_ResetShared();
    host::ClearRecordedCalls();
    Fresh();
  }
  void TearDown() override {
    ClearRecords();
    tvFrame.reloadRequest = 0;
    tvStr_Free(&tvUser.name);
    Startup_SetUserId("0");
    sn::Reset();
    Facebook_ResetShared();
    host::ClearRecordedCalls();
    tvBackend_Reset();
    PopupFixture::TearDown();
  }

  static void ClearRecords() {
    for (int32_t* id : {&PlayerIdCall()->callId, &IdentityState()->callId, &ViewedProfileState()->callId}) *id = 0;
    IdentityState()->failed = ViewedProfileState()->failed = 0;
  }
  // Between cases: the pop-up closed, a guest on its own id, keys as a guest has them.
  void Fresh() {
    if (Active(kLink)) RequestPopup(0, 40);
    ClearRecords();
    tvFrame.reloadRequest = 0;
    Plat_LogoutFacebook(nullptr);
    Startup_SetUserId(kUser);
    tvStr_Assign(&tvUser.name, "Guest 42");
    af::SetFoundPlayerId("");
    for (const char* key : {"StoredCog", "StoredEmailCode", "StoredSMSCode", "datafiles"}) af::Store(key, "x");
    af::Store("StoredDevId", "dev-1234");
    af::SetWord(af::kAccountNotice, af::kNoticeKindWord, 0);
    tvBackend_Reset();
  }
  static void LoginAnswer(const char* token, const char* facebookId) {
    sn::SetLoginAnswer(token ? std::optional<std::string>(token) : std::nullopt, {"public_profile"},
                       {kFacebookName, kFacebookName, facebookId});
  }
  // Opens the pop-up in mode and runs until it entered.
  void Open(int32_t mode) {
    af::SetMode(mode);
    RequestPopup(kLink, 1);
    for (int32_t i = 0; i < 60 && !Active(kLink); ++i) Step(1);
    ASSERT_TRUE(Active(kLink));
  }
  // Runs until the recovery call went out; its id.
  int32_t UntilRecoverySent() {
    for (int32_t i = 0; i < 10 && PlayerIdCall()->callId == 0; ++i) Step(1);
    return PlayerIdCall()->callId;
  }
  static void Answer(int32_t id, int32_t status, const std::string& text) {
    ASSERT_GT(id, 0);
    ASSERT_LT(id, kCallSlots);
    CallSlotEntry& slot = tvBackend.callSlots.slots[id];
    if (status == 200) {
      char* reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(text.size() + 1)));
      ASSERT_NE(reply, nullptr);
      std::memcpy(reply, text.c_str(), text.size() + 1);
      if (slot.reply) tvBlk_Free(slot.reply);
      slot.reply = reply;
    }
    slot.status = status;
  }
  // The call that waits after the recovery reply, answered: the identity, the profile or
  // the connect call.
  static bool AnswerPending(int32_t status, const std::string& text) {
    for (int32_t id : {IdentityState()->callId, ViewedProfileState()->callId, PlayerIdCall()->callId})
      if (id > 0) {
        Answer(id, status, text);
        return true;
      }
    return false;
  }
  Outcome Watch(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      Step(1);
      if (tvFrame.reloadRequest != 0.0f) return kRestart;
      switch (Word(kHost, kHostRequestedPanel)) {
        case af::kAccountLinkedCard: return kAdopt;
        case af::kOtherAccountCard: return kOtherCard;
        case af::kAccountSwitchConfirm: return kSwitch;
        case af::kSameAccountNotice: return kSameAccount;
        case af::kAccountNotice: return kNoAccount;
        default: break;
      }
      if (Visible(kErrorFace)) return kErrorFace_;
    }
    return kNone;
  }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }

  testkit::SandboxFolders folders_;
};

// Every way through the pop-up: mode, the recovery reply, stored codes and an earlier
// login, the call that follows and its reply, and where it ends.
TEST_F(FacebookLinkTest, BranchTable) {
  const std::string cognito = "{\"CognitoId\":\"us-east-1:New-Id\"}";
  const std::string profile = "{\"UserProfile\":{\"Name\":\"Other\"}}";
  const std::string connectOwn = std::string("{\"PlayerId\":\"") + kOwnOtherCase + "\"}";
  const struct {
    const char* what;
    int32_t mode;
    bool activeAtOpen;
    const char *emailCode, *smsCode;
    int32_t status;       // of RecoverUsingMedium
    const char* playerId; // its "PlayerId"
    int32_t nextStatus;   // of the call that follows (0: none follows)
    std::string nextReply;
    Outcome outcome;
    const char* sent;    // in the calls' data
    const char* remote;  // a remote log line
  } cases[] = {
      {"own id, mode 0", 0, false, "", "", 200, kOwnOtherCase, 0, "", kRestart, "", ""},
      {"own id, mode 1, logged in before", 1, true, "", "", 200, kUser, 0, "", kRestart, "", ""},
      {"own id, mode 2, logged in before", 2, true, "", "", 200, kOwnOtherCase, 0, "", kSameAccount, "", ""},
      {"own id, mode 2", 2, false, "", "", 200, kUser, 0, "", kRestart, "", ""},
      {"another owner, mode 0", 0, false, "", "", 200, "Other-Id", 200, profile, kOtherCard, "\"Id\":\"Other-Id\"", ""},
      {"another account, mode 2", 2, false, "", "", 200, "Other-Id", 200, profile, kSwitch, "\"Id\":\"Other-Id\"", ""},
      {"profile failed", 2, true, "", "", 200, "Other-Id", 500, "", kErrorFace_, "GetProfile", ""},
      {"no id, mode 1", 1, false, "", "", 200, "ab", 200, cognito, kAdopt,
       "\"DeviceId\":\"dev-1234\",\"FacebookAccessToken\":\"tok\\\"en\\\\7\",\"CognitoId\":\"us-east-1:Own-Id\"", ""},
      {"no id, mode 2", 2, false, "", "", 200, "", 0, "", kErrorFace_, "", ""},
      {"not an id, mode 2", 2, false, "", "", 200, "Oth\\ner", 0, "", kErrorFace_, "", ""},
      {"unknown login, mode 2", 2, false, "e-123", "", 500, "", 0, "", kNoAccount, "", ""},
      {"unknown login, no code", 0, true, "", "12", 500, "", 200, cognito, kAdopt, "GetCognitoId", ""},
      {"identity failed", 0, false, "", "", 500, "", 400, "", kErrorFace_, "GetCognitoId", "Cognito call failed"},
      // A 200 that names no identity links nothing: no empty, cut or stale id is adopted.
      {"200 without CognitoId", 0, true, "", "12", 500, "", 200, "{\"IsNew\":\"false\"}", kErrorFace_,
       "GetCognitoId", "Cognito call failed"},
      {"200 with an empty CognitoId", 1, false, "", "", 200, "ab", 200, "{\"CognitoId\":\"\"}", kErrorFace_,
       "GetCognitoId", "Cognito call failed"},
      {"200 with a CognitoId too long to keep", 0, false, "", "", 500, "", 200,
       "{\"CognitoId\":\"us-east-1:" + std::string(300, 'a') + "\"}", kErrorFace_, "GetCognitoId",
       "Cognito call failed"},
      {"e-mail code connects", 1, false, "e-123", "s-456", 500, "", 200, connectOwn, kAdopt,
       "\"AccessToken\":\"tok\\\"en\\\\7\",\"RecoveryMediumType\":1,\"Code\":\"e-123\"", ""},
      {"phone code, another account", 0, false, "e1", "s-456", 500, "", 200, "{\"PlayerId\":\"Other-Id\"}",
       kErrorFace_, "\"RecoveryMediumType\":2,\"Code\":\"s-456\"", ""},
      {"connect failed", 0, false, "e-123", "", 500, "", 500, "", kErrorFace_, "Connect", ""},
      {"recovery failed", 0, false, "", "", 400, "", 0, "", kErrorFace_, "", "2Auth call failed"},
  };
  testkit::LogCapture logs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    af::Store("StoredEmailCode", c.emailCode);
    af::Store("StoredSMSCode", c.smsCode);
    LoginAnswer(kToken, "1000123");
    if (c.activeAtOpen) Plat_LoginFacebook(nullptr);
    Open(c.mode);
    const int32_t recovery = UntilRecoverySent();
    ASSERT_GT(recovery, 0);
    EXPECT_NE(Calls().find(std::string("\"RecoveryMediumType\":3,\"Medium\":\"") + kTokenEscaped + "\""),
              std::string::npos) << Calls();
    Answer(recovery, c.status, std::string("{\"PlayerId\":\"") + c.playerId + "\"}");
    Outcome got = Watch(1);
    if (c.nextStatus) {
      ASSERT_EQ(got, kNone) << Name(got);
      ASSERT_TRUE(AnswerPending(c.nextStatus, c.nextReply));
      got = Watch(5);
    } else {
      EXPECT_FALSE(AnswerPending(200, "{}"));
    }
    EXPECT_EQ(got, c.outcome) << Name(got) << " for " << Name(c.outcome);
    EXPECT_NE(Calls().find(c.sent), std::string::npos) << Calls();
    if (*c.remote) {
      EXPECT_NE(Recorded().find(c.remote), std::string::npos) << Recorded();
    }
    switch (c.outcome) {
      case kAdopt:
        EXPECT_EQ(af::Stored("StoredCog"), Startup_UserId());
        for (const char* key : {"StoredDevId", "StoredSMSCode", "StoredEmailCode", "datafiles"})
          EXPECT_EQ(af::Stored(key), "") << key;
        EXPECT_STREQ(tvStr_Text(&tvUser.name), kFacebookName);
        break;
      case kSwitch:
        EXPECT_STREQ(af::FoundPlayerId(), "Other-Id");
        break;
      case kSameAccount:
        EXPECT_STREQ(af::MediumText().data(), "Guest 42");
        break;
      case kNoAccount:
        EXPECT_EQ(af::Word(af::kAccountNotice, af::kNoticeKindWord), af::kNoticeNoAccount);
        break;
      case kErrorFace_:
        EXPECT_EQ(Plat_IsFacebookActive(nullptr), 0);
        EXPECT_FALSE(Visible(kWaitingFace));
        EXPECT_FALSE(Visible(kSpinner));
        break;
      default:
        break;
    }
    if (c.outcome != kAdopt) {
      // Nothing adopted: the identity and the keys the next start reads stay, and the
      // linked card is never asked for.
      EXPECT_STREQ(Startup_UserId(), kUser);
      EXPECT_EQ(af::Stored("StoredDevId"), "dev-1234");
      EXPECT_EQ(af::Stored("StoredCog"), "x");
      EXPECT_EQ(af::Stored("datafiles"), "x");
      for (int32_t i = 0; i < 5; ++i) {
        Step(1);
        EXPECT_NE(Word(kHost, kHostRequestedPanel), af::kAccountLinkedCard);
      }
    }
  }
  // Neither the token nor a stored code reached a log or the remote log.
  for (const char* secret : {"tok\"en", "e-123", "s-456", "dev-1234"}) {
    EXPECT_FALSE(logs.Contains(secret)) << secret;
    EXPECT_EQ(Recorded().find(secret), std::string::npos) << secret;
  }
}

// A game that holds no identity adopts none: a connect reply naming the same empty id
// ends in the error face, the stored keys as they were.
TEST_F(FacebookLinkTest, NoIdentityIsNeverAdopted) {
  Fresh();
  Startup_SetUserId("");
  af::Store("StoredEmailCode", "e-123");
  LoginAnswer(kToken, "1000123");
  Open(0);
  const int32_t recovery = UntilRecoverySent();
  ASSERT_GT(recovery, 0);
  Answer(recovery, 500, "");
  ASSERT_EQ(Watch(1), kNone);
  ASSERT_TRUE(AnswerPending(200, "{\"PlayerId\":\"\"}"));
  EXPECT_EQ(Watch(5), kErrorFace_);
  EXPECT_EQ(af::Stored("StoredCog"), "x");
  EXPECT_EQ(af::Stored("datafiles"), "x");
  EXPECT_EQ(af::Stored("StoredDevId"), "dev-1234");
}

// Adopting takes the Facebook name only in place of a guest name, cut at a whole character.
TEST_F(FacebookLinkTest, AdoptTakesTheFacebookNameOnlyForAGuest) {
  std::string longName;
  for (int32_t i = 0; i < 200; ++i) longName += "\xC3\xA9";
  const struct {
    const char *before, *facebookName;
    std::string after;
  } cases[] = {
      {"Guest 42", kFacebookName, kFacebookName},
      {"Ana", "Other Name", "Ana"},
      {"Guest 7", "", "Guest 7"},
      {"MyGuest", longName.c_str(), longName.substr(0, 254)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    Fresh();
    tvStr_Assign(&tvUser.name, c.before);
    sn::SetLoginAnswer(kToken, {"public_profile"}, {c.facebookName, c.facebookName, "1000123"});
    Open(0);
    const int32_t recovery = UntilRecoverySent();
    ASSERT_GT(recovery, 0);
    Answer(recovery, 500, "");
    Step(1);
    ASSERT_TRUE(AnswerPending(200, "{\"CognitoId\":\"us-east-1:New-Id\"}"));
    ASSERT_EQ(Watch(5), kAdopt);
    EXPECT_EQ(tvStr_Text(&tvUser.name), c.after);
  }
}

// No login within 1,200 frames: the error face. A login without a Facebook id: the wait
// starts once more after 599 frames, then the error face; an id that comes in the second
// wait still sends the recovery. Word 12 counts the frames of a wait, word 13 the restart.
TEST_F(FacebookLinkTest, WaitsEndInTheErrorFace) {
  auto until = [this](auto done) {
    for (int32_t i = 0; i < 1500 && !done(); ++i) Step(1);
    return done();
  };
  const auto failed = [] { return Visible(kErrorFace); };
  const auto restarted = [] { return Word(kLink, 13) == 1; };

  LoginAnswer(nullptr, "");
  Open(0);
  ASSERT_TRUE(until(failed));
  EXPECT_EQ(Word(kLink, 12), 1201);  // failed on the frame that found 1,200 counted
  EXPECT_FALSE(Visible(kWaitingFace));
  EXPECT_STREQ(tvObj_Text(tvGui_Object(kMessage)), tvGameText(1505));

  for (bool idComes : {false, true}) {
    SCOPED_TRACE(idComes);
    Fresh();
    LoginAnswer(kToken, "");
    Open(0);
    ASSERT_TRUE(until(restarted));
    EXPECT_FALSE(Visible(kErrorFace));
    // Back to the login wait, which the active login passes in the same frame.
    EXPECT_EQ(Word(kLink, 11), 1);
    EXPECT_EQ(Word(kLink, 12), 0);
    if (idComes) {
      Step(300);
      sn::ChangeProfile({kFacebookName, kFacebookName, "1000123"});
      EXPECT_GT(UntilRecoverySent(), 0);
      continue;
    }
    ASSERT_TRUE(until(failed));
    EXPECT_EQ(Word(kLink, 12), 600);
    EXPECT_EQ(Word(kLink, 13), 0);
    EXPECT_EQ(Plat_IsFacebookActive(nullptr), 0);
    EXPECT_EQ(Calls(), "");
  }
}

// A call the client refuses (a token too long for the call data) fails at once; retry
// brings the waiting face back and logs in afresh; cancel logs out and closes two levels.
TEST_F(FacebookLinkTest, RefusedCallRetryAndCancel) {
  LoginAnswer(std::string(64 * 1024, 't').c_str(), "1000123");
  Open(0);
  EXPECT_EQ(Watch(5), kErrorFace_);
  EXPECT_EQ(PlayerIdCall()->callId, 0);
  EXPECT_EQ(Calls(), "");
  LoginAnswer(kToken, "1000123");
  Click(kRetry, 1);
  EXPECT_TRUE(Visible(kWaitingFace));
  EXPECT_TRUE(Visible(kSpinner));
  EXPECT_FALSE(Visible(kErrorFace));
  EXPECT_GT(UntilRecoverySent(), 0);

  for (int32_t cancel : {kCancelA, kCancelB}) {
    SCOPED_TRACE(cancel);
    Fresh();
    LoginAnswer(kToken, "1000123");
    Open(1);
    ASSERT_EQ(Plat_IsFacebookActive(nullptr), 1);
    // Three levels open as far as the host knows: cancel leaves the first.
    const int32_t levels[] = {kHostTargetLevel, kHostOpenLevel, kHostReadyLevel};
    int32_t before[3];
    for (int32_t i = 0; i < 3; ++i) before[i] = std::exchange(Word(kHost, levels[i]), 3);
    Click(cancel, 1);
    EXPECT_EQ(Plat_IsFacebookActive(nullptr), 0);
    EXPECT_EQ(Word(kHost, kHostOpenLevel), 1);
    for (int32_t i = 0; i < 3; ++i) Word(kHost, levels[i]) = before[i];
  }
}

// The notice opened over the pop-up closes with it: the notice panel leaves only after
// its own exit ran, so nothing stays entered below the parking state.
TEST_F(FacebookLinkTest, NoticeClosesWithThePopup) {
  LoginAnswer(kToken, "1000123");
  Open(2);
  Answer(UntilRecoverySent(), 500, "");
  ASSERT_EQ(Watch(1), kNoAccount);
  Step(40);
  ASSERT_TRUE(Active(kAccountNotice));
  RequestPopup(0, 40);
  EXPECT_FALSE(Active(kLink));
  EXPECT_FALSE(Active(af::kNoticePanel));
  EXPECT_FALSE(Active(kAccountNotice));
  EXPECT_EQ(tvState_Record(af::kNoticePanel)->parent, kInputLock);
}

// The spinner turns 6 degrees a frame and wraps at 360.
TEST_F(FacebookLinkTest, SpinnerWraps) {
  LoginAnswer(nullptr, "");  // the login wait counts the frames
  Open(0);
  for (int32_t i = 0; i < 70; ++i) {
    const int32_t frames = Word(kLink, 12);
    Step(1);
    EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kSpinner), objfield::kXformRotation + 8),
                    static_cast<float>((frames * 6) % 360));
  }
}

}  // namespace
