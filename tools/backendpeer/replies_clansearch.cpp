/*
 * Answers clan search, profile, join, join request, inbox and invite calls from one in-memory
 * store, so what one call changes shows in the next. ServeClanSearch binds the store's methods to
 * service names on a Peer, and ServeClanSearchFixture does so after filling the store and the
 * peer's tables and texts. Clans, inbox, recorded searches, the user's clan, the clock and the
 * limits are shared under one mutex; methods ending in Locked expect the caller to hold it. Join,
 * SendJoinRequest and SendInvite run through their refusals in a fixed order before they change
 * anything.
 */
#include "replies_clansearch.h"

#include "datawriter/datawriter.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <map>

namespace backendpeer {

// Helpers of this file only, named so that a unity build keeps them apart from the
// other families' own.
namespace clansearch {
namespace {

constexpr const char* kMalformed = "Bad request";
constexpr const char* kNoClan = "Clan not found";
constexpr const char* kAlreadyInClan = "User is already in a clan";
constexpr const char* kBannedFromClan = "User is banned from clan";
constexpr const char* kClanFull = "This clan is already full.";
constexpr const char* kNotOpen = "Clan is not open to join";
constexpr const char* kRequestFailed = "join request failed";
constexpr const char* kNoMoreRequests = "No more join requests can be made.";
constexpr const char* kNotInClan = "User is not in a clan";
constexpr const char* kActiveInvite = "The user already has an active invite.";
// The server keeps a join request a week.
constexpr int64_t kJoinRequestSecs = 7 * 86400;
// Search offsets beyond this are refused rather than scanned.
constexpr int64_t kMaxSearchStart = 1000000;

// Status and text go out through the pointers and the body is always empty, so a handler can
// refuse with a single return statement.
std::string Refuse(int* code, std::string* message, int status, const char* text) {
  *code = status;
  *message = text;
  return "";
}

// The call's data object; an absent one reads as empty.
bool ParseObject(simdjson::dom::parser& parser, const std::string& data, simdjson::dom::object* object) {
  // simdjson's get returns an error code, zero on success, hence the negation. The object points
  // into the parser's memory, so the parser must outlive it and must not parse again while it is
  // in use.
  return !parser.parse(data.empty() ? std::string("{}") : data).get(*object);
}

// An integer member within [low, high]; *value keeps -1 when the member is absent. False
// when it is present but not such an integer.
bool ReadInt(simdjson::dom::element value, int64_t low, int64_t high, int64_t* out) {
  // The get fails on strings and on numbers written with a fraction, and the range is inclusive at
  // both ends. The result is written only after both checks, so a refused value leaves the
  // caller's default in place.
  int64_t v = 0;
  if (value.get(v) || v < low || v > high) return false;
  *out = v;
  return true;
}
// The limit counts UTF-8 bytes of the unescaped text, not characters. An empty string passes here,
// so callers that need a text check for it themselves. The copy matters because the view points
// into the parser's buffer.
bool ReadText(simdjson::dom::element value, size_t maxBytes, std::string* out) {
  std::string_view v;
  if (value.get(v) || v.size() > maxBytes) return false;
  out->assign(v);
  return true;
}

// The one text member an action needs: present, a string, 1..maxBytes bytes.
bool ReadOnlyText(const std::string& data, const char* name, size_t maxBytes, std::string* out) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  simdjson::dom::element value;
  // Looking up an absent member yields an error that get passes on, so a missing member and an
  // unreadable body both end here.
  if (!ParseObject(parser, data, &object) || object[name].get(value)) return false;
  return ReadText(value, maxBytes, out) && !out->empty();
}

// Folds case one byte at a time. In the default C locale only ASCII letters change, so "eagle"
// finds "Eagles", while an accented letter matches only its own exact bytes. The unsigned char
// parameter is needed because tolower is undefined for negative values.
bool ContainsNoCase(const std::string& text, const std::string& part) {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string a, b;
  std::transform(text.begin(), text.end(), std::back_inserter(a), lower);
  std::transform(part.begin(), part.end(), std::back_inserter(b), lower);
  return a.find(b) != std::string::npos;
}

// Reads a Clan/Search body; query.ok stays false on the first bad member.
ClanSearchQuery ReadSearch(const Call& call) {
  ClanSearchQuery q;
  // Set before parsing, so that a body which turns out to be malformed is still kept in the
  // recorded query.
  q.raw = call.rawData.empty() ? call.data : call.rawData;
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  if (!ParseObject(parser, call.data, &object)) return q;
  // Maps each integer key to the query field it fills, so one branch of the loop reads them all. A
  // new integer filter needs a line here and a test in SearchMatches.
  const std::map<std::string_view, int64_t ClanSearchQuery::*> ints = {
      {"Region", &ClanSearchQuery::region},
      {"Location", &ClanSearchQuery::location},
      {"DivisionId", &ClanSearchQuery::divisionId},
      {"Start", &ClanSearchQuery::start},
      {"TriggerTypeCode", &ClanSearchQuery::triggerTypeCode},
      {"IncludeFullClans", &ClanSearchQuery::includeFullClans},
      {"IncludeInviteOnly", &ClanSearchQuery::includeInviteOnly},
      {"QualifiedClans", &ClanSearchQuery::qualifiedClans},
      {"MinimumRequiredPlayerLevel", &ClanSearchQuery::minimumRequiredPlayerLevel}};
  for (auto [key, value] : object) {
    // The key is noted before its value is checked, and unknown keys are noted too. When a search
    // is refused for a bad value, the last entry is therefore the member that caused it.
    q.members.emplace_back(key);
    if (key == "Name") {
      if (!ReadText(value, kClanSearchNameMaxBytes, &q.name)) return q;
    } else if (auto it = ints.find(key); it != ints.end()) {
      // Negative values are refused for every integer key, so a client cannot send -1 to mean "not
      // given"; it has to leave the member out.
      const int64_t high = key == "Start" ? kMaxSearchStart : INT32_MAX;
      if (!ReadInt(value, 0, high, &(q.*(it->second)))) return q;
    }
    // Members the server does not know are ignored, as it does.
  }
  // Reached only when every member was read, so fields of a query that is not ok may be partly
  // filled.
  q.ok = true;
  return q;
}

// Full clans stay in the answer whatever "IncludeFullClans" says: the client hides them
// itself, and its rule is what the tests look at.
bool SearchMatches(const StoredClan& c, const ClanSearchQuery& q) {
  // An empty name filters nothing; otherwise the text may stand anywhere in the clan's name.
  if (!q.name.empty() && !ContainsNoCase(c.facts.name, q.name)) return false;
  // A location outranks the region: once it is above zero the region is not looked at. A search
  // with location 5 and region 2 finds a clan at location 5 even if that clan's region is 1.
  if (q.location > 0) {
    if (c.location != q.location) return false;
  } else if (q.region > 0 && c.facts.region != q.region) {
    return false;
  }
  // Zero and the negative default of an absent member both mean any division.
  if (q.divisionId > 0 && c.facts.divisionId != q.divisionId) return false;
  if (q.qualifiedClans == 1 && !c.qualified) return false;
  // Clans with join type 3 are left out unless the search asks for them with exactly 1; leaving
  // the member out hides them as well.
  if (q.includeInviteOnly != 1 && c.facts.joinType == 3) return false;
  return true;
}

}  // namespace
}  // namespace clansearch

