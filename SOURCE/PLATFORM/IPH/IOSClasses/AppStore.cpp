/*
 * Carries purchases between the game's polling calls and the store's callbacks, with one shared
 * list of product records in the middle. Products are registered first, then a products request
 * fills in their texts and prices, and only then can one be bought. Transactions arrive through
 * the payment observer, which marks records owned, rewrites the owned file and queues receipts. A
 * purchase stays open with the store until the game reports its receipt validated, while failed
 * and restored transactions are finished at once. The plain functions at the end reach all this
 * through a single store object made on first use.
 */
#include "AppStore.h"

#include "Base64.h"
#include "HOST/attribution.h"
#include "HOST/campaign.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "engine/log.h"
#include "engine/str.h"

#include <cstring>

namespace {
std::unique_ptr<AppStore> g_appStore;

// Folds the ASCII letters only; other bytes must match exactly, so the result does not depend on
// the locale.
bool StoreIdsEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Store texts longer than a field are cut at a whole character, not dropped.
void CopyStoreText(char (&field)[kStoreTextBytes], const std::string& text) {
  tvStr_SafeCopy(std::span<char>(field, kStoreTextBytes), text.c_str());
}
}  // namespace

// Returns the first match, or null. The pointer stays good while the list grows, because the list
// holds each record by its own allocation.
AppStoreChunkNews* AppStore_FindNoCase(AppStoreList& list, std::string_view id) {
  for (auto& record : list)
    if (StoreIdsEqualNoCase(record->ProductID, id)) return record.get();
  return nullptr;
}

void AppStore_ParseOwned(std::string_view text, const std::function<void(std::string_view)>& take) {
  text = text.substr(0, std::min(text.size(), kOwnedFileBytes - 1));
  // The file is read into a zeroed buffer: a NUL ends the text.
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  // Each round takes the piece between start and the next line feed: "a\n\nb" gives "a", skips the
  // empty piece and ends before "b", which has no line feed.
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
    if (end > start) take(text.substr(start, end - start));
}

// Needs three readable bytes at price. The rewrite is done in place, so the digits and the
// terminator after the sign stay where they are.
void AppStore_RewriteYen(char* price) {
  if (price && memcmp(price, "\xEF\xBF\xA5", 3) == 0) memcpy(price, "\xC2\xA5 ", 3);
}

// ---- Product side ----

void AppStoreProduct::RequestProductData() {
  // Back to zero, so that Plat_StoreHasProductData answers 0 until this request brings products.
  iDataResponseReceived = 0;
  std::vector<std::string> ids;
  for (auto& record : *DLCStore) ids.push_back(record->ProductID);
  host::Store::StartProductsRequest(ids, this);
}

void AppStoreProduct::didReceiveResponse(const std::vector<host::Store::Product>& products,
                                         const std::vector<std::string>& invalid) {
  for (const host::Store::Product& product : products) {
    // Counted before the lookup, so a product that matches no record still shows that the store
    // has answered.
    iDataResponseReceived++;
    AppStoreChunkNews* record = AppStore_FindNoCase(*DLCStore, product.identifier);
    if (!record) continue;
    // The first product that matches a record sets the currency, country and locale for the whole
    // store; later answers leave them alone.
    if (!currencyCode) {
      currencyCode = product.currencyCode;
      countryCode = product.countryCode;
      localeCode = product.localeIdentifier;
      tvLog_Printf("store currency %s, country %s", currencyCode->c_str(), countryCode->c_str());
    }
    CopyStoreText(record->PriceString, product.price);
    record->curCode = product.currencyCode;
    record->myPriceValue = product.priceValue;
    char decimal[64];
    // Two decimals are kept as text for the purchase events: 5 becomes "5.00" and 4.99 stays
    // "4.99".
    snprintf(decimal, sizeof decimal, "%.2f", product.priceValue);
    record->myPrice = decimal;
    CopyStoreText(record->TitleString, product.title);
    CopyStoreText(record->DescriptionString, product.description);
    // From here on the record can be bought, since MakeTransaction3 pays only for a record that
    // holds its store product.
    record->thisProduct = product;
    tvLog_Printf("%s , %s", product.identifier.c_str(), record->PriceString);
  }
  if (!invalid.empty()) tvLog_Printf("INVALID");
}

