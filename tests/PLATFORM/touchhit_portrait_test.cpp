// A portrait screen, 320 x 568 points at scale 2 as the device shows it.
#include "touchhit.h"

namespace platformtest {
INSTANTIATE_TEST_SUITE_P(Portrait, PlatformTouchHitScreens, ::testing::Values(HitScreen{"320", "568", "1", 640, 1136}));
}  // namespace platformtest