ClanSearchStore::ClanSearchStore()
    : maxMembers_(static_cast<int>(datawriter::clanfix::kMaxMembers)),
      maxJoinRequests_(static_cast<int>(datawriter::clanfix::kMaxJoinRequests)),
      joinRequestsOn_(datawriter::clanfix::kJoinRequestsOn > 0),
      inviteExpirySecs_(datawriter::clanfix::kInviteExpirySecs) {}

void ClanSearchStore::AddClan(const StoredClan& clan) {
  std::lock_guard<std::mutex> lock(mutex_);
  clans_.push_back(clan);
}
void ClanSearchStore::AddMessage(const StoredInboxMessage& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  inbox_.push_back(message);
}
// The predicate runs with the mutex held, so it must not call back into the store, which would
// lock the same mutex twice. Returns how many messages were dropped.
size_t ClanSearchStore::RemoveMessages(const std::function<bool(const StoredInboxMessage&)>& drop) {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::erase_if(inbox_, drop);
}
void ClanSearchStore::SetUserClan(const std::string& clanId) {
  std::lock_guard<std::mutex> lock(mutex_);
  userClan_ = clanId;
}
std::string ClanSearchStore::UserClan() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return userClan_;
}
// Fixes the clock that message expiry and new messages use. Zero goes back to the system clock,
// see NowLocked.
void ClanSearchStore::SetServerTime(int64_t seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = seconds;
}
void ClanSearchStore::SetLimits(int maxMembers, int maxJoinRequests, bool joinRequestsOn, int64_t inviteExpirySecs) {
  std::lock_guard<std::mutex> lock(mutex_);
  maxMembers_ = maxMembers;
  maxJoinRequests_ = maxJoinRequests;
  joinRequestsOn_ = joinRequestsOn;
  inviteExpirySecs_ = inviteExpirySecs;
}
// Returns a copy, refused searches included, so a caller can look through it while further calls
// arrive.
std::vector<ClanSearchQuery> ClanSearchStore::Searches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return searches_;
}
std::vector<StoredInboxMessage> ClanSearchStore::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inbox_;
}
// Copies the clan out, so the result is a snapshot that a later Join does not update. The output
// is left alone when the id is unknown.
bool ClanSearchStore::FindClan(const std::string& id, StoredClan* clan) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const StoredClan& c : clans_)
    if (c.facts.id == id) {
      *clan = c;
      return true;
    }
  return false;
}

