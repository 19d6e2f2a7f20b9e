#pragma once
#include <cstdint>
#include <string>

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"

// Clan replies (915): the one clan action in flight, the user's own clan and the viewed
// clan. Clan lists (916): up to ten list calls (search, league snapshots, champions,
// division counts) and the lists the clan screens draw.

constexpr int32_t kClanReplyPollerId = 915, kClanListPollerId = 916;

// The clan action a call is, stored with its id by the sender.
enum ClanActionKind : int32_t {
  kClanCreate = 0,
  kClanJoin = 1,
  kClanJoinRequest = 2,  // sent without a reply wanted
  kClanSettings = 3,
  kClanValidateName = 4,
  kClanProfile = 5,
  kClanLeave = 7,
  kClanUnban = 8,
  kClanChatEligibility = 9,
  kClanMessageAction = 10,  // marks message messageIndex of the clan message list
};
enum ClanListKind : int32_t { kClanSearch = 0, kClanLeague = 1, kClanChampions = 4, kClanDivisionCounts = 5 };

// The state block of 915, word for word.
struct ClanReplyState {
  int32_t failed, callId, kind;
  int32_t nameClean;  // 1: the name passed the server's checks
  int32_t createPrice;  // gems a Create in flight costs (Settings 52)
  int32_t spare5;
  int32_t messageIndex;
  int32_t nameFree;  // 1: no clan has the name
  int32_t retainedPointsOnExit, chatBanned, chatSuspendedUntil;
  int32_t spare11;
  int32_t bannedFromClan;
};
static_assert(sizeof(ClanReplyState) == 13 * 4);

// The clan whose profile was read last.
struct ViewedClan {
  DynString clanId, name, description;
  int32_t bg, fg, bgc, fgc, style, joinType, minimumRequiredPlayerLevel, level, region, divisionId;
  int32_t memberCount;  // "mc"
  int32_t points;
  uint32_t members;  // ClanMemberRow list (tracked-block handle)
  int32_t memberRowCount;
  int32_t exMembersRetainedPointsTotal;
  uint32_t badges;  // ClanBadgeRow list (tracked-block handle)
  int32_t badgeCount;
};
extern ViewedClan tvViewedClan;
ClanMemberRow* ViewedClanMembers();
ClanBadgeRow* ViewedClanBadges();
// Empties the record at a restart (its row blocks go with the global reset).
void ResetViewedClan();

// A clan of a search, league or champions list (84 bytes).
struct ClanListRow {
  DynString clanId;  // "Id" in search replies, "id" in league lists
  DynString name;
  int32_t divisionId, bg, fg, fgc, bgc;
  int32_t style;            // "st", in league lists "s"
  DynString description;    // search and champions lists only
  int32_t joinType, level, region, minimumRequiredPlayerLevel, memberCount;
  int32_t points;           // 0 when negative
  int32_t position;         // 0-based
  int32_t snapshotIndex;    // -1, or the clan's index in the cached snapshot list
  int32_t spare;
};
static_assert(sizeof(ClanListRow) == 84);

// One league of the clan league screens (32 bytes); slot 0 holds the current league.
struct LeagueSnapshotSlot {
  int32_t leagueId, leagueIndex, season, clanCount, zone1, zone2, zone3, rank;
};
static_assert(sizeof(LeagueSnapshotSlot) == 32);

constexpr int32_t kClanListCalls = 10, kClanSearchRows = 50, kClanLeagueSlots = 3, kClanListCountdowns = 5;
constexpr int32_t kClanLeagueRetries = 3;

// The state block of 916, word for word; row lists are tracked-block handles.
struct ClanListState {
  int32_t failed;
  int32_t ids[kClanListCalls];
  int32_t kinds[kClanListCalls];
  float countdowns[kClanListCountdowns];  // refresh countdowns, moved toward 0 every frame
  int32_t pendingCount;
  int32_t rows, rowCount;  // the search and current league list (ClanListRow)
  int32_t moreThan50;
  int32_t leagueId, season, leagueIndex, x1, x2, x3, r, c;
  int32_t ownLeagueRow, ownSnapshotRow;
  LeagueSnapshotSlot slots[kClanLeagueSlots];
  int32_t slotRows[kClanLeagueSlots], slotRowCounts[kClanLeagueSlots];
  int32_t champions, championsCount, ownChampionsRow;
  int32_t seasonEndsAt;
  int32_t divisionClanCount, leagueCount;  // "cid", "lid"; -1 when absent
  int32_t retryCount;
  int32_t lastRequestedSlot;  // slot + 1 that the last requested snapshot took; 0: none yet
};
static_assert(sizeof(ClanListState) == 78 * 4);

