// The recovery code entry and the pop-ups that end the account flow: what each way out
// stores for the next login, and whether it restarts.
#include "../popupfixture.h"
#include "testkit/callanswer.h"

#include "HOST/keyboard.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "engine/blk.h"
#include "engine/frame.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/objxform.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screens/account/accountflow.h"

#include <cstring>
#include <string>

namespace {
using namespace popupfixture;
namespace af = accountflow;

constexpr int32_t kCodePanel = 1943, kCode = 1944;
constexpr int32_t kCheck = 34853, kSendAgain = 34860, kField = 34847, kFieldText = 34849, kCodeClose = 34874;
constexpr int32_t kCardCancel = 34940, kCardConfirm = 34947, kOwnButton = 34902, kFirst = 35073, kSecond = 35080;
constexpr const char* kUser = "eu-west-1:aaaa-0001";
constexpr const char* kFound = "eu-west-1:bbbb-0002";
constexpr const char* kKeys[] = {"StoredCog", "StoredDevId", "StoredEmailCode", "StoredSMSCode",
                                 "datafiles",  "PrevCog",     "PrevTrigger"};

void AddObjects(std::initializer_list<int32_t> ids, uint8_t type, int32_t parent = 0) {
  for (int32_t id : ids) pfExtraObjects.push_back({id, type, parent});
}

class AccountSwitchTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    // Panels and pop-ups under the input lock; the pop-ups of other parts of the flow
    // stand in where this build does not declare them.
    pfExtraStates = {{af::kSecurityDialog, kInputLock}, {1941, kInputLock}, {af::kMediumEntry, 1941},
                     {kCodePanel, kInputLock},          {kCode, kCodePanel}, {1945, kInputLock},
                     {1946, 1945},                      {1947, kInputLock}, {1948, 1947},
                     {1951, kInputLock},                {1952, 1951},       {1953, kInputLock},
                     {1954, 1953},                      {1955, kInputLock}, {1956, 1955},
                     {1964, kInputLock},                {1965, 1964},       {1966, kInputLock},
                     {af::kAccountNotice, 1966}};
    std::vector<HandlerDecl> built;
    AccountScreens_Decls(built);
    FrontEndPanels_Decls(built);
    auto standIn = [&built](int32_t id, int32_t words) {
      for (const HandlerDecl& d : built)
        if (d.id == id) return;
      pfStandIns.push_back({id, tvState_RunCurrentChildren, nullptr, static_cast<uint32_t>(words * 4)});
    };
    standIn(af::kSecurityDialog, 16);
    standIn(af::kMediumEntry, 150);
    standIn(1965, 16);
    standIn(af::kAccountNotice, 16);
    pfStandIns.push_back({kStateLogin, nullptr, nullptr, (kUserIdWord + 64) * 4});
    int32_t count = 0;
    const HandlerDecl* shots = Shot_Decls(&count);
    pfStandIns.insert(pfStandIns.end(), shots, shots + count);
    // The code entry (panel 1943), the profile cards (1945, 1955), the own card (1953), the
    // two-button panel (1947, 1951) and the notices' panels.
    AddObjects({34826, 34908, 34875, 35062, 35086}, 1);
    AddObjects({34828, 34909, 34876, 35063, 35064, 35088}, kObjTransform);
    pfExtraObjects.push_back({34829, kObjMaterial, 34828});
    pfExtraObjects.push_back({34910, kObjMaterial, 34909});
    pfExtraObjects.push_back({35065, kObjMaterial, 35064});
    pfExtraObjects.push_back({35089, kObjMaterial, 35088});
    AddObjects({34831, kField, 35066}, kObjTouch);
    AddObjects({34837, 34839, 34841, 34843, 34845, kFieldText, 34851, 34858, 34865, 34872, 34917, 34930, 34934, 34936,
                34938, 34945, 34952, 34883, 34896, 34900, 34907, 35071, 35078, 35085},
               kObjText);
    AddObjects({34926, 34929, 34892, 34895}, kObjImage);
    AddObjects({34925, 34891}, 1);
    pfExtraButtons = {34826, 34908, 34875, 35062, 35086, 34831, kField, kCheck, kSendAgain, 34867, kCodeClose, kCardCancel,
                      kCardConfirm, kOwnButton, kFirst, kSecond,    35066};
  }
  static void TearDownTestSuite() {
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  void SetUp() override {
    PopupFixture::SetUp();
    host::Keyboard_SetInputLanguage("en-US");
    saved_ = tvAppState;
    tvAppState.pointWidth = 320;  // the keyboard covers part of a screen
    tvAppState.pointHeight = 568;
    tvAppState.pixelHeight = 1136;
    Startup_SetUserId(kUser);
    for (const char* key : kKeys) Plat_SetStoredString(key, "before");
    af::SetFoundPlayerId(kFound);
    tvUser.emailVerified = tvUser.phoneVerified = 0;
    tvFrame.reloadRequest = 0.0f;
  }
  void TearDown() override {
    Plat_CloseKeyboard();
    Plat_CloseTextEntry();
    host::Keyboard_Hide();
    for (const char* key : kKeys) Plat_SetStoredString(key, nullptr);
    af::SetFoundPlayerId("");
    if (TextCallState* c = PlayerIdCall()) tvStr_Assign(&c->text, "");
    if (TextCallState* c = NewGuidCall()) tvStr_Assign(&c->text, "");
    ResetShotPollers();
    tvUser.emailVerified = tvUser.phoneVerified = 0;
    tvFrame.reloadRequest = 0.0f;
    tvBackend_Reset();
    tvAppState = saved_;
    PopupFixture::TearDown();
  }
  AppState saved_{};

  // The flow's words as the earlier pop-ups leave them.
  static void Flow(int32_t mode, bool email, bool facebook, const char* code) {
    af::SetMode(mode);
    af::SetWord(af::kMediumEntry, af::kEmailMediumWord, email ? 1 : 0);
    af::SetWord(af::kMediumEntry, af::kFacebookMediumWord, facebook ? 1 : 0);
    std::span<char> text = af::CodeText();
    tvStr_SafeCopy(text, code);
  }
  // Answers a call as the pump does.
  static void Answer(int32_t id, int32_t status, const std::string& reply = "") {
    ASSERT_GT(id, 0);
    testkit::AnswerCall(id, status, reply);
  }
  static std::string Key(const char* key) { return af::Stored(key); }
  static std::string ObjText(int32_t id) { return tvObj_Text(tvGui_Object(id)); }
  static int32_t Requested() { return Word(kHost, kHostRequestedPanel); }
  static bool Restarted() { return tvFrame.reloadRequest == 1.0f; }
  static bool Blocked(int32_t button) { return Word(button, kBtnBlocked) != 0; }
  // Opens a pop-up and lets its panel open fully.
  void Open(int32_t popup) {
    RequestPopup(popup, 40);
    ASSERT_TRUE(Active(popup)) << popup;
  }
  // Types the code into the native entry and sends it.
  void TypeCode(const std::string& code) {
    Click(kField, 2);
    ASSERT_NE(TextEntry_Window(), nullptr);
    TextEntry_Window()->newTextField->Type(code);
    Step(1);
  }
};

