// The front end's corner buttons (1714), top bar (1715) and gem counter (1731) in the
// menu-screen rig.
#include "screenrig/screenrig.h"

#include "engine/settings.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "gui/state.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using screenrig::Rig;

constexpr int32_t kBarInput = 27781, kBarRoot = 27782, kCoinGlow = 27800, kGemGlow = 27815, kCounterGlow = 33080;
constexpr int32_t kCoinText = 27789, kGemText = 27804;
constexpr int32_t kShop = 1534, kShopTrigger = 15, kShopSection = 16;

int64_t Word64(int32_t state, int32_t word) {
  const int64_t lo = static_cast<uint32_t>(Rig::Word(state, word));
  return lo | (static_cast<int64_t>(Rig::Word(state, word + 1)) << 32);
}
float TextScale(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kTextScale); }

class TopBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    rig.Frames(30);  // the bar, shown by the menu root, slides in
  }
  void TearDown() override {
    tvUser.coins = tvUser.gems = 0;
    tvRewardCounters_Reset();
    tvGlobalValue_Clear();
  }
  // The counters at the wallet and their pulses over.
  void Settle() {
    for (int32_t f = 0; f < 600 && (CurrencyBar_DisplayedCoins() != tvUser.coins ||
                                     CurrencyBar_DisplayedGems() != tvUser.gems || Word64(kGemCounterId, 32) != tvUser.gems);
         ++f)
      rig.Frame();
    rig.Frames(30);  // longer than a pulse and a slide
  }
  void ClearRequests() {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
  }
  // The pop-up the layer switched to: its own child, or one inside its input lock 1734
  // (in its panel there, as the settings menu is).
  static bool Opened(int32_t popup) {
    return Rig::Current(kPopupContainerStateId) == popup || Rig::Current(1734) == popup || Rig::Active(popup);
  }
  static void ClosePopups() {
    tvState_SwitchNow(1734, 0);
    tvState_SwitchNow(kPopupContainerStateId, 0);
  }
  // One frame with the button clicked, as the button runtime leaves it for the logic.
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }
  Rig rig;
};

