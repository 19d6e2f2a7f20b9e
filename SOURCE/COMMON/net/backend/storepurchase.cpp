// The purchase state 1540: waits for the platform store's answer to a payment that
// StartStorePurchase began, sends the completed transaction's receipt to
// User/ValidateTransaction and hands the call to the validation poller (892).
#include "net/backend/purchases.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"

#include <string>

namespace {

constexpr int32_t kCancelHoldFrames = 900;
// The box opening that a purchase with a return parameter hands over to: the box in word 10.
constexpr int32_t kBoxOpening = 1809, kBoxOpeningBoxWord = 10, kBoxOpeningPopup = 1810;
constexpr int32_t kTextFailedTitle = 266, kTextFailedMessage = 267, kTextOk = 265;
// The ads consent of the client data ("GAdA"): above 1 once the player allowed ads.
constexpr int32_t kAdsConsentAbove = 1;

void ShowPurchaseFailed() {
  Plat_ShowAlert(tvGameText(kTextFailedTitle), tvGameText(kTextFailedMessage), tvGameText(kTextOk), nullptr);
}

void Finish(int32_t* w, int32_t result) {
  w[purchase::kResult] = result;
  w[purchase::kState] = 0;
  w[purchase::kCountdown] = 0;
}

int32_t BundleOfRow(int32_t row) {
  const PaymentRow* p = row >= 0 && row < tvPayments.payments.count ? tvPayments.payments.Get(row) : nullptr;
  if (!p) {
    tvLog_Printf("error - store purchase names Payments row %d of %d, sent without a bundle", row, tvPayments.payments.count);
    return 0;
  }
  return p->bundleId;
}

void SendValidation(int32_t* w) {
  const char* receipt = Plat_StoreGetReceipt(nullptr);
  if (!receipt || !receipt[0]) {
    // Nothing to prove the payment with: the transaction stays unfinished, so the store
    // delivers it again.
    tvLog_Printf("error - store purchase completed without a receipt, nothing validated");
    Finish(w, 4);
    return;
  }
  const bool consent = tvClientData.GAdA > kAdsConsentAbove;
  const std::string data = StorePurchase_ValidationData(
      BundleOfRow(w[purchase::kRow]), Plat_StoreGetCurrencyCode(nullptr), Plat_StoreGetCountryCode(nullptr),
      consent ? Plat_GetAdvertisingId() : nullptr, consent ? Plat_GetVendorId() : nullptr, receipt,
      w[purchase::kDifficulty]);
  int32_t id = -1;
  if (PurchaseValidationHasRoom() && SetCallData("%s", data.c_str()))
    id = SendServiceCall("User", "ValidateTransaction", 1, 1);
  if (!tvBackend_CallQueued(id)) {
    tvLog_Printf("error - purchase validation not sent; the transaction stays for the store to deliver again");
    Finish(w, 4);
    ShowPurchaseFailed();
    return;
  }
  AddPurchaseValidationCall(id, w[purchase::kRow]);
  Finish(w, 2);
  if (w[purchase::kReturn] > 0) {
    tvBackend_SetStateWord(kBoxOpening, kBoxOpeningBoxWord, w[purchase::kReturn]);
    tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, kBoxOpeningPopup);
  }
}

}  // namespace

std::string StorePurchase_ValidationData(int32_t bundleId, const char* currency, const char* country, const char* idfa,
                                         const char* idfv, const char* receipt, int32_t difficulty) {
  std::string d = "\"BundleID\":\"" + std::to_string(bundleId) + "\"";
  d += ",\"CurrencyCode\":\"" + tvBackend_JsonEscaped(StoreCodeOrDefault(currency, "USD")) + "\"";
  d += ",\"countryCode\":\"" + tvBackend_JsonEscaped(StoreCodeOrDefault(country, "US")) + "\"";
  d += ",\"idfa\":\"" + tvBackend_JsonEscaped(idfa) + "\"";
  d += ",\"idfv\":\"" + tvBackend_JsonEscaped(idfv) + "\"";
  d += ",\"Token\":\"" + tvBackend_JsonEscaped(receipt) + "\"";
  d += ",\"Platform\":\"Apple\",\"Difficulty\":" + std::to_string(difficulty);
  return d;
}

void UpdateStorePurchase() {
  HandlerScope scope(kPurchaseStateId);
  int32_t* w = tvHandler_StateAtLeast(kPurchaseStateId, purchase::kWords);
  if (!w || w[purchase::kState] != kPurchaseWaitingState) return;
  // A completion counts during the hold after a cancel too: the player may pay at a second try.
  if (Plat_StoreWasPurchaseCompleted(nullptr)) {
    SendValidation(w);
    return;
  }
  if (w[purchase::kCountdown] <= 0) {
    if (!Plat_StoreWasPurchaseCancelled(nullptr)) return;
    ShowPurchaseFailed();
    w[purchase::kCountdown] = kCancelHoldFrames;
    w[purchase::kResult] = 1;
    return;
  }
  if (--w[purchase::kCountdown] <= 0) {
    w[purchase::kCountdown] = 0;
    w[purchase::kState] = 0;
  }
}
