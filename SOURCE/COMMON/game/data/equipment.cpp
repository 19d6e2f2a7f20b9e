/*
 * Loads the club and ball tables into tvGameData and answers questions about them for the player's
 * equipment. Row hooks derive the slot lists, sound indices and ball count during the load, so
 * club types must load before clubs, and both before club data. A club id and a level lead to a
 * club data row, from which the club's stats are gathered. ApplyEquipmentModifiers writes that
 * row's values and the attribute effects into the shared tvShotPhysics and tvEquipmentAttributes.
 * BuildDistanceBands calls it for the clubs in the bag to fill tvDistanceBands, which
 * FindDistanceBandIndex then searches.
 */
#include "game/data/equipment.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using C = TableColumn;
using T = TableColType;

constexpr C kClubTypeCols[] = {
    {"ShortName", T::Trunc, 0}, {"MinRange", T::Float, 1}, {"MaxRange", T::Float, 2},
    {"SmallestMaxRange", T::Float, 3}, {"LargestMinRange", T::Float, 4}, {"accuracyErrorAngleMin", T::Float, 5},
    {"accuracyErrorAngleMax", T::Float, 6}, {"BagSlot", T::Trunc, 7}, {"TextId", T::Trunc, 8},
    {"DescriptionTextId", T::Trunc, 9}, {"CurveModifier", T::Float, 10}, {"SpinShift", T::Trunc, 11},
};
constexpr C kClubCols[] = {
    {"TextId", T::Int, 0}, {"ClubType", T::Int, 1}, {"Enabled", T::Int, 2}, {"Default", T::Int, 3},
    {"Rarity", T::Int, 4}, {"WageringTier", T::Int, 5}, {"BallPathColour", T::Hex, 6}, {"Icon", T::Str, 7},
};
// There is no column for maxRange: LoadEquipmentTables works it out from the club's type once the
// rows are in.
constexpr C kClubDataCols[] = {
    {"Club", T::Int, 0}, {"ClubUpgradeLevel", T::Int, 1}, {"Accuracy", T::Int, 2}, {"LoftAngle", T::Float, 3},
    {"ClubPower", T::Float, 4}, {"OverPowerMeters", T::Float, 6}, {"DefaultArcAngle", T::Float, 7},
    {"OverpowerArcAngle", T::Float, 8}, {"OverpowerPinSpeed", T::Float, 9}, {"MaxSpin", T::Float, 10},
    {"MinSpin", T::Float, 11}, {"NeedleSpeedMod", T::Float, 12}, {"pathBounceLength", T::Float, 13},
    {"SecondaryAttribute1", T::Int, 14}, {"SecondaryAttribute2", T::Int, 15},
    {"SecondaryAttribute3", T::Int, 16}, {"Curve", T::Float, 17},
};
constexpr C kRarityCols[] = {
    {"TextId", T::Int, 0}, {"MaxUpgradeLevel", T::Int, 1}, {"BoostClubsQuantity", T::Int, 2},
    {"BoostDuration", T::Int, 3},
};
constexpr C kUpgradeCols[] = {
    {"LevelNumber", T::Int, 0}, {"WageringTier", T::Int, 1}, {"QuantityToUpgrade", T::Int, 2},
    {"Rarity", T::Int, 3}, {"UpgradeCost", T::Int, 4},
};
constexpr C kSecondaryCols[] = {
    {"TextId", T::Int, 0}, {"DescriptionTextId", T::Int, 1}, {"AttributeEffect", T::Int, 2},
    {"SurfaceType", T::Int, 3}, {"AttributeRating", T::Float, 4}, {"Icon", T::Str, 5},
};
constexpr C kBallCols[] = {
    {"TextId", T::Int, 0}, {"Enabled", T::Int, 1}, {"Rarity", T::Int, 2}, {"BallPackQuantity", T::Int, 3},
    {"CostSoftCurrency", T::Int, 4}, {"CostHardCurrency", T::Int, 5}, {"Cost1Ball", T::Int, 6},
    {"SecondaryAttribute1", T::Int, 7}, {"SecondaryAttribute2", T::Int, 8}, {"SecondaryAttribute3", T::Int, 9},
    {"HiddenAttribute1", T::Int, 10}, {"HiddenAttribute2", T::Int, 11}, {"Description", T::Str, 12},
    {"ModelPath", T::Str, 14}, {"WageringTier", T::Int, 16}, {"Icon", T::Str, 17}, {"TextureId", T::Str, 19},
    {"TextIDSingular", T::Int, 21}, {"TextIDPlural", T::Int, 22}, {"ValueFX", T::Int, 23},
    {"BallVFXId", T::Int, 24}, {"BallSFXId", T::Int, 25},
};
constexpr C kBallVfxCols[] = {
    {"BallVFXId", T::Int, 0}, {"Type", T::Int, 1}, {"LayeringOrder", T::Int, 2},
    {"MinVelocityParticleId", T::Int, 3}, {"MaxVelocityParticleId", T::Int, 4}, {"WindMultiplier", T::Float, 5},
    {"CameraOffset", T::Float, 6},
};
constexpr C kBallSfxCols[] = {
    {"BallSFXId", T::Int, 1}, {"Path", T::Str, 2}, {"Type", T::Int, 4}, {"Attached", T::Int, 5},
    {"Loop", T::Int, 6}, {"Delay", T::Float, 7}, {"AmpMin", T::Float, 8}, {"AmpMax", T::Float, 9},
    {"frqMin", T::Float, 10}, {"frqMax", T::Float, 11},
};

