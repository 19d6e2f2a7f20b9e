// The front end's side panels (1721-1729) and their content states (1724-1730) in the
// menu-screen rig.
#include "screenrig/screenrig.h"

#include "engine/settings.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using screenrig::Rig;

constexpr int32_t kBundle = 2, kTour = 1, kOfferWord = 12;
constexpr int32_t kBundleTime = 27748, kBundleTimeScale = 27747;

class SidePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    // The home screen drives the panels' shown words in its update pass: these tests drive
    // them themselves, from another screen.
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, 1124);
    for (int32_t f = 0; f < 60 && Rig::Active(kHomeScreenId); ++f) rig.Frame();
    ASSERT_FALSE(Rig::Active(kHomeScreenId));
    tvPayments.bundles.rows.resize(4);
    tvPayments.bundles.count = 4;
    Offer(Rig::Now() + 10'000, 0);
    tvTours.tours.rows.resize(3);
    tvTours.tours.count = 3;
    tvTours.tours.rows[kTour].entryFee = 5000;
    tvTours.tours.rows[kTour].buyBackPrice = 1234;
    tvUser.buyBackTour = kTour;
    Rig::SetWord(kBundleOfferContent, 10, kBundle);
    Rig::SetWord(kFrontEndTabPanel, kOfferWord, kTweenOpen);
  }
  void TearDown() override {
    for (int32_t panel : {kSlidePanelB, kVideoOfferPanel, kEventsPanel, kBuyBackPanel, kBundleOfferPanel})
      Rig::SetWord(panel, kBarShown, 0);
    rig.Frames(30);
    tvPayment_Reset();
    tvTour_Reset();
    tvUser.buyBackTour = 0;
    tvClientData.activeBundleCount = 0;
    tvClientData.GAdA = 0;
    tvGlobalValue_Clear();
  }
  // The bundle's end and, when stamp is not 0, its active entry with a display duration.
  static void Offer(int32_t end, int32_t stamp, int32_t duration = 0) {
    BundleRow& row = tvPayments.bundles.rows[kBundle];
    row.end = end;
    row.displayDuration = duration;
    tvClientData.activeBundleCount = stamp ? 1 : 0;
    tvClientData.ActiveBundles[0] = {kBundle, stamp, 0};
  }
  void Show(int32_t panel, int32_t shown, int32_t covered = 0) {
    Rig::SetWord(panel, kBarShown, shown);
    Rig::SetWord(panel, kBarCovered, covered);
    rig.Frames(90);  // over a second: the bundle panel's wait and any slide
  }
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }
  Rig rig;
};

