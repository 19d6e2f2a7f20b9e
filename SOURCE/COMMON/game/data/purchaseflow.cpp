/*
 * Starts platform store purchases and looks up product prices. A purchase first passes
 * CheckStoreReady, then needs a usable Payments row, and fills the purchase state block before the
 * store is called. While that block holds the waiting state, the check refuses a further purchase.
 */
#include "game/data/purchaseflow.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/payments.h"
#include "gui/gametext.h"

PurchaseFlowRecord tvPurchaseFlow;

namespace {
constexpr int32_t kTextStoreTitle = 268, kTextStoreButton = 265;
constexpr int32_t kTextNoPayments = 271, kTextNoProducts = 270, kTextPurchaseWaiting = 269;
}  // namespace

// Accepts 1 to 8 printable ASCII bytes and otherwise returns the whole fallback, never a shortened
// code.
const char* StoreCodeOrDefault(const char* code, const char* fallback) {
  if (!code || !code[0]) return fallback;
  constexpr size_t kMaxBytes = 8;
  for (size_t n = 0; code[n]; ++n)
    if (n >= kMaxBytes || static_cast<unsigned char>(code[n]) < 0x20 || static_cast<unsigned char>(code[n]) > 0x7e)
      return fallback;
  return code;
}

int32_t CheckStoreReady(int32_t showAlert) {
  HandlerScope scope(kCheckStoreReadyId);
  int32_t refusal = 0;
  // A missing state block counts as no purchase waiting.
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
  // Without a country code the flag stays 0, so the next successful check asks again.
  if (!tvPurchaseFlow.countryStored) {
    if (const char* country = Plat_StoreGetCountryCode(nullptr)) {
      Plat_SetStoredString("CountryCode", StoreCodeOrDefault(country, "US"));
      tvPurchaseFlow.countryStored = 1;
    }
  }
  return 0;
}

void StartStorePurchase(int32_t paymentsRow, int32_t returnParameter, int32_t difficulty) {
  HandlerScope scope(kStartStorePurchaseId);
  // CheckStoreReady returns 1 for a refusal, and its argument lets it show the alert. With the
  // debug flag set it is not even called.
  if (tvSettings.debugFlag != 0.0f || CheckStoreReady(1)) return;
  const PaymentRow* row =
      paymentsRow >= 0 && paymentsRow < tvPayments.payments.count ? tvPayments.payments.Get(paymentsRow) : nullptr;
  if (!row) {
    tvLog_Printf("store purchase: no Payments row %d", paymentsRow);
    return;
  }
  // Placeholder product ids in the table buy nothing.
  const char* product = tvStr_Text(&row->productId);
  if (!product || !product[0] || tvStr_SafeCmpNoCase(product, "undefined") == 0 ||
      tvStr_SafeCmpNoCase(product, "null") == 0)
    return;
  int32_t* w = tvHandler_StateAtLeast(kPurchaseStateId, purchase::kWords);
  if (!w) return;
  // Written before the store call, so a result arriving during that call would find its row and
  // return parameter; the zeros clear what an earlier purchase left.
  w[purchase::kState] = kPurchaseWaitingState;
  w[purchase::kValidateNext] = 0;
  w[purchase::kResult] = 0;
  w[purchase::kRow] = paymentsRow;
  w[purchase::kReturn] = returnParameter;
  w[purchase::kCountdown] = 0;
  w[purchase::kDifficulty] = difficulty;
  Plat_StoreBuy(nullptr, product);
}

const char* FetchProductPrice(int32_t paymentsRow) {
  HandlerScope scope(kFetchProductPriceId);
  // Null stands for no product data, an unknown row or an empty product id, so callers must test
  // the result.
  if (!Plat_StoreHasProductData(nullptr)) return nullptr;
  const PaymentRow* row =
      paymentsRow >= 0 && paymentsRow < tvPayments.payments.count ? tvPayments.payments.Get(paymentsRow) : nullptr;
  const char* product = row ? tvStr_Text(&row->productId) : nullptr;
  if (!product || !product[0]) return nullptr;
  return Plat_StoreGetPrice(nullptr, product);
}
