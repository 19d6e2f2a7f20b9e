// Quick chat on the match rig: the bar's chat button opens the picker, a choice goes into
// the sender's outgoing slot of the realtime match update (843's words 328/329) and closes
// the picker, and each player's latest message shows for 2 s in the bubble on that
// player's side. The rig runs no button runtime: a test clicks a button by its clicked
// word and chooses a cell by its list's chosen word (55), as the runtime leaves them.
#include "game/match/quickchat.h"

#include "engine/handler.h"
#include "game/data/chatitems.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/chatpickers.h"
#include "game/match/hudbars.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace quickchatid;
using matchrig::Rig;

int32_t SlotId(int32_t player) { return Rig::Chat(player).id; }
int32_t SlotTime(int32_t player) { return Rig::Chat(player).sendTime; }
void SetSlot(int32_t player, int32_t id, int32_t time) { Rig::SetChatSlot(player, id, time); }

class QuickChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadChatItems();
    ASSERT_TRUE(rig_.Start());
    NoChoice();
  }
  // Nothing chosen in either grid, as the button runtime leaves their lists.
  static void NoChoice() {
    Rig::SetWord(chatid::kPhraseList, kBtnClickedValue, -1);
    Rig::SetWord(chatid::kIconList, kBtnClickedValue, -1);
  }
  // One frame with the buttons clicked and the grids' choices.
  void Frame(std::vector<int32_t> clicked = {}, int32_t phrase = -1, int32_t icon = -1) {
    for (int32_t b : clicked) Rig::SetWord(b, kBtnClicked, 1);
    Rig::SetWord(chatid::kPhraseList, kBtnClickedValue, phrase);
    Rig::SetWord(chatid::kIconList, kBtnClickedValue, icon);
    rig_.Frame();
    for (int32_t b : clicked) Rig::SetWord(b, kBtnClicked, 0);
    NoChoice();
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  // The bar open, then its chat button opens the picker and its content.
  void OpenPicker() {
    Rig::SetWord(kBar, kHudOpen, 1);
    Frames(30);
    Frame({kChatButton});
    Frames(20);
    ASSERT_EQ(Rig::Current(kPicker), kContent);
  }
  static bool BubbleOpen(int32_t bubble) {
    const int32_t o = bubble == kRightBubble ? kBubbleStride : 0;
    return Rig::Shown(kBubbleRoot + o);
  }
  // Frames while the bubble shows, from now.
  int32_t FramesShown(int32_t bubble) {
    int32_t n = 0;
    for (; n < 400 && BubbleOpen(bubble); ++n) Frame();
    return n;
  }
  int32_t LogLines(const std::string& part) {
    const std::vector<std::string> lines = rig_.Log();
    return static_cast<int32_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  Rig rig_;
};

TEST_F(QuickChatTest, ThePickerHoldsTheChatPanelsClosedWhileItRuns) {
  const int32_t before[] = {Rig::Word(2276, kHudHold), Rig::Word(2277, kHudHold), Rig::Word(2278, kHudHold)};
  OpenPicker();
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Rig::Word(kHeldPanels[i], kHudHold), before[i] + 1) << kHeldPanels[i];
  // The bar stands risen and its button has grown into the picker: as wide as the canvas
  // less the holder's margins, at most its height, and 720 high.
  EXPECT_EQ(tvObj_Field<float>(tvGui_Object(kBarSlide), objfield::kXformPosition + 4), 0.0f);
  const float q = std::min(matchrig::kCanvasWidth - 2 * tvPlace_Height(kBarHolder), matchrig::kCanvasHeight);
  EXPECT_EQ(tvPlace_Width(kChatButton), q);
  EXPECT_EQ(tvPlace_Height(kChatButton), 720.0f);
  EXPECT_EQ(tvPlace_Width(chatid::kPhraseView), q);
  EXPECT_TRUE(Rig::Shown(kCloseButton));
  Frame({kCloseButton});
  Frames(30);
  EXPECT_EQ(Rig::Current(kPicker), 0);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Rig::Word(kHeldPanels[i], kHudHold), before[i]) << kHeldPanels[i];
}

// A phrase chosen: the turn player's slot takes its id and the send time 20, the picker
// closes, and the left bubble shows the phrase for 2 s; the slot empties after 20 steps.
TEST_F(QuickChatTest, APhraseChoiceFillsTheSlotAndShowsTheBubbleForTwoSeconds) {
  OpenPicker();
  EXPECT_EQ(SlotId(0), 0);
  Frame({}, 4);
  EXPECT_EQ(Rig::Word(kPicker, kHudOpen), 0);
  EXPECT_EQ(SlotId(0), 5);
  EXPECT_EQ(SlotId(1), 0);
  Frame();
  EXPECT_TRUE(BubbleOpen(kLeftBubble));
  EXPECT_FALSE(BubbleOpen(kRightBubble));
  EXPECT_EQ(Rig::Text(kBubbleText), tvGameText(5));  // phrase 4: game text 5
  EXPECT_TRUE(Rig::Shown(kTextBubble));
  EXPECT_FALSE(Rig::Shown(kIconBubble));
  EXPECT_EQ(SlotTime(0), 18);  // counted down by a step each frame
  Frames(17);
  EXPECT_EQ(SlotTime(0), 1);
  Frame();
  EXPECT_EQ(SlotId(0), 0);
  // 2 s of display and the closing, about 2.25 s in all.
  const int32_t shown = 20 + FramesShown(kLeftBubble);
  EXPECT_GE(shown, 120);
  EXPECT_LE(shown, 140);
}

