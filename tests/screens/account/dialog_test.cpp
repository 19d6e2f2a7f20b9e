#include "../popupfixture.h"

#include "HOST/recorder.h"
#include "engine/frame.h"
#include "engine/plat.h"
#include "game/data/popup.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "screens/account/accountflow.h"

#include <cstring>
#include <string>

namespace {
using namespace popupfixture;
namespace af = accountflow;

// Two kinds of id share these constants: states, which are requested and checked with Active, and
// gui objects, which are clicked or read for text and visibility.
constexpr int32_t kDialog = 1938, kDialogPanel = 1937, kBackground = 34635;
constexpr int32_t kFacebookButton = 34648, kPhoneButton = 34659, kEmailButton = 34670, kLoadButton = 34683;
constexpr int32_t kFacebookTick = 34656, kPhoneTick = 34667, kEmailTick = 34678;
constexpr int32_t kFacebookLink = 1940, kMediumEntry = 1942, kNewGame = 1952;
constexpr int32_t kLeave = 1965, kNotice = 1967, kSame = 1950, kRestart = 1969, kTour = 1971;
constexpr int32_t kLeaveFirst = 35073, kLeaveSecond = 35080, kNoticeButton = 35097;
constexpr int32_t kTitle = 35093, kBody = 35094, kExtra = 35095;
// The two colours differ so that a notice body shows which prototype it was coloured from, and
// neither is 0, which the notice table uses for "not set".
constexpr uint32_t kLightColour = 0xFF102030u, kWarningColour = 0xFFC00000u;

// Appends to the fixture's list instead of replacing it, so the list must be emptied at the end of
// the suite.
void AddObjects(std::initializer_list<int32_t> ids, uint8_t type) {
  for (int32_t id : ids) pfExtraObjects.push_back({id, type, 0});
}

// Game text n reads "t<n>"; 2891 frames a tour name.
std::vector<std::string> gTexts;
// Points into the strings of gTexts, so gTexts must not be resized or changed while
// tvLocalizedTexts uses this table.
std::vector<const char*> gTextPointers;

class AccountDialogTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    // Each pair is a state and its parent. A pop-up hangs under its own panel, and the panel under
    // kInputLock.
    pfExtraStates = {{kDialogPanel, kInputLock}, {kDialog, kDialogPanel}, {1939, kInputLock}, {kFacebookLink, 1939},
                     {1941, kInputLock},         {kMediumEntry, 1941},    {1949, kInputLock}, {kSame, 1949},
                     {1951, kInputLock},         {kNewGame, 1951},        {1964, kInputLock}, {kLeave, 1964},
                     {1966, kInputLock},         {kNotice, 1966},         {1968, kInputLock}, {kRestart, 1968},
                     {1970, kInputLock},         {kTour, 1970}};
    // 1937's backdrop and the dialog.
    AddObjects({34626, 34627, 34629, 34630, 34631, 34632, kBackground, kFacebookButton, kPhoneButton, kEmailButton,
                34680, 34682, kLoadButton, 34690, 34697},
               1);
    AddObjects({34633, 34733}, kObjMaterial);
    AddObjects({34644, 34646, 34689}, kObjTransform);
    AddObjects({34642, kFacebookTick, kPhoneTick, kEmailTick}, kObjImage);
    AddObjects({34643, 34645, 34655, 34666, 34677, 34681, 34688, 34695}, kObjText);
    AddObjects({34731}, 1);  // the medium entry's panel root
    // The notices and message pop-ups.
    AddObjects({34953, 34970, 34977, 35062, 35066, kLeaveFirst, kLeaveSecond, 35086, 35090, kNoticeButton, 35103,
                35116, 35123, 35129, 35142},
               1);
    AddObjects({34954, 35088, 35104, 35130}, kObjMaterial);
    AddObjects({35063, 35064}, kObjTransform);
    AddObjects({34962, 34964, 34966, 34968, 34975, 34982, 35071, 35078, 35085, kTitle, kBody, kExtra, 35102, 35112,
                35114, 35121, 35128, 35138, 35140, 35147},
               kObjText);
    // Every id here is also in one of the type 1 object lists above; a new button needs both
    // entries.
    pfExtraButtons = {34626,        kBackground, kFacebookButton, kPhoneButton, kEmailButton, kLoadButton, 34690,
                      34697,        34731,       34953,           34970,        34977,        35062,       35066,
                      kLeaveFirst,  kLeaveSecond, 35086,          35090,        kNoticeButton, 35103,      35116,
                      35123,        35129,        35142};
    // The pop-ups of the flow that this test only requests.
    pfStandIns = {{kFacebookLink, tvState_RunCurrentChildren, nullptr, 16 * 4},
                    {kMediumEntry, tvState_RunCurrentChildren, nullptr, 96 * 4},
                    {kNewGame, tvState_RunCurrentChildren, nullptr, 16 * 4}};
    gTexts.assign(3000, {});
    for (size_t i = 0; i < gTexts.size(); ++i) gTexts[i] = "t" + std::to_string(i);
    // Replaced before the pointers are collected, since assigning to a string may move its
    // characters.
    gTexts[2891] = "closed: %s";
    gTextPointers.clear();
    for (const std::string& t : gTexts) gTextPointers.push_back(t.c_str());
    tvLocalizedTexts = {gTextPointers.data(), static_cast<int32_t>(gTextPointers.size())};
  }
  static void TearDownTestSuite() {
    tvLocalizedTexts = {};
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  void SetUp() override {
    PopupFixture::SetUp();
    // A button id without a handler state fails here with its number; a fatal failure in SetUp
    // also keeps the test body from running.
    for (int32_t b : pfExtraButtons) ASSERT_NE(tvHandler_StateById(b), nullptr) << b;
    // Objects 235 and 227 are the prototypes from which the notice bodies take their light and
    // warning colours.
    tvObj_SetField(tvGui_Object(235), objfield::kTextColour, kLightColour);
    tvObj_SetField(tvGui_Object(227), objfield::kTextColour, kWarningColour);
    tvAnalyticsEnabled = 1.0f;
    host::ClearRecordedCalls();
  }
  void TearDown() override {
    SetAccount("", 0, 0);
    tvTouch.ended = 0.0f;
    // The restart test leaves this at 1, and the next test would start with a restart already
    // requested.
    tvFrame.reloadRequest = 0.0f;
    Plat_SetStoredString("StoredDevId", nullptr);
    // The names must be freed while their rows still exist; after the clear nothing refers to
    // them.
    for (TourRow& r : tvTours.tours.rows) tvStr_Free(&r.name);
    tvTours.tours.rows.clear();
    tvPendingPopup = {};
    host::ClearRecordedCalls();
    tvBackend_Reset();
    PopupFixture::TearDown();
  }
  // The e-mail flag comes before the phone flag. strncpy fills the rest of the copied range with
  // zeros, so a short or empty id leaves nothing of a longer one from the case before.
  static void SetAccount(const char* facebookId, int32_t email, int32_t phone) {
    strncpy(tvUser.facebookId, facebookId, sizeof tvUser.facebookId - 1);
    tvUser.emailVerified = email;
    tvUser.phoneVerified = phone;
  }
  // Both flags false means the phone, which is also what the dialog's phone button writes.
  static void SetMedium(bool email, bool facebook, const char* text) {
    Word(kMediumEntry, accountflow::kEmailMediumWord) = email ? 1 : 0;
    Word(kMediumEntry, accountflow::kFacebookMediumWord) = facebook ? 1 : 0;
    const std::span<char> buffer = af::MediumText();
    strncpy(buffer.data(), text, buffer.size() - 1);
  }
  // The mode is set first because the dialog picks its texts and layout when it enters. A failed
  // assertion here leaves only this helper, and the calling test goes on.
  void OpenDialog(int32_t mode) {
    af::SetMode(mode);
    RequestPopup(kDialog, 40);
    ASSERT_TRUE(Active(kDialog));
  }
  // An object with a null text reads as empty, so the tests do not tell the two apart.
  static std::string TextOf(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  // Id 0 gives the empty string, so a 0 in a case table expects a cleared text, while 1759 expects
  // "t1759".
  static std::string T(int32_t id) { return id ? "t" + std::to_string(id) : ""; }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }
  // Both words must be set; a button with only one of them counts as not blocked.
  static bool Blocked(int32_t button) { return Word(button, kBtnDisabled) != 0 && Word(button, kBtnBlocked) != 0; }
};

