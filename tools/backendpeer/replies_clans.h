#pragma once
// Reply builders of the clan services: clan actions, clan profiles, search lists, league
// snapshots, the champions league and the division counts. Every text goes through
// JsonQuoted.
#include <cstdint>
#include <string>
#include <vector>

namespace backendpeer {

// A clan as the replies carry it.
struct ClanFacts {
  std::string id, name, description;
  int bg = 1, fg = 2, fgc = 3, bgc = 4, style = 1;
  int joinType = 0, minimumRequiredPlayerLevel = 1, level = 3, region = 2, divisionId = 1;
  int memberCount = 1, points = 0;
};
// A clan list item: search keys ("Id", "st", "d") or league keys ("id", "s").
std::string ClanListItemJson(const ClanFacts& clan, bool searchKeys);
// A member of a clan's member list.
std::string ClanMemberJson(const std::string& userId, const std::string& name, int points, int role,
                           const std::string& facebookId = "");
// The full clan object ("mrpl" set) of profiles and settings replies.
std::string ClanObjectJson(const ClanFacts& clan);

// A clan action reply (create, join, leave, settings): a "User" with or without a "Clan".
class ClanActionReply {
 public:
  ClanActionReply& UserName(const std::string& name);
  ClanActionReply& InClan(const ClanFacts& clan, int role = 1, int ownPoints = 0);
  ClanActionReply& Member(const std::string& name, const std::string& json);  // raw member at the root
  std::string Json() const;

 private:
  std::string name_ = "Fixture Player";
  std::string clan_;
  std::vector<std::string> extra_;
};

// A Clan/GetProfile reply: the clan, its members and badges, the chat and ban values.
class ClanProfileReply {
 public:
  explicit ClanProfileReply(const ClanFacts& clan);
  ClanProfileReply& Member(const std::string& userId, const std::string& name, int points, int role,
                           const std::string& facebookId = "");
  ClanProfileReply& Badge(int id, int type, int rank, int style);
  ClanProfileReply& ChatSuspendedUntil(int64_t time);
  ClanProfileReply& BannedFromChat(bool banned);
  ClanProfileReply& BannedFromClan(bool banned);
  ClanProfileReply& RetainedPointsOnExit(int points);
  ClanProfileReply& ExMembersRetainedPointsTotal(int points);
  std::string Json() const;

 private:
  ClanFacts clan_;
  std::vector<std::string> members_, badges_;
  int64_t suspendedUntil_ = 0;
  bool bannedFromChat_ = false, bannedFromClan_ = false;
  int retained_ = 0, exRetained_ = 0;
};

// A Clan/GetSnapshot reply: "CurrentSnapshot" with the clan, its members under
// "ClanMemberModel" and the clan's point history (day "s", points "p", member count "mc").
class ClanSnapshotReply {
 public:
  explicit ClanSnapshotReply(const ClanFacts& clan);
  ClanSnapshotReply& Member(const std::string& userId, const std::string& name, int points, int role,
                            const std::string& facebookId = "");
  ClanSnapshotReply& PointHistory(int day, int points, int memberCount);
  std::string Json() const;

 private:
  ClanFacts clan_;
  std::vector<std::string> members_, history_;
};

// A Clan/Search reply ("Clans", or "ClanList" when asked).
class ClanSearchReply {
 public:
  ClanSearchReply& Add(const ClanFacts& clan);
  // n clans "clan-000001"... named "Clan 1"..., with growing points.
  ClanSearchReply& AddNumbered(int n, int firstNumber = 1);
  ClanSearchReply& UseListKey(bool clanList);
  std::string Json() const;

 private:
  std::vector<std::string> items_;
  bool clanList_ = false;
};

// A league of a Clan/GetLeagueSnapshot reply.
struct ClanLeagueFacts {
  int id = 1, season = 1, index = 0, divisionId = 0;
  int c = 0, x1 = 0, x2 = 0, x3 = 0, r = 0;
  std::vector<ClanFacts> clans;
};
// A Clan/GetLeagueSnapshot reply: the current league, a requested one, or both.
class ClanLeagueReply {
 public:
  ClanLeagueReply& Current(const ClanLeagueFacts& league, int64_t seasonEndsAt);
  ClanLeagueReply& Requested(const ClanLeagueFacts& league);
  std::string Json() const;

 private:
  std::string current_, requested_;
};

// A Clan/GetChampionsLeague reply.
class ClanChampionsReply {
 public:
  ClanChampionsReply& Add(const ClanFacts& clan);
  std::string Json() const;

 private:
  std::vector<std::string> items_;
};

// A Clan/GetClanDivisionClanCountsAndLeagueCounts reply.
std::string ClanDivisionCountsJson(double clanCount, double leagueCount);

// The fixture's clan, which the fixture answers put the user in.
ClanFacts FixtureClan();
// The fixture clan's Clan/GetProfile reply to a call: the caller and two members.
struct Call;
ClanProfileReply FixtureClanProfile(const Call& call);

}  // namespace backendpeer
