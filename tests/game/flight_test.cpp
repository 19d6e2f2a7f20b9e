// The ball flight on a small hole built in code: each shot ends as its case says, runs
// twice bit for bit, and matches a committed digest of every frame word.
#include "game/sim/flight.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/contacts.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "game/sim/ground.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "coursewriter/coursewriter.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"
#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Club types 1 (putter, bag slot 0), 2 and 3; clubs and club data rows 1-3 of those types;
// club data row 4 names a club outside the Club table; row 5 is a type-2 club of loft 0. Surfaces: 3 fairway, 4 rough,
// 5 green, 6 out-of-bounds ground (flagged in the course), 10 water, 12 frictionless ice.
constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1},{"id":2,"BagSlot":1,"Enabled":1,"SpinShift":20},{"id":3,"BagSlot":2,"Enabled":1,"SpinShift":-10}],
  "Club":[{"id":1,"ClubType":1},{"id":2,"ClubType":2},{"id":3,"ClubType":3}],
  "ClubData":[{"id":1,"Club":1,"LoftAngle":0,"pathBounceLength":1},
              {"id":2,"Club":2,"LoftAngle":45,"pathBounceLength":1,"MaxSpin":1,"MinSpin":-1},
              {"id":3,"Club":3,"LoftAngle":14,"pathBounceLength":3},
              {"id":4,"Club":99,"LoftAngle":30},
              {"id":5,"Club":2,"LoftAngle":0,"pathBounceLength":1}],
  "SurfaceTypes":[
    {"id":1,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,"SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":2,"RollFriction":0.6,"RollFrictionSpeed":0.15,"BounceHeight":0.3,"BounceLength":0.8,"SpinMultiBounce":0.75,"SpinFrictionSpeed":4000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":3,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,"SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":4,"RollFriction":2,"RollFrictionSpeed":0.4,"BounceHeight":0.2,"BounceLength":0.5,"SpinMultiBounce":0.5,"SpinFrictionSpeed":6000,"SpinForce":0.005,"SpinVelocityAddBounce":0.005},
    {"id":5,"RollFriction":0.6,"RollFrictionSpeed":0.15,"BounceHeight":0.3,"BounceLength":0.8,"SpinMultiBounce":0.75,"SpinFrictionSpeed":4000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":6,"RollFriction":1.5,"RollFrictionSpeed":0.3,"BounceHeight":0.3,"BounceLength":0.6,"SpinMultiBounce":0.7,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":9,"RollFriction":4,"RollFrictionSpeed":1,"BounceHeight":0.1,"BounceLength":0.3,"SpinMultiBounce":0.5,"SpinFrictionSpeed":8000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":10,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.2,"BounceLength":0.5,"SpinMultiBounce":0.5,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":12,"RollFriction":0,"RollFrictionSpeed":0,"BounceHeight":0.4,"BounceLength":0.9,"SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01},
    {"id":13,"RollFriction":1,"RollFrictionSpeed":0.2,"BounceHeight":0.4,"BounceLength":0.7,"SpinMultiBounce":0.75,"SpinFrictionSpeed":5000,"SpinForce":0.01,"SpinVelocityAddBounce":0.01}],
  "Settings":[{"id":16,"Value":150},{"id":17,"Value":1},{"id":18,"Value":0.2},{"id":19,"Value":0.6},
              {"id":20,"Value":1},{"id":21,"Value":0.8},{"id":22,"Value":0.6}]})";

constexpr float kPinX = 100.0f, kPinY = 0.0f;
constexpr float kHole = 0.12f;  // half side of the square hole in the green round the pin
constexpr float kCupFloor = -0.3f;

struct Rect {
  float x0, y0, x1, y1, z;
  uint8_t surface, flag, triClass;
};

// Along +x: fairway, the green with its hole round the pin, water, then flagged
// out-of-bounds ground; an ice lane beside the fairway; a solid tree and a drag bush
// beside the middle lane.
const Rect kCourse[] = {
    {-20, -30, 90, 30, 0, 3, 0, 1},
    {-20, 30, 90, 40, 0, 12, 0, 1},
    {90, -30, 110, -10, 0, 3, 0, 1},
    {90, 10, 110, 30, 0, 3, 0, 1},
    {90, -10, kPinX - kHole, 10, 0, 5, 0, 1},
    {kPinX + kHole, -10, 110, 10, 0, 5, 0, 1},
    {kPinX - kHole, -10, kPinX + kHole, kPinY - kHole, 0, 5, 0, 1},
    {kPinX - kHole, kPinY + kHole, kPinX + kHole, 10, 0, 5, 0, 1},
    {kPinX - kHole, kPinY - kHole, kPinX + kHole, kPinY + kHole, kCupFloor, 5, 0, 1},  // cup bottom
    {kPinX - kHole, kPinY - kHole, kPinX + kHole, kPinY + kHole, 0, 5, 0, 2},          // hole top
    {110, -30, 140, 30, 0, 10, 0, 1},
    {140, -30, 220, 40, 0, 6, 1, 1},
};

void AddRect(const Rect& r) {
  int32_t a = CollisionGrid_AddVertex(r.x0, r.y0, r.z, 1.0f);
  int32_t b = CollisionGrid_AddVertex(r.x1, r.y0, r.z, 1.0f);
  int32_t c = CollisionGrid_AddVertex(r.x1, r.y1, r.z, 1.0f);
  int32_t d = CollisionGrid_AddVertex(r.x0, r.y1, r.z, 1.0f);
  CollisionGrid_AddTriangle(a, b, c, r.surface, r.flag, r.triClass);
  CollisionGrid_AddTriangle(a, c, d, r.surface, r.flag, r.triClass);
}