constexpr TableDesc kClubTypeDesc{"ClubType", 13, 0, TableCount::Dense, kClubTypeCols};
constexpr TableDesc kClubDesc{"Club", 10, 0, TableCount::Dense, kClubCols};
// For ClubData, Ball and SecondaryAttribute the number before TableCount::Dense matches the extra
// rows the attribute code accepts from index count on: one, one and six.
constexpr TableDesc kClubDataDesc{"ClubData", 18, 1, TableCount::Dense, kClubDataCols};
constexpr TableDesc kRarityDesc{"Rarity", 4, 0, TableCount::Dense, kRarityCols};
constexpr TableDesc kUpgradeDesc{"ClubUpgradeLevel", 5, 0, TableCount::Dense, kUpgradeCols};
constexpr TableDesc kSecondaryDesc{"SecondaryAttribute", 7, 6, TableCount::Dense, kSecondaryCols};
constexpr TableDesc kBallDesc{"Ball", 26, 1, TableCount::Dense, kBallCols};
constexpr TableDesc kBallVfxDesc{"BallVFX", 7, 1, TableCount::Dense, kBallVfxCols};
constexpr TableDesc kBallSfxDesc{"BallSFX", 12, 1, TableCount::Dense, kBallSfxCols};

// Bag slots are few; a hostile slot number must not size a list.
constexpr int32_t kEquipMaxBagSlots = 64;

void EquipClubTypeRowHook(void*, int32_t d, int32_t node, int32_t row) {
  // Enabled is not among the columns of this table, so it is read straight from the row's node. A
  // type that is off never reaches the slot list.
  if (tvDoc_GetChildInt(d, node, "Enabled") == 0) return;
  int32_t slot = tvGameData.clubTypes.rows[static_cast<size_t>(row)].bagSlot;
  if (slot < 0 || slot >= kEquipMaxBagSlots) {
    tvLog_Printf("ClubType %d: bag slot %d out of range", row, slot);
    return;
  }
  auto& list = tvGameData.enabledClubTypesBySlot;
  // Slots may arrive in any order. Slot 5 on a list of 2 grows it to 6 and leaves slots 2 to 4 at
  // 0 until their own rows come; a later enabled type for the same slot replaces the earlier one.
  if (static_cast<int32_t>(list.size()) < slot + 1) list.resize(static_cast<size_t>(slot + 1));
  list[static_cast<size_t>(slot)] = row;
}

void EquipClubRowHook(void*, int32_t, int32_t, int32_t row) {
  const ClubRow& club = tvGameData.clubs.rows[static_cast<size_t>(row)];
  if (club.isDefault != 1) return;
  const ClubTypeRow* type = tvGameData.clubTypes.Get(club.clubType);
  // The type has to be a loaded one, below count, even if Get returned a row for it. This is why
  // the club types must be in place before this hook runs.
  if (!type || club.clubType >= tvGameData.clubTypes.count) return;
  int32_t slot = type->bagSlot;
  if (slot < 0 || slot >= kEquipMaxBagSlots) return;
  auto& list = tvGameData.defaultClubBySlot;
  if (static_cast<int32_t>(list.size()) < slot + 1) list.resize(static_cast<size_t>(slot + 1));
  list[static_cast<size_t>(slot)] = row;
}

