#include "mediumrig.h"

#include "IPH/IOSClasses/EditWindowViewController.h"
#include "datawriter/datawriter.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/style.h"
#include "net/backend/shots.h"
#include "screens/account/dialcodes.h"

#include <string>

namespace {
using namespace mediumrig;
namespace af = accountflow;

// Table rows: 1 GB +44, 2 without a prefix, 3 without a country (not listed), then 4..8.
std::string PhoneTable() {
  std::vector<datawriter::Row> rows = {
      datawriter::MakeRow(1, {{"CountryCode", datawriter::Text("GB")}, {"Phone", datawriter::Text("+44")}}),
      datawriter::MakeRow(2, {{"CountryCode", datawriter::Text("XX")}}),
      datawriter::MakeRow(3, {{"Phone", datawriter::Text("+99")}})};
  for (int64_t id = 4; id <= 8; ++id)
    rows.push_back(datawriter::MakeRow(id, {{"CountryCode", datawriter::Text("C" + std::to_string(id))},
                                            {"Phone", datawriter::Text("+" + std::to_string(id))}}));
  return datawriter::Write({{"telephoneCodes", rows}});
}

class RecoveryMediumTest : public MediumRig {
 protected:
  static void SetUpTestSuite() { Configure(5); }
  static void TearDownTestSuite() { Unconfigure(); }
  void SetUp() override {
    MediumRig::SetUp();
    ASSERT_TRUE(LoadCodes(PhoneTable()));
  }
  static constexpr int32_t kRowObjects = 5;
};

// What the send button does with the typed medium: refused with the medium's notice and
// no call, or sent as the call's "Medium".
TEST_F(RecoveryMediumTest, SendValidatesTheMediumBeforeAnyCall) {
  struct Case {
    bool email;
    int32_t row;
    const char* typed;
    const char* sent;  // null: refused
  } cases[] = {
      {true, 1, "a@b.", nullptr},              // 4 characters
      {true, 1, "a@b.c", "a@b.c"},             // 5 with both
      {true, 1, "someone@example", nullptr},   // no "."
      {true, 1, "x\"y@b.c", "x\\\"y@b.c"},     // a quote goes through the escaper
      {false, 1, "123456", nullptr},
      {false, 2, "1234567", "1234567"},
      {false, 2, "1234567890123456", nullptr},
      // The prefix: a leading 0 gives way to it, a leading "+" keeps the number, no
      // prefix in the row sends it as typed.
      {false, 1, "07700900123", "+447700900123"},
      {false, 1, "7700900123", "+447700900123"},
      {false, 1, "+3312345678", "+3312345678"},
      {false, 2, "07700900123", "07700900123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Open(c.email, 2, c.row);
    ASSERT_TRUE(Active(kMedium));
    const std::string calls = SendText(c.typed);
    if (!c.sent) {
      EXPECT_EQ(calls, "");
      EXPECT_EQ(TakeRequest(), kNotice);
      EXPECT_EQ(Word(kNotice, af::kNoticeKindWord), c.email ? af::kNoticeBadEmail : af::kNoticeBadPhone);
      EXPECT_FALSE(Blocked(kSend));
    } else {
      const std::string medium = std::string("\"RecoveryMediumType\":") + (c.email ? "1" : "2") + ",\"Medium\":\"" +
                                 c.sent + "\"";
      EXPECT_NE(calls.find("User/RecoverUsingMedium"), std::string::npos) << calls;
      EXPECT_NE(calls.find(medium), std::string::npos) << calls;
      EXPECT_TRUE(Blocked(kSend));
      // A failed call only gives the button back.
      Answer(PlayerIdCall()->callId, 404, "");
      Step(1);
      EXPECT_FALSE(Blocked(kSend));
      EXPECT_EQ(TakeRequest(), -1);
    }
    RequestPopup(0, 40);
  }
  // Modes 0 and 1 offer the medium to this account instead.
  Open(true, 0);
  EXPECT_NE(SendText("a@b.co").find("User/SaveRecoveryMedium"), std::string::npos);
}

// Where an answer leads: the pop-up requested, the notice kind, the found id and the
// instruction's failed flag.
TEST_F(RecoveryMediumTest, RepliesLeadToTheirPopups) {
  struct Case {
    const char* what;
    bool email;
    int32_t mode, status;
    std::string playerId, error;
    int32_t popup, notice, failed;
    const char* found;
  } cases[] = {
      {"mode 2, no account", true, 2, 200, "ab", "", kNotice, af::kNoticeNoAccount, 1, ""},
      {"mode 2, a broken id", true, 2, 200, "a\x01" "bcd", "", kNotice, af::kNoticeNoAccount, 1, ""},
      {"mode 2, own medium", true, 2, 200, "user-OWN-1", "", kSameAccount, 0, 0, ""},
      {"mode 2, another account", false, 2, 200, "Other-9", "", kCode, 0, 0, "Other-9"},
      {"mode 0, own account", true, 0, 200, "USER-own-1", "", kCode, 0, 0, ""},
      {"daily limit", false, 2, 500, "", "Error: DAILY limit has been reached", kNotice, af::kNoticeDailyLimit, 0, ""},
      {"mode 2, refused", true, 2, 500, "", "nope", kNotice, af::kNoticeNoAccount, 1, ""},
      {"mode 1, e-mail refused", true, 1, 500, "", "nope", kNotice, af::kNoticeBadEmail, 0, ""},
      {"mode 0, phone refused", false, 0, 500, "", "nope", kNotice, af::kNoticeBadPhone, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Word(kMedium, af::kRecoveryFailedWord) = 0;
    af::SetFoundPlayerId("");
    Word(kNotice, af::kNoticeKindWord) = 0;
    Open(c.email, c.mode, 2);
    SendText(c.email ? "a@b.co" : "1234567");
    const int32_t call = PlayerIdCall()->callId;
    ASSERT_GT(call, 0);
    tvStr_SafeCopy(tvBackend.server.Error.message, c.error.c_str());
    Answer(call, c.status, c.status == 200 ? "{\"PlayerId\":\"" + datawriter::Escape(c.playerId) + "\"}" : "");
    Step(1);
    EXPECT_EQ(TakeRequest(), c.popup);
    EXPECT_EQ(Word(kNotice, af::kNoticeKindWord), c.notice);
    EXPECT_EQ(Word(kMedium, af::kRecoveryFailedWord), c.failed);
    EXPECT_STREQ(af::FoundPlayerId(), c.found);
    EXPECT_EQ(Text(kSendText), tvGameText(c.email ? 1813 : 1812));
    RequestPopup(0, 40);
  }
}

// Another account owning the medium in mode 0: its profile is fetched, then its card,
// which never shows a player viewed elsewhere before.
TEST_F(RecoveryMediumTest, AnotherOwnerIsShownAfterItsProfile) {
  tvStr_Assign(&ViewedProfileState()->name, "Viewed elsewhere");
  Open(true, 0);
  SendText("a@b.co");
  Answer(PlayerIdCall()->callId, 200, R"({"PlayerId":"Other-\"7"})");
  Step(1);
  EXPECT_EQ(TakeRequest(), -1);
  EXPECT_NE(Calls().find(R"("Id":"Other-\"7")"), std::string::npos) << Calls();
  const int32_t profile = ViewedProfileState()->callId;
  ASSERT_GT(profile, 0);
  EXPECT_STREQ(tvStr_Text(&ViewedProfileState()->name), "");
  Step(3);
  EXPECT_EQ(TakeRequest(), -1);
  Answer(profile, 200, R"({"UserProfile":{"Name":"O"}})");
  Step(1);
  EXPECT_EQ(TakeRequest(), kOtherCard);
}

// The phone field: a letter cuts the text there, and the entry gets the cut text back.
TEST_F(RecoveryMediumTest, TypingALetterCutsThePhoneNumber) {
  Open(false, 0);
  OpenEntry();
  ASSERT_NE(TextEntry_Window(), nullptr);
  ASSERT_EQ(Word(kMedium, 75), 1);
  TextEntry_Window()->newTextField->Type("0770x12");
  Step(1);
  EXPECT_STREQ(af::MediumText().data(), "0770");
  EXPECT_EQ(TextEntry_Window()->newTextField->text, "0770");
  EXPECT_EQ(Text(kFieldText), "0770");
  TextEntry_Window()->newTextField->Type("9 12");
  Step(1);
  EXPECT_STREQ(af::MediumText().data(), "07709 12");
}

// The country list opens and closes over 0.2 s, a row tap picks its code, and the rows
// recycle over the scrolled positions with their colours by parity.
TEST_F(RecoveryMediumTest, CountryListOpensPicksAndRecycles) {
  Open(false, 0, 1);
  EXPECT_EQ(Text(kCountryText), "+44 (GB)");
  EXPECT_FALSE(Visible(kListRoot));
  Click(kCountryButton, 6);
  EXPECT_EQ(Word(kMedium, 83), 1);  // still opening at 0.1 s
  Step(7);
  EXPECT_EQ(Word(kMedium, 83), 2);
  EXPECT_TRUE(Visible(kListRoot));
  EXPECT_FLOAT_EQ(tvGui_Object(kArrow) ? tvObj_Field<float>(tvGui_Object(kArrow), objfield::kXformRotation + 8) : 0, 90.0f);
  // Seven listed rows over five row objects: positions 0..4 at the top.
  const char* const texts[] = {"+44 (GB)", "  (XX)", "+4 (C4)", "+5 (C5)", "+6 (C6)"};
  for (int32_t i = 0; i < kRowObjects; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(RowText(i)), texts[i]);
    EXPECT_EQ(tvObj_GetImageColour(RowBackground(i), 0), i % 2 ? 0xFF18445Au : 0xFF0F2D3Bu);
    EXPECT_FLOAT_EQ(tvPlace_Y(RowBackground(i)), 106.0f * static_cast<float>(i) + 53.0f);
  }
  EXPECT_EQ(Word(RowButton(1), kBtnRadioValue), 2);
  // Scrolled down by three rows: positions 3..7 over objects 3, 4, 0, 1, 2; 7 is past the list.
  Pan()->applied[1] = -3.0f * 106.0f - 10.0f;
  Step(1);
  EXPECT_EQ(Text(RowText(0)), "+7 (C7)");  // position 5
  EXPECT_EQ(tvObj_GetImageColour(RowBackground(0), 0), 0xFF18445Au);
  EXPECT_EQ(Text(RowText(1)), "+8 (C8)");  // position 6
  EXPECT_FALSE(Visible(RowObject(2)));          // position 7: past the list
  EXPECT_EQ(Text(RowText(3)), "+5 (C5)");  // position 3 kept
  // A row tap selects its code and closes the list.
  Word(kListGroup, kBtnClickedValue) = 6;
  Step(1);
  Word(kListGroup, kBtnClickedValue) = -1;
  EXPECT_EQ(Word(kMedium, 82), 6);
  EXPECT_EQ(Text(kCountryText), "+6 (C6)");
  EXPECT_EQ(Word(kMedium, 83), 3);
  Step(13);
  EXPECT_EQ(Word(kMedium, 83), 0);
  EXPECT_FALSE(Visible(kListRoot));
  // The number goes out with the picked prefix.
  EXPECT_NE(SendText("0123456").find("\"Medium\":\"+6123456\""), std::string::npos) << Calls();
}

// Leaving: either close button, or a tap that began and ended outside the panel; a tap
// ending inside it or one that began on it does not leave.
TEST_F(RecoveryMediumTest, CloseButtonsAndTapsOutsideLeave) {
  struct Case {
    const char* what;
    int32_t button, beganOn, endedInside, popup;
  } cases[] = {
      {"close", kClose, 0, 0, kLeaveNotice},
      {"other close", 34781, 0, 0, kLeaveNotice},
      {"tap outside", 0, 0, 0, kLeaveNotice},
      {"tap ending inside", 0, 0, 1, -1},
      {"tap beginning inside", 0, 1, 0, -1},
  };
  Open(true, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.beganOn) {
      Word(kBackground, kBtnTreeBegan) = 1;
      Step(1);
      Word(kBackground, kBtnTreeBegan) = 0;
    }
    if (c.button) Word(c.button, kBtnClicked) = 1;
    Word(kBackground, kBtnTreeHits) = c.endedInside;
    tvTouch.ended = c.button ? 0.0f : 1.0f;
    Step(1);
    tvTouch.ended = 0.0f;
    Word(kBackground, kBtnTreeHits) = 0;
    EXPECT_EQ(TakeRequest(), c.popup);
  }
}

// The waiting dots: one more every 16 calls, back to none after three, and a restart.
TEST_F(RecoveryMediumTest, WaitingDotsCount) {
  Open(true, 0);
  const std::string label = tvGameText(323);
  RestartWaitingDots();
  std::string seen;
  for (int32_t call = 0; call < 16 * 5; ++call) {
    AnimateWaitingDots(kSendText);
    if (call % 16 == 0) seen += Text(kSendText).substr(label.size()) + "|";
  }
  EXPECT_EQ(seen, "|.|..|...||");
  RestartWaitingDots();
  AnimateWaitingDots(kSendText);
  EXPECT_EQ(Text(kSendText), label);
}
}  // namespace