int64_t ClanSearchStore::NowLocked() const { return now_ ? now_ : static_cast<int64_t>(::time(nullptr)); }

// The pointer refers to the stored clan itself, so Join can change it in place. Use it only while
// the mutex is held. AddClan does not check for duplicates; with two equal ids the first one added
// wins.
StoredClan* ClanSearchStore::FindLocked(const std::string& id) {
  for (StoredClan& c : clans_)
    if (c.facts.id == id) return &c;
  return nullptr;
}

// A message of kind that is still live, about the clan and for the target where they are
// given.
bool ClanSearchStore::LiveMessageLocked(int kind, const std::string& clanId, const std::string& targetUserId) const {
  // An expiry of 0 means the message never lapses, and one equal to the current time has already
  // lapsed: at time 1000 a message expiring at 1000 is dead and one at 1001 is live.
  // SendJoinRequest and InboxMessages spell out the same rule, so change all three together.
  const int64_t now = NowLocked();
  for (const StoredInboxMessage& m : inbox_)
    if (m.kind == kind && (m.expiresAt == 0 || m.expiresAt > now) && (clanId.empty() || m.clanId == clanId) &&
        (targetUserId.empty() || m.targetUserId == targetUserId))
      return true;
  return false;
}

// The "new" in the id keeps messages made by calls apart from the fixture's, which are named
// "inbox-" and their kind. The caller must hold the mutex, as the counter is shared.
std::string ClanSearchStore::NextMessageIdLocked() { return "inbox-new-" + std::to_string(++messageIds_); }

std::string ClanSearchStore::Search(const Call& call, int* code, std::string* message) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before it is judged, so Searches also shows malformed calls. The reference below
  // stays good because nothing else can append while the lock is held.
  searches_.push_back(clansearch::ReadSearch(call));
  const ClanSearchQuery& q = searches_.back();
  if (!q.ok) return clansearch::Refuse(code, message, 400, clansearch::kMalformed);
  ClanSearchReply reply;
  int64_t matched = 0;
  size_t listed = 0;
  for (const StoredClan& c : clans_) {
    // The counter moves only for clans that match, and its old value is compared. With a start of
    // 50 the matches numbered 0 to 49 are skipped and the 51st is the first one listed. The max
    // turns a negative default into zero.
    if (!clansearch::SearchMatches(c, q) || matched++ < std::max<int64_t>(q.start, 0)) continue;
    // Stops on the first match past a full page, before it is added. With a page of 2, the values
    // 0 and 1 let two clans in and the value 2 ends the loop.
    if (listed++ == kClanSearchPage) break;
    reply.Add(c.facts);
  }
  return reply.Json();
}

std::string ClanSearchStore::Profile(const Call& call, int* code, std::string* message) {
  std::string id;
  if (!clansearch::ReadOnlyText(call.data, "ClanId", kClanIdMaxBytes, &id))
    return clansearch::Refuse(code, message, 400, clansearch::kMalformed);
  // The body is parsed before the lock is taken, so other calls wait only for the look-up and the
  // reply.
  std::lock_guard<std::mutex> lock(mutex_);
  const StoredClan* c = FindLocked(id);
  // An unknown clan answers 500, whereas a missing, empty or overlong id answers 400 above.
  if (!c) return clansearch::Refuse(code, message, 500, clansearch::kNoClan);
  ClanProfileReply reply(c->facts);
  for (const StoredClanMember& m : c->members) reply.Member(m.userId, m.name, m.points, m.role, m.facebookId);
  for (const StoredClanBadge& b : c->badges) reply.Badge(b.id, b.type, b.rank, b.season);
  // The chat suspension and chat ban are not set here, so they keep the reply's defaults of 0 and
  // false.
  return reply.BannedFromClan(c->userBanned)
      .RetainedPointsOnExit(c->retainedPointsOnExit)
      .ExMembersRetainedPointsTotal(c->exMembersRetainedPointsTotal)
      .Json();
}

