/*
 * Answers a peer's account calls from one in-memory store of players, media and sent codes.
 * ServeAccounts registers a handler per service name; a handler that reads its call data parses it
 * into Fields before it takes the store's mutex. Recover and save calls create codes through
 * SendCodeLocked, and the confirm, validate, connect and login calls look them up again through
 * FindCodeLocked. The toConfirm flag keeps the two kinds of code apart: one proves a new medium,
 * the other proves an existing account. Methods ending in Locked need mutex_ already held, and
 * since it is not recursive they must not take it themselves.
 */
#include "replies_account.h"

#include "replies_shots.h"

#include <simdjson.h>

#include <cstdio>
#include <ctime>

namespace backendpeer {

namespace {

// Ids and e-mail addresses compare ignoring ASCII case.
bool SameNoCase(const std::string& a, const std::string& b) {
  // Equal sizes let the loop index both strings with one counter. Bytes outside A to Z, UTF-8 ones
  // included, must match exactly.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool Printable(const std::string& text) {
  // Read as unsigned, so bytes from 0x80 up count as printable instead of turning negative and
  // falling below 0x20. An empty text passes.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// The members of a call's data object (or of its "User" object for the login), read
// defensively: a member of another type counts as absent.
struct Fields {
  // Stays false when the text does not parse or the wanted object is absent. Both maps are then
  // empty, so callers that require a member fail without looking at this flag.
  bool ok = false;
  std::map<std::string, std::string> texts;
  std::map<std::string, int64_t> ints;
  bool Text(const char* name, std::string* out) const {
    auto it = texts.find(name);
    if (it == texts.end()) return false;
    *out = it->second;
    return true;
  }
  // The default of -1 is no medium type, so a call without RecoveryMediumType fails UsableMedium
  // and matches no stored code.
  int64_t Int(const char* name, int64_t otherwise = -1) const {
    auto it = ints.find(name);
    return it == ints.end() ? otherwise : it->second;
  }
};
// With inner set, reads that member's object instead of the root. simdjson's get returns an error
// code, so a true result means failure. Texts are copied because the views point into the local
// parser's memory.
Fields ReadFields(const std::string& json, const char* inner = nullptr) {
  Fields f;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::dom::object object;
  if (parser.parse(json).get(root)) return f;
  if (inner) {
    if (root[inner].get(object)) return f;
  } else if (root.get(object)) {
    return f;
  }
  for (auto [key, value] : object) {
    // Strings are tried first, then signed 64-bit integers. Floats, booleans, nulls and nested
    // values fit neither map and are dropped; a repeated key keeps its last value of each kind.
    std::string_view text;
    int64_t n = 0;
    if (!value.get(text))
      f.texts[std::string(key)] = std::string(text);
    else if (!value.get(n))
      f.ints[std::string(key)] = n;
  }
  f.ok = true;
  return f;
}

// Returns the empty reply, so a handler can set the error and leave in one statement.
std::string Fail(int* code, std::string* message, int status, const char* text) {
  *code = status;
  *message = text;
  return "";
}

constexpr const char* kBadRequest = "Bad request";
constexpr const char* kNoAccount = "No account uses this recovery medium";
constexpr const char* kBadCode = "Recovery code is not valid";

// A medium of type 1 or 2 as the client may send it: not empty, at most 254 bytes, no
// control characters.
bool UsableMedium(int64_t type, const std::string& medium) {
  // The type is compared as a 64-bit value, so a caller's later cast to int cannot turn an
  // out-of-range number into a valid type.
  return (type == kMediumEmail || type == kMediumPhone) && !medium.empty() && medium.size() <= kMediumMaxBytes &&
         Printable(medium);
}
// An empty code passes here but never matches, as stored codes have six digits; it ends as an
// invalid code (500), not a bad request (400).
bool UsableCode(const std::string& code) { return code.size() <= kCodeMaxBytes && Printable(code); }

}  // namespace

void AccountStore::AddPlayer(const std::string& id, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  players_.emplace_back(id, name);
}
// Does not look for an existing owner. If a medium is added twice, FindMediumLocked returns the
// earlier entry.
void AccountStore::AddMedium(const std::string& playerId, int type, const std::string& medium) {
  std::lock_guard<std::mutex> lock(mutex_);
  media_.push_back({playerId, type, medium});
}
void AccountStore::SetDailyLimit(int codes) {
  std::lock_guard<std::mutex> lock(mutex_);
  dailyLimit_ = codes;
}
// The text is spliced unparsed into replies, so it must be a complete JSON value.
void AccountStore::SetUserJson(const std::string& json) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_ = json;
}
std::string AccountStore::LastCode(const std::string& medium) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Newest first, whatever the code's type and whether or not it has been used.
  for (auto it = codes_.rbegin(); it != codes_.rend(); ++it)
    if (SameNoCase(it->medium, medium)) return it->code;
  return "";
}
std::string AccountStore::OwnerOf(int type, const std::string& medium) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Medium* m = FindMediumLocked(type, medium);
  return m ? m->playerId : "";
}
bool AccountStore::HasPlayer(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& p : players_)
    if (SameNoCase(p.first, id)) return true;
  return false;
}
int AccountStore::RatingRewards(const std::string& playerId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Uses find because operator[] would insert an entry and is not available on a const map. Unlike
  // HasPlayer, the id must match in case.
  auto it = ratingRewards_.find(playerId);
  return it == ratingRewards_.end() ? 0 : it->second;
}