// Modes 0 and 1 tick and block the media that protect the account; mode 2 offers all
// three; the short layout of mode 1 moves the rows and hides two elements.
TEST_F(AccountDialogTest, ModeTableSetsTextsTicksAndBlocks) {
  const struct {
    int32_t mode;
    const char* facebook;
    int32_t email, phone;
    const char* devId;
    // The status is 1749 with no protecting medium and 1750 with one, but 1792 throughout mode 2.
    // In mode 2 the load text is 1882 only for a protected account without a stored device id:
    // e-mail 1 with "abcd" stored gives 1790, and so does no medium at all.
    int32_t title, status, load;
    bool fbOn, emailOn, phoneOn;  // ticked and blocked
    float rowY;
  } cases[] = {
      {0, "", 0, 0, nullptr, 1759, 1749, 1754, false, false, false, 0.0f},
      {0, "", 1, 0, nullptr, 1759, 1750, 1754, false, true, false, 0.0f},
      {1, "12345", 0, 1, nullptr, 1759, 1750, 1754, true, false, true, 100.0f},
      {2, "", 1, 0, nullptr, 1793, 1792, 1882, false, false, false, 0.0f},
      {2, "", 1, 0, "abcd", 1793, 1792, 1790, false, false, false, 0.0f},
      {2, "", 0, 0, nullptr, 1793, 1792, 1790, false, false, false, 0.0f},
      {0, "123", 0, 0, nullptr, 1759, 1749, 1754, false, false, false, 0.0f},  // too short to count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " fb '" << c.facebook << "' email " << c.email);
    SetAccount(c.facebook, c.email, c.phone);
    Plat_SetStoredString("StoredDevId", c.devId);
    // A button blocked by the last opening is opened again in mode 2.
    af::SetBlocked(kPhoneButton, c.mode == 2);
    OpenDialog(c.mode);
    EXPECT_EQ(TextOf(34645), T(c.title));
    EXPECT_EQ(TextOf(34643), T(c.status));
    EXPECT_EQ(TextOf(34688), T(c.load));
    EXPECT_EQ(Visible(kFacebookTick), c.fbOn);
    EXPECT_EQ(Visible(kEmailTick), c.emailOn);
    EXPECT_EQ(Visible(kPhoneTick), c.phoneOn);
    EXPECT_EQ(Blocked(kFacebookButton), c.fbOn);
    EXPECT_EQ(Blocked(kEmailButton), c.emailOn);
    EXPECT_EQ(Blocked(kPhoneButton), c.phoneOn);
    EXPECT_EQ(Visible(34642), c.mode != 2);
    // The status text is 90 wider in mode 2, where image 34642 beside it is hidden.
    EXPECT_EQ(tvPlace_Width(34643), c.mode == 2 ? 980.0f : 890.0f);
    // The offset of 4 bytes selects the second float of the position, the y value.
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(34646), objfield::kXformPosition + 4), c.rowY);
    EXPECT_EQ(Visible(34680), c.mode != 1);
    // Closes the dialog so that the next case runs its entry code again instead of finding it
    // open.
    RequestPopup(0, 40);
    EXPECT_FALSE(Active(kDialog));
  }
}