std::string ClanSearchStore::Join(const Call& call, int* code, std::string* message) {
  std::string id;
  if (!clansearch::ReadOnlyText(call.data, "ClanId", kClanIdMaxBytes, &id))
    return clansearch::Refuse(code, message, 400, clansearch::kMalformed);
  std::lock_guard<std::mutex> lock(mutex_);
  // Comes before the look-up, so a user in a clan gets this refusal even for an id that does not
  // exist. The order of these checks decides which text a client sees when several apply.
  if (!userClan_.empty()) return clansearch::Refuse(code, message, 500, clansearch::kAlreadyInClan);
  StoredClan* c = FindLocked(id);
  if (!c) return clansearch::Refuse(code, message, 500, clansearch::kNoClan);
  if (c->userBanned) return clansearch::Refuse(code, message, 500, clansearch::kBannedFromClan);
  if (c->facts.joinType != 1) return clansearch::Refuse(code, message, 500, clansearch::kNotOpen);
  // Compares the count before joining: with a limit of 50, a clan of 49 accepts the user and
  // becomes full, and a clan of 50 refuses.
  if (c->facts.memberCount >= maxMembers_) return clansearch::Refuse(code, message, 500, clansearch::kClanFull);
  const std::string userId = call.userId.empty() ? "fixture-user" : call.userId;
  c->members.push_back({userId, "Fixture Player", "", 0, 4});
  // The count is kept apart from the member list and must be raised by hand. The fixture lists at
  // most five members of a clan whatever its count, so the list's size cannot stand in for it.
  ++c->facts.memberCount;
  // From here on Join and SendJoinRequest refuse the user, and SendInvite sends on behalf of this
  // clan.
  userClan_ = id;
  // The user's summary and, at the root, the whole clan object of the clan joined.
  return ClanActionReply().InClan(c->facts, 4, 0).Member("Clan", ClanObjectJson(c->facts)).Json();
}

std::string ClanSearchStore::SendJoinRequest(const Call& call, int* code, std::string* message) {
  std::string id;
  if (!clansearch::ReadOnlyText(call.data, "ClanId", kClanIdMaxBytes, &id))
    return clansearch::Refuse(code, message, 400, clansearch::kMalformed);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!userClan_.empty()) return clansearch::Refuse(code, message, 500, clansearch::kAlreadyInClan);
  StoredClan* c = FindLocked(id);
  if (!c) return clansearch::Refuse(code, message, 500, clansearch::kNoClan);
  if (c->userBanned) return clansearch::Refuse(code, message, 500, clansearch::kBannedFromClan);
  // Three causes share one text: the clan does not take requests, requests are switched off, or a
  // live request for this clan already exists. The empty target makes the check look at the clan
  // alone.
  if (c->facts.joinType != 2 || !joinRequestsOn_ || LiveMessageLocked(10, id, ""))
    return clansearch::Refuse(code, message, 500, clansearch::kRequestFailed);
  const int64_t now = NowLocked();
  int open = 0;
  // Counts live requests across all clans; lapsed ones free their place without being removed.
  // With a limit of 3 and two open, this request goes through and the next is refused.
  for (const StoredInboxMessage& m : inbox_) open += m.kind == 10 && (m.expiresAt == 0 || m.expiresAt > now);
  if (open >= maxJoinRequests_) return clansearch::Refuse(code, message, 500, clansearch::kNoMoreRequests);
  StoredInboxMessage sent;
  sent.id = NextMessageIdLocked();
  sent.kind = 10;
  sent.senderId = call.userId;
  sent.senderName = "Fixture Player";
  sent.clanId = id;
  sent.expiresAt = now + clansearch::kJoinRequestSecs;
  sent.sentAt = now;
  inbox_.push_back(sent);
  return "{}";
}