// Only e-mail addresses ignore case; phone numbers and Facebook tokens must match exactly. The
// pointer goes into media_, so it must not be used after an entry is added or the lock is
// released.
const AccountStore::Medium* AccountStore::FindMediumLocked(int type, const std::string& medium) const {
  for (const Medium& m : media_)
    if (m.type == type && (type == kMediumEmail ? SameNoCase(m.medium, medium) : m.medium == medium)) return &m;
  return nullptr;
}

bool AccountStore::SendCodeLocked(const std::string& playerId, int type, const std::string& medium, bool toConfirm,
                                  int* code, std::string* message) {
  // Whole days since the Unix epoch, so the count starts afresh at midnight UTC. The medium is
  // lowercased for the key, so different spellings of one address share a limit.
  std::string day = std::to_string(static_cast<int64_t>(std::time(nullptr)) / 86400);
  std::string lower = medium;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  int& sent = sentToday_[lower + "/" + day];
  // Checked before counting, so refused requests add nothing. With a limit of 3, the counts 0, 1
  // and 2 pass and the fourth request of the day is refused; a limit of 0 refuses all.
  if (sent >= dailyLimit_) {
    Fail(code, message, 500, kDailyLimitMessage);
    return false;
  }
  ++sent;
  // Six digits that differ from one code to the next.
  std::string text = std::to_string(100000 + (++codesSent_ * 7919) % 900000);
  codes_.push_back({playerId, medium, text, type, toConfirm, false});
  return true;
}

// Searches newest first, so the latest of several equal codes wins. An empty playerId accepts any
// owner. The pointer goes into codes_ and becomes invalid when another code is stored.
AccountStore::SentCode* AccountStore::FindCodeLocked(int type, const std::string& code, const std::string& playerId) {
  for (auto it = codes_.rbegin(); it != codes_.rend(); ++it)
    if (!it->used && it->type == type && it->code == code && (playerId.empty() || SameNoCase(it->playerId, playerId)))
      return &*it;
  return nullptr;
}

std::string AccountStore::NewIdentityLocked() {
  char id[64];
  // The counter is padded to twelve decimal digits, so the first identity ends in 000000000001. It
  // cannot collide with the fixture ids, whose last group contains a letter.
  std::snprintf(id, sizeof id, "us-east-1:a0000000-0000-4000-8000-%012d", ++identities_);
  players_.emplace_back(id, "");
  return id;
}

// A known Facebook token identifies its player at once, with no code. E-mail and phone media
// instead get a code marked as recovery, which ValidateRecovery, ConnectWithFacebook or Login
// accepts.
std::string AccountStore::RecoverUsingMedium(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data);
  std::string medium;
  int64_t type = f.Int("RecoveryMediumType");
  // The size is checked here because the Facebook branch below does not go through UsableMedium.
  if (!f.Text("Medium", &medium) || medium.size() > kMediumMaxBytes) return Fail(code, message, 400, kBadRequest);
  std::lock_guard<std::mutex> lock(mutex_);
  if (type == kMediumFacebook) {
    const Medium* m = medium.empty() ? nullptr : FindMediumLocked(kMediumFacebook, medium);
    return m ? PlayerIdJson(m->playerId) : Fail(code, message, 500, kNoAccount);
  }
  if (!UsableMedium(type, medium)) return Fail(code, message, 400, kBadRequest);
  const Medium* m = FindMediumLocked(static_cast<int>(type), medium);
  if (!m) return Fail(code, message, 500, kNoAccount);
  std::string owner = m->playerId;
  if (!SendCodeLocked(owner, static_cast<int>(type), medium, false, code, message)) return "";
  return PlayerIdJson(owner);
}

