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
};
static_assert(sizeof(WalletReplyState) == 202 * 4);

void ApplyUserWalletReply();
void PollRewardsReply();

struct HandlerDecl;
const HandlerDecl* Wallet_Decls(int32_t* count);
