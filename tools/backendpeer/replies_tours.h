#pragma once
// The tours road's service: User/BuyBackTourFee, which buys a tour's entry fee back for
// gems. Its body is exactly {"Id":N}, N a row of the peer's Tour table with a
// "BuyBackPrice" above 0, paid from the wallet the peer keeps for its user (the one
// User/PurchaseBox charges); anything else, or too few gems, is refused with status 400
// and the wallet is left alone. Tests fail it on cue with Peer::PushFor.
#include <cstdint>
#include <map>
#include <string>

#include "replies_wallet.h"

namespace backendpeer {
// The "BuyBackPrice" of each row of a "Tour" table (a JSON array of rows).
std::map<int64_t, int64_t> BuyBackPricesOf(const std::string& tourTableJson);
// Charges the buy-back of the body's tour; false with code 400 and a message otherwise.
bool ChargeBuyBack(const std::string& data, const std::map<int64_t, int64_t>& prices, BoxWallet& wallet, int* code,
                   std::string* message);
// The reply: {"User": the wallet after it and "TourFeePurchasedAt" = now}.
std::string BuyBackReply(const BoxWallet& wallet, int64_t now);
constexpr const char* kBuyBackRefused = "The tour fee could not be bought back.";
}  // namespace backendpeer
