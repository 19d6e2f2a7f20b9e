/*
 * Judges the founding of a clan against one player's gems and a set of taken names, with one mutex
 * over all of that state. Answer checks the body, then an earlier founding, the gems and last the
 * name; the first check that fails picks the error text and leaves gems and names as they were. A
 * success changes gems, founded name and taken names together.
 */
#include "replies_clancreate.h"

#include "backendpeer/backendpeer.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace backendpeer {
namespace clancreatefix {
namespace {

// Counts bytes of the decoded name, not characters: 255 passes and 256 is refused, so 128 two-byte
// letters are already too long.
constexpr size_t kMaxNameBytes = 255;

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace
}  // namespace clancreatefix

void ClanCreateStore::SetGems(int64_t gems) {
  std::lock_guard<std::mutex> lock(mutex_);
  gems_ = gems;
}
int64_t ClanCreateStore::Gems() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gems_;
}
void ClanCreateStore::TakeName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stored in lower case because Answer looks names up that way: "Eagles" also blocks "EAGLES".
  taken_.insert(clancreatefix::Lower(name));
}
std::vector<std::string> ClanCreateStore::Bodies() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bodies_;
}
std::string ClanCreateStore::Founded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return founded_;
}

std::string ClanCreateStore::Answer(const std::string& data, int* code, std::string* message) {
  namespace fix = clancreatefix;
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before any check, so Bodies lists refused and malformed requests too.
  bodies_.push_back(data);
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  std::string_view name;
  // An empty body is read as "{}" and then fails for its missing "Name". The name view points into
  // the parser's memory, so the parser has to outlive its uses.
  if (parser.parse(data.empty() ? std::string("{}") : data).get(object) || object["Name"].get(name) || name.empty() ||
      name.size() > fix::kMaxNameBytes) {
    *code = 400;
    *message = "Bad request";
    return "";
  }
  // A non-empty founded_ doubles as the mark of membership, which works because empty names are
  // refused above.
  if (!founded_.empty()) {
    *code = 400;
    *message = "User is already in a clan";
    return "";
  }
  // Gems equal to the price are enough and leave a balance of 0.
  if (gems_ < price_) {
    *code = 400;
    *message = fix::kNoFunds;
    return "";
  }
  if (taken_.count(fix::Lower(std::string(name)))) {
    *code = 400;
    *message = "Clan with name " + std::string(name) + " already exists.";
    return "";
  }
  // Reached after all checks have passed; the reply's wallet therefore shows the balance with the
  // price already taken off.
  gems_ -= price_;
  founded_.assign(name);
  taken_.insert(fix::Lower(founded_));
  const std::string clan = "{\"id\":" + JsonQuoted(fix::kCreatedClanId) + ",\"n\":" + JsonQuoted(founded_) + ",\"r\":4}";
  return "{\"User\":{\"Wallet\":{\"Gems\":{\"Total\":" + std::to_string(gems_) +
         "}},\"UserData\":{\"Name\":\"Fixture Player\",\"Clan\":" + clan + "}}}";
}

std::shared_ptr<ClanCreateStore> ServeClanCreate(Peer& peer, int64_t gems, int64_t price) {
  auto store = std::make_shared<ClanCreateStore>(gems, price);
  peer.SetFailingAnswerFn("Clan/Create", [store](const Call& call, int* code, std::string* message) {
    return store->Answer(call.data, code, message);
  });
  return store;
}

}  // namespace backendpeer
