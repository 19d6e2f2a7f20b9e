// A turn in the match tree on the sample hole: the tree's shape and switches, the touches
// reaching the course's touch areas, and the road from the turn banner through the camera
// flight and the swing to the launch, with the clock's time-out and the drags.
#include "matchrig/matchrig.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "game/match/road.h"
#include "game/match/matchtree.h"
#include "game/sim/cameras.h"
#include "game/sim/shotphysics.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/anim.h"
#include "render/mdlnode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
using matchrig::Touch;
namespace mt = guiwriter::matchtree;

class MatchTurn : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.Start()); }
  Rig rig_;
};

TEST_F(MatchTurn, StartsIdleWithEveryStateUnderItsParent) {
  EXPECT_TRUE(Rig::Active(matchid::kMatchContainer));
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), 0);
  EXPECT_TRUE(Rig::Active(matchid::kMatchGroup));
  EXPECT_TRUE(Rig::Active(matchid::kRound));
  EXPECT_TRUE(Rig::Active(hud::kBannerGroup));
  // The rig runs the game's catalogue with nothing of its own added: every tree state is the game's.
  const HandlerCatalogue& catalogue = tvHandler_Catalogue();
  const std::span<const HandlerDecl> decls(catalogue.decls, static_cast<size_t>(catalogue.count));
  for (const MatchTreeRow& r : kMatchTree)
    for (int32_t id = r.first; id <= r.last; ++id) {
      EXPECT_EQ(Rig::Word(id, 3), r.parent) << "state " << id;
      EXPECT_TRUE(std::any_of(decls.begin(), decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
          << "the game declares state " << id;
    }
  for (const std::string& line : rig_.Log()) EXPECT_EQ(line.find("declared twice"), std::string::npos) << line;
  // The tee, the driver and the aim on the pin.
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  EXPECT_EQ(p.currentSlot, matchrig::kDriverSlot);
  EXPECT_EQ(p.clubs[matchrig::kPutterSlot], 1);
  EXPECT_EQ(p.clubs[matchrig::kDriverSlot], 2);
  EXPECT_EQ(p.clubData[matchrig::kDriverSlot], 2);
  EXPECT_FLOAT_EQ(tvAimTarget.geometry.point[0], tvPinTarget.geometry.point[0]);
  EXPECT_FLOAT_EQ(tvAimTarget.geometry.point[1], tvPinTarget.geometry.point[1]);
  // The hole model carries the intro camera's node and animation.
  EXPECT_GE(tvModel_FindNode(guiwriter::holesceneobjects::kHoleModel, "DummyCamAnim"), 0);
  EXPECT_GE(tvAnim_Play(guiwriter::holesceneobjects::kHoleModel, "CamAnim", 0, 0, 0), 0);
}

// A camera state asked for from a banner enters the turn and its holders in one pass; the
// aiming opened beside it survives the camera states' changes; the shot start closes the turn.
TEST_F(MatchTurn, CameraStatesChangeWithoutClosingTheAiming) {
  // The turn set up, then the camera off the aiming view: a return that starts there ends
  // at once.
  rig_.Enter(matchid::kTurnSetUp);
  float x = 0, y = 0, z = 0;
  Rig::Position(guiwriter::cameraobjects::kShotCamera, &x, &y, &z);
  tvObj_SetPosZ(guiwriter::cameraobjects::kShotCamera, z + 10.0f);
  rig_.Enter(matchid::kCameraReturn);
  for (int32_t id : {matchid::kTurn, matchid::kTurnHolder, matchid::kViewControl, matchid::kAimInput,
                     matchid::kCameraReturn, matchid::kAimHolder})
    EXPECT_TRUE(Rig::Active(id)) << id;
  EXPECT_EQ(Rig::Current(matchid::kTurn), matchid::kTurnHolder);
  tvState_RequestSwitch(0, matchid::kPreAim);
  rig_.Frame();
  tvState_RequestSwitch(0, matchid::kCameraIdle);
  rig_.Frame();
  EXPECT_FALSE(Rig::Active(matchid::kCameraReturn));
  EXPECT_TRUE(Rig::Active(matchid::kCameraIdle));
  EXPECT_TRUE(Rig::Active(matchid::kPreAim));
  rig_.Enter(matchid::kShotStart);
  for (int32_t id : {matchid::kTurn, matchid::kTurnHolder, matchid::kAimInput, matchid::kPreAim})
    EXPECT_FALSE(Rig::Active(id)) << id;
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kShotStart);
}

