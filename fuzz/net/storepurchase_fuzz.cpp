// Fuzzes the store's answers as the purchase state 1540 reads them: the products answer
// (currency and country codes, prices, titles), then for some frames a transaction a frame,
// purchased (with its receipt), cancelled or none, with the ads consent on or off. Every
// User/ValidateTransaction that goes out must read back as one JSON object with exactly the
// members it is built of, and the purchase record stays in its states.
#include "net/backend/backend.h"
#include "net/backend/purchases.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/store.h"
#include "IPH/IOSClasses/AppStore.h"
#include "IPH/IOSClasses/Base64.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "testkit/engineinit.h"
#include "testkit/fuzzsplit.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void NoState(int32_t, const void*) {}
std::vector<HandlerDecl> g_decls;
constexpr int kFrames = 8;
constexpr const char* kProduct = "p.gems";

// Each "Data" object of the open batch's ValidateTransaction calls, as the rig reads them.
std::vector<std::string> SentBodies() {
  std::vector<std::string> out;
  const std::string batch(tvBackend.server.OpenBatch, strnlen(tvBackend.server.OpenBatch, kBatchBytes));
  static const std::string kStart = "{\"Id\":\"";
  for (size_t at = batch.find(kStart); at != std::string::npos;) {
    const size_t next = batch.find(kStart, at + 1);
    const std::string item = batch.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const size_t data = item.find(",\"Data\":{");
    const size_t end = item.rfind("}}");
    if (item.find("User/ValidateTransaction") != std::string::npos && data != std::string::npos &&
        end != std::string::npos && end > data)
      out.push_back(item.substr(data + 8, end + 1 - (data + 8)));
    at = next;
  }
  return out;
}

void CheckBody(const std::string& body, const std::string& token, bool consent, int32_t difficulty) {
  simdjson::dom::parser parser;
  simdjson::dom::object o;
  if (parser.parse(body).get(o)) __builtin_trap();
  static const char* const kMembers[] = {"BundleID", "CurrencyCode", "countryCode", "idfa", "idfv",
                                         "Token",    "Platform",     "Difficulty"};
  size_t n = 0;
  for (auto field : o) {
    if (n >= std::size(kMembers) || field.key != kMembers[n]) __builtin_trap();
    ++n;
  }
  if (n != std::size(kMembers)) __builtin_trap();
  std::string_view text;
  for (const char* code : {"CurrencyCode", "countryCode"}) {
    if (o[code].get(text) || text.empty() || text.size() > 8) __builtin_trap();
    for (char c : text)
      if (c < 0x20 || c > 0x7e) __builtin_trap();
  }
  if (o["Token"].get(text) || text != token) __builtin_trap();
  if (!consent) {
    for (const char* id : {"idfa", "idfv"})
      if (o[id].get(text) || !text.empty()) __builtin_trap();
  }
  int64_t sent = 0;
  if (o["Difficulty"].get(sent) || sent != difficulty) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* own = tvBackend_StateDecls(&n);
  g_decls.assign(own, own + n);
  // The pop-up layer and the box opening, which a purchase with a box hands over to.
  for (int32_t id : {1732, 1809})
    if (std::none_of(g_decls.begin(), g_decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
      g_decls.push_back({id, NoState, nullptr, 256 * 4});
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_BuildProgram();
  tvPayments.payments.rows.assign(1, PaymentRow{});
  tvPayments.payments.count = 1;
  tvStr_Assign(&tvPayments.payments.rows[0].productId, kProduct);
  tvPayments.payments.rows[0].bundleId = 3;
  return 0;
}

// Input: a byte of flags (bit 0 the ads consent, bits 1-3 the return box, bits 4-7 the
// difficulty), a byte per frame (0 nothing, 1 purchased, 2 cancelled, 3 both), then the texts
// currency, country, price, answered product id, receipt and advertising id, split at NULs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + kFrames || size > (1u << 16)) return 0;
  const uint8_t flags = data[0];
  const uint8_t* frames = data + 1;
  std::string parts[6];
  testkit::SplitAtNuls(data + 1 + kFrames, size - 1 - kFrames, parts, std::size(parts));
  const std::string &currency = parts[0], &country = parts[1], &price = parts[2], &answered = parts[3],
                    &receipt = parts[4], &advertising = parts[5];

  tvBackend_OnRestart();
  tvGlobals_Reset();
  AppStore::ResetShared();
  host::Store::Reset();
  host::Settings_Set("identity.advertising_id", advertising);
  const bool consent = flags & 1;
  tvClientData.GAdA = consent ? 3 : 1;
  Plat_StoreAddProduct(nullptr, kProduct);
  Plat_StoreRequestProducts(nullptr);
  host::Store::AnswerProducts({{answered.empty() ? kProduct : answered, price, 1.0, price, price, currency, country, ""}});
  const int32_t box = (flags >> 1) & 7, difficulty = flags >> 4;
  StartStorePurchase(0, box, difficulty);

  const std::vector<uint8_t> bytes(receipt.begin(), receipt.end());
  const std::string token = Base64StringFromData(bytes);
  size_t checked = 0;
  for (int f = 0; f < kFrames; ++f) {
    if (frames[f] & 1) host::Store::DeliverTransactions({{host::Store::TransactionState::Purchased, kProduct, "", "t", bytes}});
    if (frames[f] & 2) {
      host::Store::Transaction failed{host::Store::TransactionState::Failed, kProduct, "", "t", {}};
      failed.errorCode = frames[f] >> 2;
      host::Store::DeliverTransactions({failed});
    }
    UpdateStorePurchase();
    const int32_t* w = tvHandler_StateAtLeast(kPurchaseStateId, purchase::kWords);
    if (!w || (w[purchase::kState] != 0 && w[purchase::kState] != kPurchaseWaitingState)) __builtin_trap();
    if (w[purchase::kResult] < 0 || w[purchase::kResult] > 4 || w[purchase::kCountdown] < 0 ||
        w[purchase::kCountdown] > 900)
      __builtin_trap();
    const std::vector<std::string> bodies = SentBodies();
    for (; checked < bodies.size(); ++checked) CheckBody(bodies[checked], token, consent, difficulty);
    // A purchase that is over may start again: the store is asked once more.
    if (w[purchase::kState] == 0) StartStorePurchase(0, box, difficulty);
  }
  AppStore::ResetShared();
  host::Store::Reset();
  host::ClearRecordedCalls();  // the store's calls are recorded: the record stays small
  tvBackend_OnRestart();
  return 0;
}