// Zeroes the three ids in the row itself; EquipApplyAttribute ignores ids below 1, so a cleared
// row has no attribute effects.
void EquipClearSecondaryWhenOff(ClubDataRow& row) {
  if (!tvSecondaryAttributesOn()) row.secondaryAttributes[0] = row.secondaryAttributes[1] = row.secondaryAttributes[2] = 0;
}

void EquipClubDataRowHook(void*, int32_t, int32_t, int32_t row) {
  EquipClearSecondaryWhenOff(tvGameData.clubData.rows[static_cast<size_t>(row)]);
}

void EquipBallRowHook(void*, int32_t, int32_t, int32_t row) {
  if (tvGameData.balls.rows[static_cast<size_t>(row)].enabled > 0) ++tvGameData.enabledBallCount;
}

void EquipBallSfxRowHook(void*, int32_t, int32_t, int32_t row) {
  BallSFXRow& r = tvGameData.ballSfx.rows[static_cast<size_t>(row)];
  // The lookup happens as the row loads, so the sounds must be findable by name before the
  // equipment tables are loaded.
  r.soundIndex = tvSound_FindByName(tvStr_Text(&r.path));
}

// Overwrites one existing row using the same column list as the full load. No row hook runs on
// this path, so a caller has to redo any hook work that it needs.
template <class Row>
void ReadOneRow(GameTable<Row>& table, const TableDesc& desc, int32_t row, int32_t node, int32_t d) {
  Row* r = table.Get(row);
  if (!r) {
    tvLog_Printf("table %s: row %d outside the table", desc.key, row);
    return;
  }
  tvTable_ReadRow(d, node, desc, reinterpret_cast<uint8_t*>(r));
}

// A boost raises the server's level past the maximum until its end; a boost end of 0
// keeps the level as it is.
int32_t ClubLevelInUse(const OwnedClubList& owned, int32_t maxLevel) {
  // With a maximum of 10 and a boost end of 1000, level 11 still counts at time 999 and drops to
  // 10 at 1000. A level at or below the maximum is never changed by the end of a boost.
  bool over = owned.boostEndsAt > 0 && GetServerTime() >= owned.boostEndsAt;
  return over && owned.level > maxLevel ? maxLevel : owned.level;
}

}  // namespace

bool tvSecondaryAttributesOn() {
  float v = 0;
  // A global value that cannot be found counts as off.
  return tvGlobalValue_Find(86, &v) && v != 0;
}

void ReadClubDataRow(int32_t row, int32_t node, int32_t d) {
  ReadOneRow(tvGameData.clubData, kClubDataDesc, row, node, d);
  // The read may have put attribute ids back into the row, so they are cleared again after it, as
  // the hook does in a full load.
  if (ClubDataRow* r = tvGameData.clubData.Get(row)) EquipClearSecondaryWhenOff(*r);
}
void ReadSecondaryAttributeRow(int32_t row, int32_t node, int32_t d) {
  ReadOneRow(tvGameData.secondaryAttributes, kSecondaryDesc, row, node, d);
}
void ReadBallRow(int32_t row, int32_t node, int32_t d) { ReadOneRow(tvGameData.balls, kBallDesc, row, node, d); }