// The turn message shows for 1.75 s (105 steps of a 60th).
TEST_F(MatchTurn, BannersCloseThemselves) {
  tvState_RequestSwitch(hud::kBannerGroup, hud::kTurnBanner);
  rig_.Frames(100);
  EXPECT_EQ(Rig::Current(hud::kBannerGroup), hud::kTurnBanner);
  rig_.Frames(10);
  EXPECT_EQ(Rig::Current(hud::kBannerGroup), 0);
  EXPECT_EQ(Rig::Entries(hud::kTurnBanner), 1);
}

TEST_F(MatchTurn, FadeLeadsToTheStoredNextState) {
  tvMatch.nextStateId = matchid::kTeeOff;
  rig_.Enter(matchid::kFadeThenSwitch);
  // Once faded out, the tee-off runs and, in a local match, goes on to the turn banner.
  for (int32_t f = 0; f < 60 && Rig::Active(matchid::kFadeThenSwitch); ++f) rig_.Frame();
  rig_.Frame();
  EXPECT_EQ(Rig::Word(matchid::kTeeOff, roadword::kTeeLeft), 1);
  EXPECT_EQ(Rig::Current(matchid::kMatchContainer), matchid::kTurnSetUp);
  EXPECT_EQ(Rig::Current(matchid::kTurnSetUp), matchid::kTurnBanner);
}

// Each course touch area takes a finger at the point the rig gives for it, and the tracker
// counts the finger.
TEST_F(MatchTurn, FingersReachTheCourseTouchAreas) {
  for (int32_t area : {mt::kSwingArea, mt::kBallArea, mt::kAimMarkerArea}) {
    float x = 0, y = 0;
    ASSERT_TRUE(Rig::TouchPoint(area, &x, &y)) << area;
    rig_.Fingers({{x, y}});
    rig_.Frame();
    EXPECT_EQ(tvFrame.pickedObject, area) << area;
    EXPECT_EQ(Rig::Word(kTouchTrackerId, kTrkDownCount), 1);
    rig_.Fingers({});
    rig_.Frame();
    EXPECT_EQ(Rig::Word(kTouchTrackerId, kTrkDownCount), 0);
  }
}

TEST_F(MatchTurn, LaunchesAreRecordedWithTheirInput) {
  const float* pin = tvPinTarget.geometry.point;
  LaunchShot(pin[0], pin[1], pin[2], 8);
  ASSERT_EQ(rig_.Launches().size(), 1u);
  const matchrig::Launch& l = rig_.Launches()[0];
  EXPECT_EQ(l.kind, 8);
  EXPECT_FLOAT_EQ(l.target[1], pin[1]);
  EXPECT_EQ(l.input.clubId, tvMatchPlayers[0].clubs[matchrig::kDriverSlot]);
  rig_.ClearLaunches();
  EXPECT_TRUE(rig_.Launches().empty());
}