// Each counter moves once per engine tick toward the wallet less what still flies in: up
// and down by 5 % of the gap, down at once while that currency is pending; only a rise
// of the target pulses, once.
TEST_F(TopBar, CountersRollTowardTheWalletAndPulseOnARise) {
  struct Case {
    const char* name;
    int32_t state, displayed, glow;
    bool gems;
    int64_t from, to;
    int32_t pending, steps;
    int64_t afterFirst;  // the displayed value after the first frame
    int32_t pulses;
  };
  const Case cases[] = {
      {"bought gems roll up", kCurrencyBarId, kBarDisplayedGemsWord, kGemGlow, true, 100, 1100, 0, 1, 150, 1},
      {"spent coins roll down", kCurrencyBarId, kBarDisplayedCoinsWord, kCoinGlow, false, 1000, 400, 0, 1, 970, 0},
      {"three ticks in one frame", kCurrencyBarId, kBarDisplayedCoinsWord, kCoinGlow, false, 1000, 400, 0, 3, 915, 0},
      {"spent coins jump while coins fly", kCurrencyBarId, kBarDisplayedCoinsWord, kCoinGlow, false, 1000, 400, 50, 1,
       350, 0},
      {"the gem counter rolls up", kGemCounterId, 32, kCounterGlow, true, 100, 1100, 0, 1, 150, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvRewardCounters_Reset();
    tvUser.coins = tvUser.gems = c.from;
    Settle();
    ASSERT_EQ(Word64(c.state, c.displayed), c.from);
    (c.gems ? tvUser.gems : tvUser.coins) = c.to;
    (c.gems ? tvRewardCounters.pendingGems : tvRewardCounters.pendingCoins[0]) = c.pending;
    rig.Frame(c.steps);
    EXPECT_EQ(Word64(c.state, c.displayed), c.afterFirst);
    int32_t pulses = Rig::Alpha(c.glow) > 0.5f ? 1 : 0;
    float alpha = Rig::Alpha(c.glow);
    int64_t last = Word64(c.state, c.displayed);
    bool monotone = true;
    for (int32_t f = 0; f < 400 && Word64(c.state, c.displayed) != c.to - c.pending; ++f) {
      rig.Frame();
      const int64_t now = Word64(c.state, c.displayed);
      monotone = monotone && (c.to > c.from ? now >= last : now <= last);
      last = now;
      if (Rig::Alpha(c.glow) > alpha + 0.01f) ++pulses;
      alpha = Rig::Alpha(c.glow);
    }
    EXPECT_EQ(Word64(c.state, c.displayed), c.to - c.pending);
    EXPECT_TRUE(monotone);
    EXPECT_EQ(pulses, c.pulses);
  }
  // Both counters of the bar show their values at one shared text size.
  EXPECT_EQ(Rig::Text(kCoinText), FormatNumberWithSeparators(CurrencyBar_DisplayedCoins()));
  EXPECT_EQ(Rig::Text(kGemText), FormatNumberWithSeparators(CurrencyBar_DisplayedGems()));
  EXPECT_GT(TextScale(kCoinText), 0.0f);
  EXPECT_EQ(TextScale(kCoinText), TextScale(kGemText));
}

// Over the sample GUI the coin text ends on the wallet itself, grouped, whatever its size:
// from a fresh bar (0 shown) up to the local backend peer's 12-digit fixture wallet, which
// rolls for about nine seconds of ticks, and back down to a few thousand.
TEST_F(TopBar, CoinTextSettlesOnTheWallet) {
  for (int64_t wallet : {int64_t{123456789012}, int64_t{1200}, int64_t{0}}) {
    SCOPED_TRACE(wallet);
    tvUser.coins = wallet;
    int32_t frames = 0;
    for (; frames < 900 && CurrencyBar_DisplayedCoins() != wallet; ++frames) rig.Frame();
    EXPECT_LT(frames, 900);
    rig.Frame();
    EXPECT_EQ(Rig::Text(kCoinText), FormatNumberWithSeparators(wallet));
  }
  EXPECT_EQ(Rig::Text(kCoinText), "0");
}

// On a screen-size change the bar spans the width below the top inset.
TEST_F(TopBar, LaysItselfOutByTheScreen) {
  const float savedWidth = tvSettings.canvasWidth, savedHeight = tvSettings.canvasHeight;
  Rig::SetWord(kSafeAreaId, kSafeInsetLeft, 40);
  for (float W : {1000.0f, 1400.0f}) {
    SCOPED_TRACE(W);
    tvSettings.canvasWidth = W;
    tvSettings.canvasHeight = 2000;
    rig.Frame();
    float x = 0, y = 0;
    Rig::Position(kBarRoot, &x, &y);
    EXPECT_FLOAT_EQ(x, W / 2);
    EXPECT_FLOAT_EQ(y, 40);
    EXPECT_FLOAT_EQ(tvPlace_Width(27785), W);
    EXPECT_FLOAT_EQ(tvPlace_Height(27785), 40 + 138);
    EXPECT_FLOAT_EQ(tvPlace_Y(27785), -40);
    EXPECT_FLOAT_EQ(tvPlace_Width(27784), W);
    for (int32_t id : {27786, 27801}) {
      Rig::Position(id, &x, &y);
      EXPECT_FLOAT_EQ(x, W / 2) << id;
    }
  }
  tvSettings.canvasWidth = savedWidth;
  tvSettings.canvasHeight = savedHeight;
  Rig::SetWord(kSafeAreaId, kSafeInsetLeft, 0);
}

// The burst request acts only while the bar is open: a negative amount sets the displayed
// coins at once (the counter then rolls back up), a positive one goes to the effect.
TEST_F(TopBar, BurstRequestActsWhileOpenANegativeOneAtOnce) {
  struct Case {
    const char* name;
    int32_t amount;
    bool open;
    int32_t wordAfter;
    int64_t displayedAfter;
  };
  const Case cases[] = {
      {"positive, open", 500, true, 0, 1000},
      {"negative, open", -300, true, 0, 715},  // 700, then one step of 5 % toward 1000
      {"negative, closed", -300, false, -300, 1000},
      {"more than the wallet", -5000, true, 0, 50},  // from 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvUser.coins = 1000;
    Rig::SetWord(kCurrencyBarId, kBarShown, c.open ? 1 : 0);
    Settle();
    EXPECT_EQ(Rig::Shown(kBarRoot), c.open);
    EXPECT_EQ(Rig::Word(kBarInput, kBtnDisabled), c.open ? 0 : 1);
    Rig::SetWord(kCurrencyBarId, kBarBurstWord, c.amount);
    rig.Frame();
    EXPECT_EQ(Rig::Word(kCurrencyBarId, kBarBurstWord), c.wordAfter);
    EXPECT_EQ(CurrencyBar_DisplayedCoins(), c.displayedAfter);
    Rig::SetWord(kCurrencyBarId, kBarBurstWord, 0);
  }
  Rig::SetWord(kCurrencyBarId, kBarShown, 1);
}

// Buttons, first click wins: the profile with global 67, the add buttons into the shop's
// section only while global 64 is 1; the cog with global 66; feedback always.
TEST_F(TopBar, ButtonsOpenTheirScreensOnlyWhenSwitchedOn) {
  struct Case {
    const char* name;
    int32_t button, global;
    float value;
    int32_t screen, popup, section;
  };
  const Case cases[] = {
      {"coins, shop on", 27791, 64, 1, kShop, -1, 2},
      {"gems, shop on", 27806, 64, 1, kShop, -1, 1},
      {"coins, shop off", 27791, 64, 0, -1, -1, 0},
      {"gems, shop greyed", 27806, 64, 2, -1, -1, 0},
      {"profile on", 7602, 67, 1, -1, 1741, 0},
      {"top profile on", 27837, 67, 1, -1, 1741, 0},
      {"profile off", 7602, 67, 0, -1, -1, 0},
      {"settings on", 27826, 66, 1, -1, 1769, 0},
      {"settings off", 27826, 66, 0, -1, -1, 0},
      {"feedback", 27819, 0, 0, -1, 2001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvGlobalValue_Clear();
    if (c.global) tvGlobalValue_Set(c.global, c.value);
    ClearRequests();
    Rig::SetWord(kShop, kShopSection, 0);
    Rig::SetWord(kShop, kShopTrigger, 0);
    rig.ClearCalls();
    Click(c.button);
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), c.screen);
    EXPECT_EQ(Rig::Word(kShop, kShopSection), c.section);
    EXPECT_EQ(Rig::Word(kShop, kShopTrigger), c.section ? 12 : 0);
    ClearRequests();
    rig.Frames(3);  // the pop-up layer takes the request
    for (int32_t popup : {1741, 1769, 2001}) EXPECT_EQ(Opened(popup), popup == c.popup) << popup;
    ClosePopups();
  }
  // The feedback prompt learns why it opened, and so does the analytics event.
  EXPECT_EQ(Rig::Word(2001, 11), 1593);
  EXPECT_EQ(tvFeedbackTriggerType, 35);
  const std::vector<std::string> events = rig.Events(270);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "{\"triggerType\":35}");
  ClearRequests();
}

}  // namespace
