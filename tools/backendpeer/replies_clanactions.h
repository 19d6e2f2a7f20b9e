#pragma once
// The fixture clan's member actions judged as the server judges them: the caller's role
// must carry the permission (datawriter's ClanRoles), the member must rank below the
// caller, and a kick waits out the role's "KickCooldownSecs". A refused action answers
// 500 with its reason and changes nothing; an allowed one answers what the member model
// reads ("Role", "PromoterRole", or the clan's members after a kick).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace backendpeer {
class Peer;
struct Call;

namespace clanactions {
constexpr const char* kNoPermission = "User Role doesn't have permission for this action.";
constexpr const char* kKickCooldown = "Kick cooldown has not passed yet.";
constexpr const char* kNotMember = "User is not a member of the clan.";
constexpr const char* kOutranked = "User can't act on a member of the same or a higher role.";
constexpr const char* kNotBanned = "User is not banned from clan.";
constexpr const char* kMalformed = "Bad request";
}  // namespace clanactions

struct ClanActionMember {
  std::string userId, name;
  int points = 0, role = 4;
};

class ClanMemberActions {
 public:
  // The caller (the fixture user) with its role, and the other members.
  ClanMemberActions(std::string callerId, int callerRole, std::vector<ClanActionMember> others);
  void SetCallerRole(int role);
  // The server clock of the kick cooldown; 0: the wall clock.
  void SetNow(int64_t now);
  int RoleOf(const std::string& userId) const;  // 0: no member
  size_t MemberCount() const;
  bool Banned(const std::string& userId) const;
  // The answer of one of "Promote", "Demote", "SelfDemote", "Kick", "KickAndBan", "Unban"
  // and "GetSnapshot".
  std::string Answer(const std::string& method, const Call& call, int* code, std::string* message);

 private:
  std::string ModelLocked() const;
  ClanActionMember* FindLocked(const std::string& userId);
  int64_t NowLocked() const;
  mutable std::mutex mutex_;
  std::string callerId_;
  std::vector<ClanActionMember> members_;  // the caller first
  std::vector<std::string> banned_;
  int64_t now_ = 0, lastKickAt_ = 0;
};

// Answers the member actions from the store (Leave stays the clan fixture's), and with
// withSnapshot Clan/GetSnapshot too, so that a kicked member leaves the list.
void ServeClanMemberActions(Peer& peer, std::shared_ptr<ClanMemberActions> store, bool withSnapshot);
// The fixture clan's members as ClanAnswers' snapshot lists them, with the caller's role.
std::shared_ptr<ClanMemberActions> ClanMemberActionFixture(const std::string& callerId, int callerRole);

}  // namespace backendpeer
