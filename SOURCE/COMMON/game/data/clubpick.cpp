/*
 * Picks the bag slot for a shot and hands it to the club selection. Two lies take the slot of a
 * fixed club type. Otherwise the current club sets a distance band, and the launch solver gives
 * each candidate slot a landing distance to hold against it. The scan keeps its last acceptable
 * slot, so with no candidate the current slot comes back unchanged.
 */
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/sim/flight.h"
#include "gui/calc.h"

namespace {

// Lies that take a fixed club: the first two enabled types' slots.
constexpr int32_t kPickGreenLie = 5, kPickBunkerLie = 9;

int32_t PickEnabledType(int32_t position) {
  const auto& types = tvGameData.enabledClubTypesBySlot;
  return position < static_cast<int32_t>(types.size()) ? types[static_cast<size_t>(position)] : -1;
}

int32_t PickTypeOfClub(int32_t club) {
  // Index 0 counts as no club, so valid clubs start at 1, while types in the next helper start at
  // 0.
  const ClubRow* row = club >= 1 && club < tvGameData.clubs.count ? tvGameData.clubs.Get(club) : nullptr;
  return row ? row->clubType : -1;
}

int32_t PickBagSlotOfType(int32_t type) {
  const ClubTypeRow* t = type >= 0 && type < tvGameData.clubTypes.count ? tvGameData.clubTypes.Get(type) : nullptr;
  return t ? t->bagSlot : -1;
}

}  // namespace

int32_t PickClubSlotForShot(int32_t direction) {
  HandlerScope scope(kPickClubSlotForShotId);
  const GameDataTables& g = tvGameData;
  const MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer & 1];
  const int32_t lie = tvCalc_Truncate(p.lieSurface);
  if (lie == kPickGreenLie) return PickBagSlotOfType(PickEnabledType(0));
  if (lie == kPickBunkerLie) return PickBagSlotOfType(PickEnabledType(1));

  const int32_t i = p.currentSlot;
  const bool inBag = i >= 0 && i < kMatchBagSlots;
  const ClubTypeRow* type = inBag ? g.clubTypes.Get(PickTypeOfClub(p.clubs[i])) : nullptr;
  const ClubDataRow* data = inBag ? g.clubData.Get(p.clubData[i]) : nullptr;
  const float scale = tvEquipmentAttributes.rangeFactor;
  // The band mixes two tables: with minRange 100, maxRange 200 and factor 1.1 it runs from 110 to
  // 220.
  const float lo = (type ? type->minRange : 0.0f) * scale;
  const float hi = (data ? data->maxRange : 0.0f) * scale;
  const float mid = (lo + hi) / 2.0f;

  const int32_t first = PickEnabledType(0), second = PickEnabledType(1);
  // The landing distance of the current aim with the slot's loft; false when the slot
  // holds no candidate (empty, or the putter's or the bunker club's type).
  auto landing = [&](int32_t slot, float* d) {
    if (slot < 0 || slot >= kMatchBagSlots || p.clubs[slot] <= 0) return false;
    const int32_t t = PickTypeOfClub(p.clubs[slot]);
    if (t == first || t == second) return false;
    const ClubDataRow* row = g.clubData.Get(p.clubData[slot]);
    float out[3];
    // The distance is read from the shared solver, not from out, so it must be taken before the
    // next solve.
    SolveLaunchSpeed(out, tvAimTarget.geometry.flatDistance, tvAimTarget.heightDifference,
                     row ? row->loftAngle : 0.0f, 1, 0.0f);
    *d = tvLaunchSolver.landingX;
    return true;
  };

  int32_t result = i;
  float d = 0.0f;
  const int32_t slots = p.slotCount < kMatchBagSlots ? p.slotCount : kMatchBagSlots;
  // Direction 0 scans from slot 0 and expects distances to fall as slots rise. With a band of 100
  // to 200, distances 260, 230, 180 give slot 2; 260, 230, 90 stop at the 90 and keep slot 1.
  if (direction == 0) {
    for (int32_t s = 0; s < slots; ++s) {
      if (!landing(s, &d)) continue;
      if (d < lo) break;
      result = s;
      if (d <= hi) break;
    }
  } else if (direction < 0) {
    for (int32_t s = i - 1; s >= 0; --s) {
      if (!landing(s, &d)) continue;
      if (d > hi) {
        if (d <= mid) result = s;
        break;
      }
      result = s;
      if (d >= lo) break;
    }
  } else {
    for (int32_t s = i + 1; s < slots; ++s) {
      if (!landing(s, &d)) continue;
      if (d < lo) {
        if (d >= mid) result = s;
        break;
      }
      result = s;
      if (d <= hi) break;
    }
  }
  return result;
}

void SwitchClubForDistance(int32_t direction) {
  HandlerScope scope(kSwitchClubForDistanceId);
  // The pick can be -1 when a fixed lie finds no type row.
  SelectClubSlot(PickClubSlotForShot(direction));
}
