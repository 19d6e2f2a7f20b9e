/*
 * Opens and closes pop-ups on a host state and checks what each layer does to the screens below
 * it. A test asks for a panel through the fixture, by a click or by writing the host's
 * requested-panel word, and the request takes effect in the frames stepped afterwards. Results are
 * read from state words, object fields and the global match, user and settings data. Those globals
 * are shared between tests, so a test that changes them sets its own values before opening the
 * pop-up and resets them at its end.
 */
#include "popupfixture.h"

#include "engine/settings.h"
#include "gui/gametext.h"
#include "gui/appear.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/style.h"

#include "game/data/tours.h"
#include "game/data/user.h"

#include <cstring>
#include <string>

namespace {
using namespace popupfixture;

// Snapshot of five block and lock counters. The defaulted equality compares them all, so one
// comparison with a baseline shows whether closing released every block that opening took.
struct Counts {
  int32_t optionsRoot, leaveRoot, matchButtons, homeButtons, matchLock;
  bool operator==(const Counts&) const = default;
};
Counts Read() {
  auto w = [](int32_t id, int32_t word) { return tvHandler_StateById(id)[word]; };
  // The order must follow the member order of Counts: all five are int32_t, so a swapped pair
  // would still compile.
  return {w(kOptionsRoot, kButtonBlockWord), w(kLeaveRoot, kButtonBlockWord), w(kMatchButtons, kButtonBlockWord),
          w(kHomeButtons, kButtonBlockWord), w(kMatchScreenState, kMatchScreenLockWord)};
}
// First of the layer floats on a 0 to 1 scale: 1 for a panel on top, 127/255 (about 0.498) for one
// covered by another.
float LayerRed(int32_t id) {
  return tvObj_Field<float>(tvGui_Object(id), appearfield::kLayerFloats);
}

class PopupLayerTest : public PopupFixture {};

TEST_F(PopupLayerTest, SecondPopupCoversTheFirstAndBothCloseToBaseline) {
  const Counts baseline = Read();
  RequestPopup(kOptions, 40);
  ASSERT_TRUE(Active(kOptions));
  EXPECT_EQ(tvObj_GetImageColour(kDimImage, 0) >> 24, 128u);  // the dim at half alpha
  // The block word is a count: one open pop-up adds one to the buttons beneath, while its own root
  // stays at baseline.
  EXPECT_EQ(Read().matchButtons, baseline.matchButtons + 1);
  EXPECT_EQ(Read().optionsRoot, baseline.optionsRoot);
  Click(kLeaveButton, 40);
  ASSERT_TRUE(Active(kLeave));
  EXPECT_TRUE(Active(kOptions));
  EXPECT_EQ(tvPanel_Transition(kOptionsPanel).covered, 1);
  EXPECT_EQ(Read().optionsRoot, baseline.optionsRoot + 1);  // blocked under the second
  EXPECT_NEAR(LayerRed(kOptionsBody), 127.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(LayerRed(kLeaveBody), 1.0f, 1e-6f);
  Click(kLeaveClose, 40);
  EXPECT_FALSE(Active(kLeave));
  EXPECT_EQ(Read().optionsRoot, baseline.optionsRoot);
  EXPECT_EQ(Read().leaveRoot, baseline.leaveRoot);
  EXPECT_NEAR(LayerRed(kOptionsBody), 1.0f, 1e-6f);
  Click(kOptionsClose, 60);
  EXPECT_EQ(Current(kHost), 0);
  EXPECT_EQ(Read(), baseline);
  EXPECT_EQ(Word(kHost, kHostReadyLevel), 0);
}

TEST_F(PopupLayerTest, RelayWithNoTargetRequestsNothingAndCloses) {
  const Counts baseline = Read();
  Word(kRelay, kRelayTargetWord) = 0;
  tvState_SwitchNow(kHost, kRelay);
  // Before any step the word holds 0, a request for no panel. Once the host has acted on it, the
  // word is back at -1.
  EXPECT_EQ(Word(kHost, kHostRequestedPanel), 0);
  Step(40);
  EXPECT_EQ(Current(kHost), 0);
  EXPECT_FALSE(Active(kRelay));
  EXPECT_EQ(Word(kHost, kHostRequestedPanel), -1);
  EXPECT_EQ(Read(), baseline);
}

TEST_F(PopupLayerTest, RelayOpensItsTarget) {
  Word(kRelay, kRelayTargetWord) = kCurrency;
  tvState_SwitchNow(kHost, kRelay);
  Step(40);
  EXPECT_TRUE(Active(kCurrency));
  EXPECT_EQ(Word(kRelay, kRelayTargetWord), 0);  // cleared on exit
}

TEST_F(PopupLayerTest, MatchNoticeTapReturnsHomeFromAMatchSubState) {
  // Without this precondition the later check for 0 could pass although no sub-state was left.
  ASSERT_EQ(Current(kMatchContainer), kMatchSubState);
  RequestPopup(kMatchNotice, 40);
  ASSERT_TRUE(Active(kMatchNotice));
  Tap(1);
  // The tap only writes the request; the screen changes during the steps that follow.
  EXPECT_EQ(Word(kScreenHostId, kHostRequestedPanel), kHomeScreen);
  Step(60);
  EXPECT_EQ(Current(kMatchContainer), 0);
  EXPECT_EQ(Current(kScreenHostId), kHomeScreen);
  EXPECT_EQ(Current(kHost), 0);
}

TEST_F(PopupLayerTest, CurrencyNoticeMainButton) {
  struct Case {
    int32_t noticeOnly, gems, wantScreen, wantJump;
  };
  // With noticeOnly set, the button just closes the notice. Otherwise it opens the shop and gems
  // picks the jump: 1 gives jump 1, 0 gives jump 2.
  const Case cases[] = {{1, 1, 0, 0}, {0, 1, kShopScreen, 1}, {0, 0, kShopScreen, 2}};
  for (const Case& c : cases) {
    Word(kCurrency, kNoticeOnly) = c.noticeOnly;
    Word(kCurrency, kGems) = c.gems;
    Word(kShopScreen, kShopJump) = 0;
    RequestPopup(kCurrency, 40);
    ASSERT_TRUE(Active(kCurrency)) << c.noticeOnly << c.gems;
    Click(kCurrencyMain, 60);
    EXPECT_EQ(Current(kHost), 0) << "the notice closes either way";
    EXPECT_EQ(Current(kScreenHostId), c.wantScreen) << c.noticeOnly << c.gems;
    EXPECT_EQ(Word(kShopScreen, kShopJump), c.wantJump);
    if (c.wantScreen) EXPECT_EQ(Word(kShopScreen, kShopTrigger), 13);
    // Back to no screen, so the next case cannot pass on the shop left open by this one.
    tvState_SwitchNow(kScreenHostId, 0);
  }
}

TEST_F(PopupLayerTest, SoundSwitchSavesSfx) {
  tvClientData.sfx = 1;
  tvSettings.volumeFactors[0] = 1.0f;
  RequestPopup(kOptions, 40);
  ASSERT_EQ(Word(kSoundSwitch, kBtnSelected), 1);
  // Stands in for the player's tap: a single step must carry the new value to the saved data, the
  // volume and the outgoing batch.
  Word(kSoundSwitch, kBtnSelected) = 0;
  Step();
  EXPECT_EQ(tvClientData.sfx, 0);
  EXPECT_EQ(tvSettings.volumeFactors[0], 0.0f);
  // The literal matches sfx\":0, with the backslash, as a quote appears in JSON held inside
  // another JSON string.
  EXPECT_NE(strstr(tvBackend.server.OpenBatch, "sfx\\\":0"), nullptr) << tvBackend.server.OpenBatch;
  tvSettings.volumeFactors[0] = 1.0f;
  tvClientData.sfx = 0;
}

TEST_F(PopupLayerTest, LeaveConfirmStakeByMode) {
  tvTours.tours.rows.resize(3);
  tvTours.tours.rows[2].entryFee = 1500;
  tvTours.tours.rows[2].trophiesLost = 10;
  // The tour takes 10 trophies but the player holds 4, so the stake line shows 4, the smaller
  // number.
  tvUser.tourTrophies[2].count = 4;
  tvMatch.tour = 2;
  struct Case {
    int32_t mode;
    bool golden, coins, trophies;
  };
  const Case cases[] = {{4, false, false, false}, {0, false, true, true}, {3, false, true, false}, {6, true, true, true}};
  for (const Case& c : cases) {
    tvMatch.matchType = c.mode;
    RequestPopup(kOptions, 40);
    EXPECT_EQ(Word(kLeaveButton, kBtnDisabled), c.golden ? 1 : 0) << c.mode;
    // Requested directly instead of clicked, because mode 6 disables the leave button.
    Word(kHost, kHostRequestedPanel) = kLeave;
    Step(40);
    ASSERT_TRUE(Active(kLeave));
    EXPECT_EQ(tvObj_IsVisible(kStakeCoins) != 0.0f, c.coins) << c.mode;
    EXPECT_EQ(tvObj_IsVisible(kStakeLabel) != 0.0f, c.coins) << c.mode;
    EXPECT_EQ(tvObj_IsVisible(kStakeTrophies) != 0.0f, c.trophies) << c.mode;
    // Searching for "500" accepts 1500 with or without a thousands separator.
    if (c.coins) EXPECT_NE(std::string(tvObj_Text(tvGui_Object(kStakeCoins))).find("500"), std::string::npos);
    if (c.trophies) EXPECT_EQ(std::string(tvObj_Text(tvGui_Object(kStakeTrophies))), "4");
    Word(kHost, kHostRequestedPanel) = 0;
    Step(60);
    ASSERT_EQ(Current(kHost), 0);
  }
  tvUser.tourTrophies[2].count = 0;  // no trophies in the tour: no trophy line
  tvMatch.matchType = 0;
  RequestPopup(kLeave, 40);
  EXPECT_EQ(tvObj_IsVisible(kStakeTrophies), 0.0f);
  // Leaving an online match only raises the request.
  tvMatch.realtimeMatch = 1;
  // realtimeMatch was set with the pop-up already open, so the confirm button has to read it at
  // the click.
  Click(kLeaveConfirm, 60);
  EXPECT_EQ(tvMatch.leaveRequest, 1);
  EXPECT_EQ(tvMatch.quitMatch, 0);
  EXPECT_FALSE(Active(kLeave));
  tvMatch = {};
  tvTours.tours.rows.clear();
}

TEST_F(PopupLayerTest, LeaveConfirmInTheHoleCountModeNamesTheHole) {
  std::vector<const char*> texts(1450, "");
  texts[60] = "st.";
  texts[61] = "nd.";
  texts[62] = "r\xc3\xa9";  // a two-byte last character goes whole
  texts[1123] = "th";
  texts[1449] = "leave on the %s hole, number %d?";
  const LocalizedTextTable saved = tvLocalizedTexts;
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  struct Case {
    int32_t holesPlayed;
    const char* text;
  };
  // The hole is holesPlayed + 1, with negative counts taken as 0: -5 gives hole 1. Holes 1 to 3
  // use texts 60 to 62 without their last character, so "nd." becomes "nd"; hole 8 uses text 1123
  // whole.
  const Case cases[] = {{0, "leave on the st hole, number 1?"},
                        {-5, "leave on the st hole, number 1?"},
                        {1, "leave on the nd hole, number 2?"},
                        {2, "leave on the r hole, number 3?"},
                        {7, "leave on the th hole, number 8?"}};
  tvMatch.matchType = 5;
  for (const Case& c : cases) {
    tvMatch.holesPlayed = c.holesPlayed;
    RequestPopup(kLeave, 40);
    ASSERT_TRUE(Active(kLeave));
    EXPECT_EQ(std::string(tvObj_Text(tvGui_Object(kLeaveText))), c.text) << c.holesPlayed;
    Word(kHost, kHostRequestedPanel) = 0;
    Step(60);
    ASSERT_EQ(Current(kHost), 0);
  }
  // Other modes keep the plain question.
  tvMatch.matchType = 0;
  RequestPopup(kLeave, 40);
  EXPECT_EQ(std::string(tvObj_Text(tvGui_Object(kLeaveText))), "");
  Word(kHost, kHostRequestedPanel) = 0;
  Step(60);
  // Restored before the local vector dies, since the table points into its storage.
  tvLocalizedTexts = saved;
  tvMatch = {};
}

TEST_F(PopupLayerTest, ShopSlidePanelComesUpFromBelowTheScreen) {
  const float savedHeight = tvSettings.canvasHeight;
  tvSettings.canvasHeight = 1000.0f;
  // The slide starts three quarters of the canvas height below the resting y of 520: 520 + 750 =
  // 1270.
  const float from = 520.0f + 0.75f * 1000.0f;
  auto y = [] { return tvObj_Field<float>(tvGui_Object(kShopSlideBody), objfield::kXformPosition + 4); };
  RequestPopup(kShopSlidePanel, 2);  // accepted, then entered and one step open
  // The slide is linear over 0.375 seconds, so one step covers kDt / 0.375 of the 750 units.
  EXPECT_NEAR(y(), from + (520.0f - from) * (kDt / 0.375f), 0.5f);
  EXPECT_EQ(Word(kShopSlideButton, kButtonBlockWord), 0);
  Step(30);
  EXPECT_NEAR(y(), 520.0f, 1e-3f);
  Word(kHost, kHostRequestedPanel) = 0;
  Step(2);
  EXPECT_EQ(Word(kShopSlideButton, kButtonBlockWord), 1);  // closing: blocked
  Step(40);
  EXPECT_EQ(Current(kHost), 0);
  // The block lasts only while the panel closes; left at 1, it would carry over to the next
  // opening.
  EXPECT_EQ(Word(kShopSlideButton, kButtonBlockWord), 0);
  tvSettings.canvasHeight = savedHeight;
}

}  // namespace