std::string ClanSearchStore::InboxMessages(const Call& call, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  // The body must be a JSON object or be empty, but none of its members is read.
  if (!clansearch::ParseObject(parser, call.data, &object))
    return clansearch::Refuse(code, message, 400, clansearch::kMalformed);
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t now = NowLocked();
  std::string out = "{\"Messages\":[";
  bool first = true;
  for (const StoredInboxMessage& m : inbox_) {
    // Lapsed messages are left out of the answer but stay stored, so Messages still returns them.
    if (m.expiresAt != 0 && m.expiresAt <= now) continue;
    // The clan's id is written in every case. Its name and colours follow only when the store
    // knows the clan, so a message without a clan carries just an empty id.
    std::string clan = "{\"id\":" + JsonQuoted(m.clanId);
    if (const StoredClan* c = m.clanId.empty() ? nullptr : FindLocked(m.clanId))
      clan += ",\"n\":" + JsonQuoted(c->facts.name) + ",\"bg\":" + std::to_string(c->facts.bg) + ",\"fg\":" +
              std::to_string(c->facts.fg) + ",\"bgc\":" + std::to_string(c->facts.bgc) + ",\"fgc\":" + std::to_string(c->facts.fgc) +
              ",\"st\":" + std::to_string(c->facts.style);
    out += std::string(first ? "" : ",") + "{\"id\":" + JsonQuoted(m.id) + ",\"ms\":{\"id\":" + JsonQuoted(m.senderId) +
           ",\"n\":" + JsonQuoted(m.senderName) + ",\"fbId\":\"\",\"r\":" + std::to_string(m.senderRole) + "},\"c\":" + clan + "},\"b\":" +
           JsonQuoted(m.body) + ",\"nr\":0,\"mt\":" + std::to_string(m.kind) + ",\"ea\":" + std::to_string(m.expiresAt) +
           ",\"va\":" + std::to_string(m.sentAt) + ",\"tUId\":" + JsonQuoted(m.targetUserId) + ",\"lId\":\"\"}";
    first = false;
  }
  return out + "]}";
}

std::string ClanSearchStore::SendInvite(const Call& call, int* code, std::string* message) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  simdjson::dom::element value;
  std::string invitee;
  int64_t trigger = -1;
  // Besides a missing or overlong id, an invite to oneself is malformed, which needs the caller's
  // id from the call and not from the body.
  if (!clansearch::ParseObject(parser, call.data, &object) || object["InvitedUserId"].get(value) ||
      !clansearch::ReadText(value, kClanUserIdMaxBytes, &invitee) || invitee.empty() || invitee == call.userId)
    return clansearch::Refuse(code, message, 400, clansearch::kMalformed);
  // The member may be absent, but when present it must be an integer from 0 to INT32_MAX or the
  // whole call is refused.
  if (!object["TriggerTypeCode"].get(value) && !clansearch::ReadInt(value, 0, INT32_MAX, &trigger))
    return clansearch::Refuse(code, message, 400, clansearch::kMalformed);
  std::lock_guard<std::mutex> lock(mutex_);
  if (userClan_.empty()) return clansearch::Refuse(code, message, 500, clansearch::kNotInClan);
  // The empty clan id makes this match an invite from any clan, so a player holds at most one live
  // invite through this path.
  if (LiveMessageLocked(12, "", invitee)) return clansearch::Refuse(code, message, 500, clansearch::kActiveInvite);
  const int64_t now = NowLocked();
  StoredInboxMessage sent;
  sent.id = NextMessageIdLocked();
  sent.kind = 12;
  sent.senderId = call.userId;
  sent.senderName = "Fixture Player";
  sent.clanId = userClan_;
  sent.targetUserId = invitee;
  // An expiry limit of 0 gives an invite that has lapsed already, since a time equal to now counts
  // as past.
  sent.expiresAt = now + inviteExpirySecs_;
  sent.sentAt = now;
  inbox_.push_back(sent);
  // The value is the string "true", not a JSON boolean.
  return "{\"ClanMessageSent\":\"true\"}";
}

