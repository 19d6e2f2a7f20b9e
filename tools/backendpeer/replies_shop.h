#pragma once
// The shop fixture's player and its shop: datawriter's shop tables and globals, a wallet
// short of the gem chest, balls, won boxes and active bundles timed from the server time,
// a rewarded video watched, and a shop of three daily club card offers.
#include <cstdint>
#include <string>
#include <vector>

#include "replies_clubs.h"

namespace backendpeer {
class Peer;

// The shop's three daily offers: owned with 3 left, a club not owned, epic's last card.
std::vector<FixtureOffer> ShopFixtureOffers();
// The fixture player's balls: the sample's own (21) and a few of ball 2.
constexpr int kShopFixtureBall = 2, kShopFixtureBallCount = 4;

// The player at server time now, login-ready (past the tutorial): datawriter::shopfix's
// wallet, the clubs fixture's clubs, won-box slots and active bundles, one video watched.
std::string ShopFixtureUser(int64_t now);
// User/PurchaseStoreItem on the fixture player: data {"Id":N} of a StoreItem row charges
// its GemCost and gives its CoinsGiven (the wallet's "User"); any other data, an unknown
// row or too few gems is refused with code 400.
std::string PurchaseStoreItemAnswer(const std::string& data, int* code, std::string* message);
// Serves the shop fixture: its player, its tables (datawriter::ShopTables), its globals
// (datawriter::ShopGlobals), User/GetShop with ShopFixtureOffers and User/PurchaseStoreItem.
void ServeShopFixture(Peer& peer, int64_t now);

}  // namespace backendpeer
