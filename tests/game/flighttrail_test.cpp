// Flight sampling at a time, the closest-to-pin frame and the trail ribbons built from a
// synthetic flight record.
#include "game/sim/flighttrail.h"

#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotphysics.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "render/mesh.h"
#include "render/rstate.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Object ids follow the order of the Add calls in SetUp: the root node is 0, so the two meshes
// added next are 1 and 2.
constexpr int32_t kTrail = 1, kSecondTrail = 2;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Everything under test works on globals (the shot record, the pin, the GUI objects), so each test
// starts from an empty record and two fresh mesh objects, and TearDown takes back what the tests
// wrote there.
class FlightTrail : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    int32_t n = 0;
    const HandlerDecl* d = FlightTrail_Decls(&n);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(d, n);
    tvHandler_InstallTables();
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    g.Add(kObjMesh, 0);
    g.Add(kObjMesh, 0);
    while (g.Count() < kTrailTintObject) g.Add(kObjNode, 0);
    // Plain nodes pad the definition until its count equals kTrailTintObject, so the material
    // added here receives exactly that id, which Layer and LayerTex1 read.
    g.Add(kObjMaterial, 0);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvShotPhysics.frameCount = 0;
    tvShotPhysics.duration = 0.0f;
    tvMatch.currentPlayer = 0;
    // A hole with no strokes reports another surface near launch than the record holds, so the
    // count starts at one and only the tee test lowers it.
    tvMatchPlayers[0].holeStrokes = 1;
  }
  void TearDown() override {
    for (int32_t id : {kTrail, kSecondTrail}) tvMesh_FreeArrays(tvObj_MeshBuffer(tvGui_Object(id)));
    tvGui_Unload();
    tvHandler_RemoveTables();
    for (FlightFrame& f : tvShotPhysics.frames) f = {};
    tvShotPhysics.frameCount = 0;
    tvShotPhysics.duration = 0.0f;
    tvPinTarget = {};
    tvMatchPlayers[0].holeStrokes = 0;
  }
  // n frames along x: start (i, 0, 10), path length i, surface 7, in the air.
  static void Flight(int32_t n, float duration) {
    tvShotPhysics.frameCount = n;
    tvShotPhysics.duration = duration;
    // The fill ignores n, so a shorter flight leaves nothing of a longer one behind. Frames from n
    // on carry the same pattern, which means frameCount alone marks the end of the record.
    for (int32_t i = 0; i < kFlightMaxFrames; ++i) {
      FlightFrame& f = tvShotPhysics.frames[i];
      f = {};
      f.start[0] = static_cast<float>(i);
      f.start[1] = 0.0f;
      f.start[2] = 10.0f;
      f.pathLength = static_cast<float>(i);
      f.surface = 7;
      f.state = kBallInAir;
    }
  }
  static const MeshBuffer& Buf(int32_t mesh) { return *tvObj_MeshBuffer(tvGui_Object(mesh)); }
  static MeshVertexWords Vertex(int32_t mesh, int32_t v) {
    MeshVertexWords w;
    tvObj_MeshGetVertex(&w, mesh, v);
    return w;
  }
  static float Layer(uint32_t offset) { return tvObj_Field<float>(tvGui_Object(kTrailTintObject), offset); }
  static int32_t LayerTex1() {
    return tvObj_Field<int32_t>(tvGui_Object(kTrailTintObject), appearfield::kLayerTex + 8);
  }
};