void ServeClanSearch(Peer& peer, std::shared_ptr<ClanSearchStore> store) {
  using Method = std::string (ClanSearchStore::*)(const Call&, int*, std::string*);
  // The handlers share one signature, so a further service needs only a line here and a method of
  // that shape.
  const std::pair<const char*, Method> services[] = {
      {"Clan/Search", &ClanSearchStore::Search},
      {"Clan/GetProfile", &ClanSearchStore::Profile},
      {"Clan/Join", &ClanSearchStore::Join},
      {"Clan/SendJoinRequest", &ClanSearchStore::SendJoinRequest},
      {"Clan/GetInboxMessages", &ClanSearchStore::InboxMessages},
      {"Clan/SendInvite", &ClanSearchStore::SendInvite},
  };
  // Each handler holds its own shared pointer, which keeps the store alive as long as the peer
  // keeps the handler. The method pointer is copied because this local array is gone when calls
  // arrive.
  for (const auto& [service, method] : services)
    peer.SetFailingAnswerFn(service, [store, method = method](const Call& call, int* code, std::string* message) {
      return ((*store).*method)(call, code, message);
    });
}

// The time given here only dates the messages. The store's own clock stays on system time until
// SetServerTime is called, so a test with an invented time has to set both, or messages may lapse
// too early or too late.
std::shared_ptr<ClanSearchStore> ClanSearchFixtureStore(int64_t now) {
  namespace fix = clansearchfix;
  auto store = std::make_shared<ClanSearchStore>();
  const int maxMembers = static_cast<int>(datawriter::clanfix::kMaxMembers);
  auto clan = [](const char* id, const std::string& name, int joinType, int members, int points, int division) {
    StoredClan c;
    c.facts.id = id;
    c.facts.name = name;
    // The quotes and the backslash make the reply builders' escaping matter: written raw, they
    // would break the JSON.
    c.facts.description = "The \"" + name + "\" clan\\welcome";
    c.facts.joinType = joinType;
    c.facts.memberCount = members;
    c.facts.points = points;
    c.facts.divisionId = division;
    // Spreads clans over the regions 1 to kRegions by the length of their name, so renaming a clan
    // can move it to another region.
    c.facts.region = 1 + static_cast<int>(name.size() % datawriter::clanfix::kRegions);
    c.facts.minimumRequiredPlayerLevel = 1;
    // Lists five members at most, with 1000, 850, 700, 550 and 400 points. The first has role 1
    // and a Facebook id; the others have role 4 and none.
    for (int i = 0; i < std::min(members, 5); ++i)
      c.members.push_back({std::string(id) + "-member-" + std::to_string(i + 1), "Member \"" + std::to_string(i + 1) + "\"",
                           i == 0 ? "10000000000042" : "", 1000 - 150 * i, i == 0 ? 1 : 4});
    return c;
  };
  StoredClan open = clan(fix::kOpen, "Open Fairways", 1, 3, 4200, 1);
  open.badges = {{11, 2, 1, 3}, {12, 1, 2, 4}};
  open.retainedPointsOnExit = fix::kRetainedPoints;
  open.exMembersRetainedPointsTotal = fix::kRetainedPoints;
  StoredClan banned = clan(fix::kBanned, "Banned Bogeys", 1, 8, 900, 1);
  banned.userBanned = true;
  StoredClan located = clan(fix::kLocated, "Located Links", 1, 12, 2600, 3);
  // Overrides the region derived from the name's length, so a rename does not move this clan.
  located.facts.region = 1;
  located.location = static_cast<int>(datawriter::clanfix::kUnitedKingdom);
  StoredClan unqualified = clan("search-unqualified", "Unqualified Union", 1, 4, 10, 1);
  unqualified.qualified = false;
  for (const StoredClan& c :
       {open, clan(fix::kFull, "Full House", 1, maxMembers, 8800, 1), clan(fix::kRequest, "Request Rovers", 2, 20, 3100, 1),
        clan(fix::kClosed, "Closed Circle", 3, 30, 5000, 2), banned, clan(fix::kAsked, "Asked Albatross", 2, 15, 2900, 1),
        clan(fix::kCooling, "Cooling Caddies", 1, 10, 1200, 1), clan(fix::kInvited, "Invited Irons", 1, 11, 1300, 1),
        clan(fix::kRejected, "Rejected Rough", 2, 9, 700, 1), located, unqualified})
    store->AddClan(c);
  // Fillers up to the default search's 51: names that share prefixes, bytes above 0x7F
  // and quotes, so that every sort has work.
  const char* stems[] = {"Eagle", "Eagles", "\xC3\x89lan", "Birdie", "\"Putt\" Club", "birdie"};
  // Six stems times seven numbers give 42 distinct names, "Eagle 1" to "birdie 7". Every third
  // filler has join type 2. Points differ for each: i = 3 gives 111 % 100 = 11, so 1100.
  for (int i = 0; i < 42; ++i) {
    char id[32];
    snprintf(id, sizeof id, "search-filler-%02d", i + 1);
    StoredClan c = clan(id, std::string(stems[i % 6]) + " " + std::to_string(i / 6 + 1), 1 + (i % 3 == 2), 1 + (i * 7) % 49,
                        (i * 37) % 100 * 100, 1);
    store->AddClan(c);
  }
  // Added last because Search lists clans in the order they were stored, which puts this one
  // behind all the others.
  store->AddClan(clan(fix::kBeyondPage, "Beyond Fifty", 1, 5, 50, 1));

  auto add = [&](int kind, const char* clanId, int64_t expiresIn, const char* target = "") {
    StoredInboxMessage m;
    m.id = "inbox-" + std::to_string(kind);
    m.kind = kind;
    m.senderId = "clan-leader-1";
    m.senderName = "Leader \"One\"";
    m.clanId = clanId;
    m.body = "Kind " + std::to_string(kind) + " \"notice\"\\";
    m.targetUserId = target;
    // Zero stays zero, which means no expiry; anything else counts from the given time.
    m.expiresAt = expiresIn ? now + expiresIn : 0;
    m.sentAt = now - 600;
    store->AddMessage(m);
  };
  add(7, fix::kRejected, 3600);
  add(8, fix::kRejected, 7200);
  add(9, fix::kCooling, 1800);
  // This live request makes SendJoinRequest refuse the same clan, and it takes one of the user's
  // open request places.
  add(10, fix::kAsked, clansearch::kJoinRequestSecs);
  add(11, fix::kOpen, 0);
  // This live invite makes SendInvite refuse the invited player until it lapses.
  add(12, "", datawriter::clanfix::kInviteExpirySecs, fix::kInvitedPlayer);
  add(13, fix::kInvited, 5400);
  return store;
}