// The road of a turn: the banner for 2 s, the situation banner, the camera's return to the
// aiming view and its rest, the pre-aim (as the in-hole state asks for it), a touch on the
// swing area pulled back for 30 frames with the driver, and the release.
TEST_F(MatchTurn, BannerToLaunch) {
  // The turn set up, then the camera off the aiming view, so that the return flies.
  rig_.Enter(matchid::kTurnSetUp);
  Vec3 camera{};
  tvObj_GetWorldPos(&camera, kShotCameraNode);
  tvObj_SetPosition(kShotCameraNode, camera.x, camera.y - 10.0f, camera.z + 10.0f);
  rig_.Enter(matchid::kTurnBanner);
  EXPECT_EQ(Rig::Current(hud::kBannerGroup), hud::kTurnBanner);
  rig_.Frames(110);
  EXPECT_TRUE(Rig::Active(matchid::kTurnBanner));
  rig_.Frames(15);
  EXPECT_TRUE(Rig::Active(matchid::kSituationBanner) || Rig::Active(matchid::kCameraReturn));
  for (int32_t f = 0; f < 400 && !Rig::Active(matchid::kCameraIdle); ++f) rig_.Frame();
  ASSERT_TRUE(Rig::Active(matchid::kCameraIdle));
  tvState_RequestSwitch(0, matchid::kPreAim);
  rig_.Frame();
  ASSERT_TRUE(Rig::Active(matchid::kPreAim));
  rig_.ClearLaunches();

  // From the swing area straight away from the ball, 6 units a frame.
  float x = 0, y = 0, bx = 0, by = 0;
  ASSERT_TRUE(Rig::TouchPoint(mt::kSwingArea, &x, &y));
  ASSERT_TRUE(Rig::TouchPoint(mt::kBallArea, &bx, &by));
  const float len = std::hypot(x - bx, y - by), dx = (x - bx) / len * 6.0f, dy = (y - by) / len * 6.0f;
  std::vector<std::vector<Touch>> pull;
  for (int32_t f = 0; f <= 30; ++f) pull.push_back({{x + dx * static_cast<float>(f), y + dy * static_cast<float>(f)}});
  rig_.Gesture(pull);
  EXPECT_TRUE(Rig::Active(matchid::kAiming));
  int32_t aimPreviews = 0;
  for (const matchrig::Launch& l : rig_.Launches()) {
    aimPreviews += l.kind == 6;
    EXPECT_FALSE(tvShot_IsReal(l.kind)) << "kind " << l.kind << " before the release";
  }
  EXPECT_GT(aimPreviews, 0);
  rig_.ClearLaunches();
  rig_.Fingers({});
  rig_.Frame();
  std::vector<matchrig::Launch> shots;
  for (const matchrig::Launch& l : rig_.Launches())
    if (tvShot_IsReal(l.kind)) shots.push_back(l);
  ASSERT_EQ(shots.size(), 1u);
  const matchrig::Launch& shot = shots[0];
  EXPECT_EQ(shot.kind, 115);
  // The bag's driver flies: hundreds of frames, not a club-less ball at rest for one.
  EXPECT_GT(tvShotPhysics.frameCount, 200);
  // The driver's shot from the ball, towards the pin within a few degrees, no further
  // than the driver's range with its overpower (220 m) and its largest miss (220 m x sin
  // of the error angle Lerp(1 - Accuracy 70 / 100, 2 / 2, 8 / 2) = 1.9 degrees).
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  EXPECT_EQ(shot.input.clubId, p.clubs[matchrig::kDriverSlot]);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(shot.input.ball[i], p.position[i]) << i;
  const float* pin = tvPinTarget.geometry.point;
  const float sx = shot.target[0] - p.position[0], sy = shot.target[1] - p.position[1];
  const float px = pin[0] - p.position[0], py = pin[1] - p.position[1];
  const float distance = std::hypot(sx, sy);
  EXPECT_GT(distance, 1.0f);
  EXPECT_LE(distance, 220.0f + 220.0f * std::sin(1.9f * 3.14159265f / 180.0f));
  EXPECT_GT((sx * px + sy * py) / (distance * std::hypot(px, py)), std::cos(10.0f * 3.14159265f / 180.0f));
  rig_.Frame();
  EXPECT_TRUE(Rig::Active(matchid::kShotStart));
  EXPECT_FALSE(Rig::Active(matchid::kTurn));
  for (int32_t f = 0; f < 30 && !Rig::Active(matchid::kBallInFlight); ++f) rig_.Frame();
  EXPECT_TRUE(Rig::Active(matchid::kBallInFlight));
}

TEST_F(MatchTurn, UntouchedTurnTimesOut) {
  rig_.Enter(matchid::kCameraReturn);
  rig_.Frames(29 * 60);
  EXPECT_EQ(Rig::Entries(matchid::kValidateGoldenShot), 0);
  rig_.Frames(2 * 60);
  EXPECT_EQ(Rig::Entries(matchid::kValidateGoldenShot), 1);
  EXPECT_FALSE(Rig::Active(matchid::kTurn));
}

// A drag from the ball marker moves the ball; one from the aim marker moves the aim point.
TEST_F(MatchTurn, DragsMoveBallAndAimPoint) {
  rig_.Enter(matchid::kCameraIdle);
  struct Case {
    int32_t area;
    const float* moved;
  };
  for (const Case& c : {Case{mt::kBallArea, tvMatchPlayers[0].position}, Case{mt::kAimMarkerArea, tvAimTarget.geometry.point}}) {
    const float before[2] = {c.moved[0], c.moved[1]};
    float x = 0, y = 0;
    ASSERT_TRUE(Rig::TouchPoint(c.area, &x, &y)) << c.area;
    std::vector<std::vector<Touch>> drag;
    for (int32_t f = 0; f <= 20; ++f) drag.push_back({{x + 4.0f * static_cast<float>(f), y}});
    drag.push_back({});
    rig_.Gesture(drag);
    rig_.Frames(30);
    EXPECT_GT(std::hypot(c.moved[0] - before[0], c.moved[1] - before[1]), 0.1f) << c.area;
  }
}

}  // namespace