// Time maps to a frame position of t / duration * (frames - 1): with five frames over one second,
// 0.3 gives 1.2, a fifth of the way from frame 1 to frame 2. On a frame the pair is that frame and
// the next one; on the last frame both are the same, which leaves no direction.
TEST_F(FlightTrail, SamplingAtTime) {
  struct Case {
    const char* name;
    int32_t frames;
    float t;
    Vec3 position, direction;
    float distance;
    int32_t a, b;
  } cases[] = {
      {"t = 1: last frame, no direction", 5, 1.0f, {4, 0, 10}, {0, 0, 0}, 4.0f, 4, 4},
      {"between frames", 5, 0.3f, {1.2f, 0, 10}, {1, 0, 0}, 1.2f, 1, 2},
      {"on a frame", 5, 0.5f, {2, 0, 10}, {1, 0, 0}, 2.0f, 2, 3},
      {"before launch clamps", 5, -2.0f, {0, 0, 10}, {1, 0, 0}, 0.0f, 0, 1},
      {"past the end clamps", 5, 7.0f, {4, 0, 10}, {0, 0, 0}, 4.0f, 4, 4},
      {"NaN reads 0", 5, kNaN, {0, 0, 10}, {1, 0, 0}, 0.0f, 0, 1},
      {"one frame", 1, 0.6f, {0, 0, 10}, {0, 0, 0}, 0.0f, 0, 0},
      {"no frames", 0, 0.6f, {0, 0, 0}, {0, 0, 0}, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flight(c.frames, 1.0f);
    Vec3 p{9, 9, 9}, d{9, 9, 9};
    // The state words are cleared so that the frame pair checked below stems from this case and
    // not from the one before. The null test allows for a state that does not exist yet; after the
    // calls it must.
    if (int32_t* w = tvHandler_StateById(kGetFlightPositionAtId)) w[0] = w[1] = 0;
    GetFlightPositionAt(&p, c.t);
    GetFlightDirectionAt(&d, c.t);
    EXPECT_FLOAT_EQ(p.x, c.position.x);
    EXPECT_FLOAT_EQ(p.y, c.position.y);
    EXPECT_FLOAT_EQ(p.z, c.position.z);
    EXPECT_FLOAT_EQ(d.x, c.direction.x);
    EXPECT_FLOAT_EQ(d.z, c.direction.z);
    EXPECT_FLOAT_EQ(GetFlightDistanceAt(c.t), c.distance);
    const int32_t* w = tvHandler_StateById(kGetFlightPositionAtId);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w[0], c.a);
    EXPECT_EQ(w[1], c.b);
  }
}

TEST_F(FlightTrail, NaNPositionsReadZero) {
  Flight(3, 1.0f);
  tvShotPhysics.frames[1].start[0] = kNaN;
  tvShotPhysics.frames[1].pathLength = std::numeric_limits<float>::infinity();
  Vec3 p;
  GetFlightPositionAt(&p, 0.5f);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(GetFlightDistanceAt(0.5f), 0.0f);
}