// The check: the code and found id are checked before the call; the reply decides the
// notice, the profile request, or the linked card with the medium verified. Nothing keeps
// the code in the stored settings here.
TEST_F(AccountSwitchTest, CodeCheckByModeAndReply) {
  struct Case {
    const char* what;
    int32_t mode;
    bool email;
    const char* code;
    const char* found;
    int32_t status;  // 0: no call may be sent
    const char* sent;  // part of the call text
    int32_t requested;
    int32_t profileStatus = 200;  // of the GetProfile that a proven account asks for
    const char* name = "Ana";     // its card's name then
  };
  const std::string tooLong(65, '7');
  const Case cases[] = {
      {"control character", 0, true, "12\x01" "4", kFound, 0, "", af::kAccountNotice},
      {"65 bytes", 0, true, tooLong.c_str(), kFound, 0, "", af::kAccountNotice},
      {"found id empty", 2, true, "1234", "", 0, "", af::kAccountNotice},
      {"refused", 0, true, "1234", kFound, 500, "ConfirmRecoveryMedium", af::kAccountNotice},
      {"unreachable", 2, false, "1234", kFound, -1, "ValidateRecovery", af::kAccountNotice},
      {"e-mail confirmed", 0, true, "12\"4", kFound, 200, R"("RecoveryMediumType":1,"Code":"12\"4")",
       af::kAccountLinkedCard},
      {"phone confirmed, empty code", 1, false, "", kFound, 200, R"("RecoveryMediumType":2,"Code":"")",
       af::kAccountLinkedCard},
      {"account proven", 2, true, "5678", kFound,
       200, R"("RecoveryMediumType":1,"Code":"5678","PlayerId":"eu-west-1:bbbb-0002")", af::kAccountSwitchConfirm},
      {"account proven, profile refused", 2, true, "5678", kFound, 200, "ValidateRecovery",
       af::kAccountSwitchConfirm, 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flow(c.mode, c.email, false, "");
    af::SetFoundPlayerId(c.found);
    tvUser.emailVerified = tvUser.phoneVerified = 0;
    for (const char* key : kKeys) Plat_SetStoredString(key, "before");
    Open(kCode);
    Flow(c.mode, c.email, false, c.code);
    tvBackend_Reset();
    Click(kCheck, 1);
    TextCallState* call = PlayerIdCall();
    if (c.status == 0) {
      EXPECT_EQ(Calls(), "");
      EXPECT_EQ(Requested(), af::kAccountNotice);
      EXPECT_EQ(af::Word(af::kAccountNotice, af::kNoticeKindWord), af::kNoticeBadCode);
    } else {
      EXPECT_NE(Calls().find(c.sent), std::string::npos) << Calls();
      EXPECT_TRUE(Blocked(kCheck));
      Answer(call->callId, c.status, R"({"PlayerId":"x"})");
      Step(1);
      if (c.requested == af::kAccountSwitchConfirm) {
        ViewedProfile* p = ViewedProfileState();
        EXPECT_NE(Calls().find(R"("Id":"eu-west-1:bbbb-0002")"), std::string::npos);
        Answer(p->callId, c.profileStatus, R"({"UserProfile":{"Name":"Ana","Trophies":7}})");
        Step(1);
        EXPECT_STREQ(tvStr_Text(&p->name), c.name);
        tvStr_Assign(&p->name, "Someone viewed before");
      }
      EXPECT_EQ(Requested(), c.requested);
      EXPECT_EQ(Blocked(kCheck), c.requested != af::kAccountNotice);
      EXPECT_EQ(tvUser.emailVerified, c.requested == af::kAccountLinkedCard && c.email ? 1 : 0);
      EXPECT_EQ(tvUser.phoneVerified, c.requested == af::kAccountLinkedCard && !c.email ? 1 : 0);
      EXPECT_EQ(Key("StoredDevId"), c.requested == af::kAccountLinkedCard ? "" : "before");
    }
    EXPECT_EQ(Key("StoredEmailCode"), "before");
    EXPECT_EQ(Key("StoredSMSCode"), "before");
    EXPECT_FALSE(Restarted());
    Word(kHost, kHostRequestedPanel) = -1;
    af::Close(1);
    Step(40);
  }
}

