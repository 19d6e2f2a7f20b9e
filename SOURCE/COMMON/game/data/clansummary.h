#pragma once
#include <cstdint>
#include <span>

#include "engine/str.h"

// The user's own clan summary, which the clan replies, the user data and the match read,
// and the few clan-screen words that the clan replies write before the clan screens come.

// One member of a clan as the clan replies list it (44 bytes).
struct ClanMemberRow {
  DynString userId, facebookId, name;
  int32_t spare0;
  int32_t points;
  int32_t position;  // 0-based, in reply order
  int32_t role;
  int32_t activityStatus;  // word 10: written in the user's own member details only
};
static_assert(sizeof(ClanMemberRow) == 44);
using ClanMemberEntry = ClanMemberRow;

// A member's season curve: the season, then each day's running total (day 1 first).
struct SeasonScoreSlot {
  int32_t season;
  int32_t days[28];
};
static_assert(sizeof(SeasonScoreSlot) == 116);

// A member of the user's own clan: the member fields (word 10 its activity status), then
// the detail words that the member model fills (424 bytes).
struct OwnClanMemberRow {
  ClanMemberRow member;
  int32_t lastActivityTime;  // word 11: raised by the activity poller and the chat
  int32_t tt, tId, ts, tr, hp, tsId, tna;  // the member's clan tournament fields
  SeasonScoreSlot seasons[3];  // the member's own scores, slot 0 the newest season
};
static_assert(sizeof(OwnClanMemberRow) == 424);
using ClanMemberDetail = OwnClanMemberRow;

// A badge of a clan (16 bytes): "Id", "BadgeType", "Data"."r", "Data"."cl"."s".
struct ClanBadgeRow {
  int32_t badgeId, badgeType, rank, style;
};
static_assert(sizeof(ClanBadgeRow) == 16);

struct UserClanInfo {
  int32_t inClan;  // 1 while the user belongs to a clan
  DynString clanId, name;
  int32_t bg, fg, fgc, bgc, st;  // the clan's badge look
  int32_t ownRole, ownPoints;
  DynString description;
  int32_t location, region, joinType, minimumRequiredPlayerLevel, memberCount, divisionId;
  int32_t clanPoints;  // "p" of the full form; the members' sum after a member parse
  int32_t s, joinedAt;
  int32_t replaysWatched, replaysShared, scorecardsShared;
  float divisionBonus;  // the clan division's bonus factor, 0 for none
  int32_t leagueId;     // the current clan league's id
  uint32_t memberDetails;  // OwnClanMemberRow list (tracked-block handle)
  int32_t memberDetailCount;
  uint32_t badges;  // ClanBadgeRow list (tracked-block handle)
  int32_t badgeCount;
};
extern UserClanInfo tvUserClan;

// Whether a clan id names a clan: 6 characters or more; a shorter one (empty, "0") is none.
constexpr int32_t kClanIdMinLength = 6;
bool ClanIdNamesClan(const char* id);

// Reads a "Clan" object of document slot 0 into the summary; nothing for node -1.
void ParseUserClanInfo(int32_t node);
// The record side of forgetting the user's clan: the summary emptied, its look -1, its
// member and badge rows counted out (their blocks kept for the next clan). The whole
// reset (bag, client data, files, chat) is the backend's ResetUserClanInfo.
void ClearUserClanInfo();
// The user's new role in the clan (920): only in a clan and for 1 <= role < the ClanRoles
// rows; the user's own member details (by userId) take it too, and the settings button
// shows by the role's "Settings" permission.
void SetOwnClanRole(int32_t role, const char* userId);
// The rows of the user's clan members and badges; null while none were ever read.
OwnClanMemberRow* UserClanMembers();
ClanBadgeRow* UserClanBadges();
// Frees the texts of count member rows (rows whose texts are to be read again).
void FreeClanMemberTexts(ClanMemberRow* rows, int32_t count, int32_t strideBytes);

// ---- The clan member model (the state block of 919) ----

constexpr int32_t kClanModelId = 919;
constexpr int32_t kClanModelRequests = 8;    // pending requests at most
constexpr int32_t kClanModelMaxItems = 1000;  // list items read from one reply or file

enum ClanRequestKind : int32_t {
  kClanRequestMemberAction = 0,
  kClanRequestSnapshot = 1,        // "Clan"/"GetSnapshot"
  kClanRequestMemberActivity = 2,  // "Clan"/"GetMemberActivity"
  kClanRequestNudge = 3,           // "Clan"/"TournamentNudge"
};

enum MemberActionCode : int32_t {
  kMemberActionNone = 0,
  kMemberPromote = 1,
  kMemberDemote = 2,
  kMemberKick = 3,  // with or without a ban
  kMemberSelfDemote = 4,
  kMemberLeave = 5,
  kMemberLeaderLeaves = 7,
  kMemberHandOver = 8,
};

// One request the clan screens sent and the member model will read, with what its reply
// is applied by.
struct ClanModelRequest {
  int32_t callId, kind;
  int32_t detailFlag;     // 1: the reply is copied into the member details
  int32_t actionCode;     // MemberActionCode of a member action
  int32_t selectedIndex;  // the selected member detail (member actions, member activity)
  int32_t nudgedIndex;    // the member detail of a nudge
};

// A former member (36 bytes); "ea" and "em" are kept as read.
struct ClanExMemberEntry {
  int32_t ea, em, points;
  DynString userId, facebookId, name;
};
static_assert(sizeof(ClanExMemberEntry) == 36);

