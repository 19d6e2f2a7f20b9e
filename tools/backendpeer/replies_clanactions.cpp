/*
 * Plays a clan's member actions on a small in-memory member list: promotion, demotion, kicks, bans
 * and unbans. Each registered handler passes its method name to ClanMemberActions::Answer, which
 * holds the mutex for the whole action and checks the data, the caller's permission, the target's
 * membership and rank before it changes anything. A lower role number is a higher rank, with 1 the
 * leader. The caller is the first entry of members_, and several methods depend on that position.
 */
#include "replies_clanactions.h"

#include "backendpeer.h"
#include "datawriter/datawriter.h"
#include "replies.h"
#include "replies_clans.h"

#include <simdjson.h>

#include <algorithm>
#include <ctime>
#include <string_view>

namespace backendpeer {
namespace clanactions {
namespace {

using datawriter::clanfix::ClanRoleFix;

// Null for a number that is no role. Answer uses this both to read permissions and to find out
// whether a lower rank exists.
const ClanRoleFix* Role(int role) {
  for (const ClanRoleFix& r : datawriter::clanfix::kClanRoles)
    if (r.id == role) return &r;
  return nullptr;
}
std::string Refuse(int* code, std::string* message, const char* text) {
  *code = 500;
  *message = text;
  return "";
}
// The one user id member of an action's data; false when absent, empty or no string.
bool ReadUserId(const std::string& data, const char* name, std::string* out) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  std::string_view v;
  // Empty data is read as an empty object and then fails on the missing member. The conditions run
  // in order, so a later one can rely on the earlier ones having succeeded.
  if (parser.parse(data.empty() ? std::string("{}") : data).get(object) || object[name].get(v) || v.empty() ||
      v.size() > 256)
    return false;
  // Copied because the view points into the parser, which ends with this function.
  out->assign(v);
  return true;
}

}  // namespace
}  // namespace clanactions

ClanMemberActions::ClanMemberActions(std::string callerId, int callerRole, std::vector<ClanActionMember> others)
    : callerId_(std::move(callerId)) {
  // The caller must go in first, as SetCallerRole and Answer use index 0. callerId_ is used
  // because the parameter has been moved from.
  members_.push_back({callerId_, "Fixture Player", 1500, callerRole});
  members_.insert(members_.end(), others.begin(), others.end());
}

void ClanMemberActions::SetCallerRole(int role) {
  std::lock_guard<std::mutex> lock(mutex_);
  members_[0].role = role;
}
void ClanMemberActions::SetNow(int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Setting 0 goes back to the system clock, see NowLocked.
  now_ = now;
}
int ClanMemberActions::RoleOf(const std::string& userId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const ClanActionMember& m : members_)
    if (m.userId == userId) return m.role;
  // A kicked user also gives 0, since a kick removes the entry.
  return 0;
}
size_t ClanMemberActions::MemberCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return members_.size();
}
bool ClanMemberActions::Banned(const std::string& userId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(banned_.begin(), banned_.end(), userId) != banned_.end();
}
// The pointer goes into members_ and is invalid once a member is added or removed.
ClanActionMember* ClanMemberActions::FindLocked(const std::string& userId) {
  for (ClanActionMember& m : members_)
    if (m.userId == userId) return &m;
  return nullptr;
}
int64_t ClanMemberActions::NowLocked() const { return now_ ? now_ : static_cast<int64_t>(::time(nullptr)); }

std::string ClanMemberActions::ModelLocked() const {
  std::string members = "[";
  for (size_t i = 0; i < members_.size(); ++i)
    members += (i ? "," : "") +
               ClanMemberJson(members_[i].userId, members_[i].name, members_[i].points, members_[i].role);
  return "{\"ClanMemberModel\":{\"Members\":" + members + "]}}";
}

