#include "game/data/purchaseflow.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "gui/gametext.h"

PurchaseFlowRecord tvPurchaseFlow;

namespace {
constexpr int32_t kTextStoreTitle = 268, kTextStoreButton = 265;
constexpr int32_t kTextNoPayments = 271, kTextNoProducts = 270, kTextPurchaseWaiting = 269;
}  // namespace

int32_t CheckStoreReady(int32_t showAlert) {
  HandlerScope scope(kCheckStoreReadyId);
  int32_t refusal = 0;
  const int32_t* purchase = tvHandler_StateAtLeast(kPurchaseStateId, 1);
  if (!Plat_StoreCanMakePayments(nullptr))
    refusal = kTextNoPayments;
  else if (!Plat_StoreHasProductData(nullptr))
    refusal = kTextNoProducts;
  else if (purchase && purchase[0] == kPurchaseWaitingState)
    refusal = kTextPurchaseWaiting;
  if (refusal) {
    if (showAlert) Plat_ShowAlert(tvGameText(kTextStoreTitle), tvGameText(refusal), tvGameText(kTextStoreButton), nullptr);
    return 1;
  }
  if (!tvPurchaseFlow.countryStored) {
    if (const char* country = Plat_StoreGetCountryCode(nullptr)) {
      Plat_SetStoredString("CountryCode", country);
      tvPurchaseFlow.countryStored = 1;
    }
  }
  return 0;
}