// A box of 4 x 4 x 40 standing on z = 0, faces outwards.
int32_t AddBoxMesh(int32_t kind) {
  std::vector<CollisionVertex> v;
  for (int i = 0; i < 8; ++i)
    v.push_back({i & 1 ? 2.0f : -2.0f, i & 2 ? 2.0f : -2.0f, i & 4 ? 40.0f : 0.0f, 0, 0, 1, 1});
  const int32_t faces[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                           1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
  return CollisionGrid_AddMesh(kind, kind, v.data(), 8, faces, 12);
}

void PlaceBox(int32_t mesh, float x, float y) {
  Mat44 world;
  tvMat44_Identity(&world);
  world.m[12] = x, world.m[13] = y;
  CollisionGrid_AddObject(mesh, mesh, 0, &world);
}

// The four walls of the square hole, facing the pin.
void AddHoleWalls() {
  const float x0 = kPinX - kHole, x1 = kPinX + kHole, y0 = kPinY - kHole, y1 = kPinY + kHole;
  const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  for (int k = 0; k < 4; ++k) {
    const float* a = corners[k];
    const float* b = corners[(k + 1) % 4];
    int32_t v0 = CollisionGrid_AddVertex(a[0], a[1], 0, 1);
    int32_t v1 = CollisionGrid_AddVertex(a[0], a[1], kCupFloor, 1);
    int32_t v2 = CollisionGrid_AddVertex(b[0], b[1], kCupFloor, 1);
    int32_t v3 = CollisionGrid_AddVertex(b[0], b[1], 0, 1);
    CollisionGrid_AddTriangle(v0, v1, v2, 5, 0, 1);
    CollisionGrid_AddTriangle(v0, v2, v3, 5, 0, 1);
  }
}

void BuildCourse() {
  Course_FreeCollision();
  for (const Rect& r : kCourse) AddRect(r);
  AddHoleWalls();
  ASSERT_EQ(CollisionGrid_BinTriangles(), 1);
  CollisionGrid_FinishTriangles();
  PlaceBox(AddBoxMesh(1), 50, 15);
  PlaceBox(AddBoxMesh(2), 50, -15);
  CollisionGrid_FinishObjects();
  CollisionGrid_SetPin(kPinX, kPinY);
}

struct Shot {
  const char* name;
  float target[3], ball[3];
  int32_t surface, clubDataRow, kind;
  float spinAngle = 0, userSpin = 0, sideSpin = 0;
  float wind[3] = {0, 0, 0};
};

// FNV-1a over the frame count and every word of the frames written.
uint64_t Digest() {
  const ShotPhysics& p = tvShotPhysics;
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t bytes) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(&p.frameCount, 4);
  mix(p.frames, sizeof(FlightFrame) * static_cast<size_t>(p.frameCount));
  return h;
}

class Flight : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The course loader's model pool lives in the main pool.
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
    tvStr_CreateHeap();
  }
  void SetUp() override {
    tvSettings.frameTime = 1.0f / 60.0f;
    tvSettings.releaseFlag = 1.0f;
    tvSceneWords.worldScaleK = kWorldScale;
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvGlobalValue_Set(40, 2.5f);
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    LoadSurfaceTables();
    LoadSettingsTable();
    tvDoc_Close(0);
    tvMatchPlayers_Reset();
    tvShotPhysics_Reset();
    InitShotPhysics();
    ResetSurfacePhysicsCache();
    tvFlight_Reset();
    tvPinTarget = {};
    tvPinTarget.geometry.point[0] = kPinX, tvPinTarget.geometry.point[1] = kPinY;
    tvPinTarget.cupRadius = 0.11f * kWorldScale;
    BuildCourse();
  }
  void TearDown() override {
    tvFlight_Reset();
    Course_FreeCollision();
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvShotPhysics_Reset();
    tvStr_ResetHeap();
  }

  // As a launch does: the player stands at the ball, the once-only flag and the surface
  // cache are cleared first.
  static void Fly(const Shot& s, int32_t save = 0) {
    float* at = tvMatchPlayers[0].position;
    at[0] = s.ball[0], at[1] = s.ball[1], at[2] = s.ball[2];
    tvFlight_ClearOnceOnly();
    ResetSurfacePhysicsCache();
    tvShotOutcome = {};
    SimulateBallFlight(s.target[0], s.target[1], s.target[2], s.ball[0], s.ball[1], s.ball[2], s.surface,
                       s.spinAngle, s.userSpin, 0, s.clubDataRow, s.kind, s.wind[0], s.wind[1], s.wind[2],
                       s.sideSpin, save);
  }
  static const FlightFrame& Last() { return tvShotPhysics.frames[tvShotPhysics.frameCount - 1]; }
  static bool AnyFrame(int32_t flag) {
    for (int32_t i = 0; i < tvShotPhysics.frameCount; ++i)
      if (tvShotPhysics.frames[i].contactFlags & flag) return true;
    return false;
  }
  static int32_t FirstFrameInState(int32_t state) {
    for (int32_t i = 0; i < tvShotPhysics.frameCount; ++i)
      if (tvShotPhysics.frames[i].state == state) return i;
    return -1;
  }
};

// Set FLIGHT_TRACE=1 to print each shot's outcome and digest (for new cases).
void Trace(const char* name) {
  if (!getenv("FLIGHT_TRACE")) return;
  const ShotPhysics& p = tvShotPhysics;
  const FlightFrame& l = p.frames[p.frameCount - 1];
  printf("%-12s frames %4d state %d surf %2d pos %.3f %.3f %.3f holed %d bottom %d rimroll %d water %d flag %d "
         "bounces %d first %d digest 0x%016llxull\n",
         name, p.frameCount, l.state, l.surface, l.start[0], l.start[1], l.start[2], p.holedFrame, p.cupBottomFrame,
         p.rimRollFrame, p.waterFrame, p.flagstickFrame, p.bounceCount, p.firstContactFrame,
         static_cast<unsigned long long>(Digest()));
}

