/*
 * Does the bookkeeping on either side of a simulated shot. Before it, the current player's club,
 * equipment bonuses and aim distance become the ranges and fill values of the power bar. After it,
 * the end of the flight record is copied into that player's record, so the simulation must have
 * run first.
 */
#include "game/sim/shotresult.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotphysics.h"
#include "gui/calc.h"
#include "gui/scalar.h"

PowerMeterZones tvPowerMeterZones;

namespace {

constexpr int32_t kWaterSurface = 10;

}  // namespace

void ComputePowerMeterZones() {
  HandlerScope scope(kComputePowerMeterZonesId);
  PowerMeterZones& z = tvPowerMeterZones;
  const GameDataTables& g = tvGameData;
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const int32_t slot = p ? p->currentSlot : -1;
  // Without a player or a valid slot the rows stay null, and the ranges below fall back to 0 plus
  // any bonus.
  const bool inBag = slot >= 0 && slot < kMatchBagSlots;
  const ClubRow* club = inBag ? g.clubs.Get(p->clubs[slot]) : nullptr;
  const ClubDataRow* data = inBag ? g.clubData.Get(p->clubData[slot]) : nullptr;
  const int32_t type = club ? club->clubType : -1;
  const ClubTypeRow* typeRow = g.clubTypes.Get(type);
  const EquipmentAttributeValues& a = tvEquipmentAttributes;

  z.minimumRange = (typeRow ? typeRow->minRange : 0.0f) * a.rangeFactor;
  const float R = (data ? data->maxRange : 0.0f) * a.rangeFactor;
  z.fullRange = R;
  z.overpowerRange = R + (data ? data->overPowerMeters : 0.0f) + a.overpowerBonus;

  z.boundary[0] = 0.3f, z.boundary[1] = 0.8f, z.boundary[2] = 0.95f;
  // (0.8 - 0.3) / (0.95 - 0.3) gives about 0.769.
  z.fullMark = InverseLerp(0.8f, 0.3f, 0.95f);
  z.zero = 0.0f, z.one = 1.0f;

  const float d = tvCalc_Round(tvAimTarget.geometry.flatDistance * 1000.0f) / 1000.0f;
  z.aimDistance = d;
  z.atFullRange = d >= R ? 1 : 0;

  // The first enabled club type (the putter's slot) always shows a full bar.
  const bool slotZeroType = !g.enabledClubTypesBySlot.empty() && type == g.enabledClubTypesBySlot[0];
  if (slotZeroType) {
    z.fill = 1.0f;
    z.beyond = 0.0f;
    z.filled = z.filledAndBeyond = z.overpowerRange;
    return;
  }
  // With R = 200, L is 70 and s about 53.8. An aim of 100 fills the bar (70) and leaves 46.2
  // beyond, 116.2 together.
  const float L = R / 5.0f + 30.0f;
  const float s = L * z.fullMark;
  z.fill = tvCalc_Min(d / s, 1.0f);
  z.filled = z.fill * L;
  z.beyond = tvCalc_Max(0.0f, d - s);
  z.filledAndBeyond = z.beyond + z.filled;
}

void ApplyFlightResultToPlayer() {
  HandlerScope scope(kApplyFlightResultToPlayerId);
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const ShotPhysics& s = tvShotPhysics;
  if (!p) return;
  // Guards the index frameCount - 1 below.
  if (s.frameCount < 1 || s.frameCount > kFlightMaxFrames) {
    tvLog_Printf("flight result: no frames (%d), ball left where it was", s.frameCount);
    return;
  }
  const FlightFrame& first = s.frames[0];
  const FlightFrame& last = s.frames[s.frameCount - 1];
  // Lost, out of bounds, on an object or in water: the ball goes back where it was struck
  // and the next shot takes a new one.
  const bool lost = s.objectContact != 0 || last.surface == kWaterSurface;
  // Position and lie come from the same frame, so a lost ball also gets back the surface it was
  // struck from.
  const FlightFrame& at = lost ? first : last;
  for (int32_t i = 0; i < 3; ++i) p->position[i] = at.start[i];
  p->lieSurface = static_cast<float>(at.surface);
  if (lost) p->ballInPlay = -1;
  p->holed = s.cupBottomFrame != -1 ? 1 : 0;
}
