#include "game/sim/defaultclub.h"

#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"

#include <span>

// The aim HUD's block (its band index and tuning words) is reset by the aim HUD states
// when they land; this sets the club, the aim and the preview.
void SelectDefaultClub() {
  HandlerScope scope(kSelectDefaultClubId);
  MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer & 1];
  BuildDistanceBands({p.lieSurface, std::span<const int32_t>(p.clubs, kMatchBagSlots), p.selectedBall});
  const float* aim = tvAimTarget.geometry.point;
  const DistanceBandSet& bands = tvDistanceBands;
  int32_t b = FindDistanceBandIndex(p.position[0], p.position[1], aim[0], aim[1], aim[2]);
  if (b < 0 || b >= bands.count) return;
  if (bands.bands[b].bagSlot == -1) {
    // A gap or the open band: the nearer club band of the two around it.
    const DistanceBand& g = bands.bands[b];
    const float span = g.maximum - g.minimum;
    const float t = span != 0 ? (tvAimTarget.geometry.flatDistance - g.minimum) / span : 0.0f;
    if (t < 0.5f) {
      b = b == 0 ? 1 : b - 1;
    } else {
      b = b + 1 < bands.count ? b + 1 : b - 1;
    }
  }
  if (b < 0 || b >= bands.count || bands.bands[b].bagSlot < 0) return;
  const int32_t slot = bands.bands[b].bagSlot;
  p.currentSlot = -1;
  SelectClubSlot(slot);
  float point[3];
  ComputeShotTargetPoint(point, aim[0], aim[1], aim[2], p.clubs[slot], p.clubData[slot], 0);
  SetAimTarget(point[0], point[1], point[2]);
  LaunchShot(point[0], point[1], point[2], kShotPreview);
}