// The blocks, null while the catalogue has not laid them out.
ClanReplyState* ClanReplies();
ClanListState* ClanLists();
ClanListRow* ClanRows(int32_t handleWord);

void PollClanReplies();
void PollClanListReplies();
// The clan chat is barred to the user: a ban, or a suspension that ends after now.
bool ClanChatBanHolds(int32_t now);
// The chat-ban box that explains a held ban.
constexpr int32_t kClanChatBanBox = 2081;
// A share into the clan chat that cannot go out: a barred button explains a ban that still
// holds (the ban box, nothing once it has ended), the switched-off clans and chat show their
// notices. True when it stopped the share.
bool ClanChatShareStopped(bool barred, int32_t now);

// "Clan"/"GetInboxMessages", its call id left in tvClanScreens.inboxCallId for the inbox
// poller to follow (replacing and dropping one still waiting there); 0 when nothing was
// sent.
int32_t SendClanInboxRequest();
// The golf-bag and gem perks of a clan division brought into the client data (shown
// only: the server grants them): a larger bag count is announced as a new item, a
// smaller one stored negated in "tFMB" and the current bag moved back to 0 when it falls
// outside. True when the client data changed (the caller saves it). An unknown division
// changes nothing.
bool ApplyClanDivisionPerks(int32_t divisionId);
// A clan action just sent: its call id and kind (messageIndex for kind 10). False with a
// log line while another action is in flight or the id is not a call.
bool StartClanAction(int32_t callId, int32_t kind, int32_t messageIndex = 0);
// Queues a list call of a kind; false with a log line when 10 wait, and the call is
// dropped (DropServiceCall).
bool AddClanListCall(int32_t id, int32_t kind);
// Sends the clan area's default search (division 1, qualified clans, first page) and
// files it with the list poller as a search.
void SendDefaultClanSearch();
// A clan's settings as Clan/Create and Clan/UpdateSettings send them; the texts are taken
// as typed and escaped into the body.
struct ClanSettingsRequest {
  const char* name;
  const char* description;
  int32_t placeKind;  // 1: a location (place) with its region; else a region (place)
  int32_t place, region;
  int32_t joinType, minimumLevel;
  int32_t foreground, background, foregroundColour, backgroundColour, stroke;
};
// The "Data" members of Create (with its "Middle" member) or UpdateSettings.
std::string ClanSettingsData(const ClanSettingsRequest& r, bool create);
// The "Data" member of ValidateName.
std::string ClanNameData(const char* name);
// Clan/ValidateName as action kind 4 (the name escaped); its call id, 0 when nothing was
// sent (another action in flight, no block).
int32_t SendClanValidateName(const char* name);
// Clan/Create as action kind 0: the request goes into tvClanScreens.form for the reply to
// adopt, the price with the action. Its call id, 0 when nothing was sent.
int32_t SendClanCreate(const ClanSettingsRequest& r, int32_t price);
// Clan/UpdateSettings as action kind 3; its call id, 0 when nothing was sent.
int32_t SendClanUpdateSettings(const ClanSettingsRequest& r);
// Clan/GetProfile of a clan as action kind 5 (the id escaped into the body); its call id,
// 0 when nothing was sent. While another action is in flight the ask waits and goes out
// on the first update of PollClanReplies that finds the slot free (one waiting ask per
// kind, the latest clan id winning).
int32_t RequestClanProfile(const char* clanId);
// Clan/IsUserEligibleForChat of a clan as action kind 9 (the id escaped into the body);
// clears tvClanScreens.chatEligible when it goes out. Waits like RequestClanProfile; its
// call id, 0 when nothing was sent yet.
int32_t RequestChatEligibility(const char* clanId);
// True while an eligibility ask waits for the reply slot or is in flight: its answer is
// still to come (a failed send or a forgotten ask waits for nothing).
bool ChatEligibilityWaiting();
// Forgets the waiting asks (a restart).
void ForgetWaitingClanAsks();
// Clan/GetClanDivisionClanCountsAndLeagueCounts of a division queued as list kind 5,
// after the counts it fills are set to -1; its call id, 0 when nothing was sent.
int32_t RequestClanDivisionCounts(int32_t divisionId);
// Clan/GetLeagueSnapshot of a season queued as list kind 1; refused before sending when
// the list is full. Its call id, 0 when nothing was sent.
int32_t RequestClanLeagueSnapshot(int32_t season);
// The clan refresh (1122): outside a clan the clan search is requested, in one the
// snapshot, league snapshot and profile calls go out and the clan area opens; any
// requested pop-up is closed either way.
void RequestClanSnapshots();
// Clan/GetSnapshot of the current season (with the tournament type when the schedule has
// tournaments) for the member model, details copied; its call id, 0 when nothing was sent.
int32_t RequestClanMemberSnapshot();
// The user's division for the clan analytics events: the current league entry's, 1 when none.
int32_t DivisionForAnalytics();