void AppStoreProduct::requestDidFinish() { tvLog_Printf("SKProductsRequestDelegate didfinish"); }

void AppStoreProduct::didFailWithError(const std::string& description) {
  tvLog_Printf("SKProductsRequestDelegate didfailewitherror %s", description.c_str());
}

// ---- Payment side ----

void AppStorePayment::MakeTransaction3(AppStoreChunkNews* record) {
  // The game polls these fields, so the outcome of an earlier purchase is wiped first. Receipts
  // not yet fetched are dropped too.
  wasCancelled = 0;
  isCompleted = false;
  lastReceipt.clear();
  tvLog_Printf("purchasing '%s'", record->ProductID.c_str());
  if (!record->thisProduct) {
    tvLog_Printf("no product data recognised");
    return;
  }
  // The payment uses the store's own spelling of the identifier, which may differ in letter case
  // from the registered one.
  host::Store::AddPayment(record->thisProduct->identifier);
}

// Pays by identifier alone, with no record or product data needed. Unlike MakeTransaction3, it
// leaves queued receipts in place.
void AppStorePayment::ResumeStoredPayment(const std::string& productIdentifier) {
  wasCancelled = 0;
  isCompleted = false;
  host::Store::AddPayment(productIdentifier);
}

void AppStorePayment::updatedTransactions(const std::vector<host::Store::Transaction>& transactions) {
  using State = host::Store::TransactionState;
  // One delivery may hold several transactions, each handled by its own state. Deferred and
  // purchasing ones change no field, so a polling game sees the purchase as still open.
  for (const host::Store::Transaction& transaction : transactions) {
    switch (transaction.state) {
      case State::Purchased: completeTransaction(transaction); break;
      case State::Failed: failedTransaction(transaction); break;
      case State::Restored: restoreTransaction(transaction); break;
      case State::Deferred: tvLog_Printf("deferred payment"); break;
      case State::Purchasing: break;
    }
  }
}

void AppStorePayment::recordTransaction(const host::Store::Transaction& transaction) {
  // Newest at the back; getReceipt takes from the front, so receipts leave in the order they came.
  lastReceipt.push_back(Base64StringFromData(transaction.receipt));
}

void AppStorePayment::provideContent(const std::string& productIdentifier) {
  AppStoreChunkNews* record = AppStore_FindNoCase(*DLCStore, productIdentifier);
  // A product that was never registered has no record to mark, so nothing is saved for it.
  if (!record) return;
  record->isOwned = true;
  SaveTransactions();
}

void AppStorePayment::completeTransaction(const host::Store::Transaction& transaction) {
  // The receipt and the ownership come before isCompleted, so a game that sees the flag finds both
  // ready. The transaction is held before the record lookup, so even one for an unregistered
  // product can be finished later.
  recordTransaction(transaction);
  provideContent(transaction.productIdentifier);
  awaitingValidation.push_back(transaction);
  isCompleted = true;
  AppStoreChunkNews* record = AppStore_FindNoCase(*DLCStore, transaction.productIdentifier);
  if (!record) return;
  // The flags are separate bits: 1 sends the event to attribution, 2 to campaign tracking, and 3
  // to both.
  if (analyticsFlags & 1) {
    std::string token = host::Settings_Get("attribution.revenue_event_token");
    if (token.empty())
      tvLog_Printf("no attribution revenue event token set: purchase event not sent");
    else
      host::Attribution::TrackEvent(token, {{"revenue", record->myPrice},
                                            {"currency", record->curCode},
                                            {"transactionId", transaction.transactionIdentifier}});
  }
  // The decimal price: a whole-number cut would under-report every .99 price.
  if (analyticsFlags & 2)
    host::CampaignTracking::TrackEvent("purchase", transaction.productIdentifier,
                                       {{"price", record->myPrice},
                                        {"currency", record->curCode},
                                        {"quantity", std::to_string(transaction.quantity)}});
}

