/*
 * Reads tour buy-back prices, charges a wallet for one and builds the reply. The charge changes
 * the wallet in place, so it has to run before the reply is built from that wallet.
 */
#include "replies_tours.h"

#include <simdjson.h>

namespace backendpeer {

std::map<int64_t, int64_t> BuyBackPricesOf(const std::string& tourTableJson) {
  std::map<int64_t, int64_t> prices;
  simdjson::dom::parser parser;
  simdjson::dom::array rows;
  if (parser.parse(tourTableJson).get(rows)) return prices;
  for (simdjson::dom::element row : rows) {
    int64_t id = 0, price = 0;
    // A get returns an error code that is zero on success, so a row missing either integer is
    // skipped.
    if (row["id"].get(id) || row["BuyBackPrice"].get(price)) continue;
    prices[id] = price;
  }
  return prices;
}

bool ChargeBuyBack(const std::string& data, const std::map<int64_t, int64_t>& prices, BoxWallet& wallet, int* code,
                   std::string* message) {
  int64_t id = 0;
  auto refuse = [&](const char* why) {
    *code = 400;
    *message = why;
    return false;
  };
  if (!PurchaseIdOf(data, &id)) return refuse("Bad request");
  const auto price = prices.find(id);
  // A price of 0 or less is refused like an unknown id, so the subtraction below can only lower
  // the gems.
  if (price == prices.end() || price->second <= 0) return refuse("No such tour");
  if (wallet.gems < price->second) return refuse("Not enough gems");
  wallet.gems -= price->second;
  return true;
}

std::string BuyBackReply(const BoxWallet& wallet, int64_t now) {
  return WalletUserBuilder()
      .Coins(wallet.coins)
      .Gems(wallet.gems)
      .Members("\"TourFeePurchasedAt\":" + std::to_string(now))
      .Json();
}

}  // namespace backendpeer
