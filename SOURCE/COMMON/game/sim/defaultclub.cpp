#include "game/sim/defaultclub.h"

#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"

#include <bit>
#include <span>

namespace {
void AhSet(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
}  // namespace

int32_t PickClubBand(const DistanceBandSet& bands, int32_t b, float t) {
  if (b < 0 || b >= bands.count) return -1;
  if (bands.bands[b].bagSlot == -1) {
    if (t < 0.5f) {
      b = b == 0 ? 1 : b - 1;
    } else {
      b = b + 1 < bands.count ? b + 1 : b - 1;
    }
  }
  return b >= 0 && b < bands.count && bands.bands[b].bagSlot >= 0 ? b : -1;
}

void aimhud::StoreTuning(int32_t* w) {
  constexpr float kTuning[] = {0.25f, 1.0f, 0.0f, 0.01f, 10.0f, 0.0f, 1.0f, 1.0f, 0.375f, 0.0f};
  for (int32_t k = 0; k < 10; ++k) AhSet(w, kDisplayFull + k, kTuning[k]);
}

void aimhud::ResetBonus(int32_t* w) {
  // A shown value no bonus takes: the next update writes the text.
  w[kBonusShown] = INT32_MIN;
  w[kBonusWindow] = 1;  // the window's force word
  AhSet(w, kBonusTime, 0.0f);
  AhSet(w, kBonusDuration, 0.2f);
}

void SelectDefaultClub() {
  HandlerScope scope(kSelectDefaultClubId);
  // A replay's shooter keeps the recorded club the round gave them: a club picked by the
  // distance to an aim not played yet would make a recorded drive a putt.
  if (tvMatch.replayActive != 0) return;
  MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer & 1];
  BuildDistanceBands({p.lieSurface, std::span<const int32_t>(p.clubs, kMatchBagSlots), p.selectedBall});
  const float* aim = tvAimTarget.geometry.point;
  const DistanceBandSet& bands = tvDistanceBands;
  int32_t b = FindDistanceBandIndex(p.position[0], p.position[1], aim[0], aim[1], aim[2]);
  if (b < 0 || b >= bands.count) return;
  const DistanceBand& g = bands.bands[b];
  const float span = g.maximum - g.minimum;
  const float t = span != 0 ? (tvAimTarget.geometry.flatDistance - g.minimum) / span : 0.0f;
  b = PickClubBand(bands, b, t);
  if (b < 0) return;
  const int32_t slot = bands.bands[b].bagSlot;
  p.currentSlot = -1;
  SelectClubSlot(slot);
  float point[3];
  ComputeShotTargetPoint(point, aim[0], aim[1], aim[2], p.clubs[slot], p.clubData[slot], 0);
  SetAimTarget(point[0], point[1], point[2]);
  LaunchShot(point[0], point[1], point[2], kShotPreview);
  // The aim HUD starts afresh from the new point.
  if (int32_t* w = tvHandler_StateAtLeast(aimhud::kStateId, aimhud::kWords)) {
    for (int32_t k = 0; k < 3; ++k) AhSet(w, aimhud::kReticle + k, point[k]);
    w[aimhud::kBand] = b;
    aimhud::StoreTuning(w);
  }
  if (int32_t* w = tvHandler_StateAtLeast(aimhud::kBonusId, aimhud::kBonusWords)) aimhud::ResetBonus(w);
}