void AppStorePayment::failedTransaction(const host::Store::Transaction& transaction) {
  switch (transaction.errorCode) {
    case 1: tvLog_Printf("failedTransaction: Client Invalid"); break;
    case 2: tvLog_Printf("failedTransaction: Payment Cancelled"); break;
    case 3: tvLog_Printf("failedTransaction: PaymentInvalid"); break;
    case 4: tvLog_Printf("failedTransaction: Payment Not Allowed"); break;
    case 5: tvLog_Printf("failedTransaction: Store Product Not Available"); break;
    default: tvLog_Printf("failedTransaction: default %d", transaction.errorCode); break;
  }
  // The offset lets an error code of 0 still read as a failure: 0 is stored as 1, and the cancel
  // code 2 as 3.
  wasCancelled = transaction.errorCode + 1;
  // A failed payment has nothing to validate, so it is closed here.
  host::Store::FinishTransaction(transaction);
}

void AppStorePayment::restoreTransaction(const host::Store::Transaction& transaction) {
  recordTransaction(transaction);
  // A restore is a new transaction for an old purchase, so the original product identifier names
  // what to give back. The completion flag is not set and no purchase event is sent.
  provideContent(transaction.originalProductIdentifier);
  host::Store::FinishTransaction(transaction);
}

void AppStorePayment::SaveTransactions() {
  std::string text;
  for (auto& record : *DLCStore) {
    if (!record->isOwned) continue;
    // The limit matches what LoadTransactions reads back, 4095 bytes. With 4090 used, an id of 4
    // letters plus its line feed fits with 5 bytes, while one of 5 letters does not. The loop goes
    // on, since a shorter id may still fit.
    if (text.size() + record->ProductID.size() + 1 > kOwnedFileBytes - 1) {
      tvLog_Printf("owned purchases: %s left out, the file is full", record->ProductID.c_str());
      continue;
    }
    text += record->ProductID + "\n";
  }
  if (!Plat_SaveFile(kOwnedFileName, text.data(), static_cast<int64_t>(text.size())))
    tvLog_Printf("owned purchases not saved");
}

// Hands out each receipt once, oldest first, and nothing when the queue is empty.
std::optional<std::string> AppStorePayment::getReceipt() {
  if (lastReceipt.empty()) return std::nullopt;
  std::string receipt = std::move(lastReceipt.front());
  lastReceipt.pop_front();
  return receipt;
}

bool AppStorePayment::finishValidated(std::string_view productIdentifier) {
  for (auto it = awaitingValidation.begin(); it != awaitingValidation.end(); ++it) {
    if (!StoreIdsEqualNoCase(it->productIdentifier, productIdentifier)) continue;
    // The entry is finished before it is erased, as the call reads from it. Returning right after
    // the erase keeps the dead iterator from being used, and leaves a second purchase of the same
    // product waiting for its own validation.
    host::Store::FinishTransaction(*it);
    awaitingValidation.erase(it);
    return true;
  }
  return false;
}

// ---- The store ----

AppStore::AppStore() {
  // Both helpers point to this object's list and share its records, so the list must outlive their
  // use of it.
  pAppStoreProduct = std::make_unique<AppStoreProduct>(&productIDArray);
  pAppStorePayment = std::make_unique<AppStorePayment>(&productIDArray);
  // Owned ids are loaded before the observers are added: with an empty list, a transaction
  // delivered early would find no record to mark.
  LoadTransactions();
  host::Store::AddObserver(pAppStorePayment.get());
  host::Store::AddObserver(this);
  tvLog_Printf("AppStore done init\n\n\n");
}

AppStore::~AppStore() {
  // The store was given plain pointers, so both observers leave it before the objects behind them
  // are destroyed.
  host::Store::RemoveObserver(this);
  host::Store::RemoveObserver(pAppStorePayment.get());
}