// Each medium button writes the flow's words and requests its pop-up; the close buttons
// ask whether to leave.
TEST_F(AccountDialogTest, ButtonsChooseTheMedium) {
  const struct {
    // A value of -1 marks the close buttons, for which the medium words are not checked.
    int32_t button, popup, email, facebook;
  } cases[] = {
      {kFacebookButton, kFacebookLink, 0, 1}, {kEmailButton, kMediumEntry, 1, 0}, {kPhoneButton, kMediumEntry, 0, 0},
      {34690, kLeave, -1, -1},                {34697, kLeave, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Starts from the opposite of what is expected, so a button that writes nothing fails. The
    // Facebook button expects e-mail 0 and Facebook 1 and therefore starts from 1 and 0.
    SetMedium(c.email != 1, c.facebook != 1, "old@mail.com");
    Word(kMediumEntry, accountflow::kRecoveryFailedWord) = 1;
    OpenDialog(0);
    Click(c.button, 1);
    EXPECT_EQ(Word(kHost, kHostRequestedPanel), c.popup);
    if (c.email >= 0) {
      EXPECT_EQ(Word(kMediumEntry, accountflow::kEmailMediumWord), c.email);
      EXPECT_EQ(Word(kMediumEntry, accountflow::kFacebookMediumWord), c.facebook);
      EXPECT_EQ(Word(kMediumEntry, accountflow::kRecoveryFailedWord), 0);
    }
    if (c.popup == kMediumEntry) EXPECT_STREQ(af::MediumText().data(), "");
    // Comparing the two conditions checks both directions: the Facebook button must make this call
    // and no other button may.
    EXPECT_EQ(Calls().find("ProfileDialog") != std::string::npos, c.button == kFacebookButton) << Calls();
    Step(40);
    if (c.popup == kLeave) EXPECT_TRUE(Active(kDialog) && Active(kLeave));  // on top of the dialog
    RequestPopup(0, 40);
    // Drops the calls of this case; the Facebook case runs first, and its ProfileDialog call must
    // not be found in the later ones.
    tvBackend_Reset();
  }
}

// In mode 0 the load button reopens the dialog in mode 2 through the relay; otherwise an
// unprotected account gets notice 5 instead of the new game.
TEST_F(AccountDialogTest, LoadButtonByModeAndProtection) {
  const struct {
    int32_t mode, email, popup;
  } cases[] = {{0, 0, kDialog}, {0, 1, kDialog}, {1, 1, kNewGame}, {1, 0, kNotice}, {2, 1, kNewGame}, {2, 0, kNotice}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.email);
    SetAccount("", c.email, 0);
    OpenDialog(c.mode);
    Click(kLoadButton, 1);
    // Read after a single frame, while the host still names the relay; the relay holds the dialog
    // as its target.
    EXPECT_EQ(Word(kHost, kHostRequestedPanel), c.mode == 0 ? kRelay : c.popup);
    if (c.mode == 0) EXPECT_EQ(Word(kRelay, kRelayTargetWord), kDialog);
    // Mode 0 takes two hops, to the relay and then to the dialog, so this runs longer than the
    // usual 40 frames.
    Step(60);
    EXPECT_TRUE(Active(c.popup));
    // The dialog was already open before the click, so its being active proves nothing in mode 0.
    // The new mode, the mode 2 title and the inactive relay show that it was entered again.
    if (c.mode == 0) {
      EXPECT_EQ(af::Mode(), 2);
      EXPECT_EQ(TextOf(34645), T(1793));  // entered again with the new mode
      EXPECT_FALSE(Active(kRelay));
    }
    if (c.popup == kNotice) EXPECT_EQ(TextOf(kBody), T(1878));
    RequestPopup(0, 40);
  }
}

