// The aiming views, shot framing, the ray helpers and the camera shake.
#include "camerafixture.h"

#include <cmath>

namespace {

using cameratest::CameraFixture;

// The aiming tests put a ball and an aim point in the world, run a set-up function, then apply the
// pose it stored in tvShotCamera and project the same two points back to the screen. That round
// trip has to land on the positions Anchor reads from the GUI's anchor objects. The other tests
// call the framing, ray and shake functions directly, with inputs whose answers can be worked out
// by hand. tvShotCamera is shared state, which the fixture resets after each test.
Vec3 Anchor(int32_t id) {
  Vec3 p;
  tvObj_GetWorldPos(&p, id);
  return p;
}

class Cameras : public CameraFixture {};

TEST_F(Cameras, AimPosePutsBallAndAimPointOnTheAnchors) {
  struct Case {
    const char* what;
    void (*setup)();
    Vec3 ball, aim;
  } cases[] = {
      {"framed, long shot", SetupAimCameraFramed, {3, -4, 1.5f}, {40, 180, 1.5f}},
      {"framed, short putt", SetupAimCamera, {0, 0, 0}, {6, 1, 0}},
      {"fixed, tee and pin", SetupAimCameraFixed, {0, 0, 0}, {-30, 250, 0}},
      {"fixed, sideways", SetupAimCameraFixed, {10, 10, 3}, {90, 10, 3}},
  };
  for (const Case& c : cases) {
    Ball(c.ball);
    Aim(c.aim);
    // Undoes the Pose of the previous case. Without it the x check below could not tell a set-up
    // that moves the node from a pose left over.
    tvObj_SetTransform(kShotCameraNode, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    c.setup();
    Vec3 at;
    tvObj_GetWorldPos(&at, kShotCameraNode);
    EXPECT_EQ(at.x, 0) << c.what << ": the camera node is left where it was";
    // The set-up only stores the pose, so it has to be applied to the node before the projections
    // can use it.
    Pose(tvShotCamera.aimPose);
    Vec3 ball, aim;
    ProjectWorldToScreen(&ball, c.ball.x, c.ball.y, c.ball.z);
    ProjectWorldToScreen(&aim, c.aim.x, c.aim.y, c.aim.z);
    const Vec3 a1 = Anchor(kAimAnchor1), a2 = Anchor(kAimAnchor2);
    EXPECT_NEAR(ball.x, a1.x, 1) << c.what;
    EXPECT_NEAR(ball.y, a1.y, 1) << c.what;
    EXPECT_NEAR(aim.x, a2.x, 1) << c.what;
    EXPECT_NEAR(aim.y, a2.y, 1) << c.what;
    // The pose's own height reads the curve at the found parameter: the aiming pitch.
    EXPECT_NEAR(EvalShotViewCurve(tvShotCamera.aimPose.position[2]), kAimPitch, 0.05f) << c.what;
    // The low end of the height range sits half a unit above the ball: 2.0 for the first case,
    // whose ball is at 1.5.
    EXPECT_EQ(tvShotCamera.lowHeight, c.ball.z + 0.5f) << c.what;
  }
}

TEST_F(Cameras, ClosePointsAreFramedTwoApart) {
  struct Case {
    Vec3 aim, framedBall, framedAim;
  } cases[] = {
      {{0, 0.5f, 0}, {0, -0.75f, 0}, {0, 1.25f, 0}},  // 0.5 apart about their midpoint
      {{3, 0, 0}, {0, 0, 0}, {3, 0, 0}},              // 3 apart: as they are
  };
  for (const Case& c : cases) {
    Ball({0, 0, 0});
    Aim(c.aim);
    SetupAimCamera();
    // FrameCameraOnShot's block keeps the points it framed (words 6-8 and 9-11).
    const Vec3 b{Word(kFrameCameraOnShotId, 6), Word(kFrameCameraOnShotId, 7), Word(kFrameCameraOnShotId, 8)};
    const Vec3 t{Word(kFrameCameraOnShotId, 9), Word(kFrameCameraOnShotId, 10), Word(kFrameCameraOnShotId, 11)};
    // In the first case the midpoint is y 0.25, and one unit to each side gives -0.75 and 1.25, so
    // the framed distance is 2.
    EXPECT_NEAR(b.y, c.framedBall.y, 1e-5f);
    EXPECT_NEAR(t.y, c.framedAim.y, 1e-5f);
    EXPECT_NEAR(t.x - b.x, c.framedAim.x - c.framedBall.x, 1e-5f);
  }
}

TEST_F(Cameras, CurveAlreadyAtThePitchGivesAnEmptyRange) {
  // Pitch 260 - 80 x 1 = 180 is below 230 at parameter 0: d = 0.
  Load([](guiwriter::Definition& d) { d.SetSampledCurve(kShotViewCurve, {1, 1}); });
  EXPECT_EQ(EvalShotViewCurve(5), 180) << "before any set-up the range is empty";
  Ball({0, 0, 2});
  Aim({0, 100, 2});
  SetupAimCameraFixed();
  EXPECT_EQ(tvShotCamera.highHeight, tvShotCamera.lowHeight);
  EXPECT_TRUE(std::isfinite(GetAimViewHighHeight()));
  // The ball at z 2 puts the range at 2.5, so these heights lie below, on and above it. Dividing
  // by its zero length would not give 180.
  for (float h : {-10.0f, 2.5f, 400.0f}) EXPECT_EQ(EvalShotViewCurve(h), 180) << h;
}

TEST_F(Cameras, DegeneratePointsGiveAFinitePose) {
  Ball({0, 0, 1});
  struct Case {
    const char* what;
    std::function<void(ObjectTransform*)> run;
  } cases[] = {
      {"target on the ball", [](ObjectTransform* t) { FrameCameraOnShot(t, {200, 1500, 0}, {700, 600, 0}, {5, 5, 1}, {5, 5, 1}, 230); }},
      {"one screen point twice", [](ObjectTransform* t) { FrameCameraOnShot(t, {200, 1500, 0}, {200, 1500, 0}, {0, 0, 1}, {0, 40, 1}, 230); }},
      {"anchors on one ground point", [](ObjectTransform* t) { PlaceCameraOnAnchors(t, {200, 1500, 0}, {200, 1500, 0}, {0, 0, 1}, {0, 40, 1}, 230); }},
      {"target on the ball, anchored", [](ObjectTransform* t) { PlaceCameraOnAnchors(t, {200, 1500, 0}, {700, 600, 0}, {0, 0, 1}, {0, 0, 1}, 230); }},
  };
  for (const Case& c : cases) {
    ObjectTransform t;
    c.run(&t);
    // Reads rotation, scale and position as one run of nine floats, which relies on
    // ObjectTransform keeping them adjacent with rotation first.
    const float* f = &t.rotation[0];
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(std::isfinite(f[i])) << c.what << " value " << i;
  }
}

TEST_F(Cameras, RayHelpers) {
  Vec3 v;
  RayCirclePointXY(&v, {1, 2, 3}, {1, 2, 9}, {0, 0, 0}, 5);
  EXPECT_EQ(v.x, 1) << "a over b has no horizontal line: a";
  EXPECT_EQ(v.z, 3);
  // The line gains 4 in z for each unit of x, so it meets the circle of radius 3 at x 3 and z 12.
  RayCirclePointXY(&v, {0, 0, 0}, {1, 0, 4}, {0, 0, 0}, 3);
  EXPECT_NEAR(v.x, 3, 1e-5f);
  EXPECT_NEAR(v.z, 12, 1e-4f) << "z follows the line";
  ClosestPointBetweenLines(&v, {0, 0, 0}, {1, 0, 0}, {0, 2, 4}, {1, 2, 4});
  EXPECT_NEAR(v.y, 1, 1e-6f) << "parallel lines: the midpoint of the two starts";
  EXPECT_NEAR(v.z, 2, 1e-6f);
  // The nearest points are (5, 0, 0) and (5, 0, 2), and the result is their midpoint.
  ClosestPointBetweenLines(&v, {0, 0, 0}, {1, 0, 0}, {5, -3, 2}, {5, 3, 2});
  EXPECT_NEAR(v.x, 5, 1e-5f);
  EXPECT_NEAR(v.z, 1, 1e-5f);
}

TEST_F(Cameras, ShakeSlots) {
  // The last argument is the time already run. Slot 9 starts at 5 seconds while the others reach
  // 1.5 at most, which makes it the one to be replaced.
  for (int32_t i = 0; i < kShakeSlots; ++i)
    EXPECT_EQ(TakeEntrySlot16(2, 1, 3, i == 9 ? 5.0f : 0.1f * static_cast<float>(i)), i);
  EXPECT_EQ(TakeEntrySlot16(1, 2, 3, 0), 9) << "the seventeenth replaces the longest running";
  EXPECT_EQ(tvShotCamera.shakeCount, kShakeSlots);
  EXPECT_EQ(tvShotCamera.shakes[9].elapsed, 0);
  for (int32_t i = 0; i < kShakeSlots; ++i) StopCameraShake(i);
  EXPECT_EQ(tvShotCamera.shakeCount, 0);
  StopCameraShake(3);
  StopCameraShake(-1);
  StopCameraShake(kShakeSlots);
  EXPECT_EQ(tvShotCamera.shakeCount, 0) << "stopping a free or absent slot changes nothing";

  // A quarter-second shake tilts 2834 while it runs and ends by itself.
  TakeEntrySlot16(0.25f, 4, 1, 0);
  UpdateCameraShake();
  Vec3 tilt{};
  auto readTilt = [&tilt] {
    const GuiObject* o = tvGui_Object(kShakeNode);
    memcpy(&tilt, reinterpret_cast<const uint8_t*>(o) + 56, sizeof tilt);
  };
  readTilt();
  EXPECT_NEAR(tilt.y, 4, 1e-4f) << "cos at the start, full amplitude";
  // At 1/60 second per update the shake needs about 15 steps, so 20 run past its end. The tilt
  // must then be written back to zero, not left at its last value.
  for (int32_t step = 0; step < 20; ++step) UpdateCameraShake();
  EXPECT_EQ(tvShotCamera.shakeCount, 0);
  readTilt();
  EXPECT_EQ(tilt.x, 0);
  EXPECT_EQ(tilt.y, 0);
}

}  // namespace
