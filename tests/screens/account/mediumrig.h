#pragma once
// The recovery medium entry (1942) in the pop-up layer's small tree: its panel, objects,
// buttons, the country list's row objects (each a group with its block and a placed child
// holding text, background and button) and blocks for the flow's other pop-ups, which
// stand in for them. Shared by its tests, fuzz target and benchmark.
#include "../popupfixture.h"
#include "testkit/callanswer.h"

#include "HOST/keyboard.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/achievements.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screens/account/accountflow.h"

#include <cstring>
#include <string>

namespace mediumrig {
using namespace popupfixture;

constexpr int32_t kMediumPanel = 1941, kMedium = 1942, kNotice = 1967, kSameAccount = 1950, kCode = 1944,
                  kOtherCard = 1946, kLeaveNotice = 1965;
constexpr int32_t kBackground = 34736, kField = 34749, kFieldText = 34751, kPlaceholder = 34753, kSend = 34757,
                  kSendText = 34762, kClose = 34764, kCountryButton = 34774, kCountryText = 34776, kArrow = 34778,
                  kListRoot = 34782, kListFrame = 34785, kListClip = 34786, kScroll = 34788, kListGroup = 34789;
// Words of 1942 the tests read.
constexpr int32_t kKeyboardOpenWord = 75, kDialCodeRowWord = 82, kListStateWord = 83;
// Row objects follow the list group depth-first, five ids each.
constexpr int32_t kRowBase = 34790;
constexpr int32_t RowObject(int32_t i) { return kRowBase + 5 * i; }
constexpr int32_t RowBackground(int32_t i) { return RowObject(i) + 1; }
constexpr int32_t RowText(int32_t i) { return RowObject(i) + 2; }
constexpr int32_t RowButton(int32_t i) { return RowObject(i) + 3; }
inline int32_t mrRowObjects = 0;
constexpr const char* kUserId = "User-Own-1";

// Lays the objects out for the fixture (before its SetUp), with rowObjects list rows.
inline void Configure(int32_t rowObjects) {
  mrRowObjects = rowObjects;
  pfExtraStates = {{1938, kInputLock}, {kMediumPanel, kInputLock}, {kMedium, kMediumPanel}, {1943, kInputLock},
                   {kCode, 1943}, {1945, kInputLock}, {kOtherCard, 1945}, {1949, kInputLock},
                   {kSameAccount, 1949}, {1960, kInputLock}, {1963, kInputLock}, {1964, kInputLock},
                   {kLeaveNotice, 1964}, {1966, kInputLock}, {kNotice, 1966}};
  auto add = [](std::initializer_list<int32_t> ids, uint8_t type, int32_t parent = 0) {
    for (int32_t id : ids) pfExtraObjects.push_back({id, type, parent});
  };
  add({34731, 34770, kListRoot, kField, kSend, kClose, 34781, kCountryButton, kListGroup, kScroll}, kObjNode);
  add({34733, kArrow}, kObjTransform);
  add({34743, 34745, 34754}, kObjImage);
  add({34734}, kObjMaterial, 34733);
  add({34742, 34744, 34747, 34755, 34769, 34772, kFieldText, kPlaceholder, kSendText, kCountryText}, kObjText);
  add({kBackground, kListFrame}, kObjTouch);
  add({kListClip}, kObjClip);
  pfExtraButtons = {34731, kBackground, kField, kSend, kClose, 34781, kCountryButton, kListFrame, kListGroup};
  for (int32_t i = 0; i < rowObjects; ++i) {
    // The row: its background (the placed first child), text, button and a spare node.
    const int32_t r = RowObject(i);
    pfExtraObjects.push_back({r, kObjNode, kListGroup});
    pfExtraObjects.push_back({r + 1, kObjImage, r});
    pfExtraObjects.push_back({r + 2, kObjText, r});
    pfExtraObjects.push_back({r + 3, kObjTouch, r});
    pfExtraObjects.push_back({r + 4, kObjNode, r});
    pfExtraButtons.push_back(r + 3);
    pfStandIns.push_back({r, nullptr, nullptr, 8 * 4});
  }
  // The other pop-ups of the flow as blocks only: the dialog's words and the notice kind;
  // the list's pan view.
  for (int32_t popup : {1938, kCode, kOtherCard, kSameAccount, kLeaveNotice, kNotice})
    pfStandIns.push_back({popup, nullptr, nullptr, 16 * 4});
  // The login's block (the user id), the reply records of the player-id and profile calls.
  pfStandIns.push_back({kStateLogin, nullptr, nullptr, (kUserIdWord + kUserIdBytes / 4) * 4});
  pfStandIns.push_back({kPlayerIdPollerId, nullptr, nullptr, sizeof(TextCallState)});
  pfStandIns.push_back({kProfilePollerId, nullptr, nullptr, sizeof(ViewedProfile)});
  pfStandIns.push_back({kScroll, nullptr, nullptr, 64 * 4});
}
inline void Unconfigure() {
  pfExtraStates.clear();
  pfExtraObjects.clear();
  pfExtraButtons.clear();
  pfStandIns.clear();
  mrRowObjects = 0;
}

class MediumRig : public PopupFixture {
 public:
  void TestBody() override {}
  void SetUp() override {
    PopupFixture::SetUp();
    for (int32_t i = 0; i < mrRowObjects; ++i) {
      int32_t* row = tvHandler_StateById(RowObject(i));
      ASSERT_NE(row, nullptr);
      row[1] = RowText(i);
      row[2] = RowBackground(i);
      row[3] = RowButton(i);
    }
    tvPlace_SetHeight(kListFrame, 300.0f);
    Word(kListGroup, kBtnClickedValue) = -1;
    Startup_SetUserId(kUserId);
    savedApp_ = tvAppState;
  }
  void TearDown() override {
    host::Keyboard_Hide();
    Plat_CloseKeyboard();
    Plat_CloseTextEntry();
    Plat_UpdateTextEntry(60);
    tvAppState = savedApp_;
    tvTouch.ended = 0;
    tvAchievement_Reset();
    tvBackend_Reset();
    Startup_SetUserId("0");
    PopupFixture::TearDown();
  }
  // The "telephoneCodes" table from a main file's text.
  static bool LoadCodes(const std::string& mainFile) {
    const bool ok = tvDoc_LoadText(0, mainFile.c_str()) == 1;
    if (ok) LoadTelephoneCodes();
    tvDoc_Close(0);
    return ok;
  }