void LoadEquipmentTables() {
  GameDataTables& g = tvGameData;
  tvTable_Load(0, kClubTypeDesc, g.clubTypes, EquipClubTypeRowHook);
  tvTable_Load(0, kClubDesc, g.clubs, EquipClubRowHook);
  // The ranges are worked out again only when this load brought in club data rows; clubs and club
  // types are already in place by now.
  if (tvTable_Load(0, kClubDataDesc, g.clubData, EquipClubDataRowHook) > 0) {
    for (int32_t i = 0; i < g.clubData.count; ++i) {
      ClubDataRow& row = g.clubData.rows[static_cast<size_t>(i)];
      const ClubRow* club = g.clubs.Get(row.club);
      const ClubTypeRow* type = club ? g.clubTypes.Get(club->clubType) : nullptr;
      // A club or type outside its table reads as the zero row.
      ClubTypeRow none{};
      if (!type || club->clubType >= g.clubTypes.count || row.club >= g.clubs.count) type = &none;
      // ClubPower is a percentage of the way between the type's two ranges: with 200 and 240,
      // power 50 gives 200 + 40 * 50 / 100 = 220. With the zero row the result is 0.
      row.maxRange = type->smallestMaxRange + (type->maxRange - type->smallestMaxRange) * row.clubPower / 100.0f;
    }
  }
  tvTable_Load(0, kRarityDesc, g.rarities);
  tvTable_Load(0, kUpgradeDesc, g.clubUpgradeLevels);
  tvTable_Load(0, kSecondaryDesc, g.secondaryAttributes);
  if (tvTable_Find(0, kBallDesc.key) >= 0) {
    // The count is of the rows this load reads; a refused table keeps the old one.
    int32_t before = g.enabledBallCount;
    g.enabledBallCount = 0;
    if (tvTable_Load(0, kBallDesc, g.balls, EquipBallRowHook) == 0) g.enabledBallCount = before;
  }
  tvTable_Load(0, kBallVfxDesc, g.ballVfx);
  tvTable_Load(0, kBallSfxDesc, g.ballSfx, EquipBallSfxRowHook);
}

// ---- Lookups ----

DistanceBandSet tvDistanceBands{};
// Reset at the start of each ApplyEquipmentModifiers call, so a reader has to use the values
// before the next call replaces them.
EquipmentAttributeValues tvEquipmentAttributes{};

// Returns an index into clubData, not an id; the first matching row wins, and -1 means that the
// club has no row at that level.
int32_t FindClubDataRow(int32_t clubId, int32_t level) {
  const auto& t = tvGameData.clubData;
  for (int32_t i = 0; i < t.count; ++i) {
    const ClubDataRow& r = t.rows[static_cast<size_t>(i)];
    if (r.club == clubId && r.upgradeLevel == level) return i;
  }
  return -1;
}

int32_t FindClubUpgradeLevelRow(int32_t rarity, int32_t level, int32_t tier) {
  // Tier 0 has no upgrade rows to look for. The level asked for is the one to be reached:
  // GetClubStatsAtLevel passes the current level plus one.
  if (tier == 0) return -1;
  const auto& t = tvGameData.clubUpgradeLevels;
  for (int32_t i = 0; i < t.count; ++i) {
    const ClubUpgradeLevelRow& r = t.rows[static_cast<size_t>(i)];
    if (r.rarity == rarity && r.levelNumber == level && r.wageringTier == tier) return i;
  }
  return -1;
}

// The result indexes tvUser.ownedClubs, so it holds only as long as that array is unchanged. A
// missing array gives -1, like a club that is not owned.
int32_t FindOwnedClubIndex(int32_t clubId) {
  if (!tvUser.ownedClubs) return -1;
  for (int32_t i = 0; i < tvUser.ownedClubCount; ++i)
    if (tvUser.ownedClubs[i].clubId == clubId) return i;
  return -1;
}

int32_t FindOwnedBallIndex(int32_t ballId) {
  if (!tvUser.ownedBalls) return -1;
  for (int32_t i = 0; i < tvUser.ownedBallCount; ++i)
    if (tvUser.ownedBalls[i].ballId == ballId) return i;
  return -1;
}

int32_t GetClubMaxLevel(int32_t clubId) {
  const ClubRow* club = tvGameData.clubs.Get(clubId);
  const RarityRow* rarity = club ? tvGameData.rarities.Get(club->rarity) : nullptr;
  return rarity ? rarity->maxUpgradeLevel : 0;
}

int32_t FindClubDataRowAtMaxLevel(int32_t clubId) { return FindClubDataRow(clubId, GetClubMaxLevel(clubId)); }

