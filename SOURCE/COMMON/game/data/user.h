#pragma once
#include <cstdint>

#include "engine/str.h"

// The user record: game data that the backend fills from its replies and the game reads.

struct UserStats {
  int64_t totalEarnings;
  int32_t totalGames, fvfGames, gamesWon;
  float winPercent;
  int32_t tournamentsWon, winStreak, putted, birdies, eagles, albatrosses, holesInOne;
  float longestDrive;
  int32_t wonLast, loseStreak;
};
struct FriendRow {
  const char* id;
  const char* facebookId;
  const char* name;
  int32_t words[4];  // [2] gamesLost, [3] gamesWon
  int64_t value;
  DynString clanId, clanName;
  int32_t spare;
  int32_t bg, fg, fgc, bgc, st;
};
struct OwnedClubList {
  int32_t clubId, level, quantity, boostEndsAt;
};
static_assert(sizeof(OwnedClubList) == 16);
struct OwnedBallList {
  int32_t ballId, quantity;
};
struct Locker {
  int32_t ballSetId;
  int32_t clubSetIds[8];
};
static_assert(sizeof(Locker) == 36);
struct WonBoxSlot {
  int32_t boxId, unlockStartedAt, slotId;
};
struct TourTrophyRow {
  int32_t spare, unlocked, count, mrh, lme;
};
struct UserAchievementRow {
  int32_t id, quantity, status, collectedAt;
};
struct LeagueRow {
  int32_t interval, divisionId, index, boxId, divisionPrizeset, collectedAt, rank, memberCount, gamesWon,
      coinsEarned;
};
struct UserBadge {
  int32_t badgeId, badgeType, rank, total, tournamentId, stageId;
};

// ---- Tournament entries (5 stages of 10 rounds of 50 holes) ----
constexpr int32_t kTournamentStages = 5, kTournamentRounds = 10, kTournamentHoles = 50;
struct TournamentHole {
  int32_t holeId, score;
};
struct TournamentRound {
  int32_t roundId, index, startedAt, roundState;  // roundState -1: the type must not continue it
  TournamentHole holes[kTournamentHoles];         // after the last: {0, 0}
  int32_t holeCount;
};
struct TournamentStage {
  int32_t stageId, startedAt;
  TournamentRound rounds[kTournamentRounds];
};
struct TournamentEntry {
  int32_t tournamentId, index, startedAt, clanPoints, boxId, collectedAt;
  TournamentStage stages[kTournamentStages];
};
static_assert(sizeof(TournamentEntry) == 21064);
// Per tournament type: the current entry (-1 none), state (1 current, 0 none, -1 the
// current round must not go on), and the current and previous stage and round (-1 none).
struct TournamentTypeSlot {
  int32_t entryIndex, state, stage, round, previousStage, previousRound;
};
static_assert(sizeof(TournamentTypeSlot) == 24);
struct BundleClaim {
  int32_t claimId, bundleId, textId;
};
struct ChestClaim {
  int32_t claimId, chestId, textId;
};
struct GoldenShotRecord {
  int32_t timestamp, pointsWon, shotType, difficulty, holeId;
  float windX, windY;
};
static_assert(sizeof(GoldenShotRecord) == 28);

// ---- Coin requests (sent and received) ----
#pragma pack(push, 4)
struct CoinRequestRow {
  int32_t amount;
  int64_t requestId;
  int32_t requestStatus;  // 1 waiting, 2 answered
  DynString byUserId, forUserId;
  int32_t applicationId, timestamp;
  int32_t friendIndex;  // the friend the request is with
};
#pragma pack(pop)
static_assert(sizeof(CoinRequestRow) == 44);

// ---- Stored shots ----
struct ShotPlayer {
  DynString userId, name, facebookId, description;
  DynString clanInfo;           // the player's clan look as a JSON text
  DynString badgesInformation;
  int32_t level;                // the detail reply writes the trophy count here
  int32_t score, shotState;     // shotState 3: a favourite
  int32_t league;
};
struct ShotRow {
  DynString shotId, gameId;
  int32_t tierId, holeId, shotTaker;
  DynString clubsInformation, ballsInformation;
  int32_t spare;
  DynString data;
  ShotPlayer players[2];
  int32_t timestamp, gameMode, ballInHole;
};
static_assert(sizeof(ShotRow) == 196);

// A golden-shot hole entry of the user data ("GoldenShotHoles"): the event picks the hole
// of the highest priority among those of its shot type and difficulty.
struct GoldenShotHoleEntry {
  int32_t priority, marker;  // marker -1: the entry may be played
  int32_t shotType, difficulty, holeId;
  int32_t param1, param2;  // kept in the hole choice's words 10 and 11
};
constexpr int32_t kGoldenShotHoleEntries = 16;
struct GoldenShotHoleList {
  int32_t count;
  GoldenShotHoleEntry entries[kGoldenShotHoleEntries];
};