struct Case {
  Shot shot;
  float cupEntrySwitch;  // Global value 257
  int32_t state, surface;  // of the last frame
  uint64_t digest;
};

// Putts from 3 units short of the pin (the putt solver leaves out the world scale, so they
// are aimed past it), full shots from the tee or beside it.
const Case kCases[] = {
    {{"straight-in", {101.2f, 0, 0}, {97, 0, 0.05f}, 5, 1, 0x33}, 0, kBallInCup, 5, 0xe2963f2de6cf0819ull},
    {{"rim-holed", {101.4f, 0.225f, 0}, {97, 0, 0.05f}, 5, 1, 0x33}, 0, kBallInCup, 5, 0xbf4196535157714dull},
    {{"lip-out", {101.8f, 0.275f, 0}, {97, 0, 0.05f}, 5, 1, 0x33}, 0, kBallStopped, 5, 0xdd1adfda5bff7304ull},
    {{"water", {125, 0, 0}, {0, 0, 0}, 3, 2, 0x33}, 0, kBallInWater, 10, 0x7c04dab8e1c08fe6ull},
    {{"out", {170, 0, 0}, {0, 0, 0}, 3, 3, 0x33}, 0, kBallStopped, 11, 0x10ef94b59380ad61ull},
    {{"tree", {100, 15, 0}, {0, 15, 0}, 3, 2, 0x33}, 0, kBallStopped, 3, 0x614504eeeea08acaull},
    {{"bush", {100, -15, 0}, {0, -15, 0}, 3, 2, 0x33}, 0, kBallInWater, 10, 0x8d0e5b52fe4058e8ull},
    {{"flagstick", {100, 0, 0}, {40, 0, 0}, 3, 3, 0x73}, 1, kBallStopped, 5, 0x6d830215bef02f34ull},
    {{"chip-in", {100, 0, 0}, {60, 0, 0}, 3, 2, 0x73}, 0, kBallInCup, 3, 0x6c908660b86bb733ull},
    {{"preview", {60, 0, 0}, {0, 0, 0}, 3, 2, 0x08}, 0, kBallInAir, 3, 0x8a92e18728ed5872ull},
    {{"ice", {3, 35, 0}, {0, 35, 0.05f}, 12, 1, 0x33}, 0, kBallRolling, 12, 0x802a7405b06820dfull},
    {{"lost", {80, 0, 0}, {0, 0, 0}, 3, 3, 0x33, 5, 0.5f, 0.2f, {3, -2, 0}}, 0, kBallInAir, 11, 0x3728613afcc0945aull},
};

// Each case flies twice bit for bit, ends as it says and matches its digest.
template <size_t N>
void ExpectCases(const Case (&cases)[N]) {
  const float dt = 1.0f / 60.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot.name);
    tvGlobalValue_Set(257, c.cupEntrySwitch);
    Flight::Fly(c.shot);
    Trace(c.shot.name);
    const ShotPhysics& p = tvShotPhysics;
    std::vector<FlightFrame> first(p.frames, p.frames + p.frameCount);
    Flight::Fly(c.shot);
    ASSERT_EQ(p.frameCount, static_cast<int32_t>(first.size()));
    EXPECT_EQ(memcmp(first.data(), p.frames, first.size() * sizeof(FlightFrame)), 0) << "a second run differs";
    if (c.digest) EXPECT_EQ(Digest(), c.digest);
    const FlightFrame& last = p.frames[p.frameCount - 1];
    if (c.state >= 0) EXPECT_EQ(last.state, c.state);
    if (c.surface >= 0) EXPECT_EQ(last.surface, c.surface);
    EXPECT_EQ(p.duration, static_cast<float>(p.frameCount - 1) * dt);
  }
}

TEST_F(Flight, ShotsEndAsTheirCaseSaysTwiceBitForBit) {
  ExpectCases(kCases);
}

TEST_F(Flight, CupRimAndBottom) {
  const ShotPhysics& p = tvShotPhysics;
  Fly(kCases[0].shot);  // straight in
  EXPECT_EQ(p.rimRollFrame, -1);
  EXPECT_GT(p.holedFrame, 0);
  EXPECT_EQ(p.frameCount, p.cupBottomFrame + 150) << "at rest on the 150th step on the bottom";
  EXPECT_EQ(Last().start[2], -p.cupDepth);
  EXPECT_EQ(tvShotOutcome.longPuttHoled, 1) << "holed from 2.5 units or more (Global 40)";
  EXPECT_EQ(tvShotOutcome.enteredCup, 0) << "rolled in, not from the air";
  EXPECT_EQ(p.cupTouched, 0);

  Fly(kCases[1].shot);  // round the rim, then in
  EXPECT_GT(p.rimRollFrame, 0);
  EXPECT_GT(p.holedFrame, p.rimRollFrame);
  int32_t rim = FirstFrameInState(kBallOnRim);
  ASSERT_GE(rim, 0);
  EXPECT_GT(p.frames[rim].rimOffset, 0.0f);
  EXPECT_EQ(p.frames[rim].velocity[2], 0.0f);

  Fly(kCases[2].shot);  // round the rim and out
  EXPECT_GT(p.rimRollFrame, 0);
  EXPECT_EQ(p.holedFrame, -1);
  int32_t out = -1;
  for (int32_t i = 1; i < p.frameCount; ++i)
    if (p.frames[i - 1].state == kBallOnRim && p.frames[i].state != kBallOnRim) out = i;
  ASSERT_GT(out, 0);
  EXPECT_EQ(p.frames[out].state, kBallRolling);
  for (int32_t i = out; i < out + 5; ++i) EXPECT_EQ(p.frames[i].state, kBallRolling) << "grace step " << i;
}