// The level is not passed in: it is the owned club's level, capped once a boost has ended, or 1
// for a club the player does not own. Rows that cannot be found read as zero rows, so the output
// is filled in any case.
void GetClubStatsAtLevel(ClubStats* out, int32_t clubId) {
  if (!out) return;
  *out = {};
  const GameDataTables& g = tvGameData;
  int32_t now = GetServerTime();
  ClubRow club{};
  if (const ClubRow* c = g.clubs.Get(clubId)) club = *c;
  const ClubTypeRow* type = g.clubTypes.Get(club.clubType);
  RarityRow rarity{};
  if (const RarityRow* r = g.rarities.Get(club.rarity)) rarity = *r;
  int32_t owned = FindOwnedClubIndex(clubId);
  int32_t level = 1, quantity = 0, boostEnd = 0;
  if (owned >= 0) {
    level = tvUser.ownedClubs[owned].level;
    quantity = tvUser.ownedClubs[owned].quantity;
    boostEnd = tvUser.ownedClubs[owned].boostEndsAt;
  }
  // Levels and times are the server's and saturate at the int range: the sums around
  // them are taken in 64 bits.
  int32_t timeLeft = static_cast<int32_t>(std::clamp<int64_t>(int64_t{boostEnd} - now, 0, INT32_MAX));
  int32_t maxLevel = rarity.maxUpgradeLevel;
  if (owned >= 0) level = ClubLevelInUse(tvUser.ownedClubs[owned], maxLevel);

  // One pass finds the rows at the level in use, the next level, the maximum and the boost level.
  const int64_t wanted[4] = {level, int64_t{level} + 1, maxLevel, int64_t{maxLevel} + 1};
  int32_t found[4] = {-1, -1, -1, -1};
  for (int32_t i = 0; i < g.clubData.count; ++i) {
    const ClubDataRow& r = g.clubData.rows[static_cast<size_t>(i)];
    if (r.club != clubId) continue;
    // The loop does not stop at the first match, because one row can fill several places: at level
    // 10 with a maximum of 10 the wanted levels are 10, 11, 10 and 11. Each place keeps its first
    // row and later ones are logged.
    for (int k = 0; k < 4; ++k) {
      if (r.upgradeLevel != wanted[k]) continue;
      if (found[k] < 0)
        found[k] = i;
      else
        tvLog_Printf("multiple clubData ids found for club %i at level %i", clubId, r.upgradeLevel);
    }
  }
  if (found[0] < 0) tvLog_Printf("no clubData found for club %i at level %i", clubId, level);
  // Without a row at the maximum level, the row in use stands in for it, which may itself be -1.
  if (found[2] < 0) found[2] = found[0];

  // Both stay -1 when there is neither an upgrade row nor a boost row. Below the maximum the price
  // comes from the row of the next level; otherwise, if a boost row exists, it is the rarity's
  // boost quantity at no cost.
  int32_t cards = -1, cost = -1;
  int32_t upgradeRow = -1;
  if (level < maxLevel) upgradeRow = FindClubUpgradeLevelRow(club.rarity, level + 1, club.wageringTier);
  if (upgradeRow >= 0) {
    const ClubUpgradeLevelRow& u = g.clubUpgradeLevels.rows[static_cast<size_t>(upgradeRow)];
    cards = u.quantityToUpgrade;
    cost = u.upgradeCost;
  } else if (found[3] >= 0) {
    cards = rarity.boostClubsQuantity;
    cost = 0;
  }

  int32_t canUpgrade = 0, boosted = 0, canBoost = 0;
  // Default clubs and clubs not owned can be neither upgraded nor boosted, so their flags stay 0.
  if (owned >= 0 && club.isDefault != 1) {
    // The test cards > 0 matters because cards may be -1, which any quantity would satisfy.
    canUpgrade = level < maxLevel && found[1] >= 0 && cards > 0 && quantity >= cards;
    // For level 11, maximum 10 and 100 seconds left, boosted is 1 and both other flags are 0. Once
    // the time is up, the level has already been capped to 10 above and a new boost becomes
    // possible.
    boosted = level > maxLevel && boostEnd > 0 && timeLeft > 0;
    canBoost = level == maxLevel && found[3] >= 0 && quantity >= rarity.boostClubsQuantity && !boosted;
  }

  int32_t bagSlot = type ? type->bagSlot : 0;
  int32_t equipped = 0;
  // The locker and the slot are both checked before they index the arrays; a slot outside 0 to 7
  // counts as not equipped.
  if (tvUser.selectedLocker >= 0 && tvUser.selectedLocker < 5 && bagSlot >= 0 && bagSlot < 8)
    equipped = tvUser.lockers[tvUser.selectedLocker].clubSetIds[bagSlot] == clubId;

  *out = {clubId,     club.isDefault == 1 ? 1 : 0,
          club.clubType, club.rarity,
          club.wageringTier, quantity,
          level,      found[0],
          owned,      bagSlot,
          equipped,   level < INT32_MAX ? level + 1 : level,
          upgradeRow, found[1],
          cards,      cost,
          canUpgrade, maxLevel,
          found[2],   found[3],
          rarity.boostClubsQuantity, canBoost,
          rarity.boostDuration, boostEnd,
          timeLeft,   boosted};
}

