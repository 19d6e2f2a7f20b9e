#pragma once
// Answering the clan chat's calls: Clan/IsUserEligibleForChat ("Result" as set),
// Clan/GetMemberActivityStatus (the members' activity as set), Clan/GetProfile of the
// fixture clan with the chat ban values as set, and Clan/ReportChat (a body that does not
// parse fails with 400). Another player's User/GetUserData (tournament records), the
// division counts and User/UnlockAchievement are the default answers.
#include "backendpeer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace backendpeer {

struct MemberActivity {
  std::string userId;
  int64_t timestamp = 0;
  int status = 0;
};

// What the answers say; tests change it while the peer serves.
class ClanChatStore {
 public:
  void SetEligible(bool eligible);
  // Seconds since 1970; 0: no timed ban.
  void SetChatSuspendedUntil(int64_t time);
  void SetBannedFromChat(bool banned);
  void SetActivities(std::vector<MemberActivity> activities);

  std::string EligibilityJson() const;
  std::string ActivityJson() const;
  std::string ProfileJson(const Call& call) const;

 private:
  mutable std::mutex mutex_;
  bool eligible_ = true, banned_ = false;
  int64_t suspendedUntil_ = 0;
  std::vector<MemberActivity> activities_;
};

// The fixture clan's members active a minute before now.
std::vector<MemberActivity> FixtureActivities(int64_t now);

// A user (the peer's user JSON) made a member of the fixture clan who gave the chat's
// consent on an earlier visit (client data "sCD"): the login's user data names the clan for
// the game, the top level for the chat token.
std::string ReturningClanMember(std::string user);

// Answers the four services from the store.
std::shared_ptr<ClanChatStore> ServeClanChat(Peer& peer, int64_t now);

}  // namespace backendpeer