TEST_F(Flight, WaterObjectsFlagstickAndOutOfBounds) {
  const ShotPhysics& p = tvShotPhysics;
  Fly(kCases[3].shot);  // water, no skips
  EXPECT_EQ(p.waterFrame, p.frameCount - 1);
  EXPECT_EQ(p.bounceCount, 2);
  EXPECT_EQ(tvShotOutcome.endedOnWater, 1);

  Fly(kCases[4].shot);  // flagged ground
  EXPECT_EQ(p.objectContact, 1);
  EXPECT_EQ(Last().state, kBallStopped);

  Fly(kCases[5].shot);  // the solid tree turns the ball back; the lie decides, not the hit
  EXPECT_TRUE(AnyFrame(kContactObject));
  EXPECT_LT(Last().start[0], 50.0f);
  EXPECT_EQ(p.objectContact, 0);

  Fly(kCases[6].shot);  // through the bush, slowed
  int32_t hit = -1;
  for (int32_t i = 0; i + 1 < p.frameCount && hit < 0; ++i)
    if (p.frames[i].contactFlags & kContactObject) hit = i;
  ASSERT_GE(hit, 0);
  EXPECT_LT(p.frames[hit + 1].speed, p.frames[hit].speed * 0.7f);
  EXPECT_EQ(p.frames[hit + 1].start[0], p.frames[hit].end[0]) << "the ball goes on where it was";

  tvGlobalValue_Set(257, 1.0f);  // no entry from the air: the pin turns the ball back
  Fly(kCases[7].shot);
  ASSERT_GT(p.flagstickFrame, 0);
  const FlightFrame& touch = p.frames[p.flagstickFrame - 1];
  EXPECT_TRUE(touch.contactFlags & kContactObject);
  EXPECT_GT(touch.velocity[0], 0.0f);
  EXPECT_LT(p.frames[p.flagstickFrame].velocity[0], 0.0f) << "reversed";
  EXPECT_GT(p.flagstickImpulse[0], 0.0f) << "the normal (pin to ball) times the normal speed";
  EXPECT_LT(p.flagstickPoint[0], kPinX);
  EXPECT_EQ(tvShotOutcome.enteredCup, 0);

  tvGlobalValue_Set(257, 0.0f);
  Fly(kCases[8].shot);  // into the cup from the air
  EXPECT_EQ(tvShotOutcome.enteredCup, 1);
  EXPECT_EQ(tvShotOutcome.holedNotPutter, 1);
  EXPECT_EQ(p.cupTouched, 1);
  EXPECT_GT(p.firstContactFrame, 0);

  Fly(kCases[11].shot);  // off the course edge with wind and side fade
  EXPECT_LT(Last().end[2], -50.0f);
  EXPECT_EQ(p.objectContact, 1);
  EXPECT_NE(p.wind[0], 0.0f);
  EXPECT_NE(p.sideFadeAcceleration[1], 0.0f);
  Fly(kCases[8].shot);  // a flight that meets no ground keeps no marker from the lost one
  EXPECT_EQ(p.objectContact, 0);
  EXPECT_NE(Last().surface, 11);
}

TEST_F(Flight, PreviewLimitFrameLimitAndShortCases) {
  const ShotPhysics& p = tvShotPhysics;
  Fly(kCases[9].shot);  // preview with bounce limit ceil(1 + 1)
  EXPECT_EQ(p.previewBounceLimit, 2);
  EXPECT_EQ(p.frameCount, p.firstContactFrame + 1) << "ends at the start of the frame after the first bounce";

  Fly(kCases[10].shot);  // frictionless: rolls to the frame limit
  EXPECT_EQ(p.frameCount, kFlightMaxFrames);
  EXPECT_EQ(p.duration, 2047.0f * (1.0f / 60.0f));

  Fly({"at-ball", {5, 5, 0}, {5, 5, 0}, 3, 2, 0x33});
  EXPECT_EQ(p.frameCount, 1);
  EXPECT_EQ(Last().state, kBallStopped);
  EXPECT_EQ(tvLaunchSolver.trialSteps, 0);

  Fly({"putt", {99, 0, 0}, {97, 0, 0.05f}, 5, 1, 0x33});
  EXPECT_EQ(p.frames[0].state, kBallRolling);
  EXPECT_EQ(p.frames[0].velocity[2], 0.0f);
  EXPECT_EQ(p.addVelocity[0], 0.0f);
  EXPECT_EQ(p.addVelocity[2], 0.0f);
}

TEST_F(Flight, RealShotRunsOnceUntilCleared) {
  const ShotPhysics& p = tvShotPhysics;
  Fly(kCases[3].shot);
  const int32_t frames = p.frameCount;
  EXPECT_EQ(tvFlightState.onceOnly, 1);
  SimulateBallFlight(50, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0x33, 0, 0, 0, 0, 0);
  EXPECT_EQ(p.frameCount, frames) << "a second real shot without the flag cleared changes nothing";
  EXPECT_EQ(p.target[0], 125.0f);
  tvFlight_ClearOnceOnly();
  SimulateBallFlight(50, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0x08, 0, 0, 0, 0, 0);
  EXPECT_NE(p.frameCount, frames);
  EXPECT_EQ(tvFlightState.onceOnly, 0) << "a preview is not a real shot";
}

