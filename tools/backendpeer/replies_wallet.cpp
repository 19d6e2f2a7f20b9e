/*
 * Builds the JSON of a user with a wallet, boxes and rewards, and installs such replies as a
 * peer's answers. The builder methods store ready-made JSON fragments that are put together only
 * when UserJson runs; list items keep the order of their calls. The fixture functions chain these
 * methods with fixed amounts and with times counted from a given now. The box purchase helpers go
 * the other way: they parse a box table and a user into prices and a wallet, charge that wallet in
 * place, and build the reply from what is left.
 */
#include "replies_wallet.h"

#include "datawriter/datawriter.h"

#include "backendpeer.h"
#include "replies.h"
#include "replies_clubs.h"

#include <ctime>
#include <map>
#include <memory>
#include <algorithm>
#include <cstdlib>

#include <simdjson.h>


namespace backendpeer {

namespace {

// Puts finished JSON items into an array without escaping or checking them, so each must already
// be valid. No items give "[]".
std::string WalletJoin(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}


// The fixture user's wallet: a collect adds 500 coins to it.
constexpr int64_t kWalletFixtureCoins = 123456789012, kWalletFixtureGems = 345;

}  // namespace

// The flag tells a total of 0 from one never set: Coins(0) is still written, while an untouched
// wallet has no "Coins" at all. A second call replaces the first.
WalletUserBuilder& WalletUserBuilder::Coins(int64_t total) {
  hasCoins_ = true;
  coins_ = total;
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Gems(int64_t total) {
  hasGems_ = true;
  gems_ = total;
  return *this;
}
// Appends without looking for the id, so giving the same club twice yields two entries.
WalletUserBuilder& WalletUserBuilder::Club(int id, int level, int quantity, int64_t boostEndsAt) {
  clubs_.push_back("{\"Id\":" + std::to_string(id) + ",\"Level\":" + std::to_string(level) + ",\"Quantity\":" +
                   std::to_string(quantity) + ",\"b\":" + std::to_string(boostEndsAt) + "}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Ball(int id, int quantity) {
  balls_.push_back("{\"Id\":" + std::to_string(id) + ",\"Quantity\":" + std::to_string(quantity) + "}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::WonBox(int boxId, int64_t unlockStartedAt, int slotId) {
  boxes_.push_back("{\"BoxId\":" + std::to_string(boxId) + ",\"UnlockStartedAt\":" + std::to_string(unlockStartedAt) + ",\"Id\":" + std::to_string(slotId) +
                   "}");
  return *this;
}
// Holds a place in "WonBoxes" with an empty object. Position follows call order: in the home
// fixture it stands third, between the boxes with slot ids 2 and 4.
WalletUserBuilder& WalletUserBuilder::EmptyWonBox() {
  boxes_.push_back("{}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Badge(int id, int badgeType, int rank, int total, int tournamentId, int stageId) {
  badges_.push_back("{\"Id\":" + std::to_string(id) + ",\"BadgeType\":" + std::to_string(badgeType) + ",\"Data\":{\"Rank\":" + std::to_string(rank) +
                    ",\"Total\":" + std::to_string(total) + ",\"TournamentId\":" + std::to_string(tournamentId) +
                    ",\"StageId\":" + std::to_string(stageId) + "}}");
  return *this;
}
// Stores a member rather than an object: Multibuy(6, 1) becomes "6":1. The id is quoted because
// JSON keys must be strings.
WalletUserBuilder& WalletUserBuilder::Multibuy(int bundleId, int level) {
  multibuy_.push_back(JsonQuoted(std::to_string(bundleId)) + ":" + std::to_string(level));
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Name(const std::string& name) {
  hasName_ = true;
  name_ = name;
  return *this;
}
// Text added to extra_ begins with its own comma. That works because UserJson writes it after the
// "Wallet" object, which is there even when empty.
WalletUserBuilder& WalletUserBuilder::FreeBoxTimestamp(int64_t at) {
  extra_ += ",\"FreeBoxTimestamp\":" + std::to_string(at);
  return *this;
}
WalletUserBuilder& WalletUserBuilder::PinChest(int64_t availableAt, int pinCount) {
  extra_ += ",\"PinChest\":{\"AvailableAt\":" + std::to_string(availableAt) + ",\"PinCount\":" + std::to_string(pinCount) + "}";
  return *this;
}

WalletUserBuilder& WalletUserBuilder::SessionId(const std::string& id) {
  extra_ += ",\"SessionId\":" + JsonQuoted(id);
  return *this;
}
WalletUserBuilder& WalletUserBuilder::VideoReward(int count, int64_t collectedAt) {
  extra_ += ",\"VideoReward\":{\"Count\":" + std::to_string(count) + ",\"CollectedAt\":" + std::to_string(collectedAt) + "}";
  return *this;
}
// The counters travel as a JSON string holding an object, not as a nested object, so the inner
// text is built first and then quoted whole.
WalletUserBuilder& WalletUserBuilder::Stats(int totalGames, int gamesWon) {
  extra_ += ",\"Stats\":" + JsonQuoted("{\"TotGames\":" + std::to_string(totalGames) + ",\"GamesWon\":" +
                                        std::to_string(gamesWon) + "}");
  return *this;
}
// Takes the object as plain JSON text and quotes it here, so callers must not escape it
// beforehand.
WalletUserBuilder& WalletUserBuilder::ClientData(const std::string& objectJson) {
  extra_ += ",\"ClientData\":" + JsonQuoted(objectJson);
  return *this;
}
// "Unlocked" is the string "true", not a boolean, and is left out altogether when the trophy is
// not unlocked.
WalletUserBuilder& WalletUserBuilder::TourTrophy(int tourId, int count, bool unlocked) {
  trophies_.push_back("{\"Id\":" + std::to_string(tourId) + ",\"Count\":" + std::to_string(count) +
                      (unlocked ? ",\"Unlocked\":\"true\"}" : "}"));
  return *this;
}
// Adds raw members at the top level of the user. The text needs at least one member and no comma
// in front, since an empty string would leave a stray comma in the reply.
WalletUserBuilder& WalletUserBuilder::Members(const std::string& members) {
  extra_ += "," + members;
  return *this;
}

// Keeps the first six offers; later ones are dropped without an error.
WalletUserBuilder& WalletUserBuilder::ClubCardOffer(int rarity, int priceTier, int price, int clubId) {
  if (offers_.size() < 6)
    offers_.push_back("{\"RarityTypeId\":" + std::to_string(rarity) + ",\"PriceTierId\":" + std::to_string(priceTier) +
                      ",\"Price\":" + std::to_string(price) + ",\"Id\":" + std::to_string(clubId) + "}");
  return *this;
}

// Assembles the user in a fixed order, whatever the order of the calls. It changes nothing in the
// builder, so it can be called again after more members are added. Lists without items are left
// out instead of being written as empty arrays.
std::string WalletUserBuilder::UserJson() const {
  std::string out = "{\"Wallet\":{";
  if (hasCoins_) out += "\"Coins\":{\"Total\":" + std::to_string(coins_) + "}";
  // The comma depends on the coins, so a wallet with gems alone still opens with a valid first
  // member.
  if (hasGems_) out += std::string(hasCoins_ ? "," : "") + "\"Gems\":{\"Total\":" + std::to_string(gems_) + "}";
  out += "}";
  if (!clubs_.empty()) out += ",\"ClubSets\":" + WalletJoin(clubs_);
  if (!balls_.empty()) out += ",\"BallSets\":" + WalletJoin(balls_);
  if (!boxes_.empty()) out += ",\"WonBoxes\":" + WalletJoin(boxes_);
  if (!multibuy_.empty()) {
    // Joined by hand because the levels form an object keyed by bundle id, while WalletJoin would
    // put them in array brackets.
    std::string levels = "{";
    for (size_t i = 0; i < multibuy_.size(); ++i) levels += (i ? "," : "") + multibuy_[i];
    out += ",\"MultibuyBundles\":{\"b\":" + levels + "}}";
  }
  if (!trophies_.empty()) out += ",\"TourTrophies\":" + WalletJoin(trophies_);
  if (!offers_.empty()) out += ",\"Shop\":{\"ClubCards\":" + WalletJoin(offers_) + "}";
  out += extra_;
  // Name, badges and raw data members share one "UserData" object, written only if at least one of
  // them is set. Each part after the first possible one checks whether anything came before it to
  // decide on its comma.
  if (hasName_ || !badges_.empty() || !dataMembers_.empty()) {
    out += ",\"UserData\":{";
    if (hasName_) out += "\"Name\":" + JsonQuoted(name_);
    if (!badges_.empty()) out += std::string(hasName_ ? "," : "") + "\"Badges\":" + WalletJoin(badges_);
    if (!dataMembers_.empty()) out += std::string(hasName_ || !badges_.empty() ? "," : "") + dataMembers_;
    out += "}";
  }
  return out + "}";
}

// Unlike Members, this fills the nested "UserData" object and puts the comma between calls itself,
// so pieces are passed without one at either end.
WalletUserBuilder& WalletUserBuilder::UserDataMembers(const std::string& members) {
  dataMembers_ += (dataMembers_.empty() ? "" : ",") + members;
  return *this;
}

std::string WalletUserBuilder::Json() const { return "{\"User\":" + UserJson() + "}"; }

RewardListBuilder& RewardListBuilder::Reward(int id, int textId, int rewardType, int typeId, int quantity,
                                             int64_t awardedAt, int64_t collectedAt) {
  rewards_.push_back("{\"Id\":" + std::to_string(id) + ",\"TextId\":" + std::to_string(textId) + ",\"RewardType\":" + std::to_string(rewardType) +
                     ",\"TypeId\":" + std::to_string(typeId) + ",\"Quantity\":" + std::to_string(quantity) + ",\"AwardedAt\":" +
                     std::to_string(awardedAt) + ",\"CollectedAt\":" + std::to_string(collectedAt) + "}");
  return *this;
}

std::string RewardListBuilder::Json() const { return "{\"Rewards\":" + WalletJoin(rewards_) + "}"; }

std::string FixtureRewardList() {
  return RewardListBuilder()
      .Reward(901, 1201, 1, 0, 500, 1700000100)
      .Reward(902, 1202, 2, 0, 20, 1700000200)
      .Reward(903, 1203, 4, 21, 3, 1700000300)
      .Json();
}

// Accepts only the exact body of each collect. {"Interval":3} passes for the league prize, but
// {"Id":3} fails there, as do a value of 0 and any second member. The social reward takes no data
// or the literal text {}, so even a space between the braces is refused.
bool CollectBodyOk(const std::string& service, const std::string& data) {
  if (service == "User/CollectSocialReward") return data.empty() || data == "{}";
  simdjson::dom::parser parser;
  simdjson::dom::object body;
  int64_t value = 0;
  const char* member = service == "User/CollectLeaguePrize" ? "Interval" : "Id";
  // The order matters: body is filled only when the parse succeeds, so its size and member are
  // looked at after that check.
  return !parser.parse(data).get(body) && body.size() == 1 && !body[member].get(value) && value > 0;
}

// The total is fixed at 123456789012 + 500 = 123456789512. Repeated collects answer with the same
// number and do not add up.
std::string FixtureCollectReply() {
  return WalletUserBuilder().Coins(kWalletFixtureCoins + 500).Json();
}

namespace {
// The home screen's player; clientDataMore adds client data members, tourRoad puts the
// tours road's trophies in place of the single one.
WalletUserBuilder HomeFixtureBuilder(int64_t now, int64_t freeBoxAt, const std::string& clientDataMore, bool tourRoad) {
  // Built as text, with clientDataMore spliced in right after the last member, so a non-empty
  // value must start with a comma.
  const std::string offers = "{\"ActiveBundles\":[{ \"bundleId\":5, \"bundleTimeStamp\":" + std::to_string(now - 600) +
                             " },{ \"bundleId\":6, \"bundleTimeStamp\":0 }],\"ftueStage\":-1,\"ftueStageBox\":-1,\"sfx\":1,\"pastMedal\":1" +
                             clientDataMore + "}";
  WalletUserBuilder user;
  user
      .SessionId("fixture-session-0001")
      .Coins(kWalletFixtureCoins)
      .Gems(kWalletFixtureGems)
      .Club(11, 3, 7)
      .Ball(21, 9)
      .WonBox(5, 0, 1)
      .WonBox(6, now - 100, 2)
      .EmptyWonBox()
      .WonBox(7, 0, 4)
      .Multibuy(6, 1)
      .FreeBoxTimestamp(freeBoxAt)
      .PinChest(now - 60, 3)
      .Stats(42, 20)
      .ClientData(offers)
      .Name("Fixture Player");
  if (!tourRoad) return user.TourTrophy(1, 3);
  // Tour t takes the trophy count at index t - 1, so the table needs at least four entries. Every
  // one of these tours is marked unlocked.
  for (int t = 1; t <= 4; ++t) user.TourTrophy(t, static_cast<int>(datawriter::tourroad::kTrophies[t - 1]), true);
  return user;
}
}  // namespace

std::string HomeFixtureUser(int64_t now, int64_t freeBoxAt) { return HomeFixtureBuilder(now, freeBoxAt, "", false).UserJson(); }

std::string TourRoadUser(int64_t now, int64_t freeBoxAt) {
  // Starts with a comma because it is appended to the client data object.
  const std::string offer = ",\"bbSt\":" + std::to_string(datawriter::tourroad::kBuyBackTour) + ",\"bbEp\":" + std::to_string(now - 60);
  // The offer lasts the customisation model's duration past its time.
  const std::string model = "\"mvtai\":{\"b\":{\"2bf102e5-0c5d-4c75-ad83-50da62024ed3\":{\"m\":{\"duration\":" +
                            std::to_string(kBuyBackOfferSeconds) + "}}}}";
  // The model goes in as a member of the user itself, while the offer sits inside the quoted
  // client data. UserJson is called last, since it returns text and ends the chain.
  return HomeFixtureBuilder(now, freeBoxAt, offer, true).Members(model).UserJson();
}

// Bundle windows are set around now so that the rows differ: 5, 6 and 8 are running, and 7 ended a
// minute ago. Row 6 has an hour left, rows 5 and 8 a day.
std::string HomeFixtureBundles(int64_t now, bool tourRoad) {
  struct Row {
    int id;
    const char* name;
    int64_t start, end;
    int tourLevel, multipurchase, group;
  } rows[] = {
      {5, "Starter Pack", now - 3600, now + 86400, 0, 3, 1},
      {6, "Weekend Deal", now - 600, now + 3600, 0, 2, 1},
      {7, "Gone", now - 7200, now - 60, 0, 0, 0},
      {8, "Tour Offer", now - 3600, now + 86400, 2, 0, 0},
  };
  std::vector<std::string> items;
  for (const Row& r : rows)
    items.push_back("{\"id\":" + std::to_string(r.id) + ",\"Name\":" + JsonQuoted(r.name) + ",\"TourLevel\":" +
                    std::to_string(r.tourLevel) + ",\"EpochStart\":" + std::to_string(r.start) + ",\"EpochEnd\":" +
                    std::to_string(r.end) + ",\"BundleDisplayDuration\":3600,\"Multipurchase\":" +
                    std::to_string(r.multipurchase) + ",\"Group\":" + std::to_string(r.group) + "}");
  namespace tr = datawriter::tourroad;
  // tourRoad is tested in the loop condition, so without it no tour rows are added. Tour 3 gets
  // the id kFirstTourBundle, tour 4 the next one, and so on. These rows have a fixed window
  // instead of one counted from now, and carry no "Multipurchase" or "Group".
  for (int64_t tour = 3; tourRoad && tour <= tr::kTours; ++tour)
    items.push_back("{\"id\":" + std::to_string(tr::kFirstTourBundle + tour - 3) + ",\"Name\":" +
                    JsonQuoted("Tour " + std::to_string(tour) + " offer") + ",\"TourLevel\":" + std::to_string(tour) +
                    ",\"EpochStart\":1700000000,\"EpochEnd\":2100000000,\"BundleDisplayDuration\":86400}");
  return WalletJoin(items);
}

// Installs the wallet answers on the peer. Replies that never change are built once here, and
// those that carry the current time are functions that build theirs for each call.
void WalletAnswers(Peer& peer) {
  peer.SetAnswer("User/GetRewards", FixtureRewardList());
  // The gift hub's collects: each takes exactly its body ({"Id":N}, {"Interval":N}, none
  // for the social reward) and answers with the wallet after 500 coins; any other body is
  // refused with 400. A failure is scripted with Peer::PushFor.
  for (const char* service : {"User/CollectReward", "User/CollectBundle", "User/CollectChest",
                              "User/CollectLeaguePrize", "User/CollectSocialReward"}) {
    // The handler runs after this loop has ended, so it captures its own copy of the name, which
    // CollectBodyOk needs to choose the expected member.
    const std::string name = service;
    peer.SetFailingAnswerFn(service, [name](const Call& call, int* code, std::string* message) {
      if (!CollectBodyOk(name, call.data)) {
        *code = 400;
        *message = "Nothing to collect.";
        return std::string();
      }
      return FixtureCollectReply();
    });
  }
  // The purchase calls of the wallet poller: the fixture user with a box's worth.
  std::string box = WalletUserBuilder()
                        .Coins(kWalletFixtureCoins)
                        .Gems(kWalletFixtureGems - 45)
                        .Club(11, 3, 9)
                        .Club(12, 2, 5)
                        .Ball(21, 12)
                        .Json();
  for (const char* service : {"User/InstantCollectWonBox", "User/UnlockWonBox"}) peer.SetAnswer(service, box);
  // User/PurchaseBox is the peer's own: it charges the wallet of its user by its Box table.
  // The home screen's collects: the wallet grows, the collected source starts again.
  peer.SetAnswerFn("User/CollectFreeBox", [](const Call&) {
    return WalletUserBuilder()
        .Coins(kHomeCollectCoins)
        .Gems(kHomeCollectGems)
        .Club(11, 3, 9)
        .FreeBoxTimestamp(static_cast<int64_t>(::time(nullptr)))
        .Json();
  });
  peer.SetAnswerFn("User/CollectPinChest", [](const Call&) {
    // The chest comes back with no pins and becomes available 86400 seconds, one day, after the
    // collect.
    return WalletUserBuilder()
        .Coins(kHomeCollectCoins)
        .Gems(kHomeCollectGems)
        .PinChest(static_cast<int64_t>(::time(nullptr)) + 86400, 0)
        .Json();
  });
  peer.SetAnswer("User/CollectWonBox", WalletUserBuilder().Coins(kHomeCollectCoins).Gems(kHomeCollectGems).Club(12, 2, 8).Json());
  // The golden-shot hole is read as user data: the wallet after the entry, with the hole
  // entries the hole choice picks from.
  peer.SetAnswer("User/GetGoldenShotHole", WalletUserBuilder()
                                               .Coins(kWalletFixtureCoins)
                                               .Gems(kWalletFixtureGems - 10)
                                               .UserDataMembers(GoldenShotHolesMembers(FixtureGoldenShotHoles()))
                                               .Json());
  // The attempt's validation answers with the user as the wallet poller reads it.
  peer.SetAnswer("User/ValidateGoldenShot",
                 WalletUserBuilder().Coins(kGoldenShotValidatedCoins).Gems(kWalletFixtureGems - 10).Json());
  peer.SetAnswer("User/UnlockAchievement", "{}");
}

std::string ChestOpenReply() {
  return WalletUserBuilder()
      .Coins(kChestCoins)
      .Gems(kChestGems)
      .Club(11, 3, 10)
      .Club(12, 1, 2)
      .Ball(21, 14)
      .Badge(kChestBadgeId, 1, 1, 30, kChestBadgeTournament, 1)
      .Json();
}

// Sets one outcome for five box and chest services, the same five that WalletAnswers gives wallet
// replies. Any value of reply other than kRewards makes them all fail with status 500.
void ChestAnswers(Peer& peer, ChestReply reply) {
  // The reply's clubs are the clubs fixture's 11 and 12, in the tables the login installs.
  ServeClubTables(peer);
  for (const char* service : {"User/CollectWonBox", "User/InstantCollectWonBox", "User/UnlockWonBox",
                              "User/CollectFreeBox", "User/CollectPinChest"}) {
    if (reply == ChestReply::kRewards) {
      peer.SetAnswer(service, ChestOpenReply());
      continue;
    }
    peer.SetFailingAnswerFn(service, [](const Call&, int* code, std::string* message) {
      *code = 500;
      *message = kChestRefused;
      return std::string("{}");
    });
  }
}

// Returns the member with its name but without outer braces, the form UserDataMembers expects. An
// empty list still writes "GoldenShotHoles":[].
std::string GoldenShotHolesMembers(const std::vector<GoldenShotHoleSpec>& holes) {
  std::vector<std::string> items;
  for (const GoldenShotHoleSpec& h : holes)
    items.push_back("{\"Priority\":" + std::to_string(h.priority) + ",\"Marker\":" + std::to_string(h.marker) +
                    ",\"ShotType\":" + std::to_string(h.shotType) + ",\"Difficulty\":" + std::to_string(h.difficulty) +
                    ",\"HoleId\":" + std::to_string(h.holeId) + ",\"Param1\":" + std::to_string(h.param1) +
                    ",\"Param2\":" + std::to_string(h.param2) + "}");
  return "\"GoldenShotHoles\":" + WalletJoin(items);
}

// Gives two holes to choose between: one with every default, and one that differs from it in
// priority, marker and hole id.
std::vector<GoldenShotHoleSpec> FixtureGoldenShotHoles() {
  GoldenShotHoleSpec played;
  played.priority = 2, played.marker = 3, played.holeId = 1;
  return {GoldenShotHoleSpec{}, played};
}

}  // namespace backendpeer

namespace backendpeer {
// Maps each box id to its hard and soft price. Text that is not a JSON array gives an empty map,
// rows without a positive id are skipped, and a repeated id keeps its last row.
std::map<int64_t, BoxPrices> BoxPricesOf(const std::string& boxTableJson) {
  std::map<int64_t, BoxPrices> prices;
  simdjson::dom::parser parser;
  simdjson::dom::array rows;
  if (parser.parse(boxTableJson).get(rows)) return prices;
  for (simdjson::dom::element row : rows) {
    // The loaders read numbers written as strings too.
    auto number = [&row](const char* key) -> int64_t {
      // Tries an integer first, then a string: 12 and "12" both give 12. A missing member, a
      // fraction or text that does not begin with a number gives 0, so a price left out reads as
      // 0.
      int64_t n = 0;
      std::string_view text;
      if (!row[key].get(n)) return n;
      // Copied into a std::string because atoll needs a terminating null, which a string_view does
      // not promise.
      if (!row[key].get(text)) return std::atoll(std::string(text).c_str());
      return 0;
    };
    const int64_t id = number("id");
    if (id > 0) prices[id] = {number("PriceHard"), number("PriceSoft")};
  }
  return prices;
}

// Reads back the totals that UserJson writes. Each is taken on its own: a missing "Coins" or
// "Gems", or text that does not parse, leaves the default of BoxWallet in place.
BoxWallet WalletOfUser(const std::string& userJson) {
  BoxWallet w;
  simdjson::dom::parser parser;
  simdjson::dom::element user;
  if (parser.parse(userJson).get(user)) return w;
  int64_t n = 0;
  // A missing level anywhere in the path carries its error through to get, so no separate check of
  // "Wallet" or "Coins" is needed.
  if (!user["Wallet"]["Coins"]["Total"].get(n)) w.coins = n;
  if (!user["Wallet"]["Gems"]["Total"].get(n)) w.gems = n;
  return w;
}

// Shows the wallet as it stands, so the charge has to come first. The clubs and the ball are the
// same whichever box was bought.
std::string BoxPurchaseReply(const BoxWallet& wallet) {
  return WalletUserBuilder().Coins(wallet.coins).Gems(wallet.gems).Club(11, 3, 9).Club(12, 2, 5).Ball(21, 12).Json();
}

// The body must be an object with "Id" as its single member and an integer value. Zero and
// negative ids pass here and are left to the price lookup of the caller; the tour buy-back uses
// this check too.
bool PurchaseIdOf(const std::string& data, int64_t* id) {
  simdjson::dom::parser parser;
  simdjson::dom::object body;
  return !parser.parse(data).get(body) && body.size() == 1 && !body["Id"].get(*id);
}

// Charges the box named in the body to the wallet. Each refusal returns before the subtraction, so
// a refused purchase leaves both totals as they were, and code and message are written only on
// refusal.
bool ChargeBoxPurchase(const std::string& data, const std::map<int64_t, BoxPrices>& prices, BoxWallet& wallet,
                       int* code, std::string* message) {
  int64_t id = 0;
  auto refuse = [&](const char* why) {
    *code = 400;
    *message = why;
    return false;
  };
  if (!PurchaseIdOf(data, &id)) return refuse("Bad request");
  const auto it = prices.find(id);
  if (it == prices.end()) return refuse("No such box");
  // A hard price above 0 decides for gems, even when a soft price is listed too. With prices of 10
  // hard and 500 soft, a wallet of 12 gems ends with 2 and its coins stay untouched.
  const bool gems = it->second.hard > 0;
  // A reference, so that the subtraction at the end lands in the caller's wallet and not in a
  // copy.
  int64_t& held = gems ? wallet.gems : wallet.coins;
  // A negative soft price counts as 0; otherwise the subtraction would add coins.
  const int64_t price = gems ? it->second.hard : std::max<int64_t>(it->second.soft, 0);
  if (held < price) return refuse(gems ? "Not enough gems" : "Not enough coins");
  held -= price;
  return true;
}
}  // namespace backendpeer