// Typed text reaches the code buffer; send-again reacts only after 5 seconds and goes
// back to the medium entry.
TEST_F(AccountSwitchTest, CodeEntryTypingAndSendAgain) {
  Flow(0, true, false, "");
  Open(kCode);
  TypeCode("90 21");
  EXPECT_STREQ(af::CodeText().data(), "90 21");
  EXPECT_EQ(ObjText(kFieldText), "90 21");
  EXPECT_TRUE(Blocked(kSendAgain));
  Step(5 * 60 - 50);
  EXPECT_TRUE(Blocked(kSendAgain));
  Step(10);
  EXPECT_FALSE(Blocked(kSendAgain));
  Click(kSendAgain, 1);
  EXPECT_EQ(Requested(), af::kMediumEntry);
  EXPECT_EQ(TextEntry_Window(), nullptr);
}

// The medium and code entries hold the notices while they are up; leaving one with a
// notice open exits the notice before the panels go back below the dialog.
TEST_F(AccountSwitchTest, LeavingWithANoticeOpenExitsTheNotice) {
  for (int32_t popup : {af::kMediumEntry, kCode}) {
    SCOPED_TRACE(popup);
    Flow(0, true, false, "");
    Open(popup);
    af::RequestNotice(af::kNoticeBadCode);
    Step(40);
    ASSERT_TRUE(Active(af::kAccountNotice));
    ASSERT_EQ(Current(popup), af::kNoticePanel);
    Open(af::kAccountLinkedCard);
    EXPECT_FALSE(Active(popup));
    EXPECT_FALSE(Active(af::kNoticePanel));
    EXPECT_FALSE(Active(af::kAccountNotice));
    EXPECT_EQ(tvState_Record(af::kNoticePanel)->parent, af::kSecurityDialog);
    af::Close(1);
    Step(40);
  }
}