// The bisection fits the height at the target; the real flight, with the vertical
// correction, lands next to it on flat ground.
TEST_F(Flight, LaunchSolverCarriesTheBallToTheTarget) {
  struct Solve {
    float distance;
    int32_t clubDataRow;
  } solves[] = {{20, 2}, {60, 2}, {90, 2}, {40, 3}, {85, 3}};
  float lastSpeed = 0;
  for (const Solve& s : solves) {
    SCOPED_TRACE(s.distance);
    Fly({"solve", {s.distance, 0, 0}, {0, 0, 0}, 3, s.clubDataRow, 0x00});
    const ShotPhysics& p = tvShotPhysics;
    EXPECT_GT(p.firstContactFrame, 0);
    EXPECT_LT(p.landingMiss, 0.35f);
    EXPECT_GT(tvLaunchSolver.trialSteps, 0);
    if (s.clubDataRow == 2) {
      EXPECT_GT(p.frames[0].speed, lastSpeed) << "further needs faster";
      lastSpeed = p.frames[0].speed;
    }
  }
  // Whatever the heading, the launch points at the target with the club's loft.
  const float targets[][2] = {{0, 40}, {-40, 0}, {30, -30}, {-20, 35}};
  for (const auto& t : targets) {
    Fly({"heading", {t[0], t[1], 0}, {0, 0, 0}, 3, 2, 0x00});
    const float* v = tvShotPhysics.frames[0].velocity;
    const float flat = std::hypot(v[0], v[1]);
    EXPECT_NEAR(std::atan2(v[2], flat) * 57.29578f, 45.0f, 1e-3f) << t[0] << "," << t[1];
    EXPECT_NEAR(v[0] / flat, t[0] / std::hypot(t[0], t[1]), 1e-5f);
    EXPECT_NEAR(v[1] / flat, t[1] / std::hypot(t[0], t[1]), 1e-5f);
  }
  float out[3] = {1, 1, 1};
  SolveLaunchSpeed(out, 0, 0, 45, 0, 0);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
  SolveLaunchSpeed(out, 50, 0, 45, 1, -5);
  EXPECT_GT(out[0], 0.0f);
  EXPECT_GT(tvLaunchSolver.landingX, 50.0f) << "carried on down to the floor height";
}

TEST_F(Flight, PuttSolverLeavesOutTheWorldScale) {
  const float speed = SolvePuttSpeed(3, 1, 0);
  // Rolling with the green's friction as the solver takes it, the ball covers 3 units.
  const ShotPhysics& p = tvShotPhysics;
  const float dt = 1.0f / 60.0f;
  float v = speed, sum = 0;
  while ((v = std::max(v - dt * (p.rollFriction + v * p.rollFrictionSpeed), 0.0f)) != 0.0f) sum += dt * v;
  EXPECT_NEAR(sum, 3.0f, 0.05f);
  // The flight takes the friction times the world scale, so a putt at a point stops short.
  Fly({"short", {100, 0, 0}, {97, 0, 0.05f}, 5, 1, 0x33});
  EXPECT_LT(Last().start[0], 99.5f);
  EXPECT_GT(Last().start[0], 98.5f);
}

TEST_F(Flight, BadClubRowsLeaveTheBallAtRest) {
  const ShotPhysics& p = tvShotPhysics;
  for (int32_t row : {99, -1, 4}) {
    SCOPED_TRACE(row);
    testkit::LogCapture log;
    Fly({"bad", {60, 0, 0}, {1, 2, 0}, 3, row, 0x33});
    EXPECT_EQ(p.frameCount, 1);
    EXPECT_EQ(Last().state, kBallStopped);
    EXPECT_EQ(Last().start[1], 2.0f);
    EXPECT_EQ(log.Count("flight: club"), 1);
  }
  // With the stand-in rows a club outside the Club table flies as club data row 561.
  tvGameData.clubs.rows.resize(58);
  tvGameData.clubs.count = 58;
  tvGameData.clubs.rows[57].clubType = 2;
  tvGameData.clubData.rows.resize(562);
  tvGameData.clubData.rows[561] = tvGameData.clubData.rows[2];
  Fly({"fallback", {60, 0, 0}, {0, 0, 0}, 3, 4, 0x33}, 1);
  EXPECT_GT(p.frameCount, 100);
  EXPECT_EQ(p.loftAngle, 45.0f);
  ASSERT_NE(tvFlightState.savedText, nullptr);
  EXPECT_NE(strstr(tvFlightState.savedText, "  \"clubDataID\":\"4\",\r\n"), nullptr) << "the row as given";
}

TEST_F(Flight, NonFiniteInputsStayBounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Shot shots[] = {
      {"nan-target", {nan, 0, 0}, {0, 0, 0}, 3, 2, 0x73},
      {"inf-target", {inf, 0, 0}, {0, 0, 0}, 3, 2, 0x73},
      {"nan-ball", {60, 0, 0}, {0, nan, 0}, 3, 2, 0x73},
      {"inf-putt", {inf, 0, 0}, {97, 0, 0.05f}, 5, 1, 0x73},
      {"nan-spin", {60, 0, 0}, {0, 0, 0}, 3, 2, 0x73, nan, nan, inf, {nan, inf, 0}},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    Fly(s, 1);
    EXPECT_GE(tvShotPhysics.frameCount, 1);
    EXPECT_LE(tvShotPhysics.frameCount, kFlightMaxFrames);
  }
}

