#pragma once
#include <cstdint>

// The shop's own purchase flow, as the validation poller leaves it for the shop screens:
// its step and sub-step while it runs, and the purchase-done flag they poll and clear.
// The purchase result itself is word 3 of the purchase state 1540.
struct PurchaseFlowRecord {
  int32_t step, subStep, running, purchaseDone;
};
extern PurchaseFlowRecord tvPurchaseFlow;

constexpr int32_t kPurchaseStateId = 1540;
constexpr int32_t kPurchaseResultWord = 3;  // 3 validated, 4 failed
