// The HUD's panels and containers on the match rig: holds, a request cleared while a panel
// opens, the two bottom panels that take turns, the chat badge, the one-shot pulse and the
// containers' inner states.
#include "game/data/ids.h"
#include "game/data/schedule.h"
#include "game/match/hudpanels.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/tween.h"
#include "matchrig/matchrig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using matchrig::Rig;

int32_t g_unread = 0;
int32_t Unread() { return g_unread; }
int32_t g_consent = 0;
int32_t Consent() { return g_consent; }

// Buttons that the panels disable while closing; the rig gives them a block when the
// catalogue has none.
constexpr int32_t kButtons[] = {5536, 3126, 3136, 3145, 3157, 5623, 6146};

class MatchHudPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    for (int32_t b : kButtons) ASSERT_NE(tvButton_Words(b), nullptr) << "button " << b;
  }
  void TearDown() override {
    tvHud_SetClanChatUnreadQuery(nullptr);
    tvHud_SetClanChatConsentQuery(nullptr);
    tvServiceNotices.chatDisabled = 0;
  }
  void Hold(int32_t panel, int32_t delta) {
    const HudPanelWords w = HudPanel_Words(panel);
    rig_.SetWord(panel, w.hold, Rig::HoldCount(panel) + delta);
  }
  Rig rig_;
};

// A panel asked open while held stays closed, and opens in the update after the last of
// two holds ends.
TEST_F(MatchHudPanels, HeldPanelOpensTheUpdateAfterTheLastHoldEnds) {
  for (int32_t panel : {hud::kTopBar, hud::kSpinButtonPanel, hud::kHoleBanner, hud::kChatButtonPanel, hud::kPanel2278,
                        hud::kSharePanel, hud::kPlayerMarkers, hud::kBagContainer}) {
    SCOPED_TRACE(panel);
    Hold(panel, 2);
    Rig::SetOpenRequest(panel, 1);
    rig_.Frames(10);
    EXPECT_EQ(Rig::Tween(panel).state, kTweenClosed);
    Hold(panel, -1);
    rig_.Frame();
    EXPECT_EQ(Rig::Tween(panel).state, kTweenClosed);
    Hold(panel, -1);
    rig_.Frame();
    EXPECT_EQ(Rig::Tween(panel).state, kTweenOpening);
    EXPECT_GT(Rig::Tween(panel).position, 0.0f);
    Rig::SetOpenRequest(panel, 0);
    rig_.Frames(40);
    EXPECT_EQ(Rig::Tween(panel).state, kTweenClosed);
  }
}

// A request cleared while opening turns the tween from where it stands; the button that
// opens the panel is disabled from the first closing update until the panel is closed.
TEST_F(MatchHudPanels, RequestClearedWhileOpeningClosesFromWhereItIsAndDisablesTheButton) {
  const std::pair<int32_t, int32_t> cases[] = {{hud::kSpinButtonPanel, 5536}, {hud::kHoleBanner, 5536},
                                               {hud::kPanel2278, 3136},        {hud::kChatButtonPanel, 6146},
                                               {hud::kSharePanel, 5623},       {hud::kRecordPanel, 3157}};
  for (const auto& [panel, button] : cases) {
    SCOPED_TRACE(panel);
    const int32_t before = Rig::DisableWord(button);
    Rig::SetOpenRequest(panel, 1);
    rig_.Frames(8);
    const Rig::PanelTween opening = Rig::Tween(panel);
    ASSERT_EQ(opening.state, kTweenOpening);
    ASSERT_GT(opening.position, 0.0f);
    Rig::SetOpenRequest(panel, 0);
    rig_.Frame();
    const Rig::PanelTween turned = Rig::Tween(panel);
    EXPECT_EQ(turned.state, kTweenClosing);
    EXPECT_LE(turned.position, opening.position);
    EXPECT_GT(turned.position, opening.position - 0.1f);
    EXPECT_EQ(Rig::DisableWord(button), before + 1);
    int32_t frames = 0;
    while (Rig::Tween(panel).state != kTweenClosed && frames++ < 120) {
      EXPECT_EQ(Rig::DisableWord(button), before + 1);
      rig_.Frame();
    }
    EXPECT_EQ(Rig::Tween(panel).state, kTweenClosed);
    EXPECT_EQ(Rig::DisableWord(button), before);
  }
}

// 2277 and 2278 take turns: asked together, one waits until the other is fully closed.
TEST_F(MatchHudPanels, BottomPanelsNeverStandOpenTogether) {
  Rig::SetOpenRequest(hud::kPanel2277, 1);
  Rig::SetOpenRequest(hud::kPanel2278, 1);
  bool firstOpened = false, secondOpened = false;
  for (int32_t f = 0; f < 150; ++f) {
    if (f == 40) Rig::SetOpenRequest(hud::kPanel2277, 0);
    rig_.Frame();
    const int32_t a = Rig::Tween(hud::kPanel2277).state, b = Rig::Tween(hud::kPanel2278).state;
    ASSERT_FALSE(a != kTweenClosed && b != kTweenClosed) << "frame " << f;
    firstOpened = firstOpened || a == kTweenOpen;
    secondOpened = secondOpened || b == kTweenOpen;
  }
  EXPECT_TRUE(firstOpened);
  EXPECT_TRUE(secondOpened);
}