std::string ClanMemberActions::Answer(const std::string& method, const Call& call, int* code, std::string* message) {
  namespace ca = clanactions;
  std::lock_guard<std::mutex> lock(mutex_);
  // Answered before the role lookup, so it works whatever the caller's role. ModelLocked's text
  // loses its opening brace to continue the CurrentSnapshot object, whose closing brace it
  // supplies.
  if (method == "GetSnapshot")
    return "{\"CurrentSnapshot\":{\"Clan\":" + ClanObjectJson(FixtureClan()) + "," + ModelLocked().substr(1) + "}";
  const int callerRole = members_[0].role;
  const datawriter::clanfix::ClanRoleFix* role = ca::Role(callerRole);
  if (!role) return ca::Refuse(code, message, ca::kNoPermission);
  if (method == "SelfDemote") {
    // The leader hands the clan over instead; the lowest role has none below.
    if (callerRole <= 1 || !ca::Role(callerRole + 1)) return ca::Refuse(code, message, ca::kNoPermission);
    // Handled before the target is read, because this action needs no data. A caller of role 2
    // becomes 3, provided role 3 exists.
    members_[0].role = callerRole + 1;
    return "{\"Role\":" + std::to_string(members_[0].role) + "}";
  }
  // Kick and KickAndBan share the last key.
  const char* key = method == "Promote"   ? "ToBePromotedUserId"
                    : method == "Demote"  ? "ToBeDemotedUserId"
                    : method == "Unban"   ? "ToUnbanUserId"
                                          : "ToBeKickedUserId";
  std::string target;
  if (!ca::ReadUserId(call.data, key, &target)) {
    *code = 400;
    *message = ca::kMalformed;
    return "";
  }
  // Must come before the member lookup, since a user banned here has already left the member list.
  if (method == "Unban") {
    if (role->kickBan != 1) return ca::Refuse(code, message, ca::kNoPermission);
    auto it = std::find(banned_.begin(), banned_.end(), target);
    if (it == banned_.end()) return ca::Refuse(code, message, ca::kNotBanned);
    banned_.erase(it);
    return "{}";
  }
  const bool allowed = method == "Promote" ? role->promotion == 1
                       : method == "Demote" ? role->demotion == 1
                       : method == "KickAndBan" ? role->kickBan == 1
                                                : role->kick == 1;
  if (!allowed) return ca::Refuse(code, message, ca::kNoPermission);
  ClanActionMember* m = FindLocked(target);
  // Refusing the caller as a target also keeps the first entry from being erased or changed by the
  // steps below.
  if (!m || target == callerId_) return ca::Refuse(code, message, ca::kNotMember);
  // The target must rank strictly below the caller: a caller of role 2 may act on role 3, but not
  // on another 2.
  if (m->role <= callerRole) return ca::Refuse(code, message, ca::kOutranked);
  if (method == "Promote") {
    // A caller of role 2 can raise a 3 to their own rank. Role 1 is reached only when the leader
    // promotes a 2, because of the rank check above.
    --m->role;
    // The leader promoting a co-leader hands the clan over and steps down to co-leader.
    if (m->role == 1) {
      members_[0].role = 2;
      return "{\"Role\":1,\"PromoterRole\":2}";
    }
    return "{\"Role\":" + std::to_string(m->role) + "}";
  }
  if (method == "Demote") {
    if (!ca::Role(m->role + 1)) return ca::Refuse(code, message, ca::kNoPermission);
    ++m->role;
    return "{\"Role\":" + std::to_string(m->role) + "}";
  }
  const int64_t now = NowLocked();
  // A lastKickAt_ of 0 means no kick yet. Kick and KickAndBan share the cooldown whoever the
  // target is; a refused kick does not restart it, and one exactly at its end is allowed.
  if (lastKickAt_ && now < lastKickAt_ + datawriter::clanfix::kKickCooldown)
    return ca::Refuse(code, message, ca::kKickCooldown);
  lastKickAt_ = now;
  if (method == "KickAndBan") banned_.push_back(target);
  // The pointer's offset from the start of the vector gives the index to erase; m must not be used
  // afterwards.
  members_.erase(members_.begin() + (m - members_.data()));
  return ModelLocked();
}

void ServeClanMemberActions(Peer& peer, std::shared_ptr<ClanMemberActions> store, bool withSnapshot) {
  // Without withSnapshot, GetSnapshot is not registered here, so an answer the peer already has
  // for it is left in place.
  for (const char* method : {"Promote", "Demote", "SelfDemote", "Kick", "KickAndBan", "Unban", "GetSnapshot"})
    if (withSnapshot || std::string_view(method) != "GetSnapshot")
      peer.SetFailingAnswerFn(std::string("Clan/") + method,
                              [store, m = std::string(method)](const Call& call, int* code, std::string* message) {
                                return store->Answer(m, call, code, message);
                              });
}

std::shared_ptr<ClanMemberActions> ClanMemberActionFixture(const std::string& callerId, int callerRole) {
  // Promoting member-2 from role 2 as leader triggers the handover, while member-3 at role 4 only
  // rises to 3.
  return std::make_shared<ClanMemberActions>(
      callerId, callerRole,
      std::vector<ClanActionMember>{{"member-2", "Second \"Two\"", 1700, 2}, {"member-3", "Third", 1000, 4}});
}

void ClanMemberActionAnswers(Peer& peer) {
  ServeClanMemberActions(peer, ClanMemberActionFixture("fixture-user", 1), false);
}

}  // namespace backendpeer
