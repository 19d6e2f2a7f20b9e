#pragma once
// Finding and joining a clan: Clan/Search, Clan/GetProfile, Clan/Join,
// Clan/SendJoinRequest, Clan/GetInboxMessages and Clan/SendInvite answered from one small
// store of clans and the caller's inbox. Call data is outside input: a body that is not
// an object, a member of the wrong type or out of range fails the call (code 400) with a
// fixed message; refusals the client reacts to carry the server's texts (code 500).
#include "backendpeer.h"
#include "replies_clans.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace backendpeer {

// A Clan/Search body as it arrived: its members in order and the values read from them
// (-1 where a member is absent).
struct ClanSearchQuery {
  std::string raw;                   // the data object as the client wrote it
  std::vector<std::string> members;  // member names in the body's order
  bool ok = false;                   // false: the call failed with 400
  std::string name;
  int64_t region = -1, location = -1, divisionId = -1, start = -1, triggerTypeCode = -1;
  int64_t includeFullClans = -1, includeInviteOnly = -1, qualifiedClans = -1, minimumRequiredPlayerLevel = -1;
};

struct StoredClanMember {
  std::string userId, name, facebookId;
  int points = 0, role = 4;
};
struct StoredClanBadge {
  int id = 0, type = 0, rank = 0, season = 0;
};
// A clan of the store. facts.memberCount is the clan's size; members is the list its
// profile shows (at most that many).
struct StoredClan {
  ClanFacts facts;
  int location = 0;        // a ClanLocations id; 0: the region only
  bool qualified = true;   // matched by "QualifiedClans"
  bool userBanned = false; // the caller is banned from it
  std::vector<StoredClanMember> members;
  std::vector<StoredClanBadge> badges;
  int retainedPointsOnExit = 0, exMembersRetainedPointsTotal = 0;
};

// An inbox message as Clan/GetInboxMessages carries it.
struct StoredInboxMessage {
  std::string id;
  int kind = 0;  // "mt"
  std::string senderId, senderName;
  std::string clanId;  // a clan of the store ("c" filled from it); empty: none
  std::string body, targetUserId;
  int64_t expiresAt = 0, sentAt = 0;  // "ea" (0: never), "va"
  int senderRole = 1;                 // "ms"."r"
};

constexpr size_t kClanIdMaxBytes = 64, kClanSearchNameMaxBytes = 256, kClanUserIdMaxBytes = 128;
// One more than the client keeps, so that it sees there are more.
constexpr size_t kClanSearchPage = 51;

class ClanSearchStore {
 public:
  ClanSearchStore();
  void AddClan(const StoredClan& clan);
  void AddMessage(const StoredInboxMessage& message);
  // Removes the messages drop picks; how many went.
  size_t RemoveMessages(const std::function<bool(const StoredInboxMessage&)>& drop);
  // The caller's clan (empty: none); a join sets it.
  void SetUserClan(const std::string& clanId);
  std::string UserClan() const;
  // Server seconds; 0: the clock's.
  void SetServerTime(int64_t seconds);
  // The limits the answers apply (the fixture settings by default).
  void SetLimits(int maxMembers, int maxJoinRequests, bool joinRequestsOn, int64_t inviteExpirySecs);

  std::vector<ClanSearchQuery> Searches() const;
  std::vector<StoredInboxMessage> Messages() const;
  // A copy of the clan; false when there is none of that id.
  bool FindClan(const std::string& id, StoredClan* clan) const;

  // The answers: each returns the data object, or sets *code and *message.
  std::string Search(const Call& call, int* code, std::string* message);
  std::string Profile(const Call& call, int* code, std::string* message);
  std::string Join(const Call& call, int* code, std::string* message);
  std::string SendJoinRequest(const Call& call, int* code, std::string* message);
  std::string InboxMessages(const Call& call, int* code, std::string* message);
  std::string SendInvite(const Call& call, int* code, std::string* message);

 private:
  int64_t NowLocked() const;
  StoredClan* FindLocked(const std::string& id);
  bool LiveMessageLocked(int kind, const std::string& clanId, const std::string& targetUserId) const;
  std::string NextMessageIdLocked();

  mutable std::mutex mutex_;
  std::vector<StoredClan> clans_;
  std::vector<StoredInboxMessage> inbox_;
  std::vector<ClanSearchQuery> searches_;
  std::string userClan_;
  int64_t now_ = 0;
  int maxMembers_, maxJoinRequests_;
  bool joinRequestsOn_;
  int64_t inviteExpirySecs_;
  int messageIds_ = 0;
};

// Answers the six services from the store.
void ServeClanSearch(Peer& peer, std::shared_ptr<ClanSearchStore> store);

// The fixture: its ids and the store it fills.
namespace clansearchfix {
// The default search (division 1, qualified) finds exactly kClanSearchPage clans; the last
// of them, kBeyondPage, is the one a client keeping 50 drops.
constexpr const char* kOpen = "search-open";          // open, room left: a join succeeds
constexpr const char* kFull = "search-full";          // open, at the largest size
constexpr const char* kRequest = "search-request";    // on request: a join request succeeds
constexpr const char* kClosed = "search-closed";      // closed, division 2 (invite only)
constexpr const char* kBanned = "search-banned";      // open, the caller is banned
constexpr const char* kAsked = "search-asked";        // on request, a live kind-10 message
constexpr const char* kCooling = "search-cooling";    // open, a live kind-9 message
constexpr const char* kInvited = "search-invited";    // open, a live kind-13 message
constexpr const char* kRejected = "search-rejected";  // on request, live kind-7 and kind-8 messages
constexpr const char* kLocated = "search-located";    // division 3, in location 225
constexpr const char* kBeyondPage = "search-beyond-50";
constexpr const char* kInvitedPlayer = "invited-player-1";  // the target of the live kind-12 message
constexpr int kRetainedPoints = 350;
}  // namespace clansearchfix
// The fixture store at server time now: clans of every join case, fillers up to the
// default search's 51, one live inbox message of each kind 7-13.
std::shared_ptr<ClanSearchStore> ClanSearchFixtureStore(int64_t now);
// Serves it, with datawriter's clan tables and a player whose highest division may join
// (its "MaxAchievedDivisionId" added to the peer's user).
std::shared_ptr<ClanSearchStore> ServeClanSearchFixture(Peer& peer, int64_t now);

}  // namespace backendpeer