namespace {

// The apply flag reaches the effect as its first-contact flag.
void EquipApplyAttribute(int32_t id, int32_t surface, int32_t apply) {
  const auto& t = tvGameData.secondaryAttributes;
  // Ids up to count + 5 address the spare rows of a replayed shot.
  if (id < 1 || id > t.count + 5 || id >= static_cast<int32_t>(t.rows.size())) return;
  // The id has passed two checks by now: the spare rows past count are allowed, but only as far as
  // the row storage really reaches.
  const SecondaryAttributeRow& r = t.rows[static_cast<size_t>(id)];
  if (AttributeSurfaceMatches(r.surfaceType, surface)) ApplyAttributeEffect(r.attributeEffect, r.attributeRating, apply);
}

}  // namespace

void ApplyEquipmentModifiers(int32_t clubDataRow, int32_t ballId, int32_t surface, int32_t apply) {
  GameDataTables& g = tvGameData;
  // The club's values start every shot afresh; the attribute effects then change them.
  ShotPhysics& p = tvShotPhysics;
  // A club data row that is not found gives zero club values, so nothing of the previous club
  // remains in the fields set below.
  const ClubDataRow none{};
  const ClubDataRow* club = g.clubData.Get(clubDataRow);
  if (!club) club = &none;
  p.windMultiplier = 1.0f, p.effect3Factor = 1.0f;
  p.pathBounceLength = club->pathBounceLength, p.maxSpin = club->maxSpin, p.minSpin = club->minSpin;
  p.loftAngle = club->loftAngle;
  p.waterSkips = 0;
  p.sideSpinScale = tvSetting(16);
  const int32_t objectSettings[5] = {21, 22, 18, 19, 20};
  for (int32_t i = 0; i < 5; ++i) p.objectValues[i] = tvSetting(objectSettings[i]);
  tvEquipmentAttributes = {0, 1.0f, 0.0f, 1.0f, 0.0f, tvSetting(17), 1.0f};
  // Index count is let through as the spare row, provided the storage holds it. Row 0 supplies the
  // values above but no attributes.
  if (clubDataRow >= 1 && clubDataRow <= g.clubData.count && clubDataRow < static_cast<int32_t>(g.clubData.rows.size())) {
    // With secondary attributes off they are skipped; the table stays as loaded.
    if (tvSecondaryAttributesOn()) {
      const ClubDataRow& r = g.clubData.rows[static_cast<size_t>(clubDataRow)];
      for (int32_t id : r.secondaryAttributes) EquipApplyAttribute(id, surface, apply);
    }
  }
  // Ball attributes do not depend on the secondary attribute switch. They are applied after the
  // club's, the hidden ones last.
  if (ballId >= 1 && ballId <= g.balls.count && ballId < static_cast<int32_t>(g.balls.rows.size())) {
    const BallRow& b = g.balls.rows[static_cast<size_t>(ballId)];
    for (int32_t id : b.secondaryAttributes) EquipApplyAttribute(id, surface, apply);
    for (int32_t id : b.hiddenAttributes) EquipApplyAttribute(id, surface, apply);
  }
}