// Open = shown and not covered: a panel shown and covered at once never leaves closed and
// its button stays blocked; uncovered it opens with its content state switched in, and
// closed again the content goes.
TEST_F(SidePanels, ContentFollowsTheOpenCloseAndCoverBlocksTheButton) {
  struct Case {
    int32_t panel, button, content;
  };
  const Case cases[] = {{kSlidePanelB, 27837, 0},
                        {kVideoOfferPanel, 27756, kVideoOfferContent},
                        {kEventsPanel, 27769, kEventsContent},
                        {kBuyBackPanel, 27710, kBuyBackContent},
                        {kBundleOfferPanel, 27726, kBundleOfferContent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    Show(c.panel, 1, 1);
    EXPECT_EQ(Rig::Word(c.panel, kBarTween + 1), kTweenClosed);
    EXPECT_EQ(Rig::Word(c.panel, kBarClosed), 1);
    EXPECT_EQ(Rig::Word(c.button, kBtnDisabled), 1);
    EXPECT_EQ(Rig::Current(c.panel), 0);
    Show(c.panel, 1, 0);
    EXPECT_EQ(Rig::Word(c.panel, kBarTween + 1), kTweenOpen);
    EXPECT_EQ(Rig::Word(c.button, kBtnDisabled), 0);
    EXPECT_EQ(Rig::Current(c.panel), c.content);
    EXPECT_TRUE(c.content == 0 || Rig::Active(c.content));
    Show(c.panel, 0, 0);
    EXPECT_EQ(Rig::Word(c.panel, kBarTween + 1), kTweenClosed);
    EXPECT_EQ(Rig::Word(c.button, kBtnDisabled), 1);
    EXPECT_EQ(Rig::Current(c.panel), 0);
    EXPECT_FALSE(c.content != 0 && Rig::Active(c.content));
  }
}

// Each panel's root goes to its side of the screen (and its second node above the bottom
// inset); its slider comes in from its own side to 0 and goes back there when closed.
TEST_F(SidePanels, PanelsSitOnTheirSideAndSlideInFromIt) {
  const float savedWidth = tvSettings.canvasWidth, savedHeight = tvSettings.canvasHeight;
  tvSettings.canvasWidth = 1000;
  tvSettings.canvasHeight = 2000;
  Rig::SetWord(kSafeAreaId, kSafeInsetBottom, 30);
  struct Case {
    int32_t panel, root;
    float rootX, rootY;  // rootY: NAN where only x is placed
    int32_t second, slider;
    bool slidesY;
    float from;
  };
  const Case cases[] = {
      {kSlidePanelA, 27823, -500, NAN, 0, 27825, false, -200},
      {kSlidePanelB, 27834, -500, NAN, 0, 27836, true, -300},
      {kVideoOfferPanel, 27753, 0, 2000, 27754, 27755, false, -200},
      {kEventsPanel, 27766, 0, 2000, 27767, 27768, false, -200},
      {kBuyBackPanel, 27707, 1000, 2000, 27708, 27709, false, 200},
      {kBundleOfferPanel, 27723, 1000, 2000, 27724, 27725, false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    float x = 0, y = 0;
    Show(c.panel, 1);
    Rig::Position(c.root, &x, &y);
    EXPECT_FLOAT_EQ(x, c.rootX);
    if (!std::isnan(c.rootY)) {
      EXPECT_FLOAT_EQ(y, c.rootY);
    }
    if (c.second) {
      Rig::Position(c.second, &x, &y);
      EXPECT_FLOAT_EQ(y, 20 - 30 - 2000 / 4);
    }
    Rig::Position(c.slider, &x, &y);
    EXPECT_FLOAT_EQ(c.slidesY ? y : x, 0.0f);
    Show(c.panel, 0);
    Rig::Position(c.slider, &x, &y);
    EXPECT_FLOAT_EQ(c.slidesY ? y : x, c.from);
  }
  Show(kSlidePanelA, 1);  // as the menu root left it
  tvSettings.canvasWidth = savedWidth;
  tvSettings.canvasHeight = savedHeight;
  Rig::SetWord(kSafeAreaId, kSafeInsetBottom, 0);
}

// The bundle panel opens only a second after the front end's offer tab starts opening.
TEST_F(SidePanels, BundlePanelWaitsASecondForTheOfferTab) {
  Rig::SetWord(kFrontEndTabPanel, kOfferWord, 0);
  Show(kBundleOfferPanel, 1);
  EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarTween + 1), kTweenClosed);
  Rig::SetWord(kFrontEndTabPanel, kOfferWord, kTweenOpening);
  rig.Frames(54);  // 0.9 s
  EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarTween + 1), kTweenClosed);
  rig.Frames(12);
  EXPECT_NE(Rig::Word(kBundleOfferPanel, kBarTween + 1), kTweenClosed);
}

