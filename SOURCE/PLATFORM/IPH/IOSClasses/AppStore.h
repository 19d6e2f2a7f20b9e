#pragma once
#include "HOST/store.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The in-app purchase bridge: registered products, the products request, the payment
// observer with its receipt queue, the owned-purchases file and promoted purchases.

constexpr size_t kStoreTextBytes = 64;
constexpr size_t kOwnedFileBytes = 4096;  // the file's text buffer, terminator included
constexpr const char* kOwnedFileName = "newsIssuesSave";

struct AppStoreChunkNews {
  std::string ProductID;
  char PriceString[kStoreTextBytes] = {};
  char TitleString[kStoreTextBytes] = {};
  char DescriptionString[kStoreTextBytes] = {};
  bool isOwned = false;
  std::string curCode;
  std::string myPrice;  // the decimal price as the store gave it
  double myPriceValue = 0;
  std::string lastTransactionId;
  std::optional<host::Store::Product> thisProduct;
};

using AppStoreList = std::vector<std::unique_ptr<AppStoreChunkNews>>;

class AppStorePayment : public host::Store::Observer {
 public:
  explicit AppStorePayment(AppStoreList* store) : DLCStore(store) {}
  void updatedTransactions(const std::vector<host::Store::Transaction>& transactions) override;
  void MakeTransaction3(AppStoreChunkNews* record);
  void ResumeStoredPayment(const std::string& productIdentifier);
  void SaveTransactions();
  std::optional<std::string> getReceipt();
  // Finishes the oldest purchased transaction of the product (any letter case) that waits
  // for its validation; false when none waits.
  bool finishValidated(std::string_view productIdentifier);

  int wasCancelled = 0;
  bool isCompleted = false;
  int analyticsFlags = 0;
  AppStoreList* DLCStore;
  std::deque<std::string> lastReceipt;
  // Purchased transactions stay unfinished until the backend has validated them, so that
  // the store delivers them again after a failed or lost validation.
  std::deque<host::Store::Transaction> awaitingValidation;

 private:
  void completeTransaction(const host::Store::Transaction& transaction);
  void failedTransaction(const host::Store::Transaction& transaction);
  void restoreTransaction(const host::Store::Transaction& transaction);
  void recordTransaction(const host::Store::Transaction& transaction);
  void provideContent(const std::string& productIdentifier);
};

class AppStoreProduct : public host::Store::RequestDelegate {
 public:
  explicit AppStoreProduct(AppStoreList* store) : DLCStore(store) {}
  ~AppStoreProduct() override { host::Store::CancelProductsRequest(this); }
  void RequestProductData();
  void didReceiveResponse(const std::vector<host::Store::Product>& products,
                          const std::vector<std::string>& invalid) override;
  void requestDidFinish() override;
  void didFailWithError(const std::string& description) override;

  AppStoreList* DLCStore;
  int iDataResponseReceived = 0;
  std::optional<std::string> currencyCode;
  std::optional<std::string> countryCode;
  std::optional<std::string> localeCode;
};

class AppStore : public host::Store::Observer {
 public:
  AppStore();
  ~AppStore() override;
  // The process's store, made on first use (after Documents is known).
  static AppStore& Shared();
  // Drops the store; the next use makes it anew from the owned-purchases file.
  static void ResetShared();

  AppStoreChunkNews* getStoreID(std::string_view id);
  AppStoreChunkNews* addStoreID(std::string_view id);
  size_t getStoreCount() const { return productIDArray.size(); }
  void LoadTransactions();
  void SaveTransactions() { pAppStorePayment->SaveTransactions(); }
  const char* GetCurrencyCode();
  const char* GetCountryCode();
  void MakePayment2(std::string_view id);
  void MakeRestore();
  int IsStoredPayment(char* buffer);
  void ClearStoredPayment() { storedPayment.reset(); }
  void ResumeStoredPayment();
  void HidePromotedOffer(std::string_view id);

  void updatedTransactions(const std::vector<host::Store::Transaction>& transactions) override;
  bool shouldAddStorePayment(const std::string& productIdentifier) override;

  std::unique_ptr<AppStoreProduct> pAppStoreProduct;
  std::unique_ptr<AppStorePayment> pAppStorePayment;
  AppStoreList productIDArray;
  char currencyCode[16] = {};
  char countryCode[16] = {};
  std::optional<std::string> storedPayment;
};

// Store answers name products in any case; registrations are exact.
AppStoreChunkNews* AppStore_FindNoCase(AppStoreList& list, std::string_view id);
// The owned-purchases text: each id ended by a line feed; a last piece without one and
// empty pieces are skipped. Reads at most kOwnedFileBytes - 1 bytes.
void AppStore_ParseOwned(std::string_view text, const std::function<void(std::string_view)>& take);
// "\xEF\xBF\xA5" (fullwidth yen) at the start becomes "\xC2\xA5 ", same length.
void AppStore_RewriteYen(char* price);