AppStore& AppStore::Shared() {
  // Made on first use and not at program start, because the constructor already reads the owned
  // file.
  if (!g_appStore) g_appStore = std::make_unique<AppStore>();
  return *g_appStore;
}

void AppStore::ResetShared() { g_appStore.reset(); }

// Exact match, letter case included, unlike AppStore_FindNoCase.
AppStoreChunkNews* AppStore::getStoreID(std::string_view id) {
  for (auto& record : productIDArray)
    if (record->ProductID == id) return record.get();
  return nullptr;
}

AppStoreChunkNews* AppStore::addStoreID(std::string_view id) {
  // Registering an id twice gives back the same record, with its ownership and prices kept. That
  // is how a product loaded as owned is still owned once the game registers it.
  if (AppStoreChunkNews* found = getStoreID(id)) return found;
  auto record = std::make_unique<AppStoreChunkNews>();
  record->ProductID = std::string(id);
  productIDArray.push_back(std::move(record));
  return productIDArray.back().get();
}

// Documents only: a bundle file of that name must not make anything owned.
void AppStore::LoadTransactions() {
  PlatFileHandle handle = 0;
  if (!Plat_FileOpenReadWritable(kOwnedFileName, &handle)) return;
  std::string text(kOwnedFileBytes - 1, '\0');
  int64_t got = Plat_FileRead(&handle, text.data(), static_cast<int64_t>(text.size()));
  Plat_FileClose(&handle);
  // Cut to the bytes really read; a failed read, with a negative count, gives an empty text and so
  // no owned products.
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  // Ids the game has not registered yet get a record here, so this can run before any
  // registration.
  AppStore_ParseOwned(text, [this](std::string_view id) { addStoreID(id)->isOwned = true; });
}

const char* AppStore::GetCurrencyCode() {
  // Null until a products answer has matched a record. After that the code is copied once into the
  // member buffer, so the pointer stays the same for the store's lifetime.
  if (!pAppStoreProduct->currencyCode) return nullptr;
  if (!currencyCode[0]) tvStr_SafeCopy(currencyCode, pAppStoreProduct->currencyCode->c_str());
  return currencyCode;
}

const char* AppStore::GetCountryCode() {
  if (!pAppStoreProduct->countryCode) return nullptr;
  if (!countryCode[0]) tvStr_SafeCopy(countryCode, pAppStoreProduct->countryCode->c_str());
  return countryCode;
}

void AppStore::MakePayment2(std::string_view id) {
  // An id that is not registered is ignored, and the purchase fields keep their earlier values.
  if (AppStoreChunkNews* record = getStoreID(id)) pAppStorePayment->MakeTransaction3(record);
}

void AppStore::MakeRestore() {
  // Ownership is cleared before the request, so records become owned again only as restored
  // transactions arrive. The file is not written here; provideContent saves it for each restored
  // product.
  for (auto it = productIDArray.rbegin(); it != productIDArray.rend(); ++it) (*it)->isOwned = false;
  host::Store::RestoreCompletedTransactions();
}

int AppStore::IsStoredPayment(char* buffer) {
  if (!storedPayment || !buffer) return 0;
  // The caller's buffer must have room for 64 bytes. The held payment is only read, so it is
  // answered again until it is cleared or resumed.
  tvStr_SafeCopy(std::span<char>(buffer, 64), storedPayment->c_str());
  return 1;
}

void AppStore::ResumeStoredPayment() {
  if (!storedPayment) return;
  pAppStorePayment->ResumeStoredPayment(*storedPayment);
  storedPayment.reset();
}

void AppStore::HidePromotedOffer(std::string_view id) {
  AppStoreChunkNews* record = getStoreID(id);
  if (!record) return;
  // The store's own spelling of the identifier is preferred; the registered one serves until
  // product data has come.
  host::Store::UpdatePromotionVisibility(record->thisProduct ? record->thisProduct->identifier : record->ProductID, 2);
}

void AppStore::updatedTransactions(const std::vector<host::Store::Transaction>&) { tvLog_Printf("payment Queue"); }

