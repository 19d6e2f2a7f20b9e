#pragma once
// The clubs fixture's player and the answers of the club calls: upgrade, boost, card
// purchase, club set selection and the shop's offers. The answers start from the fixture
// player each time (the peer keeps no club state); a test that wants a failure pushes a
// script for the service.
#include <cstdint>
#include <string>
#include <vector>

namespace backendpeer {
class Peer;

struct FixtureClub {
  int id, rarity, level, quantity;
  int64_t boostEndsAt;
};
// The owned clubs of datawriter's clubs fixture at server time now (the boosted club's
// boost ends in half an hour).
std::vector<FixtureClub> ClubFixtureClubs(int64_t now);
struct FixtureOffer {
  int rarity, priceTier, price, clubId;
};
// The shop's six club card offers: owned with 3 left, the last card, sold out, a club not
// owned, rare with 2 left, epic's last card.
std::vector<FixtureOffer> ClubFixtureOffers();
constexpr int64_t kClubFixtureCoins = 5000, kClubFixtureGems = 345;
// A User/GetShop answer: these club card offers, the day ending at dayEnds.
std::string ShopReply(const std::vector<FixtureOffer>& offers, int64_t dayEnds);

// The player, login-ready (past the tutorial), with the clubs and the shop's offers.
std::string ClubFixtureUser(int64_t now);
// Serves the clubs fixture: its player and its tables (datawriter::ClubTables).
void ServeClubFixture(Peer& peer, int64_t now);
// The clubs fixture's tables (datawriter::ClubTables) as the login's data tables.
void ServeClubTables(Peer& peer);
// The clubs fixture's player over the club sort fixture's tables (datawriter::ClubSortTables).
void ServeClubSortFixture(Peer& peer, int64_t now);

}  // namespace backendpeer