// Offers that name no bundle row, have ended or outlived their display time hide the
// panel at once; a live one shows its time left.
TEST_F(SidePanels, BundlePanelHidesWhenTheOfferIsGoneOrEnded) {
  struct Case {
    const char* name;
    int32_t bundle, endIn, stampAgo, duration;
    bool shown;
  };
  const Case cases[] = {
      {"live", kBundle, 10'000, 0, 0, true},
      {"ended", kBundle, -1, 0, 0, false},
      {"display time over", kBundle, 10'000, 200, 100, false},
      {"display time left", kBundle, 10'000, 50, 100, true},
      {"no end at all", kBundle, 0, 0, 0, false},
      {"not in the table", 77, 10'000, 0, 0, false},
      {"negative id", -3, 10'000, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Offer(c.endIn ? Rig::Now() + c.endIn : 0, c.stampAgo ? Rig::Now() - c.stampAgo : 0, c.duration);
    Rig::SetWord(kBundleOfferContent, 10, c.bundle);
    Show(kBundleOfferPanel, 1);
    EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarShown), c.shown ? 1 : 0);
    EXPECT_EQ(Rig::Word(kBundleOfferPanel, kBarTween + 1), c.shown ? kTweenOpen : kTweenClosed);
    EXPECT_TRUE(!c.shown || !Rig::Text(kBundleTime).empty());
    Show(kBundleOfferPanel, 0);
  }
}

// In the last hour the time pulses (its scale node moves out to x 80); at exactly 3,600 s
// left the text changes but nothing pulses.
TEST_F(SidePanels, BundleTimerPulsesOnlyInTheLastHour) {
  Offer(Rig::Now() + 3601, 0);
  Show(kBundleOfferPanel, 1);
  const std::string before = Rig::Text(kBundleTime);
  rig.AdvanceSeconds(1);
  rig.Frames(2);
  EXPECT_NE(Rig::Text(kBundleTime), before);
  EXPECT_EQ(Rig::Text(kBundleTime), FormatDurationText(3600, 2));
  float x = 0, y = 0;
  Rig::Position(kBundleTimeScale, &x, &y);
  EXPECT_EQ(x, 0.0f);
  rig.AdvanceSeconds(1);
  rig.Frames(2);
  EXPECT_EQ(Rig::Text(kBundleTime), FormatDurationText(3599, 2));
  Rig::Position(kBundleTimeScale, &x, &y);
  EXPECT_EQ(x, 80.0f);
}

// The content buttons: each opens its screen or pop-up with its arguments; the events and
// bundle panels hide themselves; a buy-back tour the table lacks hides its panel.
TEST_F(SidePanels, ContentButtonsOpenTheirScreens) {
  struct Case {
    const char* name;
    int32_t panel, button;
    int32_t global, value, consentWanted;
    int32_t screen, popup;
    bool hides;
  };
  const Case cases[] = {
      {"video off", kVideoOfferPanel, 27756, 0, 0, 0, -1, -1, false},
      {"video", kVideoOfferPanel, 27756, 58, 1, 0, 1553, -1, false},
      {"video, consent first", kVideoOfferPanel, 27756, 58, 1, 1, -1, 1973, false},
      {"events", kEventsPanel, 27769, 0, 0, 0, 1124, -1, true},
      {"buy-back", kBuyBackPanel, 27710, 0, 0, 0, 1335, -1, false},
      {"bundle", kBundleOfferPanel, 27726, 0, 0, 0, kInterludeId, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvGlobalValue_Clear();
    if (c.global) tvGlobalValue_Set(c.global, static_cast<float>(c.value));
    if (c.consentWanted) tvGlobalValue_Set(227, 1);
    Rig::SetWord(kHomeScreenId, kHomeAdsWithheld, c.consentWanted);
    Show(c.panel, 1);
    ASSERT_EQ(Rig::Word(c.panel, kBarTween + 1), kTweenOpen);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
    Click(c.button);
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), c.screen);
    EXPECT_EQ(Rig::Word(c.panel, kBarShown), c.hides ? 0 : 1);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    rig.Frames(3);  // the pop-up layer takes the request
    EXPECT_EQ(Rig::Current(kPopupContainerStateId) == 1973, c.popup == 1973);
    tvState_SwitchNow(kPopupContainerStateId, 0);
    Show(c.panel, 0);
  }
  EXPECT_EQ(Rig::Word(1865, 21), kBundle);
  EXPECT_EQ(Rig::Word(kInterludeId, 10), 1865);
  EXPECT_EQ(Rig::Word(kHomeScreenId, kHomeDropIn), 0);
  Rig::SetWord(kHomeScreenId, kHomeAdsWithheld, 0);

  for (int32_t tour : {0, 2, 99, -1}) {
    SCOPED_TRACE(tour);
    tvUser.buyBackTour = tour;
    Show(kBuyBackPanel, 1);
    EXPECT_EQ(Rig::Word(kBuyBackPanel, kBarShown), tour == 2 ? 1 : 0);  // row 2 exists (zeros)
    Show(kBuyBackPanel, 0);
  }
}

}  // namespace
