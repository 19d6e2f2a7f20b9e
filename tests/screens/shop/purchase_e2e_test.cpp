// End to end: the shop fixture's player logs in against the local backend peer and the host's
// store answers the products request that the post-login set-up makes. A purchase started as the screens start it reaches the
// store; its receipt goes to User/ValidateTransaction in the exact body, the peer's reply is
// validated (result 3), its wallet applied, the transaction finished and the player
// thanked. A cancelled payment alerts and holds the store for 900 frames. A watched rewarded
// video registers its impression once; one closed early sends nothing.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "backendpeer/replies_shop.h"
#include "datawriter/datawriter.h"

#include "HOST/admediation.h"
#include "HOST/alerts.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/store.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/rewardedvideo.h"
#include "screens/shop/videostate.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

namespace fix = datawriter::shopfix;
constexpr const char* kProduct = fix::kStarterProduct;
constexpr int32_t kRow = static_cast<int32_t>(fix::kStarterPayment);

class PurchaseE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
    // The post-login set-up asked the store for the fixture's products: the store answers.
    std::vector<host::Store::Product> products;
    for (const char* id : {fix::kProductOf[1], fix::kProductOf[2], fix::kProductOf[3], fix::kStarterProduct})
      products.push_back({id, "$4.99", 4.99, "Pack", "A pack", "USD", "GB", "en_GB"});
    host::Store::AnswerProducts(products);
    ASSERT_GT(Plat_StoreHasProductData(nullptr), 0);
    host::ClearRecordedCalls();
  }
  static int32_t Word(int32_t id, int32_t word) {
    const int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u);
    return b ? b[word] : 0;
  }
  static int32_t Result() { return tvHandler_StateAtLeast(kPurchaseStateId, purchase::kWords)[purchase::kResult]; }
  static int32_t State() { return tvHandler_StateAtLeast(kPurchaseStateId, purchase::kWords)[purchase::kState]; }
  static size_t Recorded(const std::string& call) {  // exact
    size_t n = 0;
    for (const std::string& c : host::RecordedCalls()) n += c == call;
    return n;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(PurchaseE2e, ABoughtBundleIsValidatedAppliedFinishedAndThanked) {
  tvClientData.GAdA = 1;  // terms only: no advertising ids
  StartStorePurchase(kRow, 0, 0);
  EXPECT_EQ(Recorded(std::string("Store.addPayment(") + kProduct + ")"), 1u);
  const std::string receipt = "receipt-1";
  host::Store::DeliverTransactions({{host::Store::TransactionState::Purchased, kProduct, "", "t-1",
                                     std::vector<uint8_t>(receipt.begin(), receipt.end())}});
  ASSERT_TRUE(rig.RunUntil([] { return Result() == 3 || Result() == 4; }, shope2e::kBudgetMs));
  EXPECT_EQ(Result(), 3);
  EXPECT_EQ(State(), 0);
  const std::vector<backendpeer::Call> calls = rig.peer.CallsOf("User/ValidateTransaction");
  ASSERT_EQ(calls.size(), 1u);
  // "receipt-1" in base64.
  EXPECT_EQ(calls[0].rawData,
            "{\"BundleID\":\"1\",\"CurrencyCode\":\"USD\",\"countryCode\":\"GB\",\"idfa\":\"\",\"idfv\":\"\","
            "\"Token\":\"cmVjZWlwdC0x\",\"Platform\":\"Apple\",\"Difficulty\":0}");
  // The peer's wallet, the finished transaction and the thanks.
  EXPECT_EQ(tvUser.coins, 123456790012);
  EXPECT_EQ(tvUser.gems, 395);
  EXPECT_EQ(Recorded(std::string("Store.finishTransaction(") + kProduct + ")"), 1u);
  EXPECT_EQ(rig.AlertMessage(), tvGameText(263));
  EXPECT_EQ(host::Alerts_Current().title, tvGameText(290));
}

TEST_F(PurchaseE2e, ACancelAlertsAndHoldsTheStoreNineHundredFrames) {
  StartStorePurchase(kRow, 0, 0);
  host::Store::Transaction cancelled{host::Store::TransactionState::Failed, kProduct, "", "t-2", {}};
  cancelled.errorCode = 2;
  host::Store::DeliverTransactions({cancelled});
  ASSERT_TRUE(rig.RunUntil([] { return Result() == 1; }, shope2e::kBudgetMs));
  EXPECT_EQ(rig.AlertMessage(), tvGameText(267));
  EXPECT_EQ(host::Alerts_Current().title, tvGameText(266));
  rig.PressAlert();
  int frames = 0;
  while (State() == kPurchaseWaitingState && frames < 1000) {
    rig.Frame();
    ++frames;
  }
  EXPECT_GE(frames, 899);
  EXPECT_LE(frames, 900);
  EXPECT_TRUE(rig.peer.CallsOf("User/ValidateTransaction").empty());
  EXPECT_EQ(Recorded(std::string("Store.finishTransaction(") + kProduct + ")"), 1u);  // a failed one at once
}

TEST_F(PurchaseE2e, AWatchedVideoRegistersItsImpressionOnceAndAClosedOneNothing) {
  // Videos on, the first source weighed, and its package reporting a video ready.
  // The fixture has videos on, a cap of 3 and one video watched today.
  ASSERT_EQ(Word(kCanShowRewardedVideoId, videocount::kWatchedToday), fix::kVideosWatched);
  if (tvGameData.settings.count < 74) {
    tvGameData.settings.rows.resize(74);
    tvGameData.settings.count = 74;
  }
  tvGameData.settings.rows[72].value = 1;
  tvGameData.settings.rows[73].value = 0;
  Plat_InitAds("user-1");
  host::AdMediation::Listener* ads = host::AdMediation::CurrentListener();
  ASSERT_NE(ads, nullptr);
  ads->rewardedVideoAvailabilityChanged(true);
  ASSERT_EQ(CanShowRewardedVideo(), 1);
  struct Case {
    const char* name;
    bool watched;
  } cases[] = {{"closed early", false}, {"watched", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = rig.peer.CallsOf("User/RegisterVideoAdImpression").size();
    host::ClearRecordedCalls();
    // As the side panel's video button asks for it.
    tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kVideoStateId;
    ASSERT_TRUE(rig.RunUntil([] { return Recorded("AdMediation.showRewardedVideo()") > 0; }, shope2e::kBudgetMs));
    if (c.watched)
      ads->rewardedVideoClosed();
    else
      ads->rewardedVideoFailedToShow();
    ASSERT_TRUE(rig.RunUntil([] { return Word(kVideoStateId, videostate::kState) == videostate::kFinished; }, shope2e::kBudgetMs));
    ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0 && Word(1118, 2) != 0; }, shope2e::kBudgetMs));
    const std::vector<backendpeer::Call> calls = rig.peer.CallsOf("User/RegisterVideoAdImpression");
    ASSERT_EQ(calls.size() - before, c.watched ? 1u : 0u);
    if (c.watched) {
      EXPECT_EQ(calls.back().rawData, "{\"CreditSourceCategory\":\"SuperSonicAds\"}");
      EXPECT_EQ(tvUser.gems, 400);  // the peer's reward
    }
  }
}

}  // namespace
