#pragma once
#include <cstdint>
#include <span>

#include "engine/str.h"

// Leaderboard requests and replies: League, Friends and Global (888, 889) and the
// tournament kinds 0..4 (890, 891).

constexpr int32_t kPollLeaderboardId = 888, kRequestLeaderboardId = 889;
constexpr int32_t kPollTournamentLeaderboardId = 890, kRequestTournamentLeaderboardId = 891;
constexpr int32_t kLeaderboardCategories = 3;   // 0 League, 1 Friends, 2 Global
constexpr int32_t kTournamentLeaderboardKinds = 5;
constexpr int32_t kLeaderboardPendingCalls = 10;
constexpr int32_t kLeaderboardStageResults = 5;
constexpr float kLeaderboardRefreshSeconds = 10.0f;
// A board keeps its first 1,000 rows; names and clan names at most 64 bytes, cut at a
// whole UTF-8 character.
constexpr int32_t kLeaderboardMaxRows = 1000, kLeaderboardNameBytes = 64;
// The league board's friends' pictures go into profile-picture cells 50.. (six at most).
constexpr int32_t kLeaguePictureFirstCell = 50, kLeaguePictureCount = 6, kLeaguePictureMinRows = 8;

// The screens read the rows word by word: the 64-bit winnings sit at byte 28.
#pragma pack(push, 4)
struct LeaderboardRow {
  DynString userId;      // "Id"
  DynString name;        // "Name"
  DynString facebookId;  // "FacebookId", empty for "null"
  int32_t rank;          // "Rank"
  int64_t winnings;      // "Winnings"
  int32_t spare[3];
  DynString clanName;    // "cn"
  int32_t spare2;
  int32_t bg, fg, fgc, bgc, st;  // the clan look, -1 each without a clan name
};
static_assert(sizeof(LeaderboardRow) == 80);

struct LeaderboardStageResult {
  int32_t stageId, startedAt, matchesPlayed, score, condors, albatrosses, eagles, birdies, pars;
};
struct TournamentLeaderboardRow {
  DynString userId;
  DynString name;
  DynString facebookId;
  int32_t rank;
  int64_t winnings;
  int32_t spare;
  DynString clanId;      // "cId"
  DynString clanName;
  int32_t spare2;
  int32_t bg, fg, fgc, bgc, st;
  int32_t tournamentId, index, startedAt;  // of "Data"
  LeaderboardStageResult stages[kLeaderboardStageResults];
};
static_assert(sizeof(TournamentLeaderboardRow) == 272);
#pragma pack(pop)

// State of PollLeaderboardReply (888). Row lists are tracked-block handles; words 0-2
// name the same lists as 40-42, Global first.
struct LeaderboardPollState {
  int32_t listsGlobalFirst[kLeaderboardCategories];           // 0-2
  int32_t ownRow[kLeaderboardCategories];                     // 3-5, -1 when not listed
  int32_t pendingIds[kLeaderboardPendingCalls];               // 6-15
  int32_t pendingCategory[kLeaderboardPendingCalls];          // 16-25
  int32_t pendingInterval[kLeaderboardPendingCalls];          // 26-35
  int32_t pendingCount;                                       // 36
  int32_t ownRank[kLeaderboardCategories];                    // 37-39, 0 when not listed
  int32_t lists[kLeaderboardCategories];                      // 40-42
  int32_t rowCount[kLeaderboardCategories];                   // 43-45
  float refreshCountdown[kLeaderboardCategories];             // 46-48
  int32_t leagueIntervalEnds;                                 // 49
  int32_t picturesLoaded;                                     // 50: the league pictures' preload ran
};
static_assert(sizeof(LeaderboardPollState) == 51 * 4);

// State of RequestLeaderboard (889).
struct LeaderboardRequestState {
  int32_t initialised;
  DynString names[kLeaderboardCategories];
};
static_assert(sizeof(LeaderboardRequestState) == 7 * 4);

// State of PollTournamentLeaderboardReply (890).
struct TournamentLeaderboardPollState {
  int32_t kindZeroList;                                       // 0, the same list as word 32
  int32_t ownRow[kTournamentLeaderboardKinds];                // 1-5
  int32_t pendingIds[kLeaderboardPendingCalls];               // 6-15
  int32_t pendingKind[kLeaderboardPendingCalls];              // 16-25
  int32_t pendingCount;                                       // 26
  int32_t ownRank[kTournamentLeaderboardKinds];               // 27-31
  int32_t lists[kTournamentLeaderboardKinds];                 // 32-36
  int32_t rowCount[kTournamentLeaderboardKinds];              // 37-41
  float refreshCountdown[kTournamentLeaderboardKinds];        // 42-46
  int32_t boundaryCount[kTournamentLeaderboardKinds];         // 47-51
};
static_assert(sizeof(TournamentLeaderboardPollState) == 52 * 4);

// State of RequestTournamentLeaderboard (891).
struct TournamentLeaderboardRequestState {
  int32_t initialised;
};

// Category 0 League, 1 Friends, 2 Global.
void RequestLeaderboard(int32_t category, int32_t interval);
// which 0 the current round, 1 the previous round, else the category and interval only.
void RequestTournamentLeaderboard(int32_t which, int32_t kind, int32_t interval);
// A tournament board's rows as the poller holds them (its row count clamped to the list);
// empty for a kind out of range or no list.
std::span<const TournamentLeaderboardRow> TournamentBoardRows(int32_t kind);
// The poller's record (rows, own rows, calls in flight, refresh countdowns); null before
// the catalogue declared it.
const LeaderboardPollState* LeaderboardStore();
// A category's rows as the poller holds them (the count clamped to the list); empty for a
// category out of range or no list.
std::span<const LeaderboardRow> LeaderboardBoardRows(int32_t category);
void PollLeaderboardReply();
void PollTournamentLeaderboardReply();
// Queues a call whose reply carries a tournament leaderboard of kind (the tournament
// entry's reply); false with a log line when ten calls wait.
bool AddTournamentLeaderboardCall(int32_t id, int32_t kind);

struct HandlerDecl;
const HandlerDecl* Leaderboard_Decls(int32_t* count);