// Held for the game, which decides whether the offer is still on sale.
bool AppStore::shouldAddStorePayment(const std::string& productIdentifier) {
  // One offer is held at a time, a newer one replacing the older. The false answer keeps the store
  // from queuing the payment now.
  storedPayment = productIdentifier;
  return false;
}

// ---- Forwarders; the game's store handle is not used on this platform ----

namespace {
// These hold the price and receipt texts handed to the game; each pointer is good until the next
// call of the same function.
char g_storePriceBuffer[128];
std::string g_storeReceipt;
}  // namespace

void Plat_StoreInit(void*) {}
int Plat_StoreCanMakePayments(void*) { return host::Store::CanMakePayments() ? 1 : 0; }
void* Plat_StoreAddProduct(void*, const char* productId) {
  return productId ? AppStore::Shared().addStoreID(productId) : nullptr;
}
void Plat_StoreRequestProducts(void*) { AppStore::Shared().pAppStoreProduct->RequestProductData(); }
// Gives the number of products received, so any value but 0 means yes.
int Plat_StoreHasProductData(void*) { return AppStore::Shared().pAppStoreProduct->iDataResponseReceived; }
const char* Plat_StoreGetCurrencyCode(void*) { return AppStore::Shared().GetCurrencyCode(); }
const char* Plat_StoreGetCountryCode(void*) { return AppStore::Shared().GetCountryCode(); }

const char* Plat_StoreGetPrice(void*, const char* productId) {
  AppStoreChunkNews* record = productId ? AppStore::Shared().getStoreID(productId) : nullptr;
  if (!record) return nullptr;
  // The yen rewrite works on a copy, leaving the record's own text as the store gave it.
  tvStr_SafeCopy(g_storePriceBuffer, record->PriceString);
  AppStore_RewriteYen(g_storePriceBuffer);
  return g_storePriceBuffer;
}

const char* Plat_StoreGetTitle(void*, const char* productId) {
  AppStoreChunkNews* record = productId ? AppStore::Shared().getStoreID(productId) : nullptr;
  // Points straight into the record, so a later products answer changes the text under the caller.
  return record ? record->TitleString : nullptr;
}

void Plat_StoreBuy(void*, const char* productId) {
  if (productId) AppStore::Shared().MakePayment2(productId);
}
int Plat_StoreWasPurchaseCompleted(void*) { return AppStore::Shared().pAppStorePayment->isCompleted ? 1 : 0; }
// Not a plain yes or no: 0 means no failure, otherwise it is the error code plus one.
int Plat_StoreWasPurchaseCancelled(void*) { return AppStore::Shared().pAppStorePayment->wasCancelled; }

const char* Plat_StoreGetReceipt(void*) {
  std::optional<std::string> receipt = AppStore::Shared().pAppStorePayment->getReceipt();
  if (!receipt) return nullptr;
  // Moved to a lasting string first; a pointer into the local would be dead on return.
  g_storeReceipt = std::move(*receipt);
  return g_storeReceipt.c_str();
}

const char* Plat_StoreGetSignature(void*) { return nullptr; }
// A purchased transaction is finished only now, once the backend has its receipt.
void Plat_StoreTransactionValidated(void*, const char* productId) {
  if (!productId) return;
  host::Record(std::string("Store.transactionValidated(") + productId + ")");
  if (!AppStore::Shared().pAppStorePayment->finishValidated(productId))
    tvLog_Printf("store: no purchase of %s waits for its validation", productId);
}
void Plat_StoreRestorePurchases(void*) { AppStore::Shared().MakeRestore(); }
int Plat_StoreGetPromotedPayment(void*, char* buffer) { return AppStore::Shared().IsStoredPayment(buffer); }
void Plat_StoreHidePromotedOffer(void*, const char* productId) {
  if (productId) AppStore::Shared().HidePromotedOffer(productId);
}
void Plat_StoreClearPromotedPayment(void*) { AppStore::Shared().ClearStoredPayment(); }
void Plat_StoreSetAnalytics(void*, int flags) { AppStore::Shared().pAppStorePayment->analyticsFlags = flags; }
