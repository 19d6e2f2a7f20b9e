/*
 * Sets up the shop's player and loads its tables, globals and texts into the peer.
 * ServeShopFixture passes datawriter's output through simdjson to cut out the part the peer wants,
 * and merges the shop's texts into those the peer already has, so the peer's own texts must be set
 * first. PurchaseStoreItemAnswer starts from shopfix's wallet on each call, not from a running
 * balance.
 */
#include "replies_shop.h"

#include "backendpeer.h"
#include "replies_balls.h"
#include "replies_wallet.h"

#include "datawriter/datawriter.h"

#include <simdjson.h>

#include <ctime>
#include <iterator>
#include <map>
#include <string_view>

namespace backendpeer {

namespace shop = datawriter::shopfix;

std::vector<FixtureOffer> ShopFixtureOffers() {
  // Picks by position, so the clubs fixture must have at least six offers and keep the places of
  // 0, 3 and 5.
  const std::vector<FixtureOffer> all = ClubFixtureOffers();
  return {all[0], all[3], all[5]};
}

std::string ShopFixtureUser(int64_t now) {
  // Both bundle timestamps lie a fixed time before now, so the bundles have the same age whenever
  // the fixture is started.
  const std::string offers = "{\"ActiveBundles\":[{\"bundleId\":" + std::to_string(shop::kStarterBundle) +
                             ",\"bundleTimeStamp\":" + std::to_string(now - shop::kStarterShownFor) + "},{\"bundleId\":" +
                             std::to_string(shop::kPackBundle) + ",\"bundleTimeStamp\":" +
                             std::to_string(now - shop::kPackShownFor) +
                             "}],\"ftueStage\":-1,\"ftueStageBox\":-1,\"sfx\":1,\"pastMedal\":1}";
  WalletUserBuilder user;
  user.SessionId("fixture-session-0001").Coins(shop::kCoins).Gems(shop::kGems);
  for (const FixtureClub& c : ClubFixtureClubs(now)) user.Club(c.id, c.level, c.quantity, c.boostEndsAt);
  for (const FixtureOffer& o : ShopFixtureOffers()) user.ClubCardOffer(o.rarity, o.priceTier, o.price, o.clubId);
  return user.Ball(21, 9)
      .Ball(kShopFixtureBall, kShopFixtureBallCount)
      .WonBox(static_cast<int>(shop::kCoinBox), 0, 1)
      .WonBox(static_cast<int>(shop::kGemBox), now - shop::kUnlockingFor, 2)
      .EmptyWonBox()
      .WonBox(static_cast<int>(shop::kBothBox), 0, 4)
      .Multibuy(static_cast<int>(shop::kStarterBundle), 1)
      .VideoReward(static_cast<int>(shop::kVideosWatched), now - 3600)
      .Stats(42, 20)
      .TourTrophy(1, 3)
      .ClientData(offers)
      .Name("Fixture Player")
      .UserJson();
}

std::string PurchaseStoreItemAnswer(const std::string& data, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::object members;
  int64_t id = 0;
  size_t count = 0;
  const bool read = !parser.parse(data).get(members) && !members["Id"].get(id);
  if (read) count = members.size();
  // Entry 0 is not an item: with an array of 4 entries, ids 1 to 3 are valid. The range test has
  // to precede the lookups in kGemCostOf and kCoinsGivenOf.
  constexpr int64_t kItems = static_cast<int64_t>(std::size(shop::kGemCostOf)) - 1;
  if (!read || count != 1 || id < 1 || id > kItems) {
    *code = 400;
    *message = "No such store item.";
    return "";
  }
  // Exactly enough gems is accepted and leaves 0.
  if (shop::kGems < shop::kGemCostOf[id]) {
    *code = 400;
    *message = "Not enough gems.";
    return "";
  }
  return WalletUserBuilder()
      .Coins(shop::kCoins + shop::kCoinsGivenOf[id])
      .Gems(shop::kGems - shop::kGemCostOf[id])
      .Json();
}

void ServeShopFixture(Peer& peer, int64_t now) {
  peer.SetUserJson(ShopFixtureUser(now));
  peer.SetGlobalData(datawriter::ShopGlobals());
  simdjson::dom::parser parser;
  for (const datawriter::Table& t : datawriter::ShopTables()) {
    simdjson::dom::element root;
    simdjson::dom::element rows;
    // The written document is keyed by table name and only the rows are kept. A table that fails
    // to parse is skipped.
    if (parser.parse(datawriter::Write({t})).get(root) || root[t.name].get(rows)) continue;
    // Minified before the next parse, which reuses the parser's memory and invalidates rows.
    peer.SetDataTable(t.name, simdjson::minify(rows));
  }
  // The peer's texts with the shop's added (a text of the same id replaced).
  std::map<int64_t, std::string> texts;
  simdjson::dom::element root;
  simdjson::dom::array rows;
  if (!parser.parse(peer.GameTexts()).get(root) && !root["Texts"].get(rows))
    for (simdjson::dom::element row : rows) {
      int64_t id = 0;
      std::string_view name;
      // Copied into a string because the view points into the parser, which parses again below.
      // Rows without an integer id or a text Name are dropped.
      if (!row["id"].get(id) && !row["Name"].get(name)) texts[id] = std::string(name);
    }
  for (const auto& [id, text] : datawriter::ShopTexts()) texts[id] = text;
  simdjson::dom::element written;
  if (!parser.parse(datawriter::WriteTexts({texts.begin(), texts.end()})).get(written))
    peer.SetGameTexts(simdjson::minify(written));
  peer.SetFailingAnswerFn("User/PurchaseStoreItem", [](const Call& call, int* code, std::string* message) {
    return PurchaseStoreItemAnswer(call.data, code, message);
  });
  peer.SetAnswerFn("User/GetShop", [](const Call&) {
    // Passes a time 86400 seconds (a day) after the call, read from the system clock and not from
    // now.
    return ShopReply(ShopFixtureOffers(), static_cast<int64_t>(::time(nullptr)) + 86400);
  });
  ServeBallPurchases(peer);  // charged from this player's wallet
}

}  // namespace backendpeer
