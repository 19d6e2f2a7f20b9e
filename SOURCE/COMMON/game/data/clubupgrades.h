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
