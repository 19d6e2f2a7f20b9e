/*
 * Turns chained builder calls into the JSON of coin request lists and purchase validations, and
 * registers fixed replies made with them. CoinRequestListBuilder keeps its items and renders them
 * in Json, while ValidationReplyBuilder renders clubs, balls and levels as they are added and only
 * joins them in Json. PurchaseAnswers builds its replies once, when it runs, so repeated calls to
 * an endpoint get the same text.
 */
#include "replies_purchases.h"

#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

CoinRequestListBuilder& CoinRequestListBuilder::Add(const CoinRequestItem& item) {
  items_.push_back(item);
  return *this;
}
CoinRequestListBuilder& CoinRequestListBuilder::Received(const std::string& from, int64_t id, int status,
                                                         int64_t timestamp, int amount) {
  // The aggregate follows the field order of CoinRequestItem: amount, id, status, by, for,
  // application, timestamp. The sender is ByUserId, so here the fixture user is the one asked.
  return Add({amount, id, status, from, "user-1", 1, timestamp});
}
CoinRequestListBuilder& CoinRequestListBuilder::Sent(const std::string& to, int64_t id, int status, int64_t timestamp,
                                                     int amount) {
  return Add({amount, id, status, "user-1", to, 1, timestamp});
}
CoinRequestListBuilder& CoinRequestListBuilder::UserCoins(int64_t total) {
  // A flag of its own, so that a total of 0 is still written.
  coins_ = true;
  coinTotal_ = total;
  return *this;
}
CoinRequestListBuilder& CoinRequestListBuilder::WithoutList() {
  list_ = false;
  return *this;
}
// The two members are independent: without UserCoins and with WithoutList the result is {}, and a
// list with no items is still written as an empty array.
std::string CoinRequestListBuilder::Json() const {
  std::string out = "{";
  if (coins_) out += "\"User\":{\"Wallet\":{\"Coins\":{\"Total\":" + std::to_string(coinTotal_) + "}}}";
  if (list_) {
    // The comma is needed only when the User member was written before the list.
    out += std::string(coins_ ? "," : "") + "\"CoinRequests\":[";
    for (size_t i = 0; i < items_.size(); ++i) {
      const CoinRequestItem& r = items_[i];
      out += std::string(i ? "," : "") + "{\"Amount\":" + std::to_string(r.amount) + ",\"Id\":" + std::to_string(r.id) +
             ",\"RequestStatus\":" + std::to_string(r.status) + ",\"ByUserId\":" + JsonQuoted(r.byUserId) +
             ",\"ForUserId\":" + JsonQuoted(r.forUserId) + ",\"ApplicationId\":" + std::to_string(r.applicationId) +
             ",\"Timestamp\":" + std::to_string(r.timestamp) + "}";
    }
    out += "]";
  }
  return out + "}";
}

ValidationReplyBuilder& ValidationReplyBuilder::Coins(int64_t total) {
  coins_ = total;
  return *this;
}
ValidationReplyBuilder& ValidationReplyBuilder::Gems(int64_t total) {
  gems_ = total;
  return *this;
}
ValidationReplyBuilder& ValidationReplyBuilder::Club(int id, int level, int quantity) {
  clubs_.push_back("{\"Id\":" + std::to_string(id) + ",\"Level\":" + std::to_string(level) +
                   ",\"Quantity\":" + std::to_string(quantity) + "}");
  return *this;
}
ValidationReplyBuilder& ValidationReplyBuilder::Ball(int id, int quantity) {
  balls_.push_back("{\"Id\":" + std::to_string(id) + ",\"Quantity\":" + std::to_string(quantity) + "}");
  return *this;
}
ValidationReplyBuilder& ValidationReplyBuilder::MultibuyLevel(int bundleId, int level) {
  // JSON member names must be strings, so the bundle id is quoted: bundle 7 at level 2 becomes
  // "7":2.
  levels_.push_back(JsonQuoted(std::to_string(bundleId)) + ":" + std::to_string(level));
  return *this;
}
std::string ValidationReplyBuilder::Json() const {
  auto join = [](const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
  };
  // Both vectors collect finished members and join sets the commas. A group appears only when it
  // has something in it, so a builder with nothing set gives {"User":{}}.
  std::vector<std::string> wallet, user;
  // -1 means the amount was not set; 0 is a real total and is written.
  if (coins_ >= 0) wallet.push_back("\"Coins\":{\"Total\":" + std::to_string(coins_) + "}");
  if (gems_ >= 0) wallet.push_back("\"Gems\":{\"Total\":" + std::to_string(gems_) + "}");
  if (!wallet.empty()) user.push_back("\"Wallet\":{" + join(wallet) + "}");
  if (!clubs_.empty()) user.push_back("\"ClubSets\":[" + join(clubs_) + "]");
  if (!balls_.empty()) user.push_back("\"BallSets\":[" + join(balls_) + "]");
  if (!levels_.empty()) user.push_back("\"MultibuyBundles\":{\"b\":{" + join(levels_) + "}}");
  return "{\"User\":{" + join(user) + "}}";
}

// The fixture user's friends are "friend-a" and "friend-b"; "stranger" is no friend and
// is dropped by the client. Times are fixed in the past: every request has been answered
// or waits long enough to count.
void PurchaseAnswers(Peer& peer) {
  peer.SetAnswer("CoinRequest/GetReceived", CoinRequestListBuilder()
                                                .Received("friend-a", 501, 1, 1700000000)
                                                .Received("stranger", 502, 1, 1700000000)
                                                .Received("friend-b", 503, 2, 1700000100)
                                                .Json());
  peer.SetAnswer("CoinRequest/GetSent", CoinRequestListBuilder().Sent("friend-b", 601, 1, 1700000200).Json());
  peer.SetAnswer("CoinRequest/Send", CoinRequestListBuilder().Sent("friend-a", 602, 1, 1700000300).Json());
  // Request 501 from GetReceived comes back with status 2, next to the new coin total.
  peer.SetAnswer("CoinRequest/AcceptAndReply",
                 CoinRequestListBuilder().UserCoins(123456789022).Received("friend-a", 501, 2, 1700000400).Json());
  peer.SetAnswer("User/ValidateTransaction", ValidationReplyBuilder().Coins(123456790012).Gems(395).Json());
  // A watched video's reward: five gems on the validation's wallet.
  peer.SetAnswer("User/RegisterVideoAdImpression", ValidationReplyBuilder().Coins(123456790012).Gems(400).Json());
}

}  // namespace backendpeer
