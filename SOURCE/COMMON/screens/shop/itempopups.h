#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// The store's single offers in the purchase frame 1853, each a content state of it: one
// pack of a ball (1859, bought with coins or gems), a gem pack of the platform's store
// (1860, real money) and coins for gems (1861). The opener writes the offer into word 10
// (a Ball id, a Payments row, a StoreItem row) and requests the pop-up.
constexpr int32_t kBallPackPurchaseId = 1859, kGemPackPurchaseId = 1860, kStoreItemPurchaseId = 1861;
namespace itempopup {
// 11, 12: the store item's purchase call and the coins its burst shows once the call's
// user data is in.
enum Word : int32_t { kOffer = 10, kBurstCall = 11, kBurstCoins = 12, kWords = 16 };
constexpr int32_t kBuyButton = 33272, kContents = 33255, kContentPanel = 33102, kTitle = 33267, kAmount = 33270,
                  kImage = 33256, kPrice = 33279, kBurstFrom = 33254, kCoinCounter = 27798;
constexpr int32_t kPriceShort = 227, kPriceEnough = 220;
constexpr int32_t kAnalyticsEvent = 128;
constexpr float kContentHeight = 600.0f;

// The analytics name of the store's trigger code (word 15 of the store 1534).
const char* TriggerName(int32_t triggerCode);
// What is missing for a price: the amount and its currency (gems first for a ball pack);
// amount 0 when the wallet holds enough.
struct Shortfall {
  int64_t amount;
  bool gems;
};
Shortfall BallPackShortfall(int32_t costHard, int32_t costSoft, int64_t gems, int64_t coins);
Shortfall StoreItemShortfall(int32_t gemCost, int64_t gems);
}  // namespace itempopup

void ItemPopups_Decls(std::vector<HandlerDecl>& out);
// The store item's coin burst: it starts at 33254 once the user data poller has read the
// reply of the purchase (the wallet then holds the reply's coins), and is dropped for a
// failed call or one another purchase took the poller from. Run after the poller.
void StoreItemPopup_PollReply();