// Five frames put t = 0.2 at 0.8, still before frame 1, where a first stroke reports 2 in place of
// the recorded 7. NaN counts as time 0, and one stroke on the hole is enough to get the recorded
// surface even at launch.
TEST_F(FlightTrail, SurfaceOnFirstStrokeIsTee) {
  Flight(5, 1.0f);
  struct Case {
    int32_t strokes;
    float t;
    int32_t surface;
  } cases[] = {{0, 0.0f, 2}, {0, 0.2f, 2}, {0, 1.0f, 7}, {1, 0.0f, 7}, {0, kNaN, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    tvMatchPlayers[0].holeStrokes = c.strokes;
    EXPECT_EQ(GetFlightSurfaceAt(c.t), c.surface);
  }
}

TEST_F(FlightTrail, ClosestFrameToPin) {
  // The pin ends up at x = 6 on the line of flight, so frame i is |i - 6| away. The changes made
  // to the frames add up from one check to the next.
  Flight(10, 1.0f);
  tvPinTarget.geometry.point[0] = 6.0f;
  tvPinTarget.geometry.point[2] = 10.0f;
  EXPECT_EQ(FindFrameClosestToPin(0, 10), 6);
  EXPECT_EQ(FindFrameClosestToPin(0, 4), 3);
  EXPECT_EQ(FindFrameClosestToPin(5, 5), 0) << "empty range";
  EXPECT_EQ(FindFrameClosestToPin(0, 1 << 30), 6) << "end past the record";
  tvShotPhysics.frames[6].surface = 0;  // frames with no surface are not candidates
  EXPECT_EQ(FindFrameClosestToPin(0, 10), 5) << "equal distance: the first wins";
  tvShotPhysics.frames[8].state = kBallDropping;
  EXPECT_EQ(FindFrameClosestToPin(0, 10), 8) << "a frame into the cup beats closer ones";
  EXPECT_EQ(FindFrameClosestToPin(9, 10), 9);
}

TEST_F(FlightTrail, InitSetsQuadIndices) {
  InitBallTrailMesh(kTrail, -1);
  const MeshBuffer& b = Buf(kTrail);
  ASSERT_EQ(b.vertexCount, kTrailVertices);
  ASSERT_EQ(b.indexCount, kTrailIndices);
  // Quad i joins pairs i and i + 1 with the triangles (2i, 2i + 2, 2i + 1) and (2i + 3, 2i + 1, 2i
  // + 2). The last quad starts at vertex 4100, so it is number 2050 counted from 0.
  EXPECT_EQ(std::vector<int32_t>(b.indices, b.indices + 12), (std::vector<int32_t>{0, 2, 1, 3, 1, 2, 2, 4, 3, 5, 3, 4}));
  EXPECT_EQ(std::vector<int32_t>(b.indices + kTrailIndices - 6, b.indices + kTrailIndices),
            (std::vector<int32_t>{4100, 4102, 4101, 4103, 4101, 4102}));
}

// 11 frames over one second: 11 samples of 1/11 s each, camera at the origin, so every
// ribbon lies across y: sample i has vertices (i, -w/2, 10) and (i, w/2, 10).
TEST_F(FlightTrail, BallTrailWindow) {
  struct Case {
    const char* name;
    float window, time;
    // i0 and i1 count samples, first and last count indices, six per quad. A window from 0.25 to
    // 0.5 begins in sample 2 (0.25 * 11 = 2.75) and ends in sample 5 (5.5), hence 12 and 30.
    // Eleven samples make only ten quads, so i1 = 11 ends at 60 and not at 66.
    int32_t i0, i1, first, last;
  } cases[] = {
      {"inside the flight", 0.25f, 0.5f, 2, 5, 12, 30},
      {"time below the window starts at 0", 1.0f, 0.5f, 0, 5, 0, 30},
      {"window before launch draws nothing", 1.0f, 0.05f, 0, 0, 0, 0},
      {"time past the duration ends at m", 4.5f, 5.0f, 5, 11, 30, 60},
      {"no window", 0.0f, 0.5f, 5, 5, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flight(11, 1.0f);
    // Freeing first makes Init start with new arrays, so vertices drawn by the previous case
    // cannot pass for this one's: colour 0 marks a vertex the build left alone.
    tvMesh_FreeArrays(tvObj_MeshBuffer(tvGui_Object(kTrail)));
    InitBallTrailMesh(kTrail, -1);
    BuildBallTrailMesh(kTrail, 1, 0.5f, c.window, 0xFFFFFFFFu, c.time, 0);
    EXPECT_EQ(Buf(kTrail).firstIndex, c.first);
    EXPECT_EQ(Buf(kTrail).endIndex, c.last);
    // The drawn quads i0 .. i1 - 1 reach pair i1 (the last pair when i1 is m).
    const int32_t lastPair = c.i0 < c.i1 ? std::min(c.i1, 10) : c.i0 - 1;
    for (int32_t i = 0; i < 11; ++i) {
      const MeshVertexWords l = Vertex(kTrail, 2 * i), r = Vertex(kTrail, 2 * i + 1);
      if (i < c.i0 || i > lastPair) {
        EXPECT_EQ(l.colour, 0u) << i << " outside the window is left alone";
        continue;
      }
      EXPECT_FLOAT_EQ(l.x, static_cast<float>(i));
      EXPECT_FLOAT_EQ(l.y, -0.25f);
      EXPECT_FLOAT_EQ(r.y, 0.25f);
      EXPECT_FLOAT_EQ(r.z, 10.0f);
      EXPECT_EQ(l.colour, 0xFFFFFFFFu);
      EXPECT_EQ(l.v, 0.0f);
      EXPECT_EQ(r.v, 1.0f);
      // u grows by 0.016667 / window for each sample and is 1 where that sum equals the case's
      // time. Sample 2 with window 0.25 and time 0.5 gives 1 + 0.133 - 2 = -0.867. A window of 0
      // does not get here, because lastPair then lies below i0 and the loop skips each sample.
      const float u = 1.0f + (0.016667f / c.window) * static_cast<float>(i) - c.time / c.window;
      EXPECT_NEAR(l.u, u, 1e-5f);
      EXPECT_FLOAT_EQ(r.u, l.u);
    }
  }
  // A white tint is 1 + 255/64 on the first three values of layer 1.
  EXPECT_FLOAT_EQ(Layer(appearfield::kLayerFloats + appearfield::kLayerStride), 4.984375f);
  EXPECT_FLOAT_EQ(Layer(appearfield::kLayerFloats + appearfield::kLayerStride + 12), 1.0f);
  EXPECT_EQ(LayerTex1(), 1);
}

// The trail mesh draws under the layered object: its layer 1 reaches the render state as a
// tint while the trail is tinted, and not at all in ramp colours.
TEST_F(FlightTrail, TintReachesTheRenderState) {
  Flight(11, 1.0f);
  tvGui_Object(kTrail)->materialLink = kTrailTintObject;
  tvObj_SetLayerTex2(kTrailTintObject, 1, 1.0f);  // layer 1 is a tint layer
  InitBallTrailMesh(kTrail, -1);
  BuildBallTrailMesh(kTrail, 1, 0.5f, 1.0f, 0xFF4080C0u, 0.5f, 0);
  // The gather with -1 precedes each gather of the trail so that effectCount holds the trail's
  // effects alone; the 0 expected after the ramp build relies on it.
  tvRender_GatherEffects(-1);
  tvRender_GatherEffects(kTrail);
  ASSERT_EQ(tvRenderState.effectCount, 1);
  EXPECT_EQ(tvRenderState.effectTypes[0], 1);
  EXPECT_FLOAT_EQ(tvRenderState.effects[0][0], 2.0f);  // 1 + 64/64
  EXPECT_FLOAT_EQ(tvRenderState.effects[0][1], 3.0f);
  EXPECT_FLOAT_EQ(tvRenderState.effects[0][2], 4.0f);
  EXPECT_FLOAT_EQ(tvRenderState.effects[0][3], 1.0f);
  BuildBallTrailMesh(kTrail, 1, 0.5f, 1.0f, 0xFF4080C0u, 0.5f, 1);
  tvRender_GatherEffects(-1);
  tvRender_GatherEffects(kTrail);
  EXPECT_EQ(tvRenderState.effectCount, 0);
  tvRender_GatherEffects(-1);
}

TEST_F(FlightTrail, RampTrailColoursByPathLength) {
  Flight(11, 1.0f);
  InitBallTrailMesh(kTrail, -1);
  BuildBallTrailMesh(kTrail, 1, 0.5f, 1.0f, 0xFF102030u, 0.5f, 1);
  EXPECT_EQ(Vertex(kTrail, 0).colour, PathColourRamp(0.0f));
  EXPECT_EQ(Vertex(kTrail, 2).colour, PathColourRamp(0.25f));
  EXPECT_EQ(Vertex(kTrail, 9).colour, PathColourRamp(1.0f));
  EXPECT_EQ(LayerTex1(), 0);
}

// Trails add their light; the main trail clamps its texture, the secondary one repeats it.
TEST_F(FlightTrail, TrailsSetTheirClampAndBlendBytes) {
  Flight(11, 1.0f);
  InitBallTrailMesh(kTrail, -1);
  InitBallTrailMesh(kSecondTrail, -1);
  BuildSecondaryTrailMesh(kSecondTrail, 1, 0.5f, 1.0f, 0.5f);
  // Both meshes went through the same Init call and only the second was built, so its clamp of 0
  // comes from BuildSecondaryTrailMesh.
  for (auto [mesh, clamp] : {std::pair{kTrail, 1}, std::pair{kSecondTrail, 0}}) {
    const GuiObject* o = tvGui_Object(mesh);
    EXPECT_EQ(tvObj_Field<uint8_t>(o, objfield::kMeshClamp), clamp) << mesh;
    EXPECT_EQ(tvObj_Field<uint8_t>(o, objfield::kMeshBlend), 2) << mesh;
  }
}

TEST_F(FlightTrail, SecondaryTrailFollowsPathLength) {
  Flight(11, 1.0f);
  // Frame 11 lies past the record: its garbage must not reach the ribbon.
  tvShotPhysics.frames[11].pathLength = kNaN;
  InitBallTrailMesh(kSecondTrail, -1);
  BuildSecondaryTrailMesh(kSecondTrail, 1, 0.5f, 4.5f, 5.0f);
  EXPECT_EQ(Buf(kSecondTrail).firstIndex, 30);
  EXPECT_EQ(Buf(kSecondTrail).endIndex, 60);
  for (int32_t i = 5; i < 11; ++i) {
    const MeshVertexWords l = Vertex(kSecondTrail, 2 * i), r = Vertex(kSecondTrail, 2 * i + 1);
    EXPECT_NEAR(l.u, 0.25f * static_cast<float>(i), 1e-5f) << i;
    EXPECT_FLOAT_EQ(r.u, l.u);
    EXPECT_EQ(r.v, 1.0f);
    EXPECT_EQ(l.colour, PathColourRamp(0.25f * static_cast<float>(i)));
    EXPECT_FLOAT_EQ(l.x, static_cast<float>(i));
  }
}

TEST_F(FlightTrail, BadRecordsAndArguments) {
  testkit::ErrorCapture errors;
  for (int32_t frames : {0, 1, -5, 1 << 20}) {
    SCOPED_TRACE(frames);
    Flight(1, 1.0f);
    tvShotPhysics.frameCount = frames;
    InitBallTrailMesh(kTrail, -1);
    BuildBallTrailMesh(kTrail, 0, kNaN, kNaN, 0, kNaN, 0);
    BuildBallTrailMesh(kTrail, -3, 1.0f, 1.0f, 0, 1e30f, 1);
    BuildSecondaryTrailMesh(kTrail, 1 << 30, 1.0f, 1.0f, 1e30f);
    const MeshBuffer& b = Buf(kTrail);
    EXPECT_LE(b.firstIndex, b.endIndex);
    EXPECT_LE(b.endIndex, kTrailIndices);
  }
  tvShotPhysics.duration = 0.0f;
  tvShotPhysics.frameCount = 3;
  // A zero duration puts every sample at time 0: inside a window that reaches back to
  // launch, outside one that does not.
  BuildBallTrailMesh(kTrail, 1, 1.0f, 1.0f, 0, 1.0f, 0);
  // Three samples at time 0 lie in the window from 0 to 1 and make two quads of six indices. With
  // time 2 the window is 1 to 2 and holds none of them.
  EXPECT_EQ(Buf(kTrail).endIndex, 12);
  BuildBallTrailMesh(kTrail, 1, 1.0f, 1.0f, 0, 2.0f, 0);
  EXPECT_EQ(Buf(kTrail).firstIndex, Buf(kTrail).endIndex);
}

TEST_F(FlightTrail, MeshAlpha) {
  Flight(11, 1.0f);
  InitBallTrailMesh(kTrail, -1);
  BuildBallTrailMesh(kTrail, 1, 0.5f, 1.0f, 0xFFFFFFFFu, 0.5f, 0);
  testkit::ErrorCapture errors;
  SetMeshAlpha(kTrail, 4, 0.5f);
  // Half of 255 is 127.5, cut to 127. The count of 4 covers vertices 0 to 3, which is why vertex 4
  // keeps its alpha.
  EXPECT_EQ(Vertex(kTrail, 3).colour >> 24, 127u);
  EXPECT_EQ(Vertex(kTrail, 4).colour >> 24, 255u);
  SetMeshAlpha(kTrail, 1 << 30, 2.0f);  // clamped to the mesh and to opaque
  EXPECT_EQ(Vertex(kTrail, 4).colour >> 24, 255u);
  EXPECT_TRUE(errors.Codes().empty());
}

TEST_F(FlightTrail, ColourRampAndMaths) {
  struct Case {
    float x;
    uint32_t colour;
  } cases[] = {{0.0f, 0xFFFF00FFu}, {0.25f, 0xFFFFFF00u}, {0.5f, 0xFF00FFFFu}, {0.75f, 0xFFFFFF00u},
               {1.5f, 0xFF00FFFFu}, {-0.75f, 0xFFFFFF00u}, {kNaN, 0xFFFF00FFu}};
  // The ramp runs from magenta over yellow to cyan and on to yellow again, and repeats each whole
  // unit: 1.5 matches 0.5. NaN takes the colour of 0.
  for (const Case& c : cases) EXPECT_EQ(PathColourRamp(c.x), c.colour) << c.x;
  EXPECT_EQ(Ceil(1.2f), 2.0f);
  EXPECT_EQ(Ceil(-1.2f), -1.0f);
  EXPECT_EQ(Ceil(3.0f), 3.0f);
  EXPECT_EQ(DivideF(1.0f, 4.0f), 0.25f);
}

}  // namespace