// Lays out the distances the bag can cover, in slot order. Clubs covering 50 to 120 and 100 to 200
// at range factor 1 give a gap from 0 to 50, the two club bands and an open band from 200. Gap
// bands and the open band have slot -1, and n counts the usable clubs so far, so a gap carries the
// number of the club after it.
void BuildDistanceBands(const DistanceBagInput& player) {
  GameDataTables& g = tvGameData;
  DistanceBandSet& s = tvDistanceBands;
  int32_t lie = std::isfinite(player.lieSurface) ? static_cast<int32_t>(player.lieSurface) : 0;
  const SurfaceTypeRow* surface = g.surfaceTypes.Get(lie);
  // A surface that is missing or names no club set uses set 4.
  int32_t set = surface && surface->surfaceClubSet != 0 ? surface->surfaceClubSet : 4;
  const SurfaceClubSetRow* clubSet = g.surfaceClubSets.Get(set);
  s.count = 0;
  int32_t n = 0;
  auto append = [&s](DistanceBand b) {
    if (s.count < kMaxDistanceBands) s.bands[s.count++] = b;
  };
  int32_t slots = static_cast<int32_t>(g.enabledClubTypesBySlot.size());
  for (int32_t slot = 0; slot < slots && slot < static_cast<int32_t>(player.bagClubs.size()); ++slot) {
    int32_t clubId = player.bagClubs[static_cast<size_t>(slot)];
    if (clubId < 1) continue;
    int32_t level = 1;
    // The same cap as in GetClubStatsAtLevel, so the bands do not use a boost that has ended.
    if (int32_t o = FindOwnedClubIndex(clubId); o >= 0) level = ClubLevelInUse(tvUser.ownedClubs[o], GetClubMaxLevel(clubId));
    int32_t dataRow = FindClubDataRow(clubId, level);
    const ClubRow* club = g.clubs.Get(clubId);
    int32_t t = club ? club->clubType : 0;
    // Types outside 1 to 8 have no entry in a club set and count as not allowed.
    int32_t allowed = clubSet && t >= 1 && t <= 8 ? clubSet->clubTypes[t - 1] : 0;
    // Must come before the next test and the range factor below, since both read what this call
    // leaves in tvEquipmentAttributes.
    ApplyEquipmentModifiers(dataRow, player.ballId, lie, 1);
    if (allowed <= 0 && tvEquipmentAttributes.anyClubAnySurface == 0) continue;
    const ClubTypeRow* type = g.clubTypes.Get(t);
    const ClubDataRow* data = g.clubData.Get(dataRow);
    float m = tvEquipmentAttributes.rangeFactor;
    // The factor scales both ends of the band: at 1.1, a range of 100 to 200 becomes 110 to 220.
    float minimum = (type ? type->minRange : 0.0f) * m;
    float previous = s.count > 0 ? s.bands[s.count - 1].maximum : 0.0f;
    // Overlapping or touching clubs get no gap band between them.
    if (minimum > previous) append({-1, n, previous, minimum});
    append({slot, n, minimum, m * (data ? data->maxRange : 0.0f)});
    ++n;
  }
  float last = s.count > 0 ? s.bands[s.count - 1].maximum : 0.0f;
  // The open band always closes the list, even when the list is full.
  if (s.count == kMaxDistanceBands) --s.count;
  s.bands[s.count++] = {-1, n, last, last + 50.0f};
  // The loop loaded other clubs' values: the next surface load must not be skipped.
  tvSurfacePhysicsCache = {-1, -1, -1, -1};
}

int32_t FindDistanceBandIndex(float ballX, float ballY, float x, float y, float) {
  float dx = x - ballX, dy = y - ballY;
  float d = std::sqrt(dx * dx + dy * dy);
  const DistanceBandSet& s = tvDistanceBands;
  for (int32_t i = 0; i < s.count; ++i) {
    const DistanceBand& b = s.bands[i];
    if (b.bagSlot == -1) {
      // Gap ends are exclusive and club ends inclusive, so a distance of exactly 50 in the example
      // of BuildDistanceBands belongs to the club. The last band has no upper limit: 900 still
      // falls into it.
      if (d > b.minimum && (i == s.count - 1 || d < b.maximum)) return i;
    } else if (b.minimum <= d && d <= b.maximum) {
      // Where clubs overlap, the earlier slot wins: 110 gives the 50 to 120 club.
      return i;
    }
  }
  // A distance of 0 fails the strict test of a gap starting at 0 and ends up here, as does an
  // empty list, so 0 does not prove a match.
  return 0;
}