std::string AccountStore::SaveRecoveryMedium(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data);
  std::string medium;
  int64_t type = f.Int("RecoveryMediumType");
  if (!f.Text("Medium", &medium) || !UsableMedium(type, medium)) return Fail(code, message, 400, kBadRequest);
  std::lock_guard<std::mutex> lock(mutex_);
  const Medium* m = FindMediumLocked(static_cast<int>(type), medium);
  // A medium another player owns stays theirs: the code then proves that player.
  std::string owner = m ? m->playerId : call.userId;
  // Only an unowned medium gets a code to confirm. If it already has an owner, even the caller,
  // the code is a recovery code, which ConfirmRecoveryMedium refuses.
  if (!SendCodeLocked(owner, static_cast<int>(type), medium, m == nullptr, code, message)) return "";
  return PlayerIdJson(owner);
}

std::string AccountStore::ConfirmRecoveryMedium(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data);
  std::string text;
  int64_t type = f.Int("RecoveryMediumType");
  if (!f.Text("Code", &text) || !UsableCode(text)) return Fail(code, message, 400, kBadRequest);
  std::lock_guard<std::mutex> lock(mutex_);
  // Limits the search to the caller's own codes, so another player's code with the same digits is
  // not found.
  SentCode* sent = FindCodeLocked(static_cast<int>(type), text, call.userId);
  if (!sent || !sent->toConfirm) return Fail(code, message, 500, kBadCode);
  sent->used = true;
  // Looked up again because several codes may be sent for a medium before one is confirmed. The
  // first confirmation takes the medium; a later one uses up its code but leaves the owner as it
  // is.
  if (!FindMediumLocked(sent->type, sent->medium)) media_.push_back({sent->playerId, sent->type, sent->medium});
  return "{}";
}

std::string AccountStore::ValidateRecovery(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data);
  std::string text, playerId;
  int64_t type = f.Int("RecoveryMediumType");
  // An empty PlayerId must be refused here, since FindCodeLocked would read it as any owner.
  if (!f.Text("Code", &text) || !f.Text("PlayerId", &playerId) || !UsableCode(text) || playerId.empty())
    return Fail(code, message, 400, kBadRequest);
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked, not used: the login that loads the account presents it.
  SentCode* sent = FindCodeLocked(static_cast<int>(type), text, playerId);
  if (!sent || sent->toConfirm) return Fail(code, message, 500, kBadCode);
  return "{}";
}

std::string AccountStore::ConnectWithFacebook(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data);
  std::string token, text;
  int64_t type = f.Int("RecoveryMediumType");
  if (!f.Text("AccessToken", &token) || !f.Text("Code", &text) || token.empty() || !UsableCode(text))
    return Fail(code, message, 400, kBadRequest);
  std::lock_guard<std::mutex> lock(mutex_);
  // The call names no player, so the code alone decides whose account the token joins.
  SentCode* sent = FindCodeLocked(static_cast<int>(type), text, "");
  if (!sent || sent->toConfirm) return Fail(code, message, 500, kBadCode);
  sent->used = true;
  if (!FindMediumLocked(kMediumFacebook, token)) media_.push_back({sent->playerId, kMediumFacebook, token});
  return PlayerIdJson(sent->playerId);
}

std::string AccountStore::CognitoId(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data);
  // Both members are optional, so only unreadable data is a bad request; an empty object leads to
  // a new identity.
  if (!f.ok) return Fail(code, message, 400, kBadRequest);
  std::string token, current;
  f.Text("FacebookAccessToken", &token);
  f.Text("CognitoId", &current);
  std::lock_guard<std::mutex> lock(mutex_);
  // A token that already has an owner wins over the current id sent with it.
  if (!token.empty())
    if (const Medium* m = FindMediumLocked(kMediumFacebook, token)) return IdentityJson(m->playerId, false);
  std::string known;
  for (const auto& p : players_)
    if (!current.empty() && SameNoCase(p.first, current)) known = p.first;
  // An unknown token joins the current player, or a new one.
  bool isNew = known.empty();
  if (isNew) known = NewIdentityLocked();
  // Reached only with a token that has no owner, because an owned one has already returned above.
  if (!token.empty()) media_.push_back({known, kMediumFacebook, token});
  return IdentityJson(known, isNew);
}

