// The tour fee buy-back (1335) in the menu-screen rig: its texts and prices, the shown
// event whose tour name enters through the JSON escaper, a balance equal to the price
// buying, the offer kept until the BuyBackTourFee reply succeeds (a failed reply keeps it),
// too few gems handed to the not-enough-gems pop-up, and an offered tour outside the table.
#include "screenrig/screenrig.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "screens/account/account.h"
#include "screens/home/home.h"
#include "screens/tours/buyback.h"
#include "testkit/callanswer.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;
namespace bb = tourbuyback;

constexpr int32_t kTour = 1, kConfirm = 1999, kConfirmedWord = 11;
constexpr int32_t kPrice = 500, kOriginal = 1000;

class BuyBack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    saved = tvLocalizedTexts;
    for (int32_t i = 0; i < 1000; ++i) texts.push_back("text " + std::to_string(i));
    texts[819] = "%i%% off";
    texts[731] = "Buy back the fee of %s";
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
    tvTours.tours.rows.resize(3);
    tvTours.tours.count = 3;
    TourRow& t = tvTours.tours.rows[kTour];
    tvStr_Assign(&t.name, "Dunes \"East\"\\");
    t.entryFee = 3000;
    t.buyBackPrice = kPrice;
    t.buyBackPriceOriginal = kOriginal;
    t.percentDiscount = 50;
    tvUser.gems = kPrice;
    tvUser.buyBackTour = kTour;
    tvUser.tourFeePurchasedAt = 0;
  }
  void TearDown() override {
    tvLocalizedTexts = saved;
    tvTour_Reset();
    tvUser.buyBackTour = 0;
    tvUser.gems = 0;
  }
  void Open() {
    rig.ClearCalls();
    stateblock::RequestScreen(bb::kState);
    for (int32_t f = 0; f < 30 && !Rig::Active(bb::kState); ++f) rig.Frame();
  }
  void Confirm() {
    Rig::SetWord(kConfirm, kConfirmedWord, 1);
    rig.Frame();
  }
  // Frames until the home screen is back (false when it never came).
  bool BackHome() {
    for (int32_t f = 0; f < 60 && Rig::Active(bb::kState); ++f) rig.Frame();
    return !Rig::Active(bb::kState) && Rig::Active(bb::kHomeScreen);
  }

  Rig rig;
  testkit::LogCapture log;
  LocalizedTextTable saved{};
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

TEST_F(BuyBack, ShowsTheOfferAndParsesItsEventBack) {
  struct Case {
    int32_t fee;
    std::string shown;
  };
  const Case cases[] = {{3000, "9000"}, {5000, FormatAbbreviatedNumberFrom10K(15000, 1)}};
  EXPECT_EQ(cases[1].shown.rfind("15", 0), 0u);
  EXPECT_EQ(cases[1].shown.find("000"), std::string::npos) << "15,000 is shown abbreviated";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fee);
    tvTours.tours.rows[kTour].entryFee = c.fee;
    Open();
    ASSERT_TRUE(Rig::Active(bb::kState));
    EXPECT_EQ(Rig::Text(bb::kFee), c.shown);
    EXPECT_EQ(Rig::Text(bb::kDiscount), "50% off");
    EXPECT_EQ(Rig::Text(bb::kTourLine), "Buy back the fee of Dunes \"East\"\\");
    EXPECT_EQ(Rig::Text(bb::kHeading), "text 968");
    EXPECT_EQ(Rig::Text(bb::kPrice), "500" + std::string(GemIconMarkup()));
    EXPECT_EQ(Rig::Text(bb::kOriginalPrice), "[s,ffff0000,0.1]1,000" + std::string(GemIconMarkup()) + "[/s]");
    // No icon path: the tour's name stands in.
    EXPECT_TRUE(Rig::Shown(bb::kName));
    EXPECT_FALSE(Rig::Shown(bb::kIcon));
    EXPECT_EQ(Rig::Text(bb::kName), "Dunes \"East\"\\");
    const std::vector<std::string> events = rig.Events(84);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(tvDoc_LoadText(1, events[0].c_str())) << events[0];
    char name[128] = {};
    ASSERT_TRUE(tvDoc_GetChildText(1, 0, "itemName", name));
    char plain[128] = {};
    (void)tvStr_JsonUnescape(plain, name);  // the reader keeps a string's escapes
    EXPECT_STREQ(plain, "Buy Back - Dunes \"East\"\\");
    EXPECT_EQ(tvDoc_GetChildInt(1, 0, "itemId"), 45);
    EXPECT_EQ(tvDoc_GetChildInt(1, 0, "triggerTypeCode"), 1);
    tvDoc_Close(1);
    stateblock::RequestScreen(bb::kHomeScreen);
    ASSERT_TRUE(BackHome());
  }
  EXPECT_FALSE(Rig::Shown(bb::kRoot));
  EXPECT_EQ(Rig::Word(kTabBarId, kBarCovered), 0) << "the tab bar's cover count is back";
}

