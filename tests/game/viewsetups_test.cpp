// The view set-ups' distances and extents at a few canvas sizes.
#include "game/sim/viewsetups.h"

#include "camerafixture.h"

namespace {

using cameratest::CameraFixture;

class ViewSetups : public CameraFixture {};

TEST_F(ViewSetups, DistancesAndExtentsFollowTheCanvas) {
  struct Case {
    float width, height;
    float canvasDistance;  // word 1 of views 13, 15, 17, 18; view 4's as well
    float shadowExtent;    // view 4's extent
  } cases[] = {
      {1920, 1080, 3090.19f, 0.0414214f},
      {2340, 1080, 3766.17f, 0.0339868f},
      {1920, 1440, 3090.19f, 0.0414214f},  // the taller canvas keeps the width's distance
  };
  for (const Case& c : cases) {
    tvSettings.canvasWidth = c.width;
    tvSettings.canvasHeight = c.height;
    tvView_ResetAll();
    ViewSetup_RunAll();
    for (int32_t view : {4, 13, 15, 17, 18})
      EXPECT_NEAR(Word(ViewSetup_Id(view), kVsDistance), c.canvasDistance, 0.01f) << c.width << " view " << view;
    EXPECT_NEAR(tvViews[4].extentX, c.shadowExtent, 1e-6f) << c.width;
    EXPECT_NEAR(tvViews[4].extentY, c.shadowExtent, 1e-6f) << c.width;
    // The target views keep their squares whatever the screen.
    const float squares[4] = {1024, 512, 1024, 4096};
    for (int32_t view = 0; view < 4; ++view) {
      EXPECT_EQ(tvViews[view].viewport[2], squares[view]) << c.width << " view " << view;
      EXPECT_EQ(tvViews[view].viewport[3], squares[view]) << c.width << " view " << view;
    }
  }
}

}  // namespace