std::string AccountStore::Profile(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data);
  std::string id;
  if (!f.Text("Id", &id)) return Fail(code, message, 400, kBadRequest);
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the name comes from the store; ranks and wallet are the same for each player.
  for (const auto& p : players_)
    if (SameNoCase(p.first, id)) return ProfileReplyBuilder().Name(p.second).Ranks(12, 640, 3, 4).Wallet(40, 2500).Json();
  return Fail(code, message, 500, "No such player");
}

std::string AccountStore::NewGuid(const Call&, int*, std::string*) {
  std::lock_guard<std::mutex> lock(mutex_);
  char guid[40];
  // Eight fixed hex digits and the counter padded to 24 make 32 characters, which fit the buffer
  // with their terminator. The first ends in 1.
  std::snprintf(guid, sizeof guid, "d1e5c0de%024llx", static_cast<unsigned long long>(++guids_));
  return GuidJson(guid);
}

std::string AccountStore::CollectRatingReward(const Call& call, int*, std::string*) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the count changes; the reply carries the stored user object as it is.
  ++ratingRewards_[call.userId];
  return "{\"User\":" + user_ + ",\"IsNew\":\"false\"}";
}

std::string AccountStore::Login(const Call& call, int* code, std::string* message) {
  Fields f = ReadFields(call.data, "User");
  std::string identity, text;
  f.Text("CognitoId", &identity);
  std::lock_guard<std::mutex> lock(mutex_);
  bool isNew = false;
  // The presence of Code, even an empty one, selects this branch. An identity sent with it must
  // own the code; without one the code alone selects the player.
  if (f.Text("Code", &text)) {
    // A presented code proves the identity once.
    SentCode* sent = UsableCode(text) ? FindCodeLocked(static_cast<int>(f.Int("RecoveryMediumType")), text, identity)
                                      : nullptr;
    if (!sent || sent->toConfirm) return Fail(code, message, 500, kBadCode);
    sent->used = true;
    identity = sent->playerId;
  } else if (identity.empty()) {
    identity = NewIdentityLocked();
    isNew = true;
  }
  return "{\"CognitoId\":" + JsonQuoted(identity) + ",\"IsNew\":" + JsonQuoted(isNew ? "true" : "false") +
         ",\"User\":" + user_ + "}";
}

void ServeAccounts(Peer& peer, std::shared_ptr<AccountStore> store) {
  // Taken once at registration, so later changes to the peer's user do not reach the store by
  // themselves.
  store->SetUserJson(peer.UserJson());
  using Method = std::string (AccountStore::*)(const Call&, int*, std::string*);
  const std::pair<const char*, Method> services[] = {
      {"User/RecoverUsingMedium", &AccountStore::RecoverUsingMedium},
      {"User/SaveRecoveryMedium", &AccountStore::SaveRecoveryMedium},
      {"User/ConfirmRecoveryMedium", &AccountStore::ConfirmRecoveryMedium},
      {"User/ValidateRecovery", &AccountStore::ValidateRecovery},
      {"User/ConnectRecoveredAccountWithFacebook", &AccountStore::ConnectWithFacebook},
      {"User/GetCognitoId", &AccountStore::CognitoId},
      {"User/GetProfile", &AccountStore::Profile},
      {"Utility/GetNewGuid", &AccountStore::NewGuid},
      {"User/CollectRatingReward", &AccountStore::CollectRatingReward},
      {"User/Login", &AccountStore::Login},
  };
  // Each handler holds a shared_ptr, so the store lives as long as the handlers do. The method is
  // captured by an initializer because a structured binding cannot be captured directly before
  // C++20.
  for (const auto& [service, method] : services)
    peer.SetFailingAnswerFn(service, [store, method = method](const Call& call, int* code, std::string* message) {
      return ((*store).*method)(call, code, message);
    });
}

std::shared_ptr<AccountStore> ServeAccountFixture(Peer& peer) {
  auto store = std::make_shared<AccountStore>();
  store->AddPlayer(kAccountFixturePlayer, "Found Player");
  store->AddPlayer(kAccountFixtureOther, "Other Player");
  store->AddMedium(kAccountFixturePlayer, kMediumEmail, kAccountFixtureEmail);
  store->AddMedium(kAccountFixturePlayer, kMediumPhone, kAccountFixturePhone);
  store->AddMedium(kAccountFixturePlayer, kMediumFacebook, kAccountFixtureToken);
  ServeAccounts(peer, store);
  // The handlers use this same store, so the caller can read a sent code from it with LastCode.
  return store;
}

}  // namespace backendpeer
