// The clan chat screen: where the keyboard puts the panel and the list, the short tap that
// closes the keyboard, the typed text cut at a whole character, and in the menu rig the
// field's life around a pop-up and a line the chat could not take.
#include "screens/clan/chatscreen.h"

#include "chatfixture.h"
#include "game/data/textcaret.h"
#include "gui/place.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "screens/clan/chatentry.h"
#include "screens/clan/clanscreens.h"

#include <limits>

namespace {
namespace cs = clanscreens;
using namespace chatscreen;
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ClanChatLayout, TheKeyboardRaisesThePanelAndWhatItCannotShortensTheList) {
  const struct Case {
    float keyboard, target, list;
  } cases[] = {
      {0.0f, 0.0f, 1320.0f},     // no keyboard: the panel rests, the list takes the room
      {300.0f, -210.0f, 1230.0f},
      {640.0f, -550.0f, 1230.0f},
      {700.0f, -550.0f, 1170.0f},  // 60 past the panel's reach come off the list
      {-5.0f, 0.0f, 1320.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1320.0f},
      {kInf, 0.0f, 1320.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyboard);
    const Layout l = LayoutFor(c.keyboard);
    EXPECT_EQ(l.target, c.target);
    EXPECT_EQ(l.listHeight, c.list);
  }
  // A keyboard above the screen reads as the screen.
  EXPECT_EQ(SaneKeyboardHeight(5000.0f, 1334.0f), 1334.0f);
  EXPECT_EQ(SaneKeyboardHeight(-kInf, 1334.0f), 0.0f);
  EXPECT_EQ(SaneKeyboardHeight(400.0f, 0.0f), 400.0f);
}

// A touch shorter than 0.2 s is a tap; a drag is not; no touch keeps the time at 0.
TEST(ClanChatTap, AShortTouchIsATapALongOneIsNot) {
  const struct Case {
    int32_t heldFrames;
    bool tap;
  } cases[] = {{1, true}, {9, true}, {10, true}, {12, false}, {30, false}};  // and the frame that ends it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldFrames);
    int32_t active = 0;
    float t = 0.0f;
    bool tapped = false;
    for (int32_t f = 0; f < c.heldFrames; ++f) tapped |= chatentry::StepTap(&active, &t, f == 0, true, 1.0f / 60.0f);
    EXPECT_FALSE(tapped);
    EXPECT_EQ(chatentry::StepTap(&active, &t, false, false, 1.0f / 60.0f), c.tap);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(t, 0.0f);
  }
  int32_t active = 0;
  float t = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(chatentry::StepTap(&active, &t, false, false, 0.1f));
  EXPECT_EQ(t, 0.0f);
}

TEST(ClanChatText, TypedTextIsCutAtAWholeCharacter) {
  char text[8] = {};
  std::memcpy(text, "abcde\xC3\xA9z", 8);  // no end within the buffer; the letter straddles it
  chatentry::CutWhole(text, sizeof text);
  EXPECT_STREQ(text, "abcde\xC3\xA9");
  std::memcpy(text, "abcdef\xE2\x82", 8);
  chatentry::CutWhole(text, sizeof text);
  EXPECT_STREQ(text, "abcdef");
  std::memcpy(text, "ab\xF0\x9F\x8F\0xyz", 8);  // a copy that stopped inside a letter
  chatentry::CutWhole(text, sizeof text);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(tvStr_CountChars("a\xC3\xA9\xE2\x82\xAC!"), 4);
}

// ---- In the menu rig ----

class ClanChatScreen : public chatfix::ChatRig {
 protected:
  void Open() {
    rig_.SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanChatScreen);
    ASSERT_TRUE(RunTo(cs::kClanChatScreen));
    rig_.Frames(2);  // the field opens on the first update
    ASSERT_EQ(rig_.Word(cs::kClanChatScreen, kEntryState), kOpen);
    ASSERT_NE(Field(), nullptr);
  }
  float PanelY() { return rig_.Float(cs::kClanChatScreen, kPanelY); }
};

TEST_F(ClanChatScreen, AKeyboardOf700RaisesThePanelBy550) {
  Open();
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kShownChatState), 0);
  ShowKeyboard(700.0f);
  rig_.Frames(60);
  EXPECT_EQ(PanelY(), -550.0f);
  float x = 0, y = 0;
  rig_.Position(kPanel, &x, &y);
  EXPECT_EQ(y, -550.0f);
  EXPECT_EQ(tvPlace_Height(kList), kListHeight - 60.0f) << "what the panel cannot rise comes off the list";
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kKeyboardShown), 1);
  host::Keyboard_Hide();
  rig_.Frames(60);
  EXPECT_EQ(PanelY(), 0.0f);
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kKeyboardShown), 0);
}

