/*
 * Keeps one slot for a pending products request and a list of observers, both as raw pointers it
 * does not own. A request waits in the slot until AnswerProducts or FailProducts takes it out and
 * calls the delegate. Payments, restores and finishes are only recorded; observers hear of
 * transactions when DeliverTransactions is called. Nothing here locks, and callbacks run on the
 * caller's thread.
 */
#include "HOST/store.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <algorithm>
#include <utility>

namespace host::Store {
namespace {
// Never destroyed: observers with static lifetime (the app's store) leave it at exit,
// after or before this file's statics, as the link order happens to run them.
std::vector<Observer*>& StoreObservers() {
  static auto* observers = new std::vector<Observer*>;
  return *observers;
}
RequestDelegate* g_pendingRequest = nullptr;
}  // namespace

void AddTransactionObserver() { Record("Store.addTransactionObserver()"); }
bool CanMakePayments() { return Settings_GetInt("store.can_make_payments", 1) != 0; }

void AddObserver(Observer* observer) {
  std::vector<Observer*>& observers = StoreObservers();
  if (std::find(observers.begin(), observers.end(), observer) == observers.end()) observers.push_back(observer);
}

void RemoveObserver(Observer* observer) { std::erase(StoreObservers(), observer); }

// A second request replaces a pending one, whose delegate then gets no answer.
void StartProductsRequest(const std::vector<std::string>& identifiers, RequestDelegate* delegate) {
  std::string list;
  for (const std::string& id : identifiers) list += (list.empty() ? "" : ",") + id;
  Record("Store.productsRequest(" + list + ")");
  g_pendingRequest = delegate;
}

// A pending request of another delegate stays in place.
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
  // The slot is emptied before the callbacks, so a delegate can start its next request from inside
  // them.
  RequestDelegate* delegate = std::exchange(g_pendingRequest, nullptr);
  if (!delegate) return;
  delegate->didReceiveResponse(products, invalid);
  delegate->requestDidFinish();
}

void FailProducts(const std::string& description) {
  if (RequestDelegate* delegate = std::exchange(g_pendingRequest, nullptr)) delegate->didFailWithError(description);
}

void DeliverTransactions(const std::vector<Transaction>& transactions) {
  // Loops over a copy, so observers may add or remove themselves meanwhile. One removed during the
  // loop is still called and must stay alive until the loop ends.
  for (Observer* observer : std::vector<Observer*>(StoreObservers())) observer->updatedTransactions(transactions);
}

bool OfferPromotedPayment(const std::string& productIdentifier) {
  // With no observers the payment proceeds. The call stands left of && so that an observer is
  // still asked after an earlier one refused; a single refusal blocks the payment.
  bool proceed = true;
  for (Observer* observer : std::vector<Observer*>(StoreObservers()))
    proceed = observer->shouldAddStorePayment(productIdentifier) && proceed;
  if (proceed) AddPayment(productIdentifier);
  return proceed;
}

// Observers stay registered.
void Reset() {
  g_pendingRequest = nullptr;
}

}  // namespace host::Store
