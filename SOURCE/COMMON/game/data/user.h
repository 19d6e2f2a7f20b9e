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
  int32_t clanBg, clanFg, clanBgc, clanFgc, clanSt;
  Locker lockers[5];
  int32_t selectedLocker;
  char facebookId[64];
  int32_t videosWatched, favouriteShotCount;
  int32_t multibuyLevels[256];
  // The tutorial: its stage (-1 once the first match is done) and box stage, the
  // returning-player and first-match flags and the first two tutorial markers.
  int32_t tutorialStage, tutorialBoxStage, returningPlayer, firstMatch, tutorialMarkers[2];
  int32_t newItemCount, inClan, facebookConnected;
  int32_t premiumGoldenShots, freePremiumGoldenShots;
};
extern UserAccount tvUser;

// Server "Time" minus the device's Unix time; the backend sets it from each reply and
// zeroes it with its records.
extern int32_t tvServerClockOffset;
// Server time: the device's Unix time plus the clock offset of the last reply.
int32_t GetServerTime();