// A tap closes (asks to leave) only when it began and ended outside the dialog, and only
// while the backdrop panel is opening or open.
TEST_F(AccountDialogTest, TapOutsideOnlyWhenItBeganOutside) {
  const struct {
    bool beganOnDialog, endedInside, closing, leaves;
  } cases[] = {
      {false, false, false, true},
      {true, false, false, false},
      {false, true, false, false},
      {false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.beganOnDialog << c.endedInside << c.closing);
    OpenDialog(0);
    if (c.beganOnDialog) {
      // One frame is enough for the dialog to remember where the tap began. The word is cleared
      // again before the tap ends, so only that memory can stop the leave notice.
      Word(kBackground, kBtnTreeBegan) = 1;
      Step(1);
      Word(kBackground, kBtnTreeBegan) = 0;
    }
    if (c.closing) {
      af::Close(1);
      Step(2);
      // The case needs a dialog that is closing but not yet gone; without this check it could pass
      // merely because nothing was open.
      ASSERT_TRUE(Active(kDialog));
    }
    Word(kBackground, kBtnTreeHits) = c.endedInside ? 1 : 0;
    tvTouch.ended = 1.0f;
    // The touch end lasts exactly one frame, so the dialog sees one tap.
    Step(1);
    tvTouch.ended = 0.0f;
    Word(kBackground, kBtnTreeHits) = 0;
    Step(40);
    EXPECT_EQ(Active(kLeave), c.leaves);
    // The remembered start must be cleared once the tap ends, or it would suppress the next tap
    // outside.
    EXPECT_EQ(Word(kDialog, accountflow::kDialogTapBeganWord), 0);
    RequestPopup(0, 40);
  }
}