TEST_F(QuickChatTest, ACloseClickWithAChoiceInTheSameStepSendsNothing) {
  OpenPicker();
  Frame({kCloseButton}, 2, 3);
  EXPECT_EQ(SlotId(0), 0);
  EXPECT_EQ(SlotId(1), 0);
  EXPECT_EQ(Rig::Word(kPicker, kHudOpen), 0);
  Frames(10);
  EXPECT_FALSE(BubbleOpen(kLeftBubble));
}

// The same phrase again arrives with a fresh send time and shows again, from closed.
TEST_F(QuickChatTest, TheSamePhraseTwiceShowsTwice) {
  OpenPicker();
  Frame({}, 1);
  Frames(40);
  ASSERT_TRUE(BubbleOpen(kLeftBubble));
  FramesShown(kLeftBubble);
  OpenPicker();
  Frame({}, 1);
  Frames(2);
  EXPECT_TRUE(BubbleOpen(kLeftBubble));
  EXPECT_EQ(Rig::Text(kBubbleText), tvGameText(2));
}

// An icon: ids after the phrases; the bubble shows the icon instead of the text. The
// second player's turn sends from the second slot into the right bubble.
TEST_F(QuickChatTest, AnIconChoiceShowsTheIconBubbleOnTheSendersSide) {
  tvMatch.currentPlayer = 1;
  OpenPicker();
  Frame({}, -1, 6);
  EXPECT_EQ(SlotId(1), ChatItems_PhraseCount() + 7);
  EXPECT_EQ(SlotId(0), 0);
  Frame();
  EXPECT_TRUE(BubbleOpen(kRightBubble));
  EXPECT_FALSE(BubbleOpen(kLeftBubble));
  EXPECT_TRUE(Rig::Shown(kIconBubble + kBubbleStride));
  EXPECT_FALSE(Rig::Shown(kTextBubble + kBubbleStride));
}

// The opponent's slot of an online match: a message number outside the chat lookup
// leaves the bubble closed with one log line however often it comes; send times read
// within 0..20; the sync keeps the slot (no count-down here).
TEST_F(QuickChatTest, TheOpponentsSlotIsCheckedAndKept) {
  tvMatch.realtimeMatch = 1;
  tvMatch.localSeat = 0;
  rig_.ClearLog();
  struct Case {
    int32_t id, time;
    bool opens;
  } cases[] = {{43, 20, false}, {-3, 20, false}, {1000000, 19, false}, {43, 20, false}, {7, 5000, true}, {42, -7, true}};
  for (const Case& c : cases) {
    SetSlot(1, c.id, c.time);
    Frames(3);
    EXPECT_EQ(BubbleOpen(kRightBubble), c.opens) << c.id;
    EXPECT_EQ(SlotId(1), c.id) << "the sync's slot is left alone";
    EXPECT_EQ(SlotTime(1), c.time);
    EXPECT_GE(Rig::Word(kRightBubble, kBubbleSentWord), 0);
    EXPECT_LE(Rig::Word(kRightBubble, kBubbleSentWord), kChatSendSteps);
    FramesShown(kRightBubble);
  }
  EXPECT_EQ(LogLines("is none of ours"), 1);
  EXPECT_FALSE(BubbleOpen(kLeftBubble));
}

// A finger down closes the picker unless it is on the picker (the phrase window) or on the
// chat button (their touch words, 37, as the button runtime keeps them).
TEST_F(QuickChatTest, ATouchOutsideThePickerClosesItAndOneInsideDoesNot) {
  constexpr int32_t kTouchWord = 37;
  for (int32_t on : {chatid::kPhraseView, kChatButton, 0}) {
    OpenPicker();
    if (on) Rig::SetWord(on, kTouchWord, 1);
    rig_.Fingers({{200, 200}});
    Frame();
    rig_.Fingers({});
    if (on) Rig::SetWord(on, kTouchWord, 0);
    EXPECT_EQ(Rig::Word(kPicker, kHudOpen), on ? 1 : 0) << on;
    EXPECT_EQ(SlotId(0), 0);
    Frame({kCloseButton});
    Frames(30);
  }
}

}  // namespace
