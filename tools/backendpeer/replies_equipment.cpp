/*
 * Turns the shop fixture into one for the equipment screens. The shop fixture is served first,
 * then its player is replaced, the clan divisions are set and the extra texts are merged into
 * those the peer already has. The login player and the User/SelectBag answer share one locker
 * writer, so they show the same bags and differ only in the selected one.
 */
#include "replies_equipment.h"

#include "backendpeer.h"
#include "datawriter/datawriter.h"
#include "replies_shop.h"
#include "replies_wallet.h"

#include <simdjson.h>

#include <map>
#include <string>

namespace backendpeer {
namespace {
namespace ef = equipfix;

// Gives a bare member without outer braces, because the user builder places it among other
// members; SelectBagAnswer adds the braces itself.
std::string Locker(int64_t selected) {
  std::string bags;
  for (int b = 1; b <= ef::kBags; ++b)
    bags += std::string(bags.empty() ? "" : ",") + "{\"Id\":" + std::to_string(b) + ",\"bsId\":" +
            std::to_string(b == 1 ? ef::kFullPackBall : 21) + ",\"csIds\":[11,12]}";
  return "\"Locker\":{\"bId\":" + std::to_string(selected) + ",\"b\":[" + bags + "]}";
}

// The name ids tie in with the texts ServeEquipmentFixture adds: division 11 points to text 9111,
// "Division 11". Change both together.
std::string Divisions() {
  std::string rows;
  for (int id = 1; id <= ef::kDivisions; ++id) {
    const int perk = id == ef::kDivisions ? 2 : id - 1, order = id == ef::kDivisions ? 3 : id;
    rows += std::string(rows.empty() ? "" : ",") + "{\"id\":" + std::to_string(id) +
            ",\"TextIDName\":" + std::to_string(ef::kDivisionText + id) + ",\"DivisionOrder\":" +
            std::to_string(order) + ",\"PerkGolfBags\":" + std::to_string(perk) + ",\"Enabled\":1}";
  }
  return "[" + rows + "]";
}
}  // namespace

std::string EquipmentFixtureUser([[maybe_unused]] int64_t now) {
  WalletUserBuilder user;
  user.SessionId("fixture-session-0001").Coins(5000).Gems(100);
  return user.Ball(21, 9)
      .Ball(ef::kFullPackBall, ef::kFullPackCount)
      .Ball(ef::kPlusOneBall, ef::kPlusOneCount)
      .Ball(ef::kTwoPackBall, ef::kTwoPackCount)
      .ClientData("{\"ftueStage\":-1,\"ftueStageBox\":-1,\"sfx\":1,\"MaxBagLoad\":" + std::to_string(ef::kBags) +
                  ",\"tFMB\":" + std::to_string(ef::kBags) + "}")
      .UserDataMembers(Locker(1))
      .Stats(42, 20)
      .TourTrophy(1, 3)
      .Name("Fixture Player")
      .UserJson();
}

std::string SelectBagAnswer(const std::string& data, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::object members;
  int64_t bag = 0;
  // The tests run left to right, each relying on the one before. The size test refuses extra
  // members, and a BagId sent as a string fails the integer read. On success code and message are
  // left untouched.
  if (parser.parse(data).get(members) || members.size() != 1 || members["BagId"].get(bag) || bag < 1 || bag > 5) {
    *code = 400;
    *message = "SelectBag: one member BagId, 1-5";
    return "";
  }
  return "{" + Locker(bag) + "}";
}

void ServeEquipmentFixture(Peer& peer, int64_t now) {
  ServeShopFixture(peer, now);
  peer.SetUserJson(EquipmentFixtureUser(now));
  peer.SetDataTable("ClanDivisions", Divisions());
  // Keyed by id, so an added text replaces one the peer already has under that id instead of
  // standing beside it.
  std::map<int64_t, std::string> texts;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::dom::array rows;
  if (!parser.parse(peer.GameTexts()).get(root) && !root["Texts"].get(rows))
    for (simdjson::dom::element row : rows) {
      int64_t id = 0;
      std::string_view name;
      // The name is copied because the view points into the parser's document, which the later
      // parse of the written texts discards.
      if (!row["id"].get(id) && !row["Name"].get(name)) texts[id] = std::string(name);
    }
  const std::pair<int64_t, const char*> added[] = {
      {287, "Clubs"}, {288, "Balls"}, {948, "Bags"}, {2407, "Bags"}, {2452, "Clans"},
      {2372, "Reach %s to unlock bag %i"}, {2410, "Bag %i unlocked!"}, {2411, "Bag %i lost: %s"}};
  for (const auto& [id, text] : added) texts[id] = text;
  for (int id = 1; id <= ef::kDivisions; ++id) texts[ef::kDivisionText + id] = "Division " + std::to_string(id);
  simdjson::dom::element written;
  // If the written texts do not parse, the peer keeps the ones it had.
  if (!parser.parse(datawriter::WriteTexts({texts.begin(), texts.end()})).get(written))
    peer.SetGameTexts(simdjson::minify(written));
  peer.SetFailingAnswerFn("User/SelectBag", [](const Call& call, int* code, std::string* message) {
    return SelectBagAnswer(call.data, code, message);
  });
}

}  // namespace backendpeer