// Kinds 1-6 fill title, body and extra line by kind and medium, the body coloured from its
// prototype; any other kind shows only the button.
TEST_F(AccountDialogTest, NoticeKindTable) {
  const struct {
    int32_t kind;
    bool email, facebook;
    // For kind 1 the title follows the medium: 1827 for e-mail, 1865 for Facebook and 1828 for the
    // phone.
    int32_t title;
    bool bodyIsMedium;
    int32_t body, extra;  // extra -1: unchanged
    uint32_t colour;      // 0: not set
  } cases[] = {
      {1, true, false, 1827, true, 0, -1, kLightColour},    {1, false, true, 1865, true, 0, -1, kLightColour},
      {1, false, false, 1828, true, 0, -1, kLightColour},   {2, true, false, 1866, true, 0, 1873, kWarningColour},
      {3, false, false, 1867, true, 0, 0, kWarningColour},  {4, true, false, 0, false, 1782, 0, kLightColour},
      {5, false, false, 0, false, 1878, 0, kLightColour},   {6, true, false, 0, false, 1890, 0, kLightColour},
      {6, false, false, 0, false, 1889, 0, kLightColour},   {0, true, false, 0, false, 0, 0, 0},
      {7, true, false, 0, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " email " << c.email << " fb " << c.facebook);
    SetMedium(c.email, c.facebook, "player@mail.com");
    // The marker text separates "left alone" from "cleared": kind 1 must keep "before" in the
    // extra line, while kinds 0 and 7 must leave it empty.
    tvObj_SetText(kExtra, "before", 0);
    tvObj_SetText(kTitle, "before", 0);
    // Reset for every case, or the colour of the previous kind would hide that kinds 0 and 7 set
    // none.
    tvObj_SetField<uint32_t>(tvGui_Object(kBody), objfield::kTextColour, 0);
    af::RequestNotice(c.kind);
    Step(40);
    ASSERT_TRUE(Active(kNotice));
    EXPECT_TRUE(Visible(35086));
    EXPECT_EQ(TextOf(kTitle), T(c.title));
    EXPECT_EQ(TextOf(kBody), c.bodyIsMedium ? "player@mail.com" : T(c.body));
    EXPECT_EQ(TextOf(kExtra), c.extra < 0 ? "before" : T(c.extra));
    EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(kBody), objfield::kTextColour), c.colour);
    EXPECT_EQ(TextOf(35102), T(30));
    Click(kNoticeButton, 40);
    EXPECT_FALSE(Active(kNotice));
    EXPECT_FALSE(Visible(35086));
  }
}

// Acknowledging "no account" found through Facebook logs out and closes two levels (here
// the dialog under the notice too); through e-mail it returns to the dialog.
TEST_F(AccountDialogTest, NoAccountThroughFacebookClosesTwoLevels) {
  for (const bool facebook : {false, true}) {
    SCOPED_TRACE(facebook);
    // The dialog is opened first to make the levels countable: closing one level leaves it,
    // closing two takes it along.
    OpenDialog(2);
    SetMedium(!facebook, facebook, "Player Name");
    af::RequestNotice(af::kNoticeNoAccount);
    Step(40);
    ASSERT_TRUE(Active(kNotice));
    ASSERT_TRUE(Active(kDialog));
    Click(kNoticeButton, 40);
    EXPECT_FALSE(Active(kNotice));
    EXPECT_EQ(Active(kDialog), !facebook);
    EXPECT_EQ(Recorded().find("SocialNetwork.logout()") != std::string::npos, facebook) << Recorded();
    RequestPopup(0, 40);
    host::ClearRecordedCalls();
  }
}

