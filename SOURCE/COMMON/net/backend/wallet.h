#pragma once
#include <cstdint>

// Wallet refresh and reward replies: the purchase and collect calls' poller (883) and
// the reward inbox poller (913), which work out what the user has just gained.

constexpr int32_t kWalletReplyId = 883;
constexpr int32_t kRewardsReplyId = 913;
constexpr int32_t kMaxGained = 32;

// The state block of 883, word for word (screens read the words).
struct WalletReplyState {
  int32_t callId;                           // 0
  int32_t coinGain, gemGain;                // 1, 2
  int32_t clanPointsToShow;                 // 3: stored by the tournament prize collection
  int32_t clubsAdded;                       // 4
  int32_t gainedClubIds[kMaxGained];        // 5-36
  int32_t gainedClubCards[kMaxGained];      // 37-68
  int32_t gainedClubRows[kMaxGained];       // 69-100
  int32_t gainedClubCount;                  // 101
  int32_t failed;                           // 102
  int32_t notificationKind;                 // 103: set by the sender
  int32_t gainedBallIds[kMaxGained];        // 104-135
  int32_t gainedBallCount;                  // 136
  int32_t gainedBallQuantities[kMaxGained]; // 137-168
  int32_t gainedBallRows[kMaxGained];       // 169-200
  int32_t firstNewBadge;                    // 201
  int32_t leagueCallId, leagueInterval;     // 202, 203: a held User/CollectLeaguePrize (leagueprize.h)
};
static_assert(sizeof(WalletReplyState) == 204 * 4);

// A reward of the inbox list.
struct RewardRow {
  int32_t textId, rewardType, typeId, quantity, awardedAt, collectedAt, rewardId;
};
static_assert(sizeof(RewardRow) == 28);

// The state block of 913, word for word. Mode 0 waits for a reward list, 1 for a collect.
struct RewardsReplyState {
  int32_t failed;                           // 0
  int32_t callId;                           // 1
  int32_t mode;                             // 2
  int32_t rewards;                          // 3: handle of the RewardRow list
  int32_t rewardCount;                      // 4
  int32_t coinGain, gemGain;                // 5, 6
  int32_t clubsAdded;                       // 7
  int32_t gainedClubCount, gainedBallCount; // 8, 9
  int32_t gainedClubIds[kMaxGained];        // 10-41
  int32_t gainedClubCards[kMaxGained];      // 42-73
  int32_t gainedBallIds[kMaxGained];        // 74-105
  int32_t gainedBallQuantities[kMaxGained]; // 106-137
  int32_t gainedClubRows[kMaxGained];       // 138-169
  int32_t gainedBallRows[kMaxGained];       // 170-201
  int32_t firstNewBadge;                    // 202
  int32_t notificationKind;                 // 203
};
static_assert(sizeof(RewardsReplyState) == 204 * 4);

// Game-wide values around the rewards: the sending screens set the origin point and the
// source kind; the equipment screens clear the two club counters; the box screens clear
// the won-boxes flag.
struct RewardRecord {
  float originX, originY, originZ;  // where the fly-to-counter effects start
  int32_t sourceKind;               // what the collect was for
  int32_t summarySourceKind;        // the source kind the rewards summary shows
  int32_t upgradableClubs;          // clubs that now hold enough cards for their next level
  int32_t thresholdClubs;           // clubs that reached their rarity's card threshold
  int32_t wonBoxesChanged;
};
extern RewardRecord tvRewards;

// The event hub's refresh flag, raised when a reward list arrives.
constexpr int32_t kEventHubStateId = 1366, kEventHubRefreshWord = 10;
// The rewards summary pop-up a collect with two or more kinds of gain asks for.
constexpr int32_t kRewardsSummaryPopup = 1810;

// How a collect shows its gains: the rewards summary for two kinds of gain or more
// (coins, gems, each club, each ball), else the one gain flies to its counter (a club
// alone shows nothing here).
enum class CollectShow { kNothing, kSummary, kBallBurst, kGemBurst, kCoinBurst };
CollectShow ChooseCollectShow(int32_t coinGain, int32_t gemGain, int32_t clubCount, int32_t ballCount);

void ApplyUserWalletReply();
void PollRewardsReply();
// Hands a call whose reply is the changed user object to 883 (a call it held is dropped,
// and so is the charge kept for that call).
void SetWalletReplyCall(int32_t callId);
// The price of a purchase sent on 883's call, kept until its reply: the wallet changes
// only when the reply's user object comes in, and its gains count from the wallet less
// the price (a coin-priced box that gives coins shows the coins it gave). A failed call
// drops the charge and leaves the wallet as it was.
struct WalletCharge {
  int32_t callId;
  int64_t gems, coins;
};
extern WalletCharge tvWalletCharge;
void SetWalletReplyCharge(int32_t callId, int64_t gems, int64_t coins);
// Sends User/GetRewards for 913's list mode unless 913 already waits for a call, which
// brings the list too; the call's id (-1 when it could not be sent).
int32_t RequestRewardsList();

struct HandlerDecl;
const HandlerDecl* Wallet_Decls(int32_t* count);
