#pragma once
#include <cstdint>
#include <span>

// Lookups over the club and ball tables: distance bands of a bag, club data rows by
// level, upgrade rows, owned entries and a club's complete statistics.

struct DistanceBand {
  int32_t bagSlot;      // -1: a gap band or the final open band
  int32_t clubOrdinal;  // clubs placed before this band
  float minimum, maximum;
};
static_assert(sizeof(DistanceBand) == 16);
constexpr int32_t kMaxDistanceBands = 32;
struct DistanceBandSet {
  DistanceBand bands[kMaxDistanceBands];
  int32_t count;
};
extern DistanceBandSet tvDistanceBands;

// The player whose bag the bands describe (the match's current player).
struct DistanceBagInput {
  float lieSurface;
  std::span<const int32_t> bagClubs;  // club id per bag slot
  int32_t ballId;
};
void BuildDistanceBands(const DistanceBagInput& player);
int32_t FindDistanceBandIndex(float ballX, float ballY, float x, float y, float z);

int32_t FindClubDataRow(int32_t clubId, int32_t level);
int32_t FindClubUpgradeLevelRow(int32_t rarity, int32_t level, int32_t tier);
int32_t FindOwnedClubIndex(int32_t clubId);
int32_t FindOwnedBallIndex(int32_t ballId);
int32_t GetClubMaxLevel(int32_t clubId);
int32_t FindClubDataRowAtMaxLevel(int32_t clubId);

struct ClubStats {
  int32_t clubId, isDefault, clubType, rarity, wageringTier, quantity, level, dataRow, ownedIndex, bagSlot,
      equipped, nextLevel, nextUpgradeRow, nextDataRow, nextCards, nextCost, canUpgrade, maxLevel, maxLevelRow,
      boostRow, boostCards, canBoost, boostDuration, boostEndsAt, boostTimeLeft, boosted;
};
static_assert(sizeof(ClubStats) == 26 * 4);
void GetClubStatsAtLevel(ClubStats* out, int32_t clubId);

// The attribute values the equipment's effects change for a shot: any club on any
// surface, range factor, overpower bonus (m), and four more factors.
struct EquipmentAttributeValues {
  int32_t anyClubAnySurface;
  float rangeFactor, overpowerBonus, word3, word4, word5, word6;
};
extern EquipmentAttributeValues tvEquipmentAttributes;
// Secondary attributes are off while global 86 is 0.
bool tvSecondaryAttributesOn();
// apply: the first-contact flag the effects receive (the surface load's; 1 from the
// distance bands); it gates attribute effect 1 only.
void ApplyEquipmentModifiers(int32_t clubDataRow, int32_t ballId, int32_t surface, int32_t apply);
