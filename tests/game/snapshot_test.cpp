// The world snapshot's split and its two calls, the item preview's frame and the fade.
#include "game/data/globalvalues.h"
#include "gui/place.h"
#include "gui/style.h"
#include "camerafixture.h"

namespace {

using cameratest::CameraFixture;
constexpr int32_t kPin = 2628, kHolder = 2621, kPanel = 38141, kFrame = 38135;

// An empty subclass keeps the shared fixture's set-up and gives these tests their own suite name.
class Snapshot : public CameraFixture {};

TEST_F(Snapshot, SplitMovesOffAPinNearTheCut) {
  // The camera at the origin looks along +z: the pin's depth is its z.
  tvObj_SetTransform(kShotCameraNode, 0, 0, 0, 1, 1, 1, 0, 0, 0);
  // The split stays at 50 for pins at 38 and 52 but becomes 62 for 39.5, 45 and 50.5, so the
  // band's edges lie between 38 and 39.5 and between 50.5 and 52.
  struct Case {
    float depth, split;
  } cases[] = {{45, 62}, {38, 50}, {52, 50}, {39.5f, 62}, {50.5f, 62}};
  for (const Case& c : cases) {
    tvObj_SetPosition(kPin, 0, 0, c.depth);
    WorldSnapshotSplit(1, 1);
    EXPECT_EQ(Word(kWorldSnapshotSplitId, kSnapSplit), c.split) << c.depth;
    EXPECT_EQ(Word(kWorldSnapshotSplitId, kSnapPinDepth), c.depth) << c.depth;
    WorldSnapshotSplit(0, 0);
  }
}

TEST_F(Snapshot, FirstCallDrawsTheFarWorldSecondShowsIt) {
  WorldSnapshotSplit(1, 1);
  EXPECT_EQ(tvObj_IsVisible(kHolder), 0) << "first call: the picture is not ready";
  // Views 7 and 8 borrow the roots of views 5 and 6 for this one picture; the second call must
  // clear them again.
  for (int32_t v : {7, 8}) {
    EXPECT_EQ(tvViews[v].roots[0], tvViews[v - 2].roots[0]) << v;
    EXPECT_EQ(tvViews[v].camera, 2837) << v;
  }
  EXPECT_EQ(tvViews[8].nearZ, 40.0f) << "split - 10";
  WorldSnapshotSplit(1, 1);
  EXPECT_EQ(tvObj_IsVisible(kHolder), 1);
  EXPECT_EQ(tvViews[6].farZ, 50.0f) << "the world view ends at the split";
  for (int32_t v : {7, 8}) EXPECT_EQ(tvViews[v].roots[0], 0) << v;
  WorldSnapshotSplit(0, 1);
  EXPECT_EQ(tvHandler_StateById(kWorldSnapshotSplitId)[kSnapActive], 0);
}

TEST_F(Snapshot, FollowValueChoosesTheSplitAndTheFlightCameraStopsIt) {
  // With the flight camera on, neither handler may be active, whichever one the follow value would
  // choose.
  struct Case {
    float follow;
    int32_t flightCamera, splitActive, fullActive;
  } cases[] = {{1, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    tvGlobalValue_Set(249, c.follow);
    tvMatch.flightCamera = c.flightCamera;
    UpdateWorldSnapshot(1);
    EXPECT_EQ(tvHandler_StateById(kWorldSnapshotSplitId)[kSnapActive], c.splitActive) << c.follow << c.flightCamera;
    EXPECT_EQ(tvHandler_StateById(kWorldSnapshotFullId)[kSnapActive], c.fullActive) << c.follow << c.flightCamera;
    UpdateWorldSnapshot(0);
    EXPECT_EQ(RendererHoldWord, 0);
  }
  // The global values and the match outlive a test, so both are cleared for the tests that follow.
  tvGlobalValue_Clear();
  tvMatch = {};
}

TEST_F(Snapshot, PreviewFrameAndExtentsFromThePanel) {
  tvPlace_SetWidth(kPanel, 300);
  tvPlace_SetHeight(kPanel, 200);
  // The frame is 64 larger than the panel on both axes, and the extents are its size over 2048:
  // 364 / 2048 = 0.177734, 264 / 2048 = 0.128906.
  FramePopupItemPreview(kPanel, 0x4000 | 66);
  EXPECT_EQ(tvPlace_Width(kFrame), 364);
  EXPECT_EQ(tvPlace_Height(kFrame), 264);
  EXPECT_NEAR(tvViews[19].extentX, 0.177734f, 1e-6f);
  EXPECT_NEAR(tvViews[19].extentY, 0.128906f, 1e-6f);
  EXPECT_EQ(tvViews[19].viewport[2], 364);
  EXPECT_EQ(tvViews[19].viewport[3], 264);
  EXPECT_EQ(tvObj_IsVisible(kPanel), 0);
}

TEST_F(Snapshot, FadeReachesFullOpacityAfterItsDuration) {
  // The state block holds int32 words, so floats go in as their bit patterns; the plain 0 stored
  // later is also the pattern of 0.0f.
  int32_t* b = tvHandler_StateById(kUpdateScreenFadeId);
  b[kFadeDuration] = std::bit_cast<int32_t>(0.5f);
  b[kFadeTarget] = std::bit_cast<int32_t>(0.5f);
  // 0.5 s of steps raises the level to 0.5; the next step shows it.
  for (int32_t step = 0; step < 30; ++step) UpdateScreenFade();
  EXPECT_NEAR(Word(kUpdateScreenFadeId, kFadeLevel), 0.5f, 1e-5f);
  UpdateScreenFade();
  EXPECT_EQ(tvObj_GetImageColour(kFadeOverlay, 0) >> 24, 255u);
  EXPECT_EQ(tvObj_IsVisible(kFadeOverlay), 1);
  b[kFadeTarget] = 0;
  // Thirty steps bring the level back to 0 and the next one shows it, which leaves one step to
  // spare for rounding.
  for (int32_t step = 0; step < 32; ++step) UpdateScreenFade();
  EXPECT_EQ(tvObj_GetImageColour(kFadeOverlay, 0) >> 24, 0u);
  EXPECT_EQ(tvObj_IsVisible(kFadeOverlay), 0);
}

}  // namespace
