// Aiming and the swing: the rating of a release, the swing tuning from the settings, and
// the aiming states on the match rig (the pull-back, the needle, the release and the prompt).
#include "game/match/aimingblock.h"
#include "game/match/matchstates.h"

#include "HOST/settings.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/sim/cameras.h"
#include "gui/calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace {

TEST(AimingRating, TextByNeedleValue) {
  // zone 18 x tolerance 1: good below 4.5, fair below 9.
  struct Case {
    float n;
    bool slot0;
    int32_t text;
  } cases[] = {
      {0.49f, true, 129}, {-0.5f, true, 130}, {0.99f, true, 130}, {1.0f, true, 0},
      {0.99f, false, 129}, {-1.0f, false, 130}, {4.4f, false, 130}, {4.5f, false, 131},
      {-8.9f, false, 131}, {-9.0f, false, 132}, {9.0f, false, 133},
  };
  for (const Case& c : cases) EXPECT_EQ(ShotRatingText(c.n, 18.0f, 1.0f, c.slot0), c.text) << c.n << " slot0 " << c.slot0;
}

TEST(AimingTuning, SettingsWithDefaultsAndTheClubsRange) {
  host::Settings_Reset();
  host::Settings_Set("swing.pull_full", "2.5");
  host::Settings_Set("swing.pull_zero", "nan");
  host::Settings_Set("swing.needle_speed_scale", "fast");
  LoadSwingTuning(180.0f);
  EXPECT_EQ(tvSwingTuning.pullFull, 2.5f);
  EXPECT_EQ(tvSwingTuning.pullZero, 0.1f) << "a value that is not a finite number keeps the default";
  EXPECT_EQ(tvSwingTuning.needleSpeedScale, 1.0f);
  EXPECT_EQ(tvSwingTuning.distanceFull, 180.0f) << "full power reaches the club's full range";
  host::Settings_Reset();
}

}  // namespace
