// End to end: the clubs fixture's player logs in against the local backend peer and opens
// the store; the store asks the peer for the shop, whose six offers come back, and the
// daily offers show the first three with their prices.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "HOST/application.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "backendpeer/replies_clubs.h"
#include "backendpeer/replies_shop.h"
#include "engine/handler.h"
#include "game/data/boxes.h"
#include "game/data/rootstate.h"
#include "game/data/numberformat.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "screens/shop/store.h"
#include "scripts/store/store.h"
#include "scripts/templates/clubrecord.h"
#include "scripts/templates/itemrecord.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int32_t kOfferRow = 10717, kOfferStride = 60;

TEST(StoreE2e, OpeningTheStoreShowsThreeDailyOffersFromTheShopReply) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  // The run's landscape screen, which the sample's store page is laid out for.
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0 && tvPollers.shopCallId == 0; }, shope2e::kBudgetMs));
  const size_t shopCalls = rig.peer.CallsOf("User/GetShop").size();

  tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kStoreId;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kStoreId); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({kStoreId});
  const auto answered = [&] {
    return rig.peer.CallsOf("User/GetShop").size() > shopCalls && tvPollers.shopCallId == 0;
  };
  ASSERT_TRUE(rig.RunUntil(answered, shope2e::kBudgetMs));
  rig.Frame();
  const auto offers = backendpeer::ShopFixtureOffers();
  ASSERT_EQ(offers.size(), 3u);
  EXPECT_EQ(tvPollers.offerCount, 3);
  EXPECT_EQ(tvHandler_StateAtLeast(kStoreDailyOffersId, 1)[storesection::kCount], 3);
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t row = kOfferRow + kOfferStride * i;
    EXPECT_EQ(tvObj_IsShown(row) != 0.0f, i < 3) << i;
    if (i >= 3) continue;
    // The card's record is the table's reset one: the price text is its word 67.
    const int32_t* card = tvHandler_StateAtLeast(row, clubcard::kWords);
    ASSERT_NE(card, nullptr) << i;
    EXPECT_EQ(card[clubcard::kPrice], row + 52) << i;
    EXPECT_EQ(card[clubcard::kButton], row + 2) << i;
    EXPECT_EQ(card[clubcard::kRefresh], 0) << i << ": filled";
    const int32_t value = offers[static_cast<size_t>(i)].price;
    const std::string price = std::string(FormatNumberWithSeparators(value)) + tvGameText(1);
    EXPECT_EQ(coldstart::ObjectText(row + 52), price) << i;
  }
  EXPECT_NE(tvObj_IsShown(10703), 0.0f) << "the store's panel";
  rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("store.png"));
}

// The chest list takes the player's band's three chests and fills their cards through the
// records the element tables' reset gave them: the card buttons are the table's (behaviour
// 2436, click sound 2449), not blocks declared to stand in for them.
TEST(StoreE2e, TheChestListFillsItsThreeCardsThroughTheirResetRecords) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0 && tvPollers.shopCallId == 0; }, shope2e::kBudgetMs));
  tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kStoreId;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kStoreId); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({kStoreId});
  ASSERT_TRUE(rig.RunUntil([] { return tvPollers.shopCallId == 0; }, shope2e::kBudgetMs));
  rig.Frame();

  const int32_t* section = tvHandler_StateAtLeast(kStoreChestsId, 22);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section[storesection::kCount], 3);
  for (int32_t i = 0; i < kStoreListCards; ++i) {
    SCOPED_TRACE(i);
    const int32_t row = kStoreChestCardBase + kStoreChestCardStride * i;
    const int32_t* record = tvHandler_StateAtLeast(row, itemcard::kWords);
    ASSERT_NE(record, nullptr);
    const std::array<int32_t, 9> parts = {-1, row + 2, row + 16, row + 17, row + 15, row + 9, row + 5, 0, 0};
    for (size_t w = 0; w < parts.size(); ++w) EXPECT_EQ(record[w], parts[w]) << "word " << w;
    EXPECT_EQ(record[itemcard::kRefill], 0) << "the refill was taken";
    const int32_t* button = tvHandler_StateAtLeast(row + 2, kButtonStateWords);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button[0], 2436);
    EXPECT_EQ(button[65], 2449);
    EXPECT_EQ(tvObj_IsShown(row) != 0.0f, i < 3);
    if (i >= 3) continue;
    // The chest's name and its price with the currency's icon, as the list script writes them.
    const int32_t box = section[16 + i];
    const BoxRow* b = tvBox_Row(box);
    const BoxTypeRow* type = tvBox_TypeOf(box);
    ASSERT_TRUE(b && type) << "box " << box;
    EXPECT_EQ(coldstart::ObjectText(row + 17), tvGameText(type->textId));
    const bool gems = b->priceHard >= 1;
    const std::string price = std::string(FormatNumberWithSeparators(gems ? b->priceHard : b->priceSoft)) +
                              (gems ? GemIconMarkup() : CoinIconMarkup());
    EXPECT_EQ(coldstart::ObjectText(row + 15), price);
  }
  EXPECT_FALSE(log.Contains("refused"));
}

}  // namespace
