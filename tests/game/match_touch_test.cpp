// Canvas points against the camera code's screen points on the match rig: the map is the
// world view's pick whatever the camera's pose and it inverts; a finger drags the ball and
// sends the camera flight to the ground it is seen on; the green view picks the centre the
// player sees; touch areas low on a window smaller than the canvas are found.
#include "engine/settings.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/matchstates.h"
#include "game/sim/cameras.h"
#include "game/sim/ground.h"
#include "game/sim/viewsetups.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "matchrig/matchrig.h"
#include "render/gl.h"
#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using matchrig::Rig;
using matchrig::Touch;
namespace mt = guiwriter::matchtree;

class TouchRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    ASSERT_GT(tvMatchPlayers[0].clubs[matchrig::kDriverSlot], 0);
    rig_.Enter(matchid::kCameraIdle);
  }
  void TearDown() override {
    rig_.Fingers({});
    rig_.Frame();
  }
  static int32_t WorldView() { return Rig::Word(kWorldViewSetupId, kVsView); }
  Rig rig_;
};

// Where a canvas point's pick ray through the world view lands on the camera code's screen.
Vec3 ScreenOfPick(int32_t view, float x, float y) {
  float nearP[3], farP[3];
  EXPECT_TRUE(tvView_PickRay(view, x, y, nearP, farP));
  Vec3 s{};
  ProjectWorldToScreen(&s, farP[0], farP[1], farP[2]);
  return s;
}

TEST_F(TouchRig, CanvasPointsMapAsTheWorldViewPicksAndBack) {
  ASSERT_EQ(WorldView(), 6);
  const float ball[3] = {tvMatchPlayers[0].position[0], tvMatchPlayers[0].position[1], tvMatchPlayers[0].position[2]};
  // The aiming pose, then the camera turned, lifted and moved (the ball still in view): the
  // map does not change.
  const float poses[][6] = {{0, 0, 0, 0, 0, 0}, {-4, 2, 8, 2, -1, 3}};
  const Touch points[] = {{0, 0}, {960, 540}, {1919, 1079}, {358, 966}, {1500, 120}};
  for (const float* d : poses) {
    const ObjectTransform& a = tvShotCamera.aimPose;
    tvObj_SetRotation(kShotCameraNode, a.rotation[0] + d[0], a.rotation[1] + d[1], a.rotation[2] + d[2]);
    tvObj_SetPosition(kShotCameraNode, a.position[0] + d[3], a.position[1] + d[4], a.position[2] + d[5]);
    tvView_UpdateAll();
    for (const Touch& c : points) {
      Vec3 s{}, back{};
      CanvasToScreenPoint(&s, c.x, c.y);
      const Vec3 picked = ScreenOfPick(WorldView(), c.x, c.y);
      EXPECT_NEAR(s.x, picked.x, 0.05f) << c.x << ", " << c.y;
      EXPECT_NEAR(s.y, picked.y, 0.05f) << c.x << ", " << c.y;
      ScreenToCanvasPoint(&back, s.x, s.y);
      EXPECT_NEAR(back.x, c.x, 0.01f);
      EXPECT_NEAR(back.y, c.y, 0.01f);
      // The 2D views under the canvas cameras place their objects in the same screen points:
      // what is put at a world point's screen point is seen over it.
      for (int32_t setup : {333, 336}) {
        float n[3], f[3];
        ASSERT_TRUE(tvView_PickRay(Rig::Word(setup, kVsView), c.x, c.y, n, f));
        const float t = -n[2] / (f[2] - n[2]);
        EXPECT_NEAR(n[0] + (f[0] - n[0]) * t, s.x, 0.05f) << setup;
        EXPECT_NEAR(n[1] + (f[1] - n[1]) * t, s.y, 0.05f) << setup;
      }
    }
    // The ball where the player sees it is where the camera code projects it.
    Touch seen{};
    ASSERT_TRUE(Rig::CanvasPoint(ball, &seen.x, &seen.y));
    Vec3 projected{}, canvas{};
    ProjectWorldToScreen(&projected, ball[0], ball[1], ball[2]);
    ScreenToCanvasPoint(&canvas, projected.x, projected.y);
    EXPECT_NEAR(canvas.x, seen.x, 0.5f);
    EXPECT_NEAR(canvas.y, seen.y, 0.5f);
  }
}

// On a window of fewer pixels than the canvas has units (the 1136 x 640 window of the runs
// under the 1920-wide canvas), a touch area low on the screen is still found: the swing area
// behind the ball, under the ball in the pre-aim's view, and the ball's own area round it.
TEST(TouchWindow, TouchAreasLowOnASmallWindowAreFound) {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  // The window after the rig's start, which makes it as large as the canvas, and the views
  // fitted to it as a start on that window fits them.
  struct WindowBack {
    GlScreen screen = tvGlScreen;
    int32_t w = tvAppState.pixelWidth, h = tvAppState.pixelHeight;
    ~WindowBack() { tvGlScreen = screen, tvAppState.pixelWidth = w, tvAppState.pixelHeight = h; }
  } back;
  tvGlScreen.width = 1136.0f, tvGlScreen.height = 640.0f;
  tvAppState.pixelWidth = 1136, tvAppState.pixelHeight = 640;
  FitViewsToCanvas();
  rig.Enter(matchid::kCameraIdle);
  rig.Enter(matchid::kPreAim);
  Touch ball{}, swing{}, ballArea{};
  ASSERT_TRUE(Rig::CanvasPoint(tvMatchPlayers[0].position, &ball.x, &ball.y));
  ASSERT_GT(ball.y, 640.0f) << "the ball stands below the window's height in canvas units";
  ASSERT_TRUE(Rig::TouchPoint(mt::kSwingArea, &swing.x, &swing.y));
  EXPECT_GT(swing.y, ball.y) << "the swing area lies between the ball and the camera";
  ASSERT_TRUE(Rig::TouchPoint(mt::kBallArea, &ballArea.x, &ballArea.y));
  // The ball's area is centred on the ball, its nearer half the longer on the screen.
  EXPECT_NEAR(ballArea.x, ball.x, 16.0f);
  EXPECT_GT(ballArea.y, ball.y);
  EXPECT_LT(ballArea.y, swing.y);
  rig.Fingers({});
  rig.Frame();
}

