#pragma once
// The ball calls of the shop's pop-ups. "User/PurchaseBall" comes in two forms: a ball
// set's purchase row ("Id", "Quantity", "BallPurchaseType" 1 a single ball or 2 packs,
// and "InMatch": true during a match) and a store pack ("Id", "PackQuantity": 1). Either
// is charged from the fixture user's wallet in the ball's currency (gems when it has a gem
// cost, else coins; a single ball Cost1Ball gems) and answers the user with the balls
// added; any other member set, an unknown ball or a wallet that cannot pay gets status
// 400. "User/SelectBallSet" answers the locker with the set in the bag. The answers start
// from the same user each time (the peer keeps no ball state).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace backendpeer {
class Peer;
struct Call;

// What a purchase starts from: the user's wallet and balls, and the Ball table's prices.
struct BallShop {
  struct Price {
    int64_t pack = 0, soft = 0, hard = 0, single = 0;
  };
  int64_t coins = 0, gems = 0;
  std::vector<std::pair<int64_t, int64_t>> balls;  // id, quantity, in the user's order
  std::map<int64_t, Price> prices;
};
// The user's "Wallet" totals and "BallSets", and the "Ball" rows of a main data text.
BallShop ReadBallShop(const std::string& userJson, const std::string& mainData);
// The answer to one PurchaseBall call: the reply data, or code 400 and a message.
std::string PurchaseBallAnswer(const BallShop& shop, const Call& call, int* code, std::string* message);
// Answers PurchaseBall from the peer's fixture user and Ball table as they are now (the
// sample's Ball table while the peer has none): a fixture that sets another user or
// tables calls it again.
void ServeBallPurchases(Peer& peer);

}  // namespace backendpeer
