#pragma once
#include <cstdint>

// The shop's own purchase flow, as the validation poller leaves it for the shop screens:
// its step and sub-step while it runs, and the purchase-done flag they poll and clear.
// The purchase result itself is word 3 of the purchase state 1540.
struct PurchaseFlowRecord {
  int32_t step, subStep, running, purchaseDone;
  int32_t countryStored;  // the store's country code was kept this session
};
extern PurchaseFlowRecord tvPurchaseFlow;

constexpr int32_t kPurchaseStateId = 1540;
constexpr int32_t kPurchaseResultWord = 3;  // 3 validated, 4 failed
constexpr int32_t kPurchaseWaitingState = 9;  // word 0 of 1540 while the store has a payment

// 1541: 1 when a store payment cannot start now (the store takes no payments, its products
// have not answered, or a purchase already waits for it), with an alert when showAlert is
// set; 0 when it can, and the store's country code is then kept once.
constexpr int32_t kCheckStoreReadyId = 1541;
int32_t CheckStoreReady(int32_t showAlert);

// 1543: pays for a Payments row through the platform's store once CheckStoreReady accepts
// (with its alert) and the row names a real product; the purchase state 1540 then waits
// for the store. returnParameter is a box to open once the purchase is validated (0 none).
constexpr int32_t kStartStorePurchaseId = 1543;
// The purchase state's block: 0 state (0 idle, 9 waiting), 1 spare wait counter, 2
// validate-next flag, 3 result, 4 Payments row, 5 return parameter, 6 cancel countdown in
// frames, 7 difficulty.
namespace purchase {
enum Word : int32_t { kState = 0, kSpareWait, kValidateNext, kResult, kRow, kReturn, kCountdown, kDifficulty, kWords };
}  // namespace purchase
void StartStorePurchase(int32_t paymentsRow, int32_t returnParameter, int32_t difficulty);

// 1542: the row's price as the store words it for the player's locale, once the store has
// answered the product request; null before that, or for a row without a product. The text
// is the platform's shared price buffer, good until the next call.
constexpr int32_t kFetchProductPriceId = 1542;
const char* FetchProductPrice(int32_t paymentsRow);

// A store's currency or country code as the game uses it: at most 8 printable ASCII
// characters, else fallback (a null or empty code too).
const char* StoreCodeOrDefault(const char* code, const char* fallback);
