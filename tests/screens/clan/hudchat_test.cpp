// The match HUD's clan chat (2275 in its container 2274): the status line's table, and in
// the rig the eligibility ask (its clan id escaped), the field offered only after the
// reply, an empty line closing the keyboard, the lift above the keyboard, a short tap
// outside closing the chat, the holds given back on the way out, and a forgotten ask that
// holds nothing.
#include "screens/clan/hudchat.h"

#include "chatfixture.h"
#include "game/data/ids.h"
#include "game/match/hudpanels.h"
#include "net/backend/backend.h"
#include "testkit/callanswer.h"

#include <cmath>

namespace {
using namespace hudchat;

TEST(HudChatStatus, TheClientStateAndTheEligibilityPickTheText) {
  constexpr int32_t kKept = 777;  // what the line showed before
  const struct Case {
    const char* name;
    int32_t client, entries;
    bool history, pending, eligible;
    int32_t text;
    bool again;
  } cases[] = {
      {"idle, asked", 0, 5, true, true, false, kConnecting, true},
      {"idle, eligible", 0, 5, true, false, true, kConnecting, false},
      {"idle, refused", 0, 5, true, false, false, kNotEligible, false},
      {"connecting", 1, 0, false, true, false, kConnecting, false},
      {"subscribing", 2, 0, false, false, true, kSubscribing, false},
      {"subscribed, history not taken", 3, 4, false, false, true, kSubscribing, true},
      {"subscribed, nothing taken yet", 3, 0, false, true, true, kSubscribing, true},
      {"subscribed, no channel", 3, 0, true, true, true, kNoChannel, false},
      {"subscribed, asked", 3, 4, true, true, false, kConnecting, true},
      {"subscribed, refused", 3, 4, true, false, false, kNotEligible, false},
      {"subscribed, eligible", 3, 4, true, false, true, kKept, false},
      {"a state not known", 9, 4, true, false, true, kKept, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool again = !c.again;
    EXPECT_EQ(StatusFor(c.client, c.entries, c.history, c.pending, c.eligible, kKept, &again), c.text);
    EXPECT_EQ(again, c.again);
  }
}

class HudChat : public chatfix::ChatRig {
 protected:
  void Open() {
    rig_.ClearCalls();
    rig_.SetWord(hud::kClanChatContainer, hud::kOpenWord, 1);
    ASSERT_TRUE(RunTo(kHudChat));
    rig_.Frames(2);
  }
  int32_t W(int32_t word) { return rig_.Word(kHudChat, word); }
};

TEST_F(HudChat, TheFieldWaitsForTheEligibilityReply) {
  Open();
  const auto calls = rig_.CallsOf("Clan/IsUserEligibleForChat");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"ClanId\":\"clan-\\\"00042\"");
  EXPECT_EQ(W(kStatusShown), kConnecting);
  EXPECT_EQ(W(kEntryState), kWaiting);
  EXPECT_EQ(TextEntry_Window(), nullptr);
  rig_.Frames(10);
  EXPECT_EQ(W(kEntryState), kWaiting) << "no field before the reply";
  const ClanReplyState* r = ClanReplies();
  ASSERT_NE(r, nullptr);
  ASSERT_GT(r->callId, 0);
  testkit::AnswerCall(r->callId, 200, "{\"Result\":\"TRUE\"}");
  rig_.Frames(2);
  EXPECT_EQ(tvClanScreens.chatEligible, 1);
  EXPECT_EQ(W(kEntryState), kOpen);
  ASSERT_NE(Field(), nullptr);

  // An empty line closes the keyboard and sends nothing.
  ShowKeyboard(300.0f);
  rig_.Frame();
  ASSERT_EQ(Plat_IsKeyboardVisible(), 1);
  EXPECT_EQ(W(kKeyboardShown), 1);
  Field()->PressReturn();
  rig_.Frame();
  EXPECT_EQ(Plat_IsKeyboardVisible(), 0);
  EXPECT_EQ(W(kEntryState), kOpen);
}

TEST_F(HudChat, ARefusedUserNeverGetsTheField) {
  Open();
  testkit::AnswerCall(ClanReplies()->callId, 200, "{\"Result\":\"false\"}");
  rig_.Frames(5);
  EXPECT_EQ(tvClanScreens.chatEligible, 0);
  EXPECT_EQ(W(kEntryState), kWaiting);
  EXPECT_EQ(W(kStatusShown), kNotEligible);
  EXPECT_EQ(TextEntry_Window(), nullptr);
}

// The container lifts its panel above the keyboard; a keyboard that reads as no number
// lifts it by the panel alone.
TEST_F(HudChat, ThePanelRisesAboveTheKeyboard) {
  Open();
  testkit::AnswerCall(ClanReplies()->callId, 200, "{\"Result\":\"true\"}");
  rig_.Frames(2);
  const float bottom = HudPanel_Screen(0.0f, 0.0f).bottom;
  ShowKeyboard(300.0f);
  rig_.Frames(90);
  EXPECT_EQ(rig_.Word(hud::kClanChatContainer, hudpanel::kChatLiftTarget), static_cast<int32_t>(std::round(-bottom - 1050.0f)));
  EXPECT_EQ(rig_.Float(hud::kClanChatContainer, hudpanel::kChatLift), std::round(-bottom - 1050.0f));
  // A keyboard whose height reads as no number (the window's own height gone bad).
  ASSERT_NE(TextEntry_Window(), nullptr);
  TextEntry_Window()->currentHeight = std::nanf("");
  ASSERT_FALSE(std::isfinite(Plat_GetKeyboardHeight()));
  rig_.Frames(90);
  EXPECT_EQ(rig_.Word(hud::kClanChatContainer, hudpanel::kChatLiftTarget), static_cast<int32_t>(std::round(-bottom - 750.0f)));
  EXPECT_EQ(rig_.Float(hud::kClanChatContainer, hudpanel::kChatLift), std::round(-bottom - 750.0f));
  EXPECT_TRUE(std::isfinite(rig_.Float(kHudChat, kKeyboardHeight)));
}

// An eligibility ask that waits for the busy reply slot and is then forgotten holds nothing:
// the status line does not stay on "connecting" for an answer that will never come.
TEST_F(HudChat, AForgottenEligibilityAskHoldsNothing) {
  ASSERT_TRUE(SetCallData("%s", ""));
  const int32_t busy = SendServiceCall("Clan", "GetProfile", 1, 1);
  ASSERT_GT(busy, 0);
  ASSERT_TRUE(StartClanAction(busy, kClanProfile));
  Open();
  EXPECT_TRUE(rig_.CallsOf("Clan/IsUserEligibleForChat").empty()) << "the ask waits for the slot";
  EXPECT_TRUE(ChatEligibilityWaiting());
  EXPECT_EQ(W(kStatusShown), kConnecting);
  ForgetWaitingClanAsks();
  testkit::AnswerCall(busy, 200, "{}");
  rig_.Frames(3);
  EXPECT_FALSE(ChatEligibilityWaiting());
  EXPECT_TRUE(rig_.CallsOf("Clan/IsUserEligibleForChat").empty());
  EXPECT_EQ(W(kStatusShown), kNotEligible);
}

TEST_F(HudChat, AShortTapOutsideClosesTheChatAndTheHoldsGoBack) {
  const int32_t held = rig_.Word(hud::kChatButtonPanel, hud::kHoldWord);
  const int32_t chatTime = rig_.Word(1679, 16);
  Open();
  EXPECT_EQ(rig_.Word(hud::kChatButtonPanel, hud::kHoldWord), held + 1);
  rig_.Driver().Down(20.0f, 300.0f);
  rig_.Frames(30);
  rig_.Driver().Up();
  rig_.Frames(2);
  EXPECT_EQ(rig_.Word(hud::kClanChatContainer, hud::kOpenWord), 1) << "a press stays";
  rig_.AdvanceSeconds(7);
  rig_.Driver().Down(20.0f, 300.0f);
  rig_.Frames(5);
  rig_.Driver().Up();
  rig_.Frames(2);
  EXPECT_EQ(rig_.Word(hud::kClanChatContainer, hud::kOpenWord), 0);
  rig_.Frames(60);
  EXPECT_FALSE(rig_.Active(kHudChat));
  EXPECT_EQ(rig_.Word(hud::kChatButtonPanel, hud::kHoldWord), held);
  EXPECT_EQ(rig_.Word(1679, 16) - chatTime, 7);
  EXPECT_EQ(TextEntry_Window(), nullptr);
}
}  // namespace