// The leave notice's text by mode and protection; its first button returns to the dialog,
// its second closes the whole layer.
TEST_F(AccountDialogTest, LeaveNoticeReturnsOrClosesTheLayer) {
  const struct {
    int32_t mode, email, text, button;
    bool dialogStays;
  } cases[] = {{2, 1, 1834, kLeaveSecond, false}, {0, 0, 1836, kLeaveFirst, true}, {1, 1, 1861, kLeaveSecond, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SetAccount("", c.email, 0);
    OpenDialog(c.mode);
    Click(34690, 40);
    ASSERT_TRUE(Active(kLeave));
    EXPECT_EQ(TextOf(35071), T(c.text));
    Word(c.button, kBtnClicked) = 1;
    Step(1);
    // Requesting 0 asks for no pop-up at all, which is why the dialog goes together with the
    // notice.
    if (c.button == kLeaveSecond) EXPECT_EQ(Word(kHost, kHostRequestedPanel), 0);
    Step(40);
    EXPECT_FALSE(Active(kLeave));
    EXPECT_EQ(Active(kDialog), c.dialogStays);
    EXPECT_FALSE(Visible(35062));
    RequestPopup(0, 40);
  }
}

// The same-account notice names the medium; its first button closes two levels, its
// second one.
TEST_F(AccountDialogTest, SameAccountNoticeClosesOneOrTwoLevels) {
  const struct {
    bool email, facebook;
    // Here kind is the text id expected in 34964: 1810 for e-mail, 1809 for the phone and 1888 for
    // Facebook. Button 34970 is the first and 34977 the second.
    int32_t kind, button;
    bool dialogStays;
  } cases[] = {{true, false, 1810, 34977, true}, {false, false, 1809, 34970, false}, {false, true, 1888, 34977, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    OpenDialog(0);
    tvState_AttachToParent(1949, kDialog);  // as the flow's pop-ups do with their notices
    SetMedium(c.email, c.facebook, "+441234567");
    RequestPopup(kSame, 40);
    ASSERT_TRUE(Active(kSame));
    EXPECT_EQ(TextOf(34964), T(c.kind));
    EXPECT_EQ(TextOf(34966), "+441234567");
    Click(c.button, 40);
    EXPECT_FALSE(Active(kSame));
    EXPECT_EQ(Active(kDialog), c.dialogStays);
    RequestPopup(0, 40);
    // Goes back to the parent listed in pfExtraStates, and only after request 0 has closed
    // everything under the dialog.
    tvState_AttachToParent(1949, kInputLock);
  }
}

// The restart prompt's second button asks the frame step for a restart; its first closes.
TEST_F(AccountDialogTest, RestartPromptRestartsOnlyOnItsSecondButton) {
  RequestPopup(kRestart, 40);
  ASSERT_TRUE(Active(kRestart));
  EXPECT_EQ(TextOf(35112), T(2218));
  Click(35116, 40);
  EXPECT_FALSE(Active(kRestart));
  EXPECT_EQ(tvFrame.reloadRequest, 0.0f);
  RequestPopup(kRestart, 40);
  // One frame is enough, as the button sets the request directly; TearDown clears it.
  Click(35123, 1);
  EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
}

// The opener puts the tour in word 10; the tour's name is data and never a format, and a
// tour that is not in the table leaves an empty name.
TEST_F(AccountDialogTest, TourMessageFormatsTheNameAsData) {
  tvTours.tours.rows.resize(3);
  // Used as a format, this name would make the formatter read arguments that were never passed,
  // and %n would write through one. The expected body repeats it character for character.
  tvStr_Assign(&tvTours.tours.rows[2].name, "Open %s%n %d");
  const struct {
    int32_t tour;
    const char* body;
  } cases[] = {{2, "closed: Open %s%n %d"}, {9, "closed: "}, {-1, "closed: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tour);
    OpenTourMessagePopup(c.tour);
    Step(40);
    ASSERT_TRUE(Active(kTour));
    EXPECT_EQ(TextOf(35140), c.body);
    EXPECT_EQ(TextOf(35138), T(2217));
    Click(35142, 40);
    EXPECT_FALSE(Active(kTour));
    EXPECT_FALSE(Visible(35129));
  }
}
}  // namespace
