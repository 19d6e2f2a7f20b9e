// The view set-ups' distances and extents at a few canvas sizes.
#include "game/sim/viewsetups.h"

#include "camerafixture.h"

namespace {

using cameratest::CameraFixture;

class ViewSetups : public CameraFixture {};

TEST_F(ViewSetups, DistancesAndExtentsFollowTheCanvas) {
  // t = tan(22.5) x 0.75 = 0.3106602. The canvas views stand back height / 2 / t, where
  // their vertical half-extent t shows the canvas's height (x runs across the screen); the
  // shadow view 4 stands back 128 / (t x 256 / width).
  struct Case {
    float width, height;
    float canvasDistance;  // word 1 of views 13, 15, 17, 18
    float shadowDistance;  // view 4's word 1
    float shadowExtent;    // view 4's extent
  } cases[] = {
      {1920, 1080, 1738.23f, 3090.19f, 0.0414214f},
      {2340, 1080, 1738.23f, 3766.17f, 0.0339868f},  // the wider canvas keeps the height's distance
      {1920, 1440, 2317.64f, 3090.19f, 0.0414214f},
  };
  for (const Case& c : cases) {
    tvSettings.canvasWidth = c.width;
    tvSettings.canvasHeight = c.height;
    tvView_ResetAll();
    ViewSetup_RunAll();
    for (int32_t view : {13, 15, 17, 18})
      EXPECT_NEAR(Word(ViewSetup_Id(view), kVsDistance), c.canvasDistance, 0.01f) << c.width << " view " << view;
    EXPECT_NEAR(Word(ViewSetup_Id(4), kVsDistance), c.shadowDistance, 0.01f) << c.width;
    // One canvas unit as long across as down: the extents keep the canvas's shape.
    EXPECT_NEAR(tvViews[13].extentX / tvViews[13].extentY, c.width / c.height, 1e-5f) << c.width;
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
