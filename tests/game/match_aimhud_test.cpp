// The aim HUD and the course gestures: the band a club is taken from, the reach the aim
// eases back into, the boundary arcs, the overpower read-out and the pan's camera.
#include "game/match/aimhud.h"
#include "game/match/gestures.h"

#include "engine/frame.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/vecproj.h"
#include "game/match/matchstates.h"
#include "game/sim/cameras.h"
#include "game/sim/defaultclub.h"
#include "game/sim/ground.h"
#include "game/match/netphase.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "matchrig/matchrig.h"
#include "render/pick.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
using matchrig::Rig;
using matchrig::Touch;
namespace mt = guiwriter::matchtree;

// Bands as the bag builds them: slot -1 marks a gap or the closing open band.
DistanceBandSet Bands(std::initializer_list<DistanceBand> list) {
  DistanceBandSet s{};
  for (const DistanceBand& b : list) s.bands[s.count++] = b;
  return s;
}

TEST(AimHudBands, ClubBandOfAPointNeverLeavesTheSet) {
  // A gap below the first club, two clubs with a gap between them, the open band.
  const DistanceBandSet s = Bands({{-1, 0, 0, 20}, {0, 0, 20, 80}, {-1, 1, 80, 100}, {1, 1, 100, 150}, {-1, 2, 150, 200}});
  struct Case {
    int32_t band;
    float t;
    int32_t want;
  } cases[] = {
      {0, 0.2f, 1},   // the gap below the first band, near its start: band 1, not -1
      {0, 0.7f, 1},
      {1, 0.2f, 1},   // a club band keeps itself
      {2, 0.49f, 1},  // the gap between clubs: the nearer one
      {2, 0.5f, 3},
      {4, 0.3f, 3},   // the open band near its start: the club below
      {4, 0.9f, 3},   // ... and past its middle the previous one, as it is the last
      {-1, 0.5f, -1},
      {5, 0.5f, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PickClubBand(s, c.band, c.t), c.want) << c.band << " " << c.t;
  // A bag without clubs leaves only the open band: no club to take.
  EXPECT_EQ(PickClubBand(Bands({{-1, 0, 0, 50}}), 0, 0.1f), -1);
}

TEST(AimHudBands, PlaceAndFadeWeights) {
  const DistanceBandSet s = Bands({{0, 0, 20, 80}, {1, 1, 100, 150}, {-1, 2, 150, 200}});
  struct Case {
    int32_t band;
    float flat, width, fraction, w0, w1;
  } cases[] = {
      {0, 40, 80, 0.25f, 0.5f, 0},   // width reaches the next band's start, gap included
      {0, 80, 80, 0.75f, 0, 0.5f},
      {2, 175, 50, 0.5f, 1, 0},      // the last band fades one way only
      {3, 175, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const BandPlace p = PlaceInBand(s, c.band, c.flat);
    EXPECT_FLOAT_EQ(p.width, c.width) << c.band;
    EXPECT_FLOAT_EQ(p.fraction, c.fraction) << c.band;
    EXPECT_FLOAT_EQ(p.weights[0], c.w0) << c.band;
    EXPECT_FLOAT_EQ(p.weights[1], c.w1) << c.band;
  }
  // A band of no width gives no fraction rather than a non-finite one.
  EXPECT_EQ(PlaceInBand(Bands({{0, 0, 10, 10}, {1, 1, 10, 20}}), 0, 10).fraction, 0.0f);
}

TEST(AimHudArcs, SpanStaysWithinOneToNinetyDegrees) {
  const float quarterArc = 2.0f * 3.14159265f * 100.0f * 45.0f / 360.0f;
  struct Case {
    float length, radius, want;
  } cases[] = {
      {quarterArc, 100, 45}, {0.001f, 1000, 1}, {1000, 1, 90}, {300, 0, 90}, {kNaN, 50, 90}, {300, -5, 90},
  };
  for (const Case& c : cases) {
    const float span = AimArcSpan(c.length, c.radius);
    EXPECT_NEAR(span, c.want, 0.01f) << c.length << " " << c.radius;
    EXPECT_GE(span, 1.0f);
    EXPECT_LE(span, 90.0f);
  }
}

TEST(AimHudClamp, DistanceInReachComesBackUnchanged) {
  // The clamp state compares the result with the flat distance: in reach it must be the
  // same float, so the HUD goes straight back to following the aim.
  for (float flat : {30.0f, 57.123f, 120.0f}) EXPECT_EQ(AllowedAimDistance(flat, 30.0f, 120.0f), flat);
  EXPECT_EQ(AllowedAimDistance(10.0f, 30.0f, 120.0f), 30.0f);
  EXPECT_EQ(AllowedAimDistance(200.0f, 30.0f, 120.0f), 120.0f);
  EXPECT_EQ(AllowedAimDistance(50.0f, 30.0f, 20.0f), 30.0f);
}

TEST(AimHudBonus, BeyondTheRangeUpToThePowerScale) {
  struct Case {
    float aim, range, scale;
    int32_t want;
  } cases[] = {
      {110, 100, 1.2f, 10}, {130, 100, 1.2f, 20}, {90, 100, 1.2f, 0}, {130, 100, 1.0f, 0}, {kNaN, 100, 1.2f, 0},
      {1e30f, 1e30f, 3.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OverpowerBonus(c.aim, c.range, c.scale), c.want) << c.aim;
}

TEST(GesturePan, HeightHeldInTheBandAboveTheAimingView) {
  testkit::InitEngineServices();
  struct Case {
    Vec3 offset;
    float pinch;
    Vec3 want;
  } cases[] = {
      {{10, 0, 300}, 1, {10, 0, 300}},
      {{10, 0, 400}, 2, {5, 0, 200}},
      {{0, 0, 2000}, 1, {0, 0, 900}},   // at most 800 above the aiming view
      {{0, 0, 20}, 1, {0, 0, 100}},     // never below it
      {{10, 0, 300}, kNaN, {10, 0, 300}},
      {{10, 0, 300}, 0, {10, 0, 300}},
  };
  for (const Case& c : cases) {
    const PanPose p = PanCameraPose({0, 0, 0}, c.offset, {0, 12, 34}, c.pinch, 100.0f);
    EXPECT_FLOAT_EQ(p.position.x, c.want.x);
    EXPECT_FLOAT_EQ(p.position.z, c.want.z);
    EXPECT_FLOAT_EQ(p.rotation.y, 12.0f);
    EXPECT_FLOAT_EQ(p.rotation.z, 34.0f);
  }
}

// ---- On the match rig ----

class AimHudRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    // Both players carry the rig's putter and driver.
    for (int32_t n = 0; n < 2; ++n) {
      MatchPlayerRecord& p = tvMatchPlayers[n];
      for (int32_t club : {1, 2}) {
        const int32_t slot = club == 1 ? matchrig::kPutterSlot : matchrig::kDriverSlot;
        p.clubs[slot] = club, p.levels[slot] = 1, p.clubData[slot] = FindClubDataRow(club, 1);
      }
    }
    rig_.Enter(matchid::kCameraIdle);
  }
  void TearDown() override {
    rig_.Fingers({});
    rig_.Frame();
  }
  void Frame() { rig_.Frame(); }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  static Vec3 Reticle() {
    return {Rig::Float(aimhud::kStateId, aimhud::kReticle), Rig::Float(aimhud::kStateId, aimhud::kReticle + 1),
            Rig::Float(aimhud::kStateId, aimhud::kReticle + 2)};
  }
  static void SetReticle(Vec3 p) {
    Rig::SetFloat(aimhud::kStateId, aimhud::kReticle, p.x);
    Rig::SetFloat(aimhud::kStateId, aimhud::kReticle + 1, p.y);
    Rig::SetFloat(aimhud::kStateId, aimhud::kReticle + 2, p.z);
  }
  static float FlatFromBall(Vec3 p) {
    const float* b = tvMatchPlayers[0].position;
    return std::hypot(p.x - b[0], p.y - b[1]);
  }
  // A ground point on the line from the ball to the pin, at a flat distance.
  static Vec3 TowardPin(float distance) {
    const float* b = tvMatchPlayers[0].position;
    const float* pin = tvPinTarget.geometry.point;
    const float dx = pin[0] - b[0], dy = pin[1] - b[1], len = std::hypot(dx, dy);
    float out[3];
    DropPointToGround(out, b[0] + dx / len * distance, b[1] + dy / len * distance, b[2], 0);
    return {out[0], out[1], out[2]};
  }
  // The shot camera's own position, as the aiming view's pose gives it.
  static Vec3 CameraPosition() {
    const GuiObject* o = tvGui_Object(kShotCameraNode);
    const uint32_t at = objfield::kXformPosition;
    return {tvObj_Field<float>(o, at), tvObj_Field<float>(o, at + 4), tvObj_Field<float>(o, at + 8)};
  }
  static float DriverRange() {
    const MatchPlayerRecord& p = tvMatchPlayers[0];
    return tvGameData.clubData.Get(p.clubData[matchrig::kDriverSlot])->maxRange * tvEquipmentAttributes.rangeFactor;
  }
  Rig rig_;
};

// Where the finger lands decides the gesture: the ball marker before the aim marker before
// a pan of the camera, and no pan with the ball on the green. Each returns to rest on release.
TEST_F(AimHudRig, TouchStartsTheGestureOfWhatItLandsOn) {
  struct Case {
    int32_t area;     // 0: open course
    int32_t pressed;  // a further area pressed in the same frame
    bool green;
    int32_t want;
  } cases[] = {
      {mt::kBallArea, 0, false, matchid::kDragBall},
      {mt::kBallArea, mt::kAimMarkerArea, false, matchid::kDragBall},
      {mt::kAimMarkerArea, 0, false, matchid::kDragAimPoint},
      {0, 0, false, matchid::kDragCamera},
      {0, 0, true, matchid::kCameraIdle},
      {mt::kSwingArea, 0, false, matchid::kCameraIdle},  // the swing's touch is not a pan
  };
  const float lie = tvMatchPlayers[0].lieSurface;
  for (const Case& c : cases) {
    Touch at{200, 200};
    if (c.area != 0) {
      ASSERT_TRUE(Rig::TouchPoint(c.area, &at.x, &at.y)) << c.area;
    }
    tvMatchPlayers[0].lieSurface = c.green ? 5.0f : lie;
    GuiObject* extra = c.pressed ? tvGui_Object(c.pressed) : nullptr;
    if (extra) tvObj_SetField<int32_t>(extra, touchfield::kPressed, 1);
    rig_.Fingers({at});
    Frame();
    if (extra) tvObj_SetField<int32_t>(extra, touchfield::kPressed, 0);
    if (c.area == 0) {
      ASSERT_EQ(tvFrame.pickedObject, 0) << "the open point is on an area";
    }
    EXPECT_EQ(Rig::Current(matchid::kAimInput), c.want) << c.area << " " << c.green;
    rig_.Fingers({});
    Frames(2);
    EXPECT_EQ(Rig::Current(matchid::kAimInput), matchid::kCameraIdle) << c.area;
  }
  tvMatchPlayers[0].lieSurface = lie;
  // A finger that slides from the swing area onto the ball starts no gesture mid-way.
  Touch swing{}, ball{};
  ASSERT_TRUE(Rig::TouchPoint(mt::kSwingArea, &swing.x, &swing.y));
  ASSERT_TRUE(Rig::TouchPoint(mt::kBallArea, &ball.x, &ball.y));
  rig_.Gesture({{swing}, {ball}, {ball}});
  EXPECT_EQ(tvFrame.pickedObject, mt::kBallArea);
  EXPECT_EQ(Rig::Current(matchid::kAimInput), matchid::kCameraIdle);
}

// A ball dragged from the tee onto the green lies on the green and its club is chosen again
// from there; on release the aim HUD brings the aim into that club's reach.
TEST_F(AimHudRig, DraggedBallTakesTheNewLieAndItsClub) {
  ASSERT_EQ(tvMatchPlayers[0].currentSlot, matchrig::kDriverSlot);
  float x = 0, y = 0, bx = 0, by = 0;
  ASSERT_TRUE(Rig::TouchPoint(mt::kBallArea, &x, &y));
  Vec3 marker{};
  tvObj_GetWorldPos(&marker, mt::kBallMarker);
  const float markerAt[3] = {marker.x, marker.y, marker.z};
  ASSERT_TRUE(Rig::CanvasPoint(markerAt, &bx, &by));
  rig_.Fingers({{x, y}});
  Frame();
  ASSERT_EQ(Rig::Current(matchid::kAimInput), matchid::kDragBall);
  const float* pin = tvPinTarget.geometry.point;
  float target[3];
  DropPointToGround(target, pin[0] + 2.0f, pin[1], pin[2], 0);
  // The finger keeps its canvas offset from the marker it took.
  float tx = 0, ty = 0;
  ASSERT_TRUE(Rig::CanvasPoint(target, &tx, &ty));
  tx += x - bx, ty += y - by;
  std::vector<std::vector<Touch>> drag;
  for (int32_t f = 1; f <= 10; ++f) {
    const float t = static_cast<float>(f) / 10.0f;
    drag.push_back({{x + (tx - x) * t, y + (ty - y) * t}});
  }
  rig_.Gesture(drag);
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  EXPECT_NEAR(p.position[0], target[0], 0.5f);
  EXPECT_NEAR(p.position[1], target[1], 0.5f);
  EXPECT_EQ(p.lieSurface, 5.0f);
  // The club is chosen again from the new spot: the pin, 2 m away, lies in the gap below
  // the driver's band, which takes the driver (the rig's green allows no other), and the aim
  // moves out to the driver's reach.
  EXPECT_EQ(p.currentSlot, matchrig::kDriverSlot);
  const float aim = FlatFromBall({tvAimTarget.geometry.point[0], tvAimTarget.geometry.point[1], 0});
  EXPECT_GE(aim, 59.5f);
  EXPECT_LE(aim, DriverRange() + 0.5f);
  float mx = 0, my = 0;
  Rig::Position(mt::kBallMarker, &mx, &my);
  EXPECT_NEAR(mx, p.position[0], 0.01f);
  rig_.Fingers({});
  Frame();
  EXPECT_EQ(Rig::Current(matchid::kAimInput), matchid::kCameraIdle);
  const int32_t hudState = Rig::Current(matchid::kAimHud);
  EXPECT_TRUE(hudState == matchid::kAimClampToRange || hudState == matchid::kAimFollowTarget) << hudState;
}

// An aim in the club's reach follows at once; one beyond it eases back over 0.375 s.
TEST_F(AimHudRig, ClampGoesStraightToFollowingOrEasesBack) {
  const float range = DriverRange();
  ASSERT_GT(range, 10.0f);
  struct Case {
    float factor;
    bool eases;
  } cases[] = {{0.8f, false}, {1.4f, true}};
  for (const Case& c : cases) {
    const Vec3 start = TowardPin(range * c.factor);
    SetReticle(start);
    SetAimTarget(start.x, start.y, start.z);
    Frame();
    tvState_SwitchNow(matchid::kAimHud, matchid::kAimClampToRange);
    if (!c.eases) {
      EXPECT_EQ(Rig::Current(matchid::kAimHud), matchid::kAimFollowTarget);
      EXPECT_NEAR(FlatFromBall(Reticle()), range * c.factor, 0.05f);
      continue;
    }
    EXPECT_EQ(Rig::Current(matchid::kAimHud), matchid::kAimClampToRange);
    // It eases toward the point at the allowed distance, the club's full reach.
    EXPECT_NEAR(FlatFromBall({Rig::Float(aimhud::kStateId, aimhud::kClampTo),
                              Rig::Float(aimhud::kStateId, aimhud::kClampTo + 1), 0}),
                range, 0.5f);
    Frames(20);
    EXPECT_EQ(Rig::Current(matchid::kAimHud), matchid::kAimClampToRange);
    Frames(5);
    EXPECT_EQ(Rig::Current(matchid::kAimHud), matchid::kAimFollowTarget);
    const float aim = FlatFromBall({tvAimTarget.geometry.point[0], tvAimTarget.geometry.point[1], 0});
    EXPECT_LE(aim, range + 0.5f);
    EXPECT_NEAR(FlatFromBall(Reticle()), aim, 0.01f);
  }
}

// Panning and pinching never take the camera below 0.5 over the ground or out of the band
// of 800 above the aiming view; closing two fingers lifts it.
TEST_F(AimHudRig, PanKeepsTheCameraAboveGroundAndInItsBand) {
  const Vec3 start = CameraPosition();
  auto check = [](const char* what) {
    const Vec3 cam = CameraPosition();
    const float aimHeight = AimViewHeight();
    float ground[3];
    DropPointToGround(ground, cam.x, cam.y, cam.z, 0);
    // Off the course there is no ground to keep above.
    const float lowest = ground[2] != cam.z ? std::max(aimHeight, ground[2] + 0.5f) : aimHeight;
    EXPECT_GE(cam.z, lowest - 0.01f) << what;
    EXPECT_LE(cam.z, std::max(aimHeight + 800.0f, lowest) + 0.01f) << what;
    return cam;
  };
  std::vector<std::vector<Touch>> pan;
  for (int32_t f = 0; f <= 20; ++f) pan.push_back({{200.0f + 30.0f * f, 200.0f + 20.0f * f}});
  rig_.Gesture(pan);
  ASSERT_EQ(Rig::Current(matchid::kAimInput), matchid::kDragCamera);
  const Vec3 panned = check("pan");
  EXPECT_GT(std::hypot(panned.x - start.x, panned.y - start.y), 1.0f);
  std::vector<std::vector<Touch>> pinch;
  for (int32_t f = 0; f <= 20; ++f) {
    const float half = 400.0f - 18.0f * f;
    pinch.push_back({{960.0f - half, 300.0f}, {960.0f + half, 300.0f}});
  }
  rig_.Gesture(pinch);
  const Vec3 closed = check("pinch");
  EXPECT_GT(closed.z, panned.z);
  rig_.Fingers({});
  Frame();
  EXPECT_EQ(Rig::Current(matchid::kAimInput), matchid::kCameraIdle);
}

// Two-finger framing puts the ground points first touched under the fingers where they
// have moved to.
TEST_F(AimHudRig, PinchFramesTheTouchedPointsUnderTheFingers) {
  rig_.Fingers({{700, 500}, {1200, 560}});
  tvState_RequestSwitch(0, matchid::kPinchCamera);
  Frame();
  ASSERT_EQ(Rig::Current(matchid::kAimInput), matchid::kPinchCamera);
  const Vec3 g1{Rig::Float(matchid::kPinchCamera, 10), Rig::Float(matchid::kPinchCamera, 11),
                Rig::Float(matchid::kPinchCamera, 12)};
  const Vec3 g2{Rig::Float(matchid::kPinchCamera, 13), Rig::Float(matchid::kPinchCamera, 14),
                Rig::Float(matchid::kPinchCamera, 15)};
  rig_.Fingers({{650, 480}, {1300, 600}});
  Frame();
  // Where the player now sees them on the canvas.
  const float p1[3] = {g1.x, g1.y, g1.z}, p2[3] = {g2.x, g2.y, g2.z};
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ASSERT_TRUE(Rig::CanvasPoint(p1, &x1, &y1));
  ASSERT_TRUE(Rig::CanvasPoint(p2, &x2, &y2));
  EXPECT_NEAR(x1, 650.0f, 3.0f);
  EXPECT_NEAR(y1, 480.0f, 3.0f);
  EXPECT_NEAR(x2, 1300.0f, 3.0f);
  EXPECT_NEAR(y2, 600.0f, 3.0f);
}

// The authored camera move hides the aiming views while it plays and hands over to the
// camera's return when the HUD skips it; without its model it only waits.
TEST_F(AimHudRig, IntroCameraMoveHidesTheAimingViewsUntilSkipped) {
  rig_.Enter(matchid::kIntroCamAnim);
  ASSERT_EQ(Rig::Current(matchid::kAimInput), matchid::kIntroCamAnim);
  for (int32_t view : {mt::kAimRoot, mt::kBallRoot}) EXPECT_FALSE(Rig::Shown(view)) << view;
  Frames(3);
  EXPECT_EQ(Rig::Current(matchid::kAimInput), matchid::kIntroCamAnim);
  tvObj_SetPosition(kShotCameraNode, 0.0f, 0.0f, 50.0f);  // the return flight has a way to go
  tvMatchHud.skip = 1;
  Frames(2);
  tvMatchHud.skip = 0;
  EXPECT_EQ(Rig::Current(matchid::kAimInput), matchid::kCameraReturn);
  for (int32_t view : {mt::kAimRoot, mt::kBallRoot}) EXPECT_TRUE(Rig::Shown(view)) << view;
}

// The default club for an aim in the gap below the first club band (t < 0.5) is band 1's;
// the aim moves to its full-power point and the aim HUD starts afresh from there.
TEST_F(AimHudRig, DefaultClubTakesBandOneAndResetsTheHud) {
  // The tee's bands: a gap below the putter's minimum of 1, the putter, the driver.
  const Vec3 near = TowardPin(0.3f);
  SetAimTarget(near.x, near.y, near.z);
  for (int32_t word = aimhud::kDisplayFull; word <= aimhud::kClampTime; ++word) Rig::SetFloat(aimhud::kStateId, word, 7.0f);
  Rig::SetFloat(aimhud::kBonusId, aimhud::kBonusDuration, 7.0f);
  SelectDefaultClub();
  ASSERT_EQ(tvDistanceBands.bands[0].bagSlot, -1);
  EXPECT_EQ(tvMatchPlayers[0].currentSlot, matchrig::kPutterSlot);
  EXPECT_EQ(Rig::Word(aimhud::kStateId, aimhud::kBand), 1);
  const Vec3 aim{tvAimTarget.geometry.point[0], tvAimTarget.geometry.point[1], tvAimTarget.geometry.point[2]};
  EXPECT_NEAR(FlatFromBall(aim), tvDistanceBands.bands[1].minimum, 0.5f);
  EXPECT_EQ(Reticle().x, aim.x);
  EXPECT_EQ(Reticle().y, aim.y);
  const float tuning[] = {0.25f, 1, 0, 0.01f, 10, 0, 1, 1, 0.375f, 0};
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(Rig::Float(aimhud::kStateId, aimhud::kDisplayFull + k), tuning[k]) << k;
  EXPECT_EQ(Rig::Float(aimhud::kBonusId, aimhud::kBonusDuration), 0.2f);
}


// A replayed aim holds the reticle for its own turn only: the next turn's HUD starts unlatched.
TEST_F(AimHudRig, ReplayedAimLatchLastsOneTurn) {
  Frame();
  const Vec3 start = Reticle();
  auto away = [](Vec3 a, float x, float y) { return std::hypot(a.x - x, a.y - y); };
  tvMatchNetValues.localStatus = 106.0f;
  tvReplay = {};
  tvReplay.kindValue = 6, tvReplay.replayedAim[0] = start.x + 10.0f, tvReplay.replayedAim[1] = start.y + 5.0f;
  // A replayed turn ranges the aim from the reticle rather than following the aim.
  tvState_RequestSwitch(matchid::kAimHud, matchid::kAimAutoRange);
  Frame();
  EXPECT_LT(away(Reticle(), start.x + 10.0f, start.y + 5.0f), 0.5f) << "the recorded aim takes the reticle";
  tvReplay.kindValue = 0, tvReplay.replayedAim[0] = start.x - 10.0f, tvReplay.replayedAim[1] = start.y - 5.0f;
  for (int32_t phase : {kPhaseExit, kPhaseEnter}) {
    HandlerPhase = phase;
    tvState_Run(matchid::kAimHud);
  }
  SetReticle(start);
  Frame();
  EXPECT_GT(away(Reticle(), start.x - 10.0f, start.y - 5.0f), 5.0f) << "no recorded aim of this turn";
  tvMatchNetValues.localStatus = 0.0f;
  tvReplay = {};
}

}  // namespace