  void Open(bool email, int32_t mode, int32_t row = 1) {
    accountflow::SetMode(mode);
    Word(kMedium, accountflow::kEmailMediumWord) = email ? 1 : 0;
    Word(kMedium, kDialCodeRowWord) = row;
    RequestPopup(kMedium, 40);
  }
  // Taps the field: the native entry opens (past any reopen delay) with its keyboard up.
  void OpenEntry() {
    tvAppState.pointWidth = 320;
    tvAppState.pointHeight = 568;
    tvAppState.pixelHeight = 1136;
    Click(kField, 1);
    Plat_UpdateTextEntry(60);
    host::Keyboard_Show(216.0f);
  }
  static void SetText(const std::string& text) { tvStr_SafeCopy(accountflow::MediumText(), text.c_str()); }
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  // The pop-up the last frame requested; the request is withdrawn so the flow stays here.
  static int32_t TakeRequest() {
    const int32_t r = Word(kHost, kHostRequestedPanel);
    Word(kHost, kHostRequestedPanel) = -1;
    return r;
  }
  static void Answer(int32_t id, int32_t status, const std::string& reply) {
    testkit::AnswerCall(id, status, reply);
  }
  // Types text into the closed field, sends it and reports the calls sent ("" when none).
  std::string SendText(const std::string& text) {
    SetText(text);
    tvBackend_Reset();
    Click(kSend, 1);
    return Calls();
  }
  static PanZoomState* Pan() { return reinterpret_cast<PanZoomState*>(tvHandler_StateById(kScroll) + 3); }
  static bool Blocked(int32_t button) { return Word(button, kBtnBlocked) != 0; }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }

  AppState savedApp_{};

  using PopupFixture::Active;
  using PopupFixture::Click;
  using PopupFixture::RequestPopup;
  using PopupFixture::Step;
  using PopupFixture::Word;
};
}  // namespace mediumrig
