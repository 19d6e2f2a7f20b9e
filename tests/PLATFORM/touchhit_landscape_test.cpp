// A landscape screen, 568 x 320 points at scale 2 as the device shows it.
#include "touchhit.h"

namespace platformtest {
INSTANTIATE_TEST_SUITE_P(Landscape, PlatformTouchHitScreens, ::testing::Values(HitScreen{"568", "320", "3", 1136, 640}));
}  // namespace platformtest