struct ClanModelState {
  int32_t error;  // 1 while the last reply was a failure
  int32_t requestCount;
  ClanModelRequest requests[kClanModelRequests];
  uint32_t members;  // ClanMemberEntry list (tracked-block handle)
  int32_t memberCount;
  uint32_t memberSnapshots;  // ClanMemberEntry list of "clanMemberSnapshots.txt": id, points
  int32_t memberSnapshotCount;
  uint32_t requested;  // ClanMemberEntry list of "RequestedSnapshot"
  int32_t requestedCount;
  int32_t leaveFlag;  // a leave action: a successful reply resets the clan (clan root active)
  float holdOff;      // seconds before the snapshot may be asked for again
  int32_t daysPerSeason, memberCurrentDay, memberHighest;
  int32_t clanDays, clanCurrentDay, clanHighest;
  int32_t ownPosition;       // the user in the member list, -1 until found
  int32_t selectedExMember;  // -1 after each snapshot
  int32_t leagueStart;       // "StartEpoch"
  uint32_t exMembers;        // ClanExMemberEntry list
  int32_t exMemberCount;
  SeasonScoreSlot shownSeasons[3];  // only their season numbers are written here
  int32_t shownSeasonCount;         // 1 to 3
  int32_t selectedDetail;           // the member detail the activity screen shows
  SeasonScoreSlot clanHistory[3];   // slot 0 the current season (average points a member)
  int32_t retryCount;               // "Processing is in-progress." answers taken
};

// The block, null while the catalogue has not laid it out.
ClanModelState* ClanModel();
ClanMemberEntry* ClanModelMembers();
ClanMemberEntry* ClanModelMemberSnapshots();
ClanMemberEntry* ClanModelRequestedMembers();
ClanExMemberEntry* ClanModelExMembers();
// Queues a request whose call was just sent (callId > 0); a member action also sets the
// hold-off timer to 0. False with a log line when 8 wait or there is no block.
bool QueueClanModelRequest(const ClanModelRequest& request);
// Whether a request of a kind (-1: any) is pending.
bool ClanModelRequestPending(int32_t kind);
// The block's start values (the global reset's defaults).
void ClanModelDefaults(int32_t* block);
// Frees the texts of the model's lists and counts them out (a restart); the blocks stay
// for the global reset.
void ClearClanModelLists();

// ---- Clan snapshots ----

// One clan of the cached league snapshot ("clanLeagueSnapshots.txt") (16 bytes).
struct ClanSnapshotRow {
  DynString clanId;
  int32_t points, rank;
};
static_assert(sizeof(ClanSnapshotRow) == 16);
// The cached clan snapshots against which the league rows are matched.
struct ClanSnapshotList {
  uint32_t rows;  // ClanSnapshotRow list (tracked-block handle)
  int32_t count;
  int32_t ownIndex;  // the user's clan in it, -1 none
  int32_t season, divisionId;
};
extern ClanSnapshotList tvClanSnapshots;
ClanSnapshotRow* ClanSnapshotRows();
// The index of a clan id in the cached snapshot list; -1 when it is not there.
int32_t FindClanSnapshot(const char* clanId);
// Empties the list at a restart (its row block goes with the global reset).
void ResetClanSnapshotList();

// One clan of the league list as the snapshot file keeps it.
struct ClanStanding {
  const char* clanId;
  int32_t points, rank;
};
// Writes "clanLeagueSnapshots.txt" from the league rows: every text through the JSON
// escaper, the text saved with its zero byte. False when the file could not be written.
bool SaveClanLeagueSnapshot(const char* userId, std::span<const ClanStanding> standings, int32_t divisionId,
                            int32_t season);
// Overwrites both snapshot files with "{}" (no snapshot).
void ClearClanSnapshotFiles();

// ---- Words of the clan screens that the clan replies write ----

// The clan creation form as the create screen leaves it.
struct ClanCreateForm {
  DynString name, description;
  int32_t bg, fg, fgc, bgc, st;
  int32_t joinType, minimumRequiredPlayerLevel, region, location;
};

struct ClanScreenWords {
  int32_t mode;               // the clan screen mode (2: the clan area is open)
  int32_t created;            // a create reply put the user into a clan
  int32_t clanChanged;        // the user's clan summary changed
  int32_t leftClan;           // a leave reply came back
  int32_t joinRequestSent;
  int32_t joinScreenWord;     // 7 once a join request was sent
  int32_t messagesChanged;
  int32_t chatEligible;
  int32_t unbanRequested;     // set by the unban sender
  int32_t memberValue;        // reset by an unban reply
  int32_t memberListFlags[2]; // raised by an unban reply
  int32_t watchViewedClan;    // while set, a profile reply records viewedIsOwn
  int32_t viewedIsOwn;
  int32_t menuBadgeOff;       // the menu draws the small badge
  int32_t leagueChanged[2];   // raised by every league reply read
  int32_t gotListReply;
  int32_t searchDone, searchTotal, championsDone;
  int32_t leagueScreenValues[2];  // reset when a busy league is asked for again
  int32_t inboxCallId;        // the last Clan/GetInboxMessages call for the clan inbox
  int32_t markedMessage, markedMessageState;  // the last clan message action's mark
  ClanCreateForm form;
};
extern ClanScreenWords tvClanScreens;
void ResetClanScreenWords();