std::shared_ptr<ClanSearchStore> ServeClanSearchFixture(Peer& peer, int64_t now) {
  // The player may join clans: its highest division reaches Settings 59.
  std::string user = peer.UserJson();
  // The last brace closes the user object, so the new member is spliced in before it: {"a":1}
  // becomes {"a":1,"MaxAchievedDivisionId":N}. The comma is always written, so the object must
  // already hold a member.
  const size_t end = user.rfind('}');
  if (end != std::string::npos)
    peer.SetUserJson(user.substr(0, end) + ",\"MaxAchievedDivisionId\":" +
                     std::to_string(datawriter::clanfix::kJoinDivision + 1) + "}");
  simdjson::dom::parser parser;
  for (const datawriter::Table& t : datawriter::ClanTables()) {
    simdjson::dom::element root, rows;
    // Reusing the parser invalidates the elements of the previous table, so each table is turned
    // back into text before the next parse. A table that does not parse or lacks its own name as a
    // key is skipped.
    if (parser.parse(datawriter::Write({t})).get(root) || root[t.name].get(rows)) continue;
    peer.SetDataTable(t.name, simdjson::minify(rows));
  }
  // The place and division names beside the peer's texts.
  std::map<int64_t, std::string> texts;
  simdjson::dom::element root;
  simdjson::dom::array rows;
  const std::string current = peer.GameTexts();
  // When the peer's texts cannot be read the map stays empty and only the clan texts are written.
  if (!parser.parse(current).get(root) && !root["Texts"].get(rows))
    for (simdjson::dom::element row : rows) {
      int64_t id = 0;
      std::string_view name;
      if (!row["id"].get(id) && !row["Name"].get(name)) texts[id] = std::string(name);
    }
  // Runs after the peer's texts are loaded, so a clan text replaces a peer text with the same id.
  // The map also puts the rows in ascending id order.
  for (const auto& [id, text] : datawriter::ClanTexts()) texts[id] = text;
  const std::string written = datawriter::WriteTexts({texts.begin(), texts.end()});
  simdjson::dom::element parsed;
  // A nonzero error code selects the text as written; otherwise the minified form is used.
  peer.SetGameTexts(parser.parse(written).get(parsed) ? written : simdjson::minify(parsed));
  auto store = ClanSearchFixtureStore(now);
  // The handlers and the caller share this one store, so a test can change limits, clock or clans
  // afterwards and the next call sees it.
  ServeClanSearch(peer, store);
  return store;
}

}  // namespace backendpeer
