// Vectors, projection and transforms through the game camera of the sample GUI.
#include "game/data/vecproj.h"

#include "camerafixture.h"

namespace {

using cameratest::CameraFixture;
constexpr float kNear = 1e-3f;

void ExpectVec(Vec3 got, Vec3 want, const char* what, float tolerance = kNear) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

class VecProj : public CameraFixture {};

TEST_F(VecProj, EdgeCases) {
  // The camera pitched and turned away from the axes, above the ground.
  tvObj_SetTransform(kShotCameraNode, 230, 0, 35, 1, 1, 1, 4, -6, 12);
  Vec3 camera;
  tvObj_GetWorldPos(&camera, kShotCameraNode);
  const Vec3 centre{960, 540, 0};  // the canvas centre, x across
  struct Case {
    const char* what;
    std::function<Vec3()> run;
    Vec3 want;
  } cases[] = {
      {"350 -> 10 turns +20 to 370",
       [] {
         Vec3 v;
         GetAngleDeltaVec3(&v, {350, 0, 180}, {10, -90, 170});
         return v;
       },
       {370, -90, 170}},
      {"the camera's own position projects to the centre",
       [camera] {
         Vec3 v;
         ProjectWorldToScreen(&v, camera.x, camera.y, camera.z);
         return v;
       },
       centre},
      {"a point in the camera plane of another camera gives the centre",
       [] {
         Vec3 v;
         ProjectWorldToScreenCam(&v, 0, 0, 0, 2835);
         return v;
       },
       centre},
      {"stop at the object itself sums nothing",
       [] {
         Vec3 v{9, 9, 9};
         SumAncestorOffsets(&v, kShotCameraNode, kShotCameraNode);
         return v;
       },
       {0, 0, 0}},
      {"a quarter turn about z",
       [] {
         Vec3 v;
         RotatePointAboutAxis(&v, 1, 0, 7, 0.25f, 2);
         return v;
       },
       {0, 1, 7}},
      {"a quarter turn about x",
       [] {
         Vec3 v;
         RotatePointAboutAxis(&v, 3, 1, 0, 0.25f, 0);
         return v;
       },
       {3, 0, 1}},
      {"no such axis",
       [] {
         Vec3 v;
         RotatePointAboutAxis(&v, 1, 2, 3, 0.25f, 3);
         return v;
       },
       {0, 0, 0}},
      {"no field of view has no distance",
       [] {
         Vec3 v;
         LensExtentsFromFov(&v, 0, 0);
         return v;
       },
       {0, 0, 0}},
      {"no ring points average to 0",
       [] {
         Vec3 v;
         AverageGroundHeightAround(&v, 5, 6, 7, 0, 3);
         return v;
       },
       {5, 6, 0}},
  };
  for (const Case& c : cases) ExpectVec(c.run(), c.want, c.what);
  // Lens formulas without a lens: 0, never an infinity.
  EXPECT_EQ(CameraDistanceForWidth(0, 1080), 0);
  EXPECT_EQ(HalfSizeOverValue(0, 1080), 0);
  EXPECT_NEAR(CameraDistanceForWidth(90, 1080), -540, 1e-3f);
  EXPECT_NEAR(FovForSizeAtDistance(540, 1080), 90, 1e-4f);
}

TEST_F(VecProj, ProjectionAndUnprojectionAgree) {
  // No course is loaded: every ray misses, and without the edge flag the view ray meets
  // the ground plane at the ball.
  Ball({0, 0, 2});
  tvObj_SetTransform(kShotCameraNode, 230, 0, 20, 1, 1, 1, 0, -30, 25);
  for (Vec3 screen : {Vec3{960, 540, 0}, Vec3{1500, 100, 0}, Vec3{300, 900, 0}}) {
    Vec3 ground, back, plane;
    UnprojectScreenToWorld(&ground, screen.x, screen.y, 0, 0);
    ScreenToGroundPoint(&plane, screen.x, screen.y, 0);
    ExpectVec(ground, plane, "fallback is the ground plane");
    EXPECT_NEAR(ground.z, 2, kNear);
    ProjectWorldToScreen(&back, ground.x, ground.y, ground.z);
    ExpectVec(back, screen, "back onto the screen", 0.05f);
  }
}

TEST_F(VecProj, RelativeTransformsAndObjectSpace) {
  // The camera node scaled by 2 at (10, 0, 0): a world point 4 beyond it is 2 in its space.
  tvObj_SetTransform(kShotCameraNode, 0, 0, 0, 2, 2, 2, 10, 0, 0);
  Vec3 v;
  WorldPointToObjectSpace(&v, kShotCameraNode, {14, 0, 0});
  ExpectVec(v, {12, 0, 0}, "own position + offset / scale");
  // A lost axis (scale 0) keeps the own position rather than dividing by zero.
  tvObj_SetTransform(kShotCameraNode, 0, 0, 0, 0, 2, 2, 10, 0, 0);
  WorldPointToObjectSpace(&v, kShotCameraNode, {14, 4, 0});
  EXPECT_TRUE(std::isfinite(v.x));
  EXPECT_NEAR(v.y, 2, kNear);
}

}  // namespace
