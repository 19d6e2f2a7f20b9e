/*
 * Builds the JSON of the clan services by joining strings and installs a fixture clan's answers on
 * a peer. The reply classes collect finished JSON pieces through chained setters that return the
 * object itself, and Json() puts the pieces together without changing them. Texts go through
 * JsonQuoted as a piece is made, so the later steps can join pieces as they are. ClanAnswers
 * renders some replies once at installation and others per call; create, join, leave and the
 * snapshot share one membership flag.
 */
#include "replies_clans.h"

#include "backendpeer.h"
#include "replies.h"
#include "replies_clannames.h"

#include <cstdio>
#include <memory>

namespace backendpeer {

namespace {


// Neither the name nor the value is escaped: the value has to be complete JSON, so texts pass
// through JsonQuoted before they get here.
std::string Field(const char* name, const std::string& valueJson) { return std::string("\"") + name + "\":" + valueJson; }

std::string Array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

// Returns an object that is left open, without its closing brace, so that Current can add
// "SeasonEndsAt" to it; whoever calls this must close it.
std::string LeagueJson(const ClanLeagueFacts& league) {
  std::vector<std::string> clans;
  for (const ClanFacts& c : league.clans) clans.push_back(ClanListItemJson(c, false));
  std::string clanLeague = "{" + Field("id", std::to_string(league.id)) + "," + Field("s", std::to_string(league.season)) + "," +
                           Field("i", std::to_string(league.index));
  // A league without a division (0 or less) leaves "dId" out instead of sending 0.
  if (league.divisionId > 0) clanLeague += "," + Field("dId", std::to_string(league.divisionId));
  clanLeague += "}";
  return "{" + Field("ClanLeague", clanLeague) + "," +
         Field("LeagueZone", "{" + Field("c", std::to_string(league.c)) + "," + Field("x1", std::to_string(league.x1)) + "," +
                                 Field("x2", std::to_string(league.x2)) + "," + Field("x3", std::to_string(league.x3)) + "," +
                                 Field("r", std::to_string(league.r)) + "}") +
         "," + Field("Clans", Array(clans));
}

}  // namespace

// The two list forms differ in their keys: with searchKeys the id is "Id", the style is "st" and
// the description is included; without it they are "id" and "s", and there is no description.
std::string ClanListItemJson(const ClanFacts& c, bool searchKeys) {
  std::string out = "{" + Field(searchKeys ? "Id" : "id", JsonQuoted(c.id)) + "," + Field("n", JsonQuoted(c.name)) + "," +
                    Field("dId", std::to_string(c.divisionId)) + "," + Field("bg", std::to_string(c.bg)) + "," + Field("fg", std::to_string(c.fg)) + "," +
                    Field("fgc", std::to_string(c.fgc)) + "," + Field("bgc", std::to_string(c.bgc)) + "," +
                    Field(searchKeys ? "st" : "s", std::to_string(c.style)) + ",";
  if (searchKeys) out += Field("d", JsonQuoted(c.description)) + ",";
  return out + Field("jt", std::to_string(c.joinType)) + "," + Field("l", std::to_string(c.level)) + "," + Field("r", std::to_string(c.region)) + "," +
         Field("mrpl", std::to_string(c.minimumRequiredPlayerLevel)) + "," + Field("mc", std::to_string(c.memberCount)) + "," +
         Field("p", std::to_string(c.points)) + "}";
}

// The full clan object writes the style twice, as "st" and as "s", with the same value.
std::string ClanObjectJson(const ClanFacts& c) {
  return "{" + Field("id", JsonQuoted(c.id)) + "," + Field("n", JsonQuoted(c.name)) + "," +
         Field("d", JsonQuoted(c.description)) + "," + Field("bg", std::to_string(c.bg)) + "," + Field("fg", std::to_string(c.fg)) + "," +
         Field("bgc", std::to_string(c.bgc)) + "," + Field("fgc", std::to_string(c.fgc)) + "," + Field("st", std::to_string(c.style)) + "," +
         Field("s", std::to_string(c.style)) + "," + Field("jt", std::to_string(c.joinType)) + "," +
         Field("mrpl", std::to_string(c.minimumRequiredPlayerLevel)) + "," + Field("l", std::to_string(c.level)) + "," +
         Field("r", std::to_string(c.region)) + "," + Field("dId", std::to_string(c.divisionId)) + "," + Field("mc", std::to_string(c.memberCount)) +
         "," + Field("p", std::to_string(c.points)) + "}";
}

ClanActionReply& ClanActionReply::UserName(const std::string& name) {
  name_ = name;
  return *this;
}
// The keys mean something else here than in a clan object: "r" is the user's role, not the region,
// and "p" the user's own points, not the clan's. A second call replaces the first.
ClanActionReply& ClanActionReply::InClan(const ClanFacts& clan, int role, int ownPoints) {
  // The user's summary of the clan: no "mrpl".
  clan_ = "{" + Field("id", JsonQuoted(clan.id)) + "," + Field("n", JsonQuoted(clan.name)) + "," +
          Field("r", std::to_string(role)) + "," + Field("jt", std::to_string(clan.joinType)) + "," + Field("p", std::to_string(ownPoints)) + "}";
  return *this;
}
// The json is placed as it stands, next to "User" at the top level of the reply.
ClanActionReply& ClanActionReply::Member(const std::string& name, const std::string& json) {
  extra_.push_back(Field(name.c_str(), json));
  return *this;
}
// "Clan" sits beside "UserData" inside "User" and is left out while InClan has not been called,
// which is how the answer to a leave shows a user without a clan.
std::string ClanActionReply::Json() const {
  std::string user = "{" + Field("UserData", "{" + Field("Name", JsonQuoted(name_)) + "}");
  if (!clan_.empty()) user += "," + Field("Clan", clan_);
  user += "}";
  std::string out = "{" + Field("User", user);
  for (const std::string& e : extra_) out += "," + e;
  return out + "}";
}

// Shared by the profile and the snapshot, so a change to a member's keys reaches both. "fbId" is
// written even when it is empty.
std::string ClanMemberJson(const std::string& userId, const std::string& name, int points, int role, const std::string& facebookId) {
  return "{" + Field("uId", JsonQuoted(userId)) + "," + Field("fbId", JsonQuoted(facebookId)) + "," + Field("n", JsonQuoted(name)) + "," +
         Field("p", std::to_string(points)) + "," + Field("r", std::to_string(role)) + "}";
}

ClanProfileReply::ClanProfileReply(const ClanFacts& clan) : clan_(clan) {}
ClanProfileReply& ClanProfileReply::Member(const std::string& userId, const std::string& name, int points, int role,
                                           const std::string& facebookId) {
  members_.push_back(ClanMemberJson(userId, name, points, role, facebookId));
  return *this;
}
// The style is nested two levels down: Badge(11, 2, 1, 3) gives
// {"Id":11,"BadgeType":2,"Data":{"r":1,"cl":{"s":3}}}.
ClanProfileReply& ClanProfileReply::Badge(int id, int type, int rank, int style) {
  badges_.push_back("{" + Field("Id", std::to_string(id)) + "," + Field("BadgeType", std::to_string(type)) + "," +
                    Field("Data", "{" + Field("r", std::to_string(rank)) + "," + Field("cl", "{" + Field("s", std::to_string(style)) + "}") + "}") +
                    "}");
  return *this;
}
ClanProfileReply& ClanProfileReply::ChatSuspendedUntil(int64_t time) {
  suspendedUntil_ = time;
  return *this;
}
ClanProfileReply& ClanProfileReply::BannedFromChat(bool banned) {
  bannedFromChat_ = banned;
  return *this;
}
ClanProfileReply& ClanProfileReply::BannedFromClan(bool banned) {
  bannedFromClan_ = banned;
  return *this;
}
ClanProfileReply& ClanProfileReply::RetainedPointsOnExit(int points) {
  retained_ = points;
  return *this;
}
ClanProfileReply& ClanProfileReply::ExMembersRetainedPointsTotal(int points) {
  exRetained_ = points;
  return *this;
}
std::string ClanProfileReply::Json() const {
  // The two ban flags are sent as the strings "true" and "false", not as JSON booleans, while the
  // suspension time is a plain number.
  return "{" + Field("Clan", ClanObjectJson(clan_)) + "," + Field("Members", Array(members_)) + "," +
         Field("Badges", Array(badges_)) + "," + Field("ChatSuspendedUntil", std::to_string(suspendedUntil_)) + "," +
         Field("IsUserBannedFromChat", JsonQuoted(bannedFromChat_ ? "true" : "false")) + "," +
         Field("IsUserBannedFromClan", JsonQuoted(bannedFromClan_ ? "true" : "false")) + "," +
         Field("RetainedClanPointsOnExit", std::to_string(retained_)) + "," + Field("ExMembersRetainedPointsTotal", std::to_string(exRetained_)) +
         "}";
}

ClanSnapshotReply::ClanSnapshotReply(const ClanFacts& clan) : clan_(clan) {}
ClanSnapshotReply& ClanSnapshotReply::Member(const std::string& userId, const std::string& name, int points, int role,
                                             const std::string& facebookId) {
  members_.push_back(ClanMemberJson(userId, name, points, role, facebookId));
  return *this;
}
ClanSnapshotReply& ClanSnapshotReply::PointHistory(int day, int points, int memberCount) {
  history_.push_back("{" + Field("s", std::to_string(day)) + "," + Field("p", std::to_string(points)) + "," +
                     Field("mc", std::to_string(memberCount)) + "}");
  return *this;
}
// Members are wrapped in "ClanMemberModel", but the point history lies directly in the snapshot.
// Both arrays are written even when nothing was added.
std::string ClanSnapshotReply::Json() const {
  return "{" + Field("CurrentSnapshot", "{" + Field("Clan", ClanObjectJson(clan_)) + "," +
                                            Field("ClanMemberModel", "{" + Field("Members", Array(members_)) + "}") + "," +
                                            Field("ClanPointHistoryItems", Array(history_)) + "}") +
         "}";
}

// Rendered at once, so changing the clan afterwards does not alter the reply.
ClanSearchReply& ClanSearchReply::Add(const ClanFacts& clan) {
  items_.push_back(ClanListItemJson(clan, true));
  return *this;
}
// Derives each clan from its number, so the results are the same on every run. Number 12 gives
// "clan-000012", 1200 points, 1 + 12 % 50 = 13 members and division 1 + 12 % 5 = 3. The remainders
// keep positive numbers within 1..50 members and divisions 1..5.
ClanSearchReply& ClanSearchReply::AddNumbered(int n, int firstNumber) {
  for (int i = 0; i < n; ++i) {
    ClanFacts c;
    const int number = firstNumber + i;
    char id[32];
    snprintf(id, sizeof id, "clan-%06d", number);
    c.id = id;
    c.name = "Clan " + std::to_string(number);
    // The quotes inside the description make a reader of the reply handle escaped text.
    c.description = "A clan for \"friendly\" golfers #" + std::to_string(number);
    c.points = 100 * number;
    c.memberCount = 1 + number % 50;
    c.divisionId = 1 + number % 5;
    Add(c);
  }
  return *this;
}
ClanSearchReply& ClanSearchReply::UseListKey(bool clanList) {
  clanList_ = clanList;
  return *this;
}
// The same items go out under "ClanList" or "Clans", depending on UseListKey.
std::string ClanSearchReply::Json() const { return "{" + Field(clanList_ ? "ClanList" : "Clans", Array(items_)) + "}"; }

ClanLeagueReply& ClanLeagueReply::Current(const ClanLeagueFacts& league, int64_t seasonEndsAt) {
  std::string json = LeagueJson(league);
  // Closes the object LeagueJson left open, after adding the season's end, which a requested
  // league does not carry.
  current_ = json + "," + Field("SeasonEndsAt", std::to_string(seasonEndsAt)) + "}";
  return *this;
}
ClanLeagueReply& ClanLeagueReply::Requested(const ClanLeagueFacts& league) {
  requested_ = LeagueJson(league) + "}";
  return *this;
}
std::string ClanLeagueReply::Json() const {
  std::string out = "{";
  if (!current_.empty()) out += Field("CurrentLeagueSnapshot", current_);
  // The comma is needed only when a current league stands before it; with neither league set the
  // reply is "{}".
  if (!requested_.empty()) out += (current_.empty() ? "" : ",") + Field("RequestedLeagueSnapshot", requested_);
  return out + "}";
}

ClanChampionsReply& ClanChampionsReply::Add(const ClanFacts& clan) {
  items_.push_back(ClanListItemJson(clan, true));
  return *this;
}
// Champions are sent under the same "CurrentLeagueSnapshot" key as a league, but with nothing in
// it except "Clans".
std::string ClanChampionsReply::Json() const {
  return "{" + Field("CurrentLeagueSnapshot", "{" + Field("Clans", Array(items_)) + "}") + "}";
}

// Counts are written with one decimal, so 40 and 3 give {"cid":40.0,"lid":3.0}. The buffer holds
// 95 characters and snprintf cuts anything longer, which would break the JSON.
std::string ClanDivisionCountsJson(double clanCount, double leagueCount) {
  char out[96];
  snprintf(out, sizeof out, "{\"cid\":%.1f,\"lid\":%.1f}", clanCount, leagueCount);
  return out;
}

// The name holds quotes and the description a backslash, so replies with this clan depend on
// correct escaping. Fields not set here keep the defaults of ClanFacts.
ClanFacts FixtureClan() {
  ClanFacts c;
  c.id = "fixture-clan-0001";
  c.name = "Fixture \"Eagles\"";
  c.description = "Tee off\\together";
  c.divisionId = 2;
  // The look of the menu-bar icon's reference picture.
  c.fg = 3;
  c.bgc = 2;
  c.memberCount = 3;
  c.points = 4200;
  return c;
}

// The caller is listed under its own id, or as "fixture-user" when the call has none. The three
// members' points, 1500 + 1700 + 1000, add up to the clan's 4200, and their number to its member
// count; change these together.
ClanProfileReply FixtureClanProfile(const Call& call) {
  ClanProfileReply reply(FixtureClan());
  reply.Member(call.userId.empty() ? "fixture-user" : call.userId, "Fixture Player", 1500, 4)
      .Member("member-2", "Second \"Two\"", 1700, 1)
      .Member("member-3", "Third", 1000, 1)
      .Badge(11, 2, 1, 3)
      .RetainedPointsOnExit(25);
  return reply;
}

// Installs the fixture's default answers. The handlers hold the membership flag through copies of
// one shared_ptr, so it outlives this function and a leave seen by one handler is seen by the
// others.
void ClanAnswers(Peer& peer) {
  const ClanFacts clan = FixtureClan();
  // Rendered once, since create and join answer the same text whatever the call asks for.
  const std::string inClan = ClanActionReply().InClan(clan, 4).Json();
  // Whether the user belongs to the fixture clan: a leave makes the snapshot find no clan
  // until a create or join.
  auto member = std::make_shared<bool>(true);
  peer.SetAnswerFn("Clan/Create", [member, inClan](const Call&) {
    *member = true;
    return inClan;
  });
  peer.SetAnswerFn("Clan/Join", [member, inClan](const Call&) {
    *member = true;
    return inClan;
  });
  peer.SetAnswerFn("Clan/Leave", [member](const Call&) {
    *member = false;
    return ClanActionReply().Json();
  });
  peer.SetAnswerFn("Clan/GetSnapshot", [member, clan](const Call& call) -> std::string {
    // After a leave the snapshot is an empty object; GetProfile does not look at the flag and
    // keeps answering with the clan.
    if (!*member) return "{}";
    return ClanSnapshotReply(clan)
        .Member("member-2", "Second \"Two\"", 1700, 1)
        .Member(call.userId.empty() ? "fixture-user" : call.userId, "Fixture Player", 1500, 4)
        .Member("member-3", "Third", 1000, 1)
        .PointHistory(1, 900, 3)
        .PointHistory(3, 1500, 3)
        .Json();
  });
  peer.SetFailingAnswerFn("Clan/ValidateName", ClanNameAnswer);
  peer.SetAnswer("Clan/GetInboxMessages", "{\"Messages\":[]}");
  peer.SetAnswerFn("Clan/GetProfile", [](const Call& call) { return FixtureClanProfile(call).Json(); });
  // A fixed text: the same twelve clans come back for any search.
  peer.SetAnswer("Clan/Search", ClanSearchReply().AddNumbered(12).Json());
  ClanLeagueFacts league;
  league.id = 31;
  league.season = 7;
  league.index = 2;
  league.divisionId = clan.divisionId;
  league.c = 8;
  league.x1 = 2;
  league.x2 = 4;
  league.x3 = 6;
  league.r = 3;
  for (int i = 0; i < 8; ++i) {
    // The third place goes to a copy of the fixture clan, the others to generated ones.
    ClanFacts c = i == 2 ? clan : ClanFacts{};
    if (i != 2) {
      c.id = "league-clan-" + std::to_string(i);
      c.name = "League Clan " + std::to_string(i);
    }
    // Points fall by 300 per place, from 5000 to 2900, so the list is in descending order. The
    // fixture clan's copy gets 5000 - 600 = 4400 here, while its 4200 stay in the other replies.
    c.points = 5000 - 300 * i;
    league.clans.push_back(c);
  }
  peer.SetAnswer("Clan/GetLeagueSnapshot", ClanLeagueReply().Current(league, 1900000000).Json());
  ClanChampionsReply champions;
  for (int i = 0; i < 5; ++i) {
    ClanFacts c;
    c.id = "champion-clan-" + std::to_string(i);
    c.name = "Champion " + std::to_string(i);
    // Runs from 90000 down to 86000, again with the highest first.
    c.points = 90000 - 1000 * i;
    champions.Add(c);
  }
  peer.SetAnswer("Clan/GetChampionsLeague", champions.Json());
  peer.SetAnswer("Clan/GetClanDivisionClanCountsAndLeagueCounts", ClanDivisionCountsJson(40, 3));
}

}  // namespace backendpeer