TEST_F(ClanChatScreen, AShortTapClosesTheKeyboardADragDoesNot) {
  Open();
  ShowKeyboard(400.0f);
  rig_.Frame();
  ASSERT_EQ(Plat_IsKeyboardVisible(), 1);
  rig_.Driver().Down(20.0f, 600.0f);
  rig_.Frames(30);  // half a second
  rig_.Driver().Up();
  rig_.Frames(2);
  EXPECT_EQ(Plat_IsKeyboardVisible(), 1) << "a drag keeps the keyboard";
  rig_.Driver().Down(20.0f, 600.0f);
  rig_.Frames(8);  // 0.15 s
  rig_.Driver().Up();
  rig_.Frames(2);
  EXPECT_EQ(Plat_IsKeyboardVisible(), 0) << "a tap closes it";
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kEntryState), kOpen) << "the field stays";
}

TEST_F(ClanChatScreen, APopupClosesTheFieldAndItReopensWithTheText) {
  Open();
  ASSERT_TRUE(Field()->Type("par \xC3\xA9 three"));
  rig_.Frames(2);
  EXPECT_EQ(TextAt(cs::kClanChatScreen, kTyped), "par \xC3\xA9 three");
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kTypedChars), 11);
  // A pop-up opens on the layer (the rig's layer keeps no levels of its own).
  rig_.SetWord(kPopupContainerStateId, kHostReadyLevel, 1);
  rig_.Frame();
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kEntryState), kHeld);
  EXPECT_EQ(TextEntry_Window(), nullptr);
  rig_.Frames(5);
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kEntryState), kHeld) << "held while the pop-up stays";
  rig_.SetWord(kPopupContainerStateId, kHostReadyLevel, 0);
  for (int32_t i = 0; i < 90 && rig_.Word(cs::kClanChatScreen, kEntryState) != kOpen; ++i) rig_.Frame();
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kEntryState), kOpen);
  Plat_UpdateTextEntry(60);  // the window's reopening delay
  ASSERT_NE(Field(), nullptr);
  EXPECT_EQ(Field()->text, "par \xC3\xA9 three");
}

// The chat is still connecting: the line is neither sent nor queued; it stays in the
// screen's text and in the field, to be sent again. A blank line closes the keyboard.
TEST_F(ClanChatScreen, ALineTheChatCouldNotTakeStaysInTheField) {
  Open();
  ASSERT_NE(GetChatClientState(), 3);
  ShowKeyboard(300.0f);
  ASSERT_TRUE(Field()->Type("hello clan"));
  Field()->PressReturn();
  rig_.Frame();
  EXPECT_EQ(TextAt(cs::kClanChatScreen, kTyped), "hello clan");
  EXPECT_EQ(Field()->text, "hello clan");
  EXPECT_EQ(QueuedClanMessageCount(), 0);
  EXPECT_EQ(Plat_IsKeyboardVisible(), 1);
  ASSERT_TRUE(Field()->DeleteBackward(Field()->text.size()));
  ASSERT_TRUE(Field()->Type("  "));
  Field()->PressReturn();
  rig_.Frame();
  EXPECT_EQ(TextAt(cs::kClanChatScreen, kTyped), "");
  EXPECT_EQ(Plat_IsKeyboardVisible(), 0);
}

// Leaving adds the visit to the clan screen's chat time and puts the panel back.
TEST_F(ClanChatScreen, LeavingCountsTheVisit) {
  const int32_t before = rig_.Word(cs::kClanScreen, 16);
  Open();
  rig_.AdvanceSeconds(42);
  rig_.SetWord(kScreenHostId, kHostRequestedPanel, 1118);
  rig_.Frames(30);
  EXPECT_FALSE(rig_.Active(cs::kClanChatScreen));
  EXPECT_EQ(rig_.Word(cs::kClanScreen, 16) - before, 42);
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kVisitStart), 42);
  EXPECT_EQ(rig_.Word(cs::kClanChatScreen, kEntryState), kClosed);
  EXPECT_EQ(TextEntry_Window(), nullptr);
}
}  // namespace
