#include "HOST/store.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <algorithm>
#include <utility>

namespace host::Store {
namespace {
std::vector<Observer*> g_storeObservers;
RequestDelegate* g_pendingRequest = nullptr;
}  // namespace

void AddTransactionObserver() { Record("Store.addTransactionObserver()"); }
bool CanMakePayments() { return Settings_GetInt("store.can_make_payments", 1) != 0; }

void AddObserver(Observer* observer) {
  if (std::find(g_storeObservers.begin(), g_storeObservers.end(), observer) == g_storeObservers.end())
    g_storeObservers.push_back(observer);
}

void RemoveObserver(Observer* observer) { std::erase(g_storeObservers, observer); }

void StartProductsRequest(const std::vector<std::string>& identifiers, RequestDelegate* delegate) {
  std::string list;
  for (const std::string& id : identifiers) list += (list.empty() ? "" : ",") + id;
  Record("Store.productsRequest(" + list + ")");
  g_pendingRequest = delegate;
}

void CancelProductsRequest(RequestDelegate* delegate) {
  if (g_pendingRequest == delegate) g_pendingRequest = nullptr;
}

void AddPayment(const std::string& productIdentifier) { Record("Store.addPayment(" + productIdentifier + ")"); }

void FinishTransaction(const Transaction& transaction) {
  Record("Store.finishTransaction(" + transaction.productIdentifier + ")");
}

void RestoreCompletedTransactions() { Record("Store.restoreCompletedTransactions()"); }

void UpdatePromotionVisibility(const std::string& productIdentifier, int visibility) {
  Record("Store.updatePromotionVisibility(" + productIdentifier + ", " + std::to_string(visibility) + ")");
}

void AnswerProducts(const std::vector<Product>& products, const std::vector<std::string>& invalid) {
  RequestDelegate* delegate = std::exchange(g_pendingRequest, nullptr);
  if (!delegate) return;
  delegate->didReceiveResponse(products, invalid);
  delegate->requestDidFinish();
}

void FailProducts(const std::string& description) {
  if (RequestDelegate* delegate = std::exchange(g_pendingRequest, nullptr)) delegate->didFailWithError(description);
}

void DeliverTransactions(const std::vector<Transaction>& transactions) {
  for (Observer* observer : std::vector<Observer*>(g_storeObservers)) observer->updatedTransactions(transactions);
}

bool OfferPromotedPayment(const std::string& productIdentifier) {
  bool proceed = true;
  for (Observer* observer : std::vector<Observer*>(g_storeObservers))
    proceed = observer->shouldAddStorePayment(productIdentifier) && proceed;
  if (proceed) AddPayment(productIdentifier);
  return proceed;
}

void Reset() {
  g_pendingRequest = nullptr;
}

}  // namespace host::Store
