#pragma once
#include <cstdint>

// The user's clubs by upgrade state, for the equipment screens' notices.
struct ClubUpgradeCounts {
  int32_t upgradeable, boostable, maxLevel, locked;
  // The club with the most cards of each kind; -1 none.
  int32_t upgradeableClub, boostableClub, maxLevelClub;
};
extern ClubUpgradeCounts tvClubUpgradeCounts;

constexpr int32_t kCountClubUpgradesId = 518;
void CountClubUpgrades();

// The shop's pending club reward (-1 none, 0 or 1), which the notice below reads.
extern int32_t tvPendingClubReward;
// The notice's club and message text (-1: none shown).
struct RewardNotice {
  int32_t club, message;
};
extern RewardNotice tvRewardNotice;

constexpr int32_t kShowPendingRewardNoticeId = 519;
// For a pending reward, the club it is about (kind 0: boostable, else at the maximum
// level; kind 1: boostable) goes to the reward pop-up, through the menu's pending screen.
void ShowPendingRewardNotice();