// The discount and tour lines are game texts used as formats: one whose conversions do not
// match the values shows as it stands.
TEST_F(BuyBack, AGameTextThatDoesNotMatchItsValuesShowsAsItStands) {
  texts[819] = "%s%n off";
  texts[731] = "%i of %i";
  pointers[819] = texts[819].c_str();
  pointers[731] = texts[731].c_str();
  Open();
  ASSERT_TRUE(Rig::Active(bb::kState));
  EXPECT_EQ(Rig::Text(bb::kDiscount), "%s%n off");
  EXPECT_EQ(Rig::Text(bb::kTourLine), "%i of %i");
}

// The attribution events the host recorded since the last clear.
int64_t AttributionEvents() {
  const std::vector<std::string> calls = host::RecordedCalls();
  return std::count_if(calls.begin(), calls.end(),
                       [](const std::string& c) { return c.rfind("Attribution.trackEvent(token=<set>)", 0) == 0; });
}

TEST_F(BuyBack, TheOfferGoesOnlyWhenTheReplySucceeds) {
  Rig::SetWord(kBuyBackPanel, kBarShown, 1);
  host::Settings_Set("attribution.buyback_token", "bb1abc");
  host::ClearRecordedCalls();
  Open();
  ASSERT_TRUE(Rig::Active(bb::kState));
  // A balance equal to the price buys.
  Confirm();
  const std::vector<screenrig::Call> calls = rig.CallsOf("User/BuyBackTourFee");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"Id\":1");
  const int32_t call = Rig::Word(bb::kState, bb::kCallWord);
  ASSERT_GT(call, 0);
  rig.Frames(5);
  EXPECT_EQ(tvUser.buyBackTour, kTour) << "nothing is cleared while the reply waits";
  EXPECT_EQ(Rig::Word(bb::kBuyButton, kBtnDisabled), 1);
  Confirm();  // a second confirmation while one waits sends nothing
  EXPECT_EQ(rig.CallsOf("User/BuyBackTourFee").size(), 1u);

  // A failed reply keeps the offer and frees the button.
  testkit::AnswerCall(call, 500, "");
  rig.Frames(2);
  EXPECT_EQ(tvUser.buyBackTour, kTour);
  EXPECT_TRUE(Rig::Active(bb::kState));
  EXPECT_EQ(Rig::Word(bb::kBuyButton, kBtnDisabled), 0);
  EXPECT_EQ(Rig::Word(bb::kState, bb::kCallWord), 0);
  EXPECT_TRUE(log.Contains("the offer stays"));
  EXPECT_EQ(AttributionEvents(), 0);

  // Again, and this time the server agrees.
  rig.ClearCalls();
  Confirm();
  const int32_t second = Rig::Word(bb::kState, bb::kCallWord);
  ASSERT_GT(second, 0);
  EXPECT_EQ(rig.CallsOf("User/BuyBackTourFee").size(), 1u);
  testkit::AnswerCall(second, 200, "{\"User\":{}}");
  ASSERT_TRUE(BackHome());
  EXPECT_EQ(tvUser.buyBackTour, 0);
  EXPECT_EQ(Rig::Word(kBuyBackPanel, kBarShown), 0);
  EXPECT_EQ(tvUser.tourFeePurchasedAt, Rig::Now());
  EXPECT_EQ(AttributionEvents(), 1) << "the purchase's token, a host setting";
  host::Settings_Set("attribution.buyback_token", "");
}

TEST_F(BuyBack, TooFewGemsAskTheShortfall) {
  tvUser.gems = kPrice - 1;
  Open();
  Confirm();
  EXPECT_TRUE(rig.CallsOf("User/BuyBackTourFee").empty());
  EXPECT_EQ(Rig::Word(matchoptions::kCurrency, matchoptions::kMissing), 1);
  EXPECT_EQ(Rig::Word(matchoptions::kCurrency, matchoptions::kGems), 1);
  EXPECT_EQ(tvUser.buyBackTour, kTour);
}

TEST_F(BuyBack, AnOfferedTourOutsideTheTableCloses) {
  for (int32_t tour : {0, -1, 3, 1 << 30}) {
    SCOPED_TRACE(tour);
    tvUser.buyBackTour = tour;
    Open();
    EXPECT_TRUE(BackHome());
    EXPECT_TRUE(rig.Events(84).empty());
    EXPECT_TRUE(rig.CallsOf("User/BuyBackTourFee").empty());
  }
}

}  // namespace