// The snapshot files of the clan area ("clanLeagueSnapshots.txt", "clanMemberSnapshots.txt"),
// read into tvClanSnapshots and the member model's snapshot list when written for the
// signed-in user; each reader's word 0 is 1 once its file was read, so that
// RequestClanSnapshots reads each file once until ForgetClanSnapshotReads (the clan area's
// close). A missing, foreign or list-less file changes nothing.
constexpr int32_t kReadClanLeagueSnapshotsId = 918, kReadClanMemberSnapshotsId = 924;
void ReadClanLeagueSnapshots();
void ReadClanMemberSnapshots();
// The same for a snapshot already parsed into document slot 0, which they close.
void ApplyClanLeagueSnapshots(const char* userId);
void ApplyClanMemberSnapshots(const char* userId);
void ForgetClanSnapshotReads();
// "clanMemberSnapshots.txt" from the member model's list (ids escaped); false when the
// file could not be written.
bool WriteClanMemberSnapshots();
// "clanMemberHistory.txt" from the clan point history (seasons of at least 1, a day only
// where the curve changes), only while the user is in a clan.
bool WriteClanMemberHistory();
// Reads the history file into history slots 1 and 2 (the seasons before slot 0's), days
// the file skipped repeating the day before; the same for a text already in document
// slot 2 (closed afterwards).
void ReadClanMemberHistory();
void ApplyClanMemberHistory();
// Two ids of the service (clan or user) are the same one; ids of 5 characters or fewer
// match nothing.
bool SameClanId(const char* a, const char* b);
// The items of a list of a reply or file, at most kClanModelMaxItems (log line).
int32_t ClanListItems(int32_t docSlot, int32_t list, const char* what);

// Forgets the user's clan (942): the summary, the bag back to bag 1 ("User"/"SelectBag"),
// the clan's client data values, the league list links, both snapshot files "{}", the chat
// list and the unread badge; showSearch 1 with the clan screen 1679 running also starts
// the default clan search. The bag perks written here only show: the server grants them.
void ResetUserClanInfo(int32_t showSearch);
// Makes the clan just created the user's clan (943), from the creation form.
void AdoptCreatedClan();
// The list side of forgetting the user's clan: no own rows, no snapshot links, no files.
void ForgetClanListLinks();
const HandlerDecl* ClanSnapshot_Decls(int32_t* count);
// The tournament type of the snapshot call: among the channels already started, the one
// whose end plus setting 70 is latest (ties keep the earlier); -1 when none.
int32_t ClanSnapshotTournamentType();
// The slot a requested league snapshot of a season takes: the slots are scanned from 0 up
// to the first holding that season, and the last one with season 0 met before it is
// taken; none met: the slot of the word (set to slot 2 by every current snapshot).
int32_t ChooseLeagueSnapshotSlot(const LeagueSnapshotSlot* slots, int32_t season, int32_t* lastRequestedSlot);

// Whether the members' activity reports failed: their keeper (another subsystem) sets a
// query that answers, and clears its failure when clear is set. Without one, nothing failed.
using ActivityReportFailureQuery = bool (*)(bool clear);
void SetActivityReportFailureQuery(ActivityReportFailureQuery query);
bool ActivityReportFailed();
void ClearActivityReportFailure();

struct HandlerDecl;
const HandlerDecl* Clan_Decls(int32_t* count);