TEST_F(Flight, SavedShotTextStartsWithTheValidataRecord) {
  testkit::SandboxFolders folders;
  tvMatch.holeId = 7;
  const Shot s = {"saved", {60, 0, 0}, {0, 0, 0}, 3, 2, 0x73, 0, 0.25f, 0, {1.5f, 0, 0}};
  Fly(s, 1);
  const ShotPhysics& p = tvShotPhysics;
  const FlightFrame& last = Last();
  auto bits = [](float x) {
    uint32_t u;
    memcpy(&u, &x, 4);
    return u;
  };
  char expected[2048];
  snprintf(expected, sizeof expected,
           "{\r\n \"VALIDATA\":{\r\n  \"holeID\":\"7\",\r\n"
           "  \"targetPosX\":\"42700000\",\r\n  \"targetPosY\":\"00000000\",\r\n  \"targetPosZ\":\"00000000\",\r\n"
           "  \"playerPosX\":\"00000000\",\r\n  \"playerPosY\":\"00000000\",\r\n  \"playerPosZ\":\"00000000\",\r\n"
           "  \"surface\":\"3\",\r\n  \"spinAngle\":\"00000000\",\r\n  \"userSpin\":\"3e800000\",\r\n"
           "  \"ballID\":\"0\",\r\n  \"clubDataID\":\"2\",\r\n"
           "  \"windDirX\":\"3fc00000\",\r\n  \"windDirY\":\"00000000\",\r\n  \"windDirZ\":\"00000000\",\r\n"
           "  \"numFrames\":\"%d\",\r\n"
           "  \"finalPosX\":\"%08x\",\r\n  \"finalPosY\":\"%08x\",\r\n  \"finalPosZ\":\"%08x\",\r\n"
           "  \"finalState\":\"%d\"\r\n }\r\n}\r\n\r\n\r\n\r\ntarget 60.000000 0.000000 0.000000\r\n",
           p.frameCount, bits(last.start[0]), bits(last.start[1]), bits(last.start[2]), last.state);
  ASSERT_NE(tvFlightState.savedText, nullptr);
  const std::string text = tvFlightState.savedText;
  EXPECT_EQ(text.substr(0, strlen(expected)), expected);
  EXPECT_NE(text.find("clubTypeId 2 startInAir 1 angle 45.000000\r\n"), std::string::npos);
  EXPECT_EQ(text.find("NumFrames"), std::string::npos) << "the release configuration keeps no frame lines";

  tvSettings.releaseFlag = 0.0f;
  Fly(s, 1);
  const std::string debug = tvFlightState.savedText;
  EXPECT_EQ(debug.substr(0, strlen(expected)), expected);
  EXPECT_NE(debug.find("NumFrames " + std::to_string(p.frameCount) + "\r\nFrame 000 : st 1 surf 3 : spd "),
            std::string::npos);
  EXPECT_NE(debug.find(" cpos "), std::string::npos) << "a course contact line";

  SaveShotText("shotsaved.txt");
  FILE* f = fopen((folders.documents / "shotsaved.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string file(debug.size() + 1, '\0');
  EXPECT_EQ(fread(file.data(), 1, file.size() + 1, f), debug.size() + 1) << "the text and its zero byte";
  fclose(f);
  EXPECT_EQ(file.substr(0, debug.size()), debug);
}

// A restart frees every block; the text it held is forgotten, not freed a second time.
TEST_F(Flight, RestartForgetsTheSavedText) {
  Fly(kCases[3].shot, 1);
  ASSERT_NE(tvFlightState.savedText, nullptr);
  tvBlk_FreeAll();
  tvFlight_ForgetSavedText();
  testkit::ErrorCapture errors;
  SaveShotText("shotsaved.txt");
  Fly(kCases[3].shot, 1);
  EXPECT_NE(tvFlightState.savedText, nullptr);
  EXPECT_TRUE(errors.Codes().empty());
}

TEST_F(Flight, ContactHelpers) {
  struct Pole {
    float a[2], b[2], c[2], radius, t;
  } poles[] = {
      {{0, 0}, {10, 0}, {5, 0}, 1, 0.4f},      // straight through: touches 1 short of the centre
      {{0, 0}, {10, 0}, {5, 0.5f}, 1, -1},    // passes within: the touch fraction
      {{0, 0}, {10, 0}, {5, 2}, 1, -1},        // passes outside
      {{0, 0}, {10, 0}, {-5, 0}, 1, -1},       // behind the start
      {{0, 0}, {2, 0}, {5, 0}, 1, -1},         // ends before reaching it
      {{0, 0}, {0, 0}, {0.5f, 0}, 1, 0},       // standing inside
      {{0, 0}, {0, 0}, {3, 0}, 1, -1},         // standing outside
  };
  for (const Pole& c : poles) {
    float t = IntersectSegmentWithPole2D(c.a[0], c.a[1], c.b[0], c.b[1], c.c[0], c.c[1], c.radius);
    if (c.t == -1 && c.c[1] == 0.5f) {
      EXPECT_NEAR(t, (5 - std::sqrt(0.75f)) / 10, 1e-6f);
      continue;
    }
    EXPECT_NEAR(t, c.t, 1e-6f) << c.c[0] << "," << c.c[1];
  }
  EXPECT_NEAR(DistanceToLine2D(3, 4, 0, 0, 1, 0), 4.0f, 1e-6f);
  EXPECT_NEAR(DistanceToLine2D(3, 4, 0, 0, 0, 0), 5.0f, 1e-6f) << "no direction: distance to the point";

  float out[3];
  DropPointToGround(out, 10, 0, 7, 0.5f);
  EXPECT_NEAR(out[2], 0.5f, 1e-4f);
  DropPointToGround(out, 500, 500, 7, 0.5f);
  EXPECT_EQ(out[2], 7.0f) << "off the course the point stays";

  struct Lie {
    float x, y;
    int32_t surface, flag;
  } lies[] = {{50, 0, 3, 0}, {100.05f, 0.05f, 2, 0}, {150, 0, 6, 1}, {120, 0, 10, 0}};
  for (const Lie& l : lies) {
    ASSERT_TRUE(CollideSegmentWithCourse(l.x, l.y, 5, l.x, l.y, -5, 3));
    EXPECT_EQ(GetBallLieSurface(), l.surface) << l.x;
    EXPECT_EQ(tvLieSurfaceFlag, l.flag) << l.x;
  }
  CollisionHit.surfaceId = 40;
  CollisionHit.px = 0;
  EXPECT_EQ(GetBallLieSurface(), 7) << "outside 1..13";

  EXPECT_NEAR(SampleCupGroundHeight(0.04f, 0), kCupFloor, 1e-5f) << "the cup bottom under the hole";

  Fly(kCases[3].shot);  // straight over the pin's line
  FindFlightPointNearestPin();
  EXPECT_LT(tvNearestPinPoint.distance, 0.01f);
  EXPECT_NEAR(tvNearestPinPoint.x, kPinX, 0.01f);
}

// A course contact takes the ground-normal field's normal from frame 30 on, the frames
// counted as the loop counts them, from 0. On flat ground the smoothed normal is (0, 0, 1);
// the field keeps it packed to 10 bits a component, (511, 511, 1023), which reads back as
// (1022 / 1023 - 1, 1022 / 1023 - 1, 1): the contact normal tells the two apart.
TEST_F(Flight, GroundNormalFieldFromFrameThirtyCountedFromZero) {
  const ShotPhysics& p = tvShotPhysics;
  const float packedZero = -1.0f / 1023.0f;
  int32_t seen[2] = {0, 0};  // first contacts at frame 29 and at frame 30
  for (int32_t k = 0; k < 400 && (seen[0] == 0 || seen[1] == 0); ++k) {
    const float d = 1.0f + 0.01f * static_cast<float>(k);
    Fly({"short", {d, 0, 0}, {0, 0, 0}, 3, 2, 0x00});
    const int32_t frame = p.firstContactFrame - 1;  // the summary counts from 1
    if (frame != 29 && frame != 30) continue;
    SCOPED_TRACE(d);
    const FlightFrame& f = p.frames[frame];
    ASSERT_TRUE(f.contactFlags & kContactCourseInAir);
    if (frame == 29) {
      EXPECT_EQ(f.contactNormal[0], 0.0f) << "the hit's own smoothed normal";
      EXPECT_EQ(f.contactNormal[1], 0.0f);
    } else {
      EXPECT_NEAR(f.contactNormal[0], packedZero, 1e-6f) << "the ground-normal field's";
      EXPECT_NEAR(f.contactNormal[1], packedZero, 1e-6f);
    }
    EXPECT_NEAR(f.contactNormal[2], 1.0f, 1e-6f);
    ++seen[frame - 29];
  }
  EXPECT_GT(seen[0], 0) << "no short shot landed on frame 29";
  EXPECT_GT(seen[1], 0) << "no short shot landed on frame 30";
}

// Word 30 of an air step is the ball's height above the ground below it at that frame;
// other steps leave it 0. The fairway is flat at z = 0, so the height is the ball's z.
TEST_F(Flight, AirStepsCarryTheirHeightAboveTheGround) {
  const ShotPhysics& p = tvShotPhysics;
  for (const Shot& s : {Shot{"carry", {60, 0, 0}, {0, 0, 0}, 3, 2, 0x00}, Shot{"low", {80, 0, 0}, {0, 0, 0}, 3, 3, 0x01}}) {
    SCOPED_TRACE(s.name);
    Fly(s);
    float highest = 0;
    for (int32_t i = 0; i + 1 < p.frameCount; ++i) {
      const FlightFrame& f = p.frames[i];
      if (f.state == kBallInAir) {
        EXPECT_NEAR(f.airHeight, f.start[2] - 0.0f, 1e-4f) << "frame " << i;
        highest = std::max(highest, f.airHeight);
      } else {
        EXPECT_EQ(f.airHeight, 0.0f) << "frame " << i;
      }
    }
    EXPECT_GT(highest, 3.0f);
  }
}

// The pole test's fraction is -1 for no touch; any other, a negative one too (the ball
// starts within the pole's reach), is a touch. Reach w = r + 0.05 = 0.1. From 0.05 short
// of the pin at 6 units a second the look-ahead is 0.1 long and was within w from 0.05
// behind its start: fraction (0.05 - 0.1) / 0.1 = -0.5. The touch point lies w short of
// the pin, the normal is (-1, 0, 0) and the normal speed -6, so the velocity becomes
// 6 - 1.2 x 6 = -1.2 and the impulse (6, 0, 0).
TEST_F(Flight, FlagstickTouchesAtEveryFractionButMinusOne) {
  ShotPhysics& p = tvShotPhysics;
  p.flagstickFrame = -1;
  const float w = p.ballRadius + 0.05f, from = kPinX - 0.05f;
  EXPECT_NEAR(w, 0.1f, 1e-6f);
  EXPECT_NEAR(IntersectSegmentWithPole2D(from, 0, from + 6.0f * 0.016667f, 0, kPinX, kPinY, w), -0.5f, 1e-4f);
  float position[3] = {from, 0, 0.1f}, velocity[3] = {6, 0, 0};
  ASSERT_EQ(CollideBallWithFlagstick(position, velocity), 1);
  EXPECT_NEAR(position[0], kPinX - 0.1f, 1e-4f);
  EXPECT_EQ(position[1], 0.0f);
  EXPECT_NEAR(velocity[0], -1.2f, 1e-4f);
  EXPECT_EQ(velocity[1], 0.0f);
  EXPECT_EQ(velocity[2], 0.0f);
  EXPECT_NEAR(p.flagstickImpulse[0], 6.0f, 1e-4f);
  EXPECT_NEAR(p.flagstickPoint[0], kPinX - 0.1f, 1e-4f);

  // From the same place away from the pin: -1, no touch, nothing moves.
  EXPECT_EQ(IntersectSegmentWithPole2D(from, 0, from - 6.0f * 0.016667f, 0, kPinX, kPinY, w), -1.0f);
  float at[3] = {from, 0, 0.1f}, away[3] = {-6, 0, 0};
  EXPECT_EQ(CollideBallWithFlagstick(at, away), 0);
  EXPECT_EQ(at[0], from);
  EXPECT_EQ(away[0], -6.0f);
}

// A drop that finds no ground leaves no hit of an earlier query behind, so a lie read after
// it is not the last ground's: no triangle, no surface (read as 7), no flag, and the point
// where the drop stayed.
TEST_F(Flight, DropPointToGroundOffTheCourseLeavesNoStaleHit) {
  ASSERT_TRUE(CollideSegmentWithCourse(150, 0, 5, 150, 0, -5, 3));  // flagged out-of-bounds ground
  ASSERT_EQ(GetBallLieSurface(), 6);
  float out[3];
  DropPointToGround(out, 500, 400, 7, 0.5f);
  EXPECT_EQ(out[2], 7.0f);
  EXPECT_EQ(CollisionHit.triangle, 0.0f);
  EXPECT_EQ(CollisionHit.surfaceId, 0.0f);
  EXPECT_EQ(CollisionHit.surfaceFlag, 0.0f);
  EXPECT_EQ(CollisionHit.objectKind, 0.0f);
  EXPECT_EQ(CollisionHit.px, 500.0f);
  EXPECT_EQ(CollisionHit.py, 400.0f);
  EXPECT_EQ(CollisionHit.pz, 7.0f);
  EXPECT_EQ(GetBallLieSurface(), 7);
  EXPECT_EQ(tvLieSurfaceFlag, 0);
  // A drop that finds ground still leaves its hit.
  DropPointToGround(out, 150, 0, 7, 0.0f);
  EXPECT_EQ(GetBallLieSurface(), 6);
  EXPECT_EQ(tvLieSurfaceFlag, 1);
}

// A club of loft 0 launches flat: the solver's trials never rise, so it settles on a fast
// launch that rolls on with the club's spin. The flight is finite in every word and ends
// ahead of the ball within the frame limit.
TEST_F(Flight, LoftZeroFliesAFiniteFlight) {
  const ShotPhysics& p = tvShotPhysics;
  for (float d : {5.0f, 30.0f, 80.0f}) {
    SCOPED_TRACE(d);
    testkit::ErrorCapture errors;
    Fly({"flat", {d, 0, 0}, {0, 0, 0}, 3, 5, 0x33});
    EXPECT_EQ(p.loftAngle, 0.0f);
    ASSERT_GE(p.frameCount, 2);
    EXPECT_LT(p.frameCount, kFlightMaxFrames);
    for (int32_t i = 0; i < p.frameCount; ++i) {
      const float* words = reinterpret_cast<const float*>(&p.frames[i]);
      for (size_t k = 0; k < sizeof(FlightFrame) / 4; ++k) ASSERT_TRUE(std::isfinite(words[k])) << i << " " << k;
    }
    EXPECT_TRUE(std::isfinite(p.addVelocity[2]));
    EXPECT_GT(Last().start[0], d) << "it runs along the ground past the target";
    EXPECT_TRUE(errors.Codes().empty());
  }
}

// The sample bundle's hole as the writer builds it, loaded through the course loader:
// the hole runs up +y from the tee to the pin at (0, 180).
class SampleHoleFlight : public Flight {
 protected:
  void SetUp() override {
    Flight::SetUp();
    Course_FreeCollision();
    tvXFile_Init();
    tcfwriter::Container c;
    const coursewriter::Course hole = coursewriter::SampleHole();
    for (const auto& [name, bytes] : hole.Build()) c.AddFile("files/" + name, bytes);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    Course_LoadCollision(tvXFile_FindIndex(("files/" + hole.ModelPath()).c_str()), 2626);
    ASSERT_GT(tvCollisionGrid.cellCount, 0);
    tvPinTarget.geometry.point[0] = coursewriter::hole1::kPinX;
    tvPinTarget.geometry.point[1] = coursewriter::hole1::kPinY;
  }
  void TearDown() override {
    Flight::TearDown();
    tvXFile_Init();
  }
  std::vector<uint8_t> image_;
};

const Case kHoleCases[] = {
    {{"drive", {0, 100, 0}, {0, -5, 0.2f}, 2, 3, 0x73}, 0, kBallStopped, 3, 0x8b804eff8c3146ceull},
    {{"approach", {0, 180, 0}, {0, 130, 0}, 3, 2, 0x73}, 0, kBallInCup, 3, 0x56b07b8bc34e2730ull},
    {{"putt", {0, 184, 0}, {0, 176, 0.05f}, 5, 1, 0x33}, 0, kBallInCup, 5, 0x7d6b3938d2f19762ull},
    {{"water", {-27, 115, 0}, {-27, 70, 0}, 6, 2, 0x73}, 0, kBallInWater, 10, 0x9b410588308175d2ull},
    {{"tree", {-25, 100, 0}, {-25, 50, 0}, 6, 3, 0x73}, 0, kBallInAir, 11, 0xca89039a723413c5ull},
    {{"bush", {25, 122, 0}, {25, 100, 0}, 6, 3, 0x73}, 0, kBallStopped, 6, 0x29ac4e77f934b0deull},
    {{"out", {45, 60, 0}, {20, 60, 0}, 6, 3, 0x73}, 0, kBallStopped, 11, 0x723ad74fb347fa1full},
};

TEST_F(SampleHoleFlight, ShotsTwiceBitForBit) {
  ExpectCases(kHoleCases);
  Fly(kHoleCases[1].shot);  // off the pin into the cup from the air
  EXPECT_GT(tvShotPhysics.flagstickFrame, 0);
  EXPECT_EQ(tvShotOutcome.enteredCup, 1);
  Fly(kHoleCases[4].shot);  // back off the tree's trunk and off the back of the course
  EXPECT_TRUE(AnyFrame(kContactObject));
  EXPECT_LT(Last().start[1], 50.0f);
  Fly(kHoleCases[5].shot);  // into the bush
  EXPECT_TRUE(AnyFrame(kContactObject));
}

}  // namespace
