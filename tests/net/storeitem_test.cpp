// Coins for gems against the local peer's shop fixture: User/PurchaseStoreItem charges the
// row's gems and gives its coins, read back into the wallet; a refused purchase (an unknown
// row, too few gems, other members) fails the call and the user is asked for again.
#include "backendpeer/replies_shop.h"
#include "datawriter/datawriter.h"
#include "game/data/user.h"
#include "net/backend/purchases.h"
#include "pollerkit.h"

#include <ctime>
#include <string>

namespace {
namespace shop = datawriter::shopfix;

class StoreItemCalls : public pollerkit::WithPeer<pollerkit::PollerTest> {
 protected:
  void SetUp() override {
    WithPeer::SetUp();
    backendpeer::ServeShopFixture(peer, static_cast<int64_t>(::time(nullptr)));
  }
  void Poll() override { PollUserDataReply(); }
  bool Read() {
    return Frames([] { return tvUserPoll.callId == 0; });
  }
};

TEST_F(StoreItemCalls, ThePurchaseChargesTheRowsGemsAndGivesItsCoins) {
  for (int64_t row : {shop::kSmallCoins, shop::kMediumCoins}) {
    SCOPED_TRACE(row);
    const int32_t id = SendPurchaseStoreItem(static_cast<int32_t>(row));
    ASSERT_GT(id, 0);
    EXPECT_EQ(tvUserPoll.callId, id);
    ASSERT_TRUE(Read());
    EXPECT_EQ(tvUserPoll.failed, 0);
    EXPECT_EQ(peer.CallsOf("User/PurchaseStoreItem").back().rawData, "{\"Id\":" + std::to_string(row) + "}");
    EXPECT_EQ(tvUser.gems, shop::kGems - shop::kGemCostOf[row]);
    EXPECT_EQ(tvUser.coins, shop::kCoins + shop::kCoinsGivenOf[row]);
  }
}

TEST_F(StoreItemCalls, ThePeerRefusesUnknownRowsShortWalletsAndOtherMembers) {
  const std::string bodies[] = {
      "\"Id\":" + std::to_string(shop::kBonusCoins),  // 250 gems: more than the player's 100
      "\"Id\":4",                                    // no such row
      "\"Id\":0",
      "\"Id\":1,\"Quantity\":2",
      "",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const int32_t id = Queue("User/PurchaseStoreItem", body.c_str());
    ASSERT_TRUE(Frames([id] { return GetCallStatus(id) != 0; }));
    EXPECT_EQ(GetCallStatus(id), 400);
    ReleaseCallSlot(id);
  }
}

TEST_F(StoreItemCalls, ARefusedPurchaseTakesBackTheCoinsAddedAtOnce) {
  // A wallet that is not the server's (raised here by hand); the server refuses (too few
  // gems) and the user read again brings its wallet back.
  tvUser.gems = shop::kGems;
  tvUser.coins = shop::kCoins + shop::kCoinsGivenOf[shop::kBonusCoins];
  ASSERT_GT(SendPurchaseStoreItem(static_cast<int32_t>(shop::kBonusCoins)), 0);
  ASSERT_TRUE(Frames([] { return tvUser.coins == shop::kCoins; })) << tvUser.coins;
  EXPECT_EQ(tvUser.gems, shop::kGems);
}

}  // namespace
