// The native text entry window: length limits by character, the emoji rule, sending,
// the keyboard's height and the 0.8 s reopen delay.
#include "platformfixture.h"

#include "HOST/keyboard.h"
#include "HOST/settings.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "engine/plat.h"
#include "engine/settings.h"

#include <string>

namespace platformtest {
namespace {

// Separate bits of one flags argument, combined with a bitwise or.
constexpr int kShowKeyboard = 16, kAllowEmoji = 8, kCloseOnDown = 32;
// Three emoji held together by two zero-width joiners: 18 bytes that count as one character.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 5 code points

class PlatformTextEntry : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Launch();
    // Two pixels to a point (1136 / 568), which the height checks below rely on.
    tvAppState.pointWidth = 320;
    tvAppState.pointHeight = 568;
    tvAppState.pixelHeight = 1136;
    host::Keyboard_SetInputLanguage("en-US");
  }
  void TearDown() override {
    host::Keyboard_Hide();
    PlatformTest::TearDown();
  }
  // Dereferences the open window, so a test may call this only while one exists.
  static host::TextField& Field() { return *TextEntry_Window()->newTextField; }
};

TEST_F(PlatformTextEntry, LengthCountsWholeCharacters) {
  // The limit is 5 with 4 characters already there. Input that does not fit is refused whole: "ef"
  // is not shortened to "e".
  Plat_OpenTextEntry("abcd", 5, 0, 0, 0, 16, kShowKeyboard | kAllowEmoji, "Say hi");
  ASSERT_NE(TextEntry_Window(), nullptr);
  struct Case {
    const char* what;
    std::string typed;
    bool accepted;
  } cases[] = {
      {"two more than fit", "ef", false},
      {"one that fits", "e", true},
      {"one past the limit", "f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Field().Type(c.typed), c.accepted);
  }
  EXPECT_EQ(Field().text, "abcde");
  EXPECT_TRUE(Field().DeleteBackward(1));  // deleting always works
  EXPECT_TRUE(Field().Type(kFamily));      // one character of five code points
  EXPECT_EQ(Field().text, "abcd" + kFamily);
  EXPECT_FALSE(Field().Type("x"));
  // An e with a combining accent, the family, and a flag made of two regional indicators: nine
  // code points, three characters.
  EXPECT_EQ(host::Text_CountGraphemes("e\xCC\x81" + kFamily + "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"), 3u);
}

// Without the emoji flag the keyboard's language decides, not the typed text. A plain "a" is
// refused on the emoji keyboard and also when the language is unknown.
TEST_F(PlatformTextEntry, TheEmojiKeyboardTypesNothingUnlessAllowed) {
  Plat_OpenTextEntry("", 20, 0, 0, 0, 16, kShowKeyboard, "");
  host::Keyboard_SetInputLanguage("emoji");
  EXPECT_FALSE(Field().Type("a"));
  host::Keyboard_SetInputLanguage("");
  EXPECT_FALSE(Field().Type("a"));
  host::Keyboard_SetInputLanguage("en-US");
  EXPECT_TRUE(Field().Type("a"));
}

// Reading during typing returns 0 with the current text. After Return, one read gives 1 with the
// final text, and the next finds nothing, so a message cannot be sent twice.
TEST_F(PlatformTextEntry, DoneSendsTheTextOnce) {
  Plat_OpenTextEntry("", 40, 0, 0, 0, 16, kShowKeyboard, "");
  Field().Type("gg [wp]");
  char buffer[64];
  EXPECT_EQ(Plat_ReadTextEntry(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "gg wp");  // what the fonts cannot draw is gone
  Field().PressReturn();
  EXPECT_EQ(Plat_ReadTextEntry(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "gg wp");
  EXPECT_EQ(Plat_ReadTextEntry(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(PlatformTextEntry, KeyboardHeightAndFontFollowTheScreen) {
  Plat_OpenTextEntry("", 40, 0, 0, 0, 16, kShowKeyboard, "");
  EXPECT_EQ(Field().fontPoints, 19);
  EXPECT_EQ(Plat_IsKeyboardVisible(), 1);
  // 216 points of keyboard in 1136 / 568 pixels a point, and the 56-pixel toolbar.
  EXPECT_EQ(Plat_GetKeyboardHeight(), 216.f * 2 + 56);
  Plat_CloseKeyboard();
  EXPECT_EQ(Plat_IsKeyboardHidden(), 1);
  EXPECT_EQ(Plat_GetKeyboardHeight(), 56.f);
  ASSERT_NE(TextEntry_Window(), nullptr);  // without close-on-down the toolbar stays
  // The toolbar's 56 pixels are 28 points here, so it rests on the lower edge with its top at 540.
  EXPECT_EQ(TextEntry_Window()->toolbar->Frame().y, 568.f - 28);
  Plat_CloseTextEntry();
  tvAppState.pointHeight = 480;
  // Lets the reopen delay run out. Otherwise the next call would open no window and Field() would
  // have nothing to return.
  for (int step = 0; step < 48; step++) Plat_UpdateTextEntry(1);
  Plat_OpenTextEntry("", 40, 0, 0, 0, 16, 0, "");
  EXPECT_EQ(Field().fontPoints, 12);
}

// The keyboard is hidden from the host's side here, not by the game, and the window must still
// close and start the delay.
TEST_F(PlatformTextEntry, CloseOnDownClosesWithTheKeyboard) {
  Plat_OpenTextEntry("", 40, 0, 0, 0, 16, kShowKeyboard | kCloseOnDown, "");
  host::Keyboard_Hide();
  EXPECT_EQ(TextEntry_Window(), nullptr);
  EXPECT_GT(TextEntry_ReopenDelay(), 0.f);
}

TEST_F(PlatformTextEntry, ReopeningWaitsFortyEightSteps) {
  Plat_OpenTextEntry("first", 40, 0, 0, 0, 16, 0, "One");
  // Opening over an open window closes it and keeps the new request until the delay ends. The 0.8
  // s are 48 steps of 1/60 s, so 47 are not enough.
  Plat_OpenTextEntry("second", 40, 0, 0, 0, 16, 0, "Two");
  EXPECT_EQ(TextEntry_Window(), nullptr);
  for (int step = 0; step < 47; step++) Plat_UpdateTextEntry(1);
  EXPECT_EQ(TextEntry_Window(), nullptr);
  Plat_UpdateTextEntry(1);
  ASSERT_NE(TextEntry_Window(), nullptr);
  EXPECT_EQ(Field().text, "second");
  EXPECT_EQ(TextEntry_Window()->hintTextField->text, "Two");
  // Closed and asked again within the delay: the window waits for its end.
  Plat_CloseTextEntry();
  Plat_UpdateTextEntry(10);
  Plat_OpenTextEntry("third", 40, 0, 0, 0, 16, 0, "Three");
  EXPECT_EQ(TextEntry_Window(), nullptr);
  // 10 + 38 makes 48: the delay runs from the close and is not restarted by the later request.
  Plat_UpdateTextEntry(38);
  ASSERT_NE(TextEntry_Window(), nullptr);
  EXPECT_EQ(Field().text, "third");
}

// The text has 254 one-byte letters and then two characters of two bytes. The first of those would
// take bytes 255 and 256 and is dropped whole, since half of it would be invalid UTF-8. The limit
// of 400 characters plays no part.
TEST_F(PlatformTextEntry, LongPendingTextsAreCutAtAWholeCharacter) {
  Plat_OpenTextEntry("", 40, 0, 0, 0, 16, 0, "");
  std::string longText(254, 'a');
  longText += "\xC3\xA9\xC3\xA9";
  // The window opened above is still up, so this request has to wait, and the cut applies to the
  // waiting text.
  Plat_OpenTextEntry(longText.c_str(), 400, 0, 0, 0, 16, 0, longText.c_str());
  Plat_UpdateTextEntry(48);
  ASSERT_NE(TextEntry_Window(), nullptr);
  EXPECT_EQ(Field().text, std::string(254, 'a'));
}

}  // namespace
}  // namespace platformtest