// Every way out of the switch and new-game pop-ups: the stored keys it leaves and whether
// the game restarts ("before" is what was stored).
TEST_F(AccountSwitchTest, StoredKeysByPath) {
  const std::string guid = "0123456789abcdef0123456789ABCDEF";
  const struct Case {
    const char* what;
    int32_t popup;
    bool email, facebook;
    const char* found;
    const char* devId;     // stored before
    int32_t button;
    int32_t guidStatus;    // 0: no guid call expected
    const char* guidText;
    // Expected: StoredCog, StoredDevId, StoredEmailCode, StoredSMSCode, datafiles, PrevCog,
    // PrevTrigger; restart.
    const char* keys[7];
    bool restart;
  } cases[] = {
      {"load by e-mail", 1956, true, false, kFound, "before", kCardConfirm, 0, "",
       {kFound, "before", "4321", "", "", kUser, "39"}, true},
      {"load by phone", 1956, false, false, kFound, "before", kCardConfirm, 0, "",
       {kFound, "before", "", "4321", "", kUser, "40"}, true},
      {"load by Facebook", 1956, false, true, kFound, "before", kCardConfirm, 0, "",
       {kFound, "before", "", "", "", kUser, "38"}, true},
      {"load, found id unusable", 1956, true, false, "a\"\n", "before", kCardConfirm, 0, "",
       {"before", "before", "before", "before", "before", "before", "before"}, false},
      {"load cancelled", 1956, true, false, kFound, "before", kCardCancel, 0, "",
       {"before", "before", "", "", "before", "before", "before"}, false},
      {"Facebook switch", 1948, false, true, kFound, "before", kFirst, 0, "",
       {"before", "before", "", "", "before", kUser, "38"}, true},
      {"Facebook adopted", 1954, false, true, kFound, "before", kOwnButton, 0, "",
       {"before", "before", "", "", "before", "before", "before"}, true},
      {"medium linked", 1954, true, false, kFound, "before", kOwnButton, 0, "",
       {"before", "before", "before", "before", "before", "before", "before"}, false},
      {"new game, device id kept", 1952, false, false, kFound, "dev1", kFirst, 0, "",
       {"", "dev1", "", "", "before", kUser, "41"}, true},
      {"new game, fresh guid", 1952, false, false, kFound, "abc", kFirst, 200, guid.c_str(),
       {"", guid.c_str(), "", "", "before", kUser, "41"}, true},
      {"new game, guid not hex", 1952, false, false, kFound, "", kFirst, 200, "0123456789abcdef0123456789abcdeg",
       {"before", "", "before", "before", "before", "before", "before"}, false},
      {"new game, guid failed", 1952, false, false, kFound, "", kFirst, 500, "",
       {"before", "", "before", "before", "before", "before", "before"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* key : kKeys) Plat_SetStoredString(key, "before");
    Plat_SetStoredString("StoredDevId", c.devId);
    Flow(2, c.email, c.facebook, "4321");
    af::SetFoundPlayerId(c.found);
    tvFrame.reloadRequest = 0.0f;
    tvBackend_Reset();
    Open(c.popup);
    Click(c.button, 1);
    if (c.guidStatus != 0) {
      EXPECT_NE(Calls().find(R"("Format":"N")"), std::string::npos);
      EXPECT_TRUE(Blocked(kFirst));
      Answer(NewGuidCall()->callId, c.guidStatus, std::string(R"({"Guid":")") + c.guidText + "\"}");
      Step(1);
      EXPECT_EQ(Blocked(kFirst), !c.restart);  // a failed guid keeps the button blocked
    } else {
      EXPECT_EQ(Calls().find("GetNewGuid"), std::string::npos);
    }
    for (size_t k = 0; k < std::size(kKeys); ++k) EXPECT_EQ(Key(kKeys[k]), c.keys[k]) << kKeys[k];
    EXPECT_EQ(Restarted(), c.restart);
    Word(kHost, kHostRequestedPanel) = -1;
    af::Close(2);
    Step(40);
  }
}

// The other account's card: an e-mail or phone switch proves the medium again in mode 2;
// a Facebook switch asks first. The name is cut at a whole character; a division that
// is not in the tables shows no ribbon.
TEST_F(AccountSwitchTest, OtherAccountCardSwitch) {
  const struct {
    bool email, facebook;
    int32_t requested, mode;
  } cases[] = {{true, false, af::kMediumEntry, 2}, {false, false, af::kMediumEntry, 2},
               {false, true, af::kFacebookSwitchConfirm, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    Flow(0, c.email, c.facebook, "");
    ViewedProfile* p = ViewedProfileState();
    tvStr_Assign(&p->name, (std::string(126, 'n') + "\xC3\xA9").c_str());
    p->divisionId = 77;
    tvObj_Show(34929, 1.0f);
    Open(af::kOtherAccountCard);
    EXPECT_EQ(ObjText(34936), std::string(126, 'n'));
    EXPECT_EQ(tvGui_Object(34929)->visible, 0);
    EXPECT_FALSE(Blocked(kCardConfirm));
    Click(kCardConfirm, 1);
    EXPECT_EQ(Requested(), c.requested);
    EXPECT_EQ(af::Mode(), c.mode);
    EXPECT_FALSE(Restarted());
    Word(kHost, kHostRequestedPanel) = -1;
    af::Close(1);
    Step(40);
  }
}
}  // namespace
