/*
 * Answers the club calls from one fixed player. The upgrade, boost and purchase handlers each
 * rebuild that player's clubs, apply the one change asked for to their own copy and write the
 * result, so a second call starts from the same state as the first. The login user is built from
 * the same club and offer lists, which keeps it in step with what the handlers start from. Data
 * tables are written as text by datawriter, parsed again and handed to the peer one by one.
 */
#include "replies_clubs.h"

#include "backendpeer.h"
#include "replies.h"
#include "replies_wallet.h"

#include "datawriter/datawriter.h"

#include <simdjson.h>

#include <ctime>

namespace backendpeer {

namespace {

namespace fix = datawriter::clubfix;

int64_t Now() { return static_cast<int64_t>(::time(nullptr)); }

// A whole-number member of a call's data; fallback when absent.
int64_t DataInt(const Call& call, const char* name, int64_t fallback) {
  // A body that does not parse, is not an object or holds a string or a fraction here also gives
  // the fallback. The parse has to come first in the test: its failure skips the lookup in an
  // element that was never filled.
  simdjson::dom::parser parser;
  simdjson::dom::element data;
  int64_t v = 0;
  if (parser.parse(call.data).get(data) || data[name].get(v)) return fallback;
  return v;
}

// Cards one boost costs. Rarities other than 1 and 2 all take 5, so the fixture's rarity 6 club
// with its single card cannot be boosted, nor can the rarity 2 one with 3 cards of the 10 needed.
int BoostCards(int rarity) { return rarity == 1 ? static_cast<int>(fix::kBoostCards) : rarity == 2 ? 10 : 5; }

// {"User":...} with a wallet and a whole club list, as the server sends them.
std::string UserReply(const std::vector<FixtureClub>& clubs, int64_t coins, int64_t gems) {
  WalletUserBuilder user;
  user.Coins(coins).Gems(gems);
  for (const FixtureClub& c : clubs) user.Club(c.id, c.level, c.quantity, c.boostEndsAt);
  return user.Json();
}

// The pointer reaches into the vector, so a change through it shows in the reply; it is good only
// until the vector grows.
FixtureClub* Find(std::vector<FixtureClub>& clubs, int64_t id) {
  for (FixtureClub& c : clubs)
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace

void ClubAnswers(Peer& peer) {
  // One level up, paid in cards and coins; a club that cannot go up comes back unchanged.
  peer.SetAnswerFn("User/UpgradeClubSet", [](const Call& call) {
    std::vector<FixtureClub> clubs = ClubFixtureClubs(Now());
    int64_t coins = kClubFixtureCoins;
    if (FixtureClub* c = Find(clubs, DataInt(call, "Id", -1))) {
      // The price is asked for the level being reached, so a club at level 2 is charged level 3's
      // cards. A negative number counts as no such level and leaves the club as it is.
      const int64_t cards = datawriter::ClubCardsToLevel(c->rarity, c->level + 1);
      if (cards >= 0 && c->quantity >= cards) {
        ++c->level;
        c->quantity -= static_cast<int>(cards);
        // The level has already gone up here, so the coins are those of the same level the cards
        // were priced for; moving the increment below this line would charge the level before.
        coins -= datawriter::ClubCoinsToLevel(c->level);
      }
    }
    return UserReply(clubs, coins, kClubFixtureGems);
  });
  // The boosted club alone, as the boost poller reads it.
  peer.SetAnswerFn("User/BoostClub", [](const Call& call) {
    const int64_t id = DataInt(call, "Id", -1), now = Now();
    std::vector<FixtureClub> clubs = ClubFixtureClubs(now);
    // An id the player does not own still gets a complete answer: rarity 1, level 1, no cards and
    // no boost.
    FixtureClub c{static_cast<int>(id), 1, 1, 0, 0};
    if (FixtureClub* owned = Find(clubs, id)) c = *owned;
    // Only a club exactly at the top level can start a boost. One already boosted stands a level
    // higher, so it fails this test and keeps its running end time instead of starting afresh.
    if (c.level == fix::kMaxLevel && c.quantity >= BoostCards(c.rarity)) {
      c.level = static_cast<int>(fix::kMaxLevel) + 1;
      c.quantity -= BoostCards(c.rarity);
      c.boostEndsAt = now + fix::kBoostSeconds;
    }
    return "{\"ClubSet\":{\"Id\":" + std::to_string(c.id) + ",\"Level\":" + std::to_string(c.level) +
           ",\"Quantity\":" + std::to_string(c.quantity) + ",\"b\":" + std::to_string(c.boostEndsAt) + "}}";
  });
  // One card more (a club not owned yet arrives at level 1), paid at its offer's price.
  peer.SetAnswerFn("User/PurchaseClubCard", [](const Call& call) {
    const int64_t id = DataInt(call, "Id", -1);
    std::vector<FixtureClub> clubs = ClubFixtureClubs(Now());
    int64_t gems = kClubFixtureGems;
    // An id without an offer changes nothing. With one, the gems drop by the offer's price: kShort
    // at 40 leaves 305 of 345 and goes from 1 card to 2.
    for (const FixtureOffer& o : ClubFixtureOffers())
      if (o.clubId == id) {
        gems -= o.price;
        if (FixtureClub* c = Find(clubs, id))
          ++c->quantity;
        else
          clubs.push_back({o.clubId, o.rarity, 1, 1, 0});
        // Leaves after the first matching offer, so one call pays for one card only.
        break;
      }
    return UserReply(clubs, kClubFixtureCoins, gems);
  });
  // Every fixture club is of club type 1, bag slot 0; slot 1 keeps the sample's club 2.
  peer.SetAnswerFn("User/SelectClubSet", [](const Call& call) {
    // The bag number is written both as the selected bag and as the id of the only bag listed, so
    // the two agree.
    const int64_t club = DataInt(call, "ClubSetId", 0), bag = DataInt(call, "BagId", 1);
    return "{\"Locker\":{\"bId\":" + std::to_string(bag) + ",\"b\":[{\"Id\":" + std::to_string(bag) +
           ",\"bsId\":21,\"csIds\":[" + std::to_string(club) + ",2]}]}}";
  });
  peer.SetAnswerFn("User/GetShop", [](const Call&) { return ShopReply(ClubFixtureOffers(), Now() + 86400); });
}

std::string ShopReply(const std::vector<FixtureOffer>& offers, int64_t dayEnds) {
  std::string cards;
  for (const FixtureOffer& o : offers)
    cards += std::string(cards.empty() ? "" : ",") + "{\"RarityTypeId\":" + std::to_string(o.rarity) +
             ",\"PriceTierId\":" + std::to_string(o.priceTier) + ",\"Price\":" + std::to_string(o.price) +
             ",\"Id\":" + std::to_string(o.clubId) + "}";
  return "{\"Shop\":{\"ClubCards\":[" + cards + "]},\"ThisDayEnds\":" + std::to_string(dayEnds) + "}";
}

// Each row is id, rarity, level, quantity, boost end. A boosted club is written as one level above
// the top with an end time ahead of now, the same form User/BoostClub produces.
std::vector<FixtureClub> ClubFixtureClubs(int64_t now) {
  const int max = static_cast<int>(fix::kMaxLevel);
  return {
      {static_cast<int>(fix::kDefault), 0, 1, 0, 0},
      {static_cast<int>(fix::kUpgradable), 1, 2, 6, 0},
      {static_cast<int>(fix::kShort), 1, 1, 1, 0},
      {static_cast<int>(fix::kBoostable), 1, max, 25, 0},
      {static_cast<int>(fix::kMaxedNoBoost), 2, max, 3, 0},
      {static_cast<int>(fix::kBoosted), 1, max + 1, 2, now + 1800},
      {static_cast<int>(fix::kSpecial), 6, max, 1, 0},
      {static_cast<int>(fix::kNoDataRow), 1, 3, 2, 0},
      {static_cast<int>(fix::kEpic), 3, 1, 0, 0},
  };
}

// Each row is rarity, price tier, price, club id; the id is last here but first in FixtureClub.
// The tier tells how many cards are left: the rarity's last tier is the last card, and one past it
// is sold out.
std::vector<FixtureOffer> ClubFixtureOffers() {
  return {
      {1, 1, 10, static_cast<int>(fix::kUpgradable)},
      {1, static_cast<int>(fix::kCommonTiers), 40, static_cast<int>(fix::kShort)},
      {1, static_cast<int>(fix::kCommonTiers) + 1, 80, static_cast<int>(fix::kBoostable)},
      {1, 1, 10, static_cast<int>(fix::kNotOwned)},
      {2, 1, 30, static_cast<int>(fix::kMaxedNoBoost)},
      {3, static_cast<int>(fix::kEpicTiers), 100, static_cast<int>(fix::kEpic)},
  };
}

std::string ClubFixtureUser(int64_t now) {
  WalletUserBuilder user;
  user.SessionId("fixture-session-0001").Coins(kClubFixtureCoins).Gems(kClubFixtureGems);
  for (const FixtureClub& c : ClubFixtureClubs(now)) user.Club(c.id, c.level, c.quantity, c.boostEndsAt);
  for (const FixtureOffer& o : ClubFixtureOffers()) user.ClubCardOffer(o.rarity, o.priceTier, o.price, o.clubId);
  return user.Ball(21, 9)
      .Stats(42, 20)
      .TourTrophy(1, 3)
      .ClientData("{\"ftueStage\":-1,\"ftueStageBox\":-1,\"sfx\":1,\"pastMedal\":1}")
      .Name("Fixture Player")
      .UserJson();
}

// Sets the login data only; the handlers for the club calls come from ClubAnswers.
void ServeClubFixture(Peer& peer, int64_t now) {
  peer.SetUserJson(ClubFixtureUser(now));
  ServeClubTables(peer);
}

namespace {
void ServeTables(Peer& peer, const std::vector<datawriter::Table>& tables) {
  // One parser serves all tables, and each parse ends the life of the document before it, so the
  // rows are turned back into text within the same round.
  simdjson::dom::parser parser;
  for (const datawriter::Table& t : tables) {
    simdjson::dom::element root;
    simdjson::dom::element rows;
    // Each table is written alone as an object with the table's name as key; the peer gets just
    // the rows under it. A table that cannot be read back is skipped and the rest still go in.
    if (parser.parse(datawriter::Write({t})).get(root) || root[t.name].get(rows)) continue;
    peer.SetDataTable(t.name, simdjson::minify(rows));
  }
}
}  // namespace

void ServeClubTables(Peer& peer) { ServeTables(peer, datawriter::ClubTables()); }

void ServeClubSortFixture(Peer& peer, int64_t now) {
  peer.SetUserJson(ClubFixtureUser(now));
  ServeTables(peer, datawriter::ClubSortTables());
}

}  // namespace backendpeer
