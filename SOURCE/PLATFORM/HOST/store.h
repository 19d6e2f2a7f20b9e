#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Store stand-in: the payment queue, its transaction observers and products requests.
// Tests script the store's answers; every call the game makes is recorded.
namespace host::Store {

struct Product {
  std::string identifier;
  std::string price;  // the price formatted for its locale
  double priceValue = 0;
  std::string title;
  std::string description;
  std::string currencyCode;
  std::string countryCode;
  std::string localeIdentifier;
};

enum class TransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4 };

struct Transaction {
  TransactionState state = TransactionState::Purchasing;
  std::string productIdentifier;          // the payment's
  std::string originalProductIdentifier;  // restored transactions
  std::string transactionIdentifier;
  std::vector<uint8_t> receipt;
  int errorCode = 0;  // failed transactions
  int quantity = 1;
};

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void updatedTransactions(const std::vector<Transaction>& transactions) = 0;
  // A purchase started on the store's own product page: true lets it proceed.
  virtual bool shouldAddStorePayment(const std::string& /*productIdentifier*/) { return true; }
};

class RequestDelegate {
 public:
  virtual ~RequestDelegate() = default;
  virtual void didReceiveResponse(const std::vector<Product>& products, const std::vector<std::string>& invalid) = 0;
  virtual void requestDidFinish() {}
  virtual void didFailWithError(const std::string& description) = 0;
};

void AddTransactionObserver();  // the application delegate's own observer
bool CanMakePayments();         // setting "store.can_make_payments"

void AddObserver(Observer* observer);
void RemoveObserver(Observer* observer);
// Starts a products request; the answer comes from AnswerProducts or FailProducts.
void StartProductsRequest(const std::vector<std::string>& identifiers, RequestDelegate* delegate);
void CancelProductsRequest(RequestDelegate* delegate);
void AddPayment(const std::string& productIdentifier);
void FinishTransaction(const Transaction& transaction);
void RestoreCompletedTransactions();
// Hides (visibility 2) or shows a product's promotion on the store's pages.
void UpdatePromotionVisibility(const std::string& productIdentifier, int visibility);

// Test scripting: the store answers the pending request, reports transactions to every
// observer, or offers a promoted purchase (true when an observer let it proceed).
void AnswerProducts(const std::vector<Product>& products, const std::vector<std::string>& invalid = {});
void FailProducts(const std::string& description);
void DeliverTransactions(const std::vector<Transaction>& transactions);
bool OfferPromotedPayment(const std::string& productIdentifier);
void Reset();

}  // namespace host::Store
