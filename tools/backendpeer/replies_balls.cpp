/*
 * Prices ball purchases against a snapshot of the peer's wallet, owned balls and Ball table, and
 * answers ball set selection. ReadBallShop turns the two JSON texts into a BallShop, and
 * PurchaseBallAnswer checks one call against it and builds the resulting user. The handler holds
 * its own constant copy, so purchases do not add up: each starts from the same wallet.
 */
#include "replies_balls.h"

#include "backendpeer.h"
#include "replies.h"
#include "replies_wallet.h"

#include "datawriter/datawriter.h"

#include <simdjson.h>

#include <set>
#include <string_view>

namespace backendpeer {

namespace {

// A missing or non-integer member reads as 0. A Ball row without an id is therefore stored under
// 0, which PurchaseBallAnswer refuses as an id.
int64_t Member(simdjson::dom::element row, const char* name) {
  int64_t v = 0;
  return row[name].get(v) ? 0 : v;
}

std::string Refuse(int* code, std::string* message, const std::string& why) {
  *code = 400;
  *message = why;
  return "";
}

}  // namespace

BallShop ReadBallShop(const std::string& userJson, const std::string& mainData) {
  BallShop shop;
  simdjson::dom::parser parser;
  simdjson::dom::element user;
  // A user text that does not parse leaves the wallet and balls at zero, while the prices are
  // still read.
  if (!parser.parse(userJson).get(user)) {
    int64_t v = 0;
    if (!user["Wallet"]["Coins"]["Total"].get(v)) shop.coins = v;
    if (!user["Wallet"]["Gems"]["Total"].get(v)) shop.gems = v;
    simdjson::dom::array balls;
    if (!user["BallSets"].get(balls))
      for (simdjson::dom::element b : balls) shop.balls.push_back({Member(b, "Id"), Member(b, "Quantity")});
  }
  simdjson::dom::parser tables;
  simdjson::dom::array rows;
  if (!tables.parse(mainData)["Ball"].get(rows))
    for (simdjson::dom::element row : rows)
      shop.prices[Member(row, "id")] = {Member(row, "BallPackQuantity"), Member(row, "CostSoftCurrency"),
                                        Member(row, "CostHardCurrency"), Member(row, "Cost1Ball")};
  return shop;
}

std::string PurchaseBallAnswer(const BallShop& shop, const Call& call, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::object data;
  if (parser.parse(call.data).get(data)) return Refuse(code, message, "PurchaseBall: no data object");
  // Comparing sets of names accepts the members in any order but refuses a missing or extra one.
  // The views point into the parser, which must outlive them.
  std::set<std::string_view> names;
  for (auto field : data) names.insert(field.key);
  const std::set<std::string_view> row{"Id", "Quantity", "BallPurchaseType"};
  const std::set<std::string_view> inMatch{"Id", "Quantity", "BallPurchaseType", "InMatch"};
  const std::set<std::string_view> pack{"Id", "PackQuantity"};
  int64_t id = 0, quantity = 0, type = 0;
  if (names == pack) {
    if (data["Id"].get(id) || data["PackQuantity"].get(quantity) || quantity != 1)
      return Refuse(code, message, "PurchaseBall: a store pack is one pack");
    // A store pack has no type member, so it is priced as one pack of type 2.
    type = 2;
  } else if (names == row || names == inMatch) {
    // InMatch is allowed only as true; a call outside a match leaves the member out.
    bool flag = true;
    if (data["Id"].get(id) || data["Quantity"].get(quantity) || data["BallPurchaseType"].get(type) ||
        (names == inMatch && (data["InMatch"].get(flag) || !flag)))
      return Refuse(code, message, "PurchaseBall: bad members");
    // A single ball is bought one at a time, packs from 1 to 1000 per call.
    if ((type != 1 && type != 2) || quantity < 1 || (type == 1 && quantity != 1) || quantity > 1000)
      return Refuse(code, message, "PurchaseBall: bad quantity or type");
  } else {
    return Refuse(code, message, "PurchaseBall: unknown member set");
  }
  const auto found = shop.prices.find(id);
  if (found == shop.prices.end() || id < 1) return Refuse(code, message, "PurchaseBall: no such ball");
  const BallShop::Price& b = found->second;
  int64_t gems = 0, coins = 0, balls = 0;
  // A single ball costs gems even if its packs cost coins. Packs use gems when hard is at least 1:
  // three packs at hard 5 with 10 balls each cost 15 gems and add 30 balls. With hard 0 and soft
  // 200 the same purchase costs 600 coins.
  if (type == 1) {
    gems = b.single;
    balls = 1;
  } else {
    (b.hard >= 1 ? gems : coins) = quantity * (b.hard >= 1 ? b.hard : b.soft);
    balls = quantity * b.pack;
  }
  // The currency not charged stays 0, so one test covers both.
  if (gems > shop.gems || coins > shop.coins) return Refuse(code, message, "PurchaseBall: not enough funds");
  WalletUserBuilder user;
  user.Coins(shop.coins - coins).Gems(shop.gems - gems);
  bool added = false;
  // Keeps the user's ball order and raises the bought ball's count in place; a ball not owned
  // before is appended after the loop.
  for (const auto& [ball, count] : shop.balls) {
    const bool bought = ball == id;
    user.Ball(static_cast<int>(ball), static_cast<int>(count + (bought ? balls : 0)));
    added = added || bought;
  }
  if (!added) user.Ball(static_cast<int>(id), static_cast<int>(balls));
  return user.Json();
}

void ServeBallPurchases(Peer& peer) {
  std::string tables = peer.MainData({"Ball"});
  // The quoted name is searched for in the text, so a peer without a Ball table gets the sample's
  // prices.
  if (tables.find("\"Ball\"") == std::string::npos) tables = datawriter::SampleMainFile();
  const BallShop shop = ReadBallShop(peer.UserJson(), tables);
  peer.SetFailingAnswerFn("User/PurchaseBall", [shop](const Call& call, int* code, std::string* message) {
    return PurchaseBallAnswer(shop, call, code, message);
  });
}

void BallAnswers(Peer& peer) {
  ServeBallPurchases(peer);
  // The fixture's first bag with the set in it; its clubs as the fixture user has them.
  peer.SetFailingAnswerFn("User/SelectBallSet", [](const Call& call, int* code, std::string* message) -> std::string {
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    int64_t ball = 0, bag = 0;
    // Bags run from 1 to 5. Data that is not an object fails at the member lookups and is refused
    // the same way.
    if (parser.parse(call.data).get(data) || data["BallSetId"].get(ball) || data["BagId"].get(bag) || bag < 1 || bag > 5)
      return Refuse(code, message, "SelectBallSet: bad members");
    return "{\"Locker\":{\"bId\":" + std::to_string(bag) + ",\"b\":[{\"Id\":" + std::to_string(bag) +
           ",\"bsId\":" + std::to_string(ball) + ",\"csIds\":[11,12]}]}}";
  });
}

}  // namespace backendpeer