// A finger on the ball drags it to the ground point it is moved over and, moved back to
// where it started, puts the ball back where it was.
TEST_F(TouchRig, FingerDragsTheBallAlongTheGroundItIsSeenOn) {
  MatchPlayerRecord& p = tvMatchPlayers[0];
  const float start[3] = {p.position[0], p.position[1], p.position[2]};
  Touch finger{}, ball{};
  ASSERT_TRUE(Rig::TouchPoint(mt::kBallArea, &finger.x, &finger.y));
  Vec3 marker{};
  tvObj_GetWorldPos(&marker, mt::kBallMarker);
  const float markerAt[3] = {marker.x, marker.y, marker.z};
  ASSERT_TRUE(Rig::CanvasPoint(markerAt, &ball.x, &ball.y));
  rig_.Fingers({finger});
  rig_.Frame();
  ASSERT_EQ(Rig::Current(matchid::kAimInput), matchid::kDragBall);
  // Three metres along the aim; the finger keeps its canvas offset from the marker.
  const float* d = tvAimTarget.geometry.flatDirection;
  float to[3];
  DropPointToGround(to, marker.x + d[0] * 3.0f, marker.y + d[1] * 3.0f, marker.z, 0);
  Touch there{};
  ASSERT_TRUE(Rig::CanvasPoint(to, &there.x, &there.y));
  const Touch moved{there.x + finger.x - ball.x, there.y + finger.y - ball.y};
  std::vector<std::vector<Touch>> out, back;
  for (int32_t f = 1; f <= 8; ++f) {
    const float t = static_cast<float>(f) / 8.0f;
    out.push_back({{finger.x + (moved.x - finger.x) * t, finger.y + (moved.y - finger.y) * t}});
    back.push_back({{moved.x + (finger.x - moved.x) * t, moved.y + (finger.y - moved.y) * t}});
  }
  rig_.Gesture(out);
  ASSERT_EQ(Rig::Current(matchid::kAimInput), matchid::kDragBall);
  EXPECT_NEAR(std::hypot(p.position[0] - to[0], p.position[1] - to[1]), 0.0f, 0.1f);
  rig_.Gesture(back);
  // Back on its spot, within the screen depth's rounding along the view ray: the turn's
  // aiming view looks from some 90 m away, where that comes to a few centimetres.
  EXPECT_NEAR(p.position[0], start[0], 0.1f);
  EXPECT_NEAR(p.position[1], start[1], 0.1f);
}

// The flight to a touched point heads for the ground point under the finger.
TEST_F(TouchRig, FlightToAPointHeadsForTheGroundUnderTheFinger) {
  const float* b = tvMatchPlayers[0].position;
  const float* d = tvAimTarget.geometry.flatDirection;
  float at[3];
  DropPointToGround(at, b[0] + d[0] * 40.0f + d[1] * 6.0f, b[1] + d[1] * 40.0f - d[0] * 6.0f, b[2], 0);
  Touch finger{};
  ASSERT_TRUE(Rig::CanvasPoint(at, &finger.x, &finger.y));
  tvMatch.tutorialStage = 0;  // no camera drag takes the touch
  rig_.Fingers({finger});
  rig_.Enter(matchid::kCameraToPoint);
  tvMatch.tutorialStage = -1;
  ASSERT_EQ(Rig::Current(matchid::kAimInput), matchid::kCameraToPoint);
  // It stops one unit short of the point, on the line from where it started.
  const float tx = Rig::Float(matchid::kCameraToPoint, 19), ty = Rig::Float(matchid::kCameraToPoint, 20);
  EXPECT_NEAR(std::hypot(tx - at[0], ty - at[1]), 1.0f, 0.15f);
}

// The green view takes the screen centre's ground point when the centre shows the green.
TEST_F(TouchRig, GreenViewTakesTheCentreWhenItShowsTheGreen) {
  const GameCamera cam = GameCamera_Get();
  const float* pin = tvPinTarget.geometry.point;
  // The camera slid over the ground until the middle of the view rests over the pin (on the
  // ball's level, where the green view reads it).
  const float* b = tvMatchPlayers[0].position;
  Vec3 m{};
  ScreenToPlanePoint(&m, cam.centreX, cam.centreY, 0.0f, {b[0], b[1], b[2]}, {0.0f, 0.0f, 1.0f});
  const ObjectTransform& a = tvShotCamera.aimPose;
  tvObj_SetPosition(kShotCameraNode, a.position[0] + pin[0] - m.x, a.position[1] + pin[1] - m.y, a.position[2]);
  tvView_UpdateAll();
  Vec3 out{};
  ComputeGreenViewCamera(&out);
  EXPECT_NEAR(out.x, pin[0], 0.05f);
  EXPECT_NEAR(out.y, pin[1], 0.05f);
}

}  // namespace