// The chat button's badge: the count up to 99, "99+" from 100, hidden at 0 and while the
// clan chat is disabled by a notice.
TEST_F(MatchHudPanels, ChatBadgeShowsTheUnreadCount) {
  struct Case {
    int32_t unread, disabled;
    bool shown;
    const char* text;  // null: not checked
  };
  const Case cases[] = {{99, 0, true, "99"}, {100, 0, true, "99+"}, {250, 0, true, "99+"},
                        {7, 0, true, "7"},   {0, 0, false, nullptr}, {12, 1, false, nullptr}};
  tvHud_SetClanChatUnreadQuery(Unread);
  Rig::SetOpenRequest(hud::kChatButtonPanel, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unread);
    g_unread = c.unread;
    tvServiceNotices.chatDisabled = c.disabled;
    rig_.Frames(2);
    EXPECT_EQ(Rig::Shown(hudpanel::kChatBadge), c.shown);
    if (c.text) EXPECT_EQ(Rig::Text(hudpanel::kChatBadgeText), c.text);
  }
}

// The chat button opens the clan chat for a player who gave the chat's consent and closes it
// again; without the consent it asks for the consent pop-up (its word 10 = 2) instead.
TEST_F(MatchHudPanels, ChatButtonOpensTheChatOnlyWithTheConsent) {
  tvHud_SetClanChatConsentQuery(Consent);
  Rig::SetOpenRequest(hud::kChatButtonPanel, 1);
  rig_.Frames(30);
  auto click = [&] {
    rig_.SetWord(hudpanel::kChatButton, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(hudpanel::kChatButton, kBtnClicked, 0);
    rig_.Frames(2);
  };
  g_consent = 0;
  click();
  EXPECT_EQ(Rig::OpenRequest(hud::kClanChatContainer), 0);
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), hudpanel::kClanChatPopup);
  EXPECT_EQ(Rig::Word(hudpanel::kClanChatPopup, hudpanel::kClanChatPopupWord), 2);
  rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  g_consent = 1;
  click();
  EXPECT_EQ(Rig::OpenRequest(hud::kClanChatContainer), 1);
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), 0);
  click();
  EXPECT_EQ(Rig::OpenRequest(hud::kClanChatContainer), 0);
}

// The pulse runs once per request: 0.75 s whatever its enter said, then it is closed and
// its request cleared.
TEST_F(MatchHudPanels, PulseRunsOnceAndClearsItsRequest) {
  for (int32_t round = 0; round < 2; ++round) {
    Rig::SetOpenRequest(hudpanel::kPulse, 1);
    rig_.Frames(30);  // half a second: beyond the enter's 0.5 s
    EXPECT_NE(Rig::Tween(hudpanel::kPulse).state, kTweenClosed);
    EXPECT_EQ(Rig::OpenRequest(hudpanel::kPulse), 1);
    EXPECT_GT(Rig::Scale(hudpanel::kPulseRoot), 0.5f);
    rig_.Frames(30);
    EXPECT_EQ(Rig::Tween(hudpanel::kPulse).state, kTweenClosed);
    EXPECT_EQ(Rig::OpenRequest(hudpanel::kPulse), 0);
    EXPECT_FALSE(Rig::Shown(hudpanel::kPulseRoot));
    rig_.Frames(30);
    EXPECT_EQ(Rig::Tween(hudpanel::kPulse).state, kTweenClosed);
  }
}

// A container enters its inner state on the first opening update and leaves it once fully
// closed; a request that comes back while it closes keeps the same visit.
TEST_F(MatchHudPanels, ContainerEntersItsInnerStateOncePerOpening) {
  const std::pair<int32_t, int32_t> cases[] = {{hud::kBallListContainer, 2259}, {hud::kBallDrawerContainer, 2263},
                                               {hud::kSpinContainer, 2268},      {hud::kBagContainer, 2270},
                                               {hudpanel::kRecordContainer, hudpanel::kRecordPrompt}};
  for (const auto& [box, inner] : cases) {
    SCOPED_TRACE(box);
    const int32_t entries = Rig::Entries(inner);
    EXPECT_EQ(Rig::Current(box), 0);
    Rig::SetOpenRequest(box, 1);
    rig_.Frame();
    EXPECT_EQ(Rig::Current(box), inner);
    EXPECT_EQ(Rig::Entries(inner), entries + 1);
    rig_.Frames(10);
    Rig::SetOpenRequest(box, 0);
    rig_.Frames(3);
    EXPECT_EQ(Rig::Tween(box).state, kTweenClosing);
    EXPECT_EQ(Rig::Current(box), inner);
    Rig::SetOpenRequest(box, 1);
    rig_.Frames(3);
    Rig::SetOpenRequest(box, 0);
    rig_.Frames(40);
    EXPECT_EQ(Rig::Tween(box).state, kTweenClosed);
    EXPECT_EQ(Rig::Current(box), 0);
    EXPECT_EQ(Rig::Entries(inner), entries + 1);
    Rig::SetOpenRequest(box, 1);
    rig_.Frames(2);
    EXPECT_EQ(Rig::Entries(inner), entries + 2);
    Rig::SetOpenRequest(box, 0);
    rig_.Frames(40);
  }
}

// The groups: the HUD's and the announcements' run all their children.
TEST_F(MatchHudPanels, GroupsRunEveryPanel) {
  for (int32_t id : {hudpanel::kHudGroup, hudpanel::kAnnounceGroup, hud::kTopBar, hud::kHoleBanner, hud::kAimActive,
                     hud::kPlayerMarkers, hudpanel::kPulse})
    EXPECT_TRUE(Rig::Active(id)) << id;
}

}  // namespace