constexpr int32_t kSessionIdBytes = 268;
constexpr int32_t kTourRows = 64;       // the Tour and Achievement tables' row counts
constexpr int32_t kAchievementRows = 256;


struct UserAccount {
  FriendRow* friends;
  int32_t friendCount, friendCapacity;
  char sessionId[kSessionIdBytes];
  int64_t coins, gems;
  DynString name;
  UserStats stats;
  int32_t maxAchievedTrophies;
  OwnedClubList* ownedClubs;
  int32_t ownedClubCount, ownedClubCapacity;
  OwnedBallList* ownedBalls;
  int32_t ownedBallCount, ownedBallCapacity;
  WonBoxSlot wonBoxes[4];
  int32_t updatedAt, knownUpdatedAt, freeBoxTimestamp, pinChestAvailableAt, pinCount;
  TourTrophyRow tourTrophies[kTourRows];
  int32_t totalTrophies;
  UserAchievementRow achievements[kAchievementRows];
  int32_t isPayer;
  int32_t* receivedSocialRewards;
  int32_t receivedSocialRewardCount, receivedSocialRewardCapacity;
  int32_t socialRewardAvailable, ratingRewardCollectedAt;
  LeagueRow* leagues;
  int32_t leagueCount, leagueCapacity, currentLeague, previousLeague;
  int32_t tourFeePurchasedAt;
  UserBadge* badges;
  int32_t badgeCount, badgeCapacity;
  int32_t profilePresent, maxAchievedDivisionId, emailVerified, phoneVerified, aibFlag;
  Locker lockers[5];
  int32_t selectedLocker;
  char facebookId[64];
  int32_t favouriteShotCount;
  int32_t multibuyLevels[256];
  // The tutorial: its stage (-1 once the first match is done) and box stage, the
  // returning-player and first-match flags and the first two tutorial markers.
  int32_t tutorialStage, tutorialBoxStage, returningPlayer, firstMatch, tutorialMarkers[2];
  int32_t newItemCount, facebookConnected;
  // Tournament entries and event data (the tournament reader fills them).
  TournamentEntry* tournaments;
  int32_t tournamentCount, tournamentCapacity;
  TournamentTypeSlot* tournamentTypes;  // one per row of the tournament-type table
  int32_t tournamentTypeCount;
  BundleClaim* bundles;
  int32_t bundleCount, bundleCapacity;
  ChestClaim* chests;
  int32_t chestCount, chestCapacity;
  int32_t goldenShotCredits, freeChestsSinceGoldenShot, goldenShotPaidExpectedHoleId;
  int32_t goldenShotFreeExpectedHoleId, goldenShotFreePremiumCredits;
  int32_t* classicChestsWon;
  int32_t classicChestsWonCount, classicChestsWonCapacity;
  int32_t* goldenChestsWon;
  int32_t goldenChestsWonCount, goldenChestsWonCapacity;
  GoldenShotRecord* goldenShotHistory;
  int32_t goldenShotHistoryCount, goldenShotHistoryCapacity;
  GoldenShotHoleList goldenShotHoles;
  int32_t chatSuspendedUntil, chatSuspendedLong;
  // Coin requests.
  CoinRequestRow* receivedRequests;
  int32_t receivedRequestCount, receivedRequestCapacity;
  CoinRequestRow* sentRequests;
  int32_t sentRequestCount, sentRequestCapacity;
  // Stored shots: shotCount rows (room for one more) and each row's 1-based game number.
  ShotRow* shots;
  int32_t shotCount, shotCapacity;
  int32_t* shotGameNumbers;
  int32_t shotGameNumberCapacity;
  // "rcpoe" of the last profile reply: clan points the viewed player keeps on leaving.
  int32_t retainedClanPoints;
  // The tour whose fee buy-back is on offer (0 none): set by the buy-back check, restored
  // from the client data's "bbSt" while its offer lasts, cleared by the buy-back purchase.
  int32_t buyBackTour;
};
extern UserAccount tvUser;

// The user's trophies in a tour (a negative count reads 0) and whether it is unlocked; a
// tour outside the table has none and is locked.
inline int32_t tvUser_TourTrophies(int32_t tour) {
  const int32_t n = tour >= 0 && tour < kTourRows ? tvUser.tourTrophies[tour].count : 0;
  return n > 0 ? n : 0;
}
inline bool tvUser_TourUnlocked(int32_t tour) {
  return tour >= 0 && tour < kTourRows && tvUser.tourTrophies[tour].unlocked != 0;
}

// Server "Time" minus the device's Unix time; the backend sets it from each reply and
// zeroes it with its records.
extern int32_t tvServerClockOffset;
// Server time: the device's Unix time plus the clock offset of the last reply.
int32_t GetServerTime();
