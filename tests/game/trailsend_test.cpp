// End to end on the writer's sample hole: flights laid over the hole give trail ribbons,
// aim arcs and ground decals whose bytes match committed digests, and a sound that follows
// the ball fades with its distance from the shot camera.
#include "coursewriter/coursewriter.h"
#include "engine/audio.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/meshbuild.h"
#include "game/data/soundpath.h"
#include "game/data/trackedsound.h"
#include "game/data/vecproj.h"
#include "game/sim/cameras.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "game/sim/flighttrail.h"
#include "game/sim/ground.h"
#include "game/sim/grounddecal.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "render/mesh.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "wavwriter/wavwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace cw = coursewriter;

// Objects: 0 root; 1 the ball (a transform) and 2 its ground decal; 3 and 4 the trail
// ribbons; 5 a flat arc; 6 a transform on the ground and 7 the arc draped there. Curves 62
// (tracked volume), 64 (arc fade) and 71 (trail width); 2697 the trail's tint; 2833 the
// shot camera.
constexpr int32_t kBall = 1, kDecal = 2, kTrail = 3, kSecondTrail = 4, kArc = 5, kArcPlace = 6, kGroundArc = 7;
constexpr int32_t kMeshes[] = {kDecal, kTrail, kSecondTrail, kArc, kGroundArc};
constexpr int32_t kArcFadeCurve = 64;
constexpr float kCamera[3] = {0.0f, -15.0f, 3.0f};  // behind the tee, looking up the hole
constexpr float kBallRadius = 0.021f;

// A flight laid over the hole: from a point through an arc of the given apex to a landing
// point on the ground, then rolling (slowing evenly) to rest on the ground.
struct FlightPlan {
  float from[3];
  float land[2];
  float apex;
  int32_t airFrames;
  float rest[2];
  int32_t rollFrames;
};
const FlightPlan kFlights[] = {
    {{cw::hole1::kTeeX, cw::hole1::kTeeY, cw::hole1::kTeeZ}, {2, 120}, 30, 240, {3, 140}, 90},  // drive
    {{5, 130, 0}, {1, 176}, 12, 150, {0.5f, 179}, 60},                                           // approach
    {{0.3f, 172, 0}, {0.3f, 172}, 0, 0, {0.02f, 179.9f}, 150},                                   // putt
};

float GroundAt(float x, float y) {
  float g[3];
  DropPointToGround(g, x, y, 0.0f, 0.0f);
  return g[2];
}

void LayFlight(const FlightPlan& p) {
  ShotPhysics& s = tvShotPhysics;
  for (FlightFrame& f : s.frames) f = {};
  const int32_t n = p.airFrames + p.rollFrames + 1;
  const float landZ = GroundAt(p.land[0], p.land[1]);
  float length = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    FlightFrame& f = s.frames[i];
    float x, y, z;
    if (i < p.airFrames) {
      const float t = static_cast<float>(i) / static_cast<float>(p.airFrames);
      x = p.from[0] + (p.land[0] - p.from[0]) * t;
      y = p.from[1] + (p.land[1] - p.from[1]) * t;
      z = p.from[2] + (landZ - p.from[2]) * t + 4.0f * p.apex * t * (1.0f - t);
      f.state = kBallInAir;
    } else {
      const float t = static_cast<float>(i - p.airFrames) / static_cast<float>(p.rollFrames);
      const float e = t * (2.0f - t);
      x = p.land[0] + (p.rest[0] - p.land[0]) * e;
      y = p.land[1] + (p.rest[1] - p.land[1]) * e;
      z = GroundAt(x, y);
      f.state = i + 1 < n ? kBallRolling : kBallStopped;
      f.surface = cw::kFairway;
    }
    if (i > 0) {
      const float* q = s.frames[i - 1].start;
      const float dx = x - q[0], dy = y - q[1], dz = z - q[2];
      length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    f.start[0] = x, f.start[1] = y, f.start[2] = z;
    f.pathLength = length;
  }
  s.frameCount = n;
  s.duration = static_cast<float>(n - 1) / 60.0f;
}

enum class Trail { kTinted, kRamp, kSecondary };
enum class Arc { kBand, kHardEdge, kFaded, kGround };

struct Vtx {
  float u, v, x, y, z;
  uint32_t colour;
};
// A buffer as drawn: the indices of its range, a digest of its counts, range, vertex and
// index bytes, and the vertex its first drawn index names.
struct Golden {
  int32_t drawn;
  uint64_t digest;
  Vtx first;
};

struct Case {
  const char* name;
  int32_t flight;
  float time;  // on the flight clock, seconds
  Trail trail;
  uint32_t colour;
  Arc arc;
  float start, length, step;
  int32_t rows;
  float r0, r1;
  float decalSize;
  Golden golden[3];  // trail, arc, decal
};

// The trail window is one second: 60 samples of a flight at 60 frames a second.
const Case kCases[] = {
    {"drive in the air, tinted, flat arc", 0, 2.0f, Trail::kTinted, 0xFF40C0FFu, Arc::kBand, 10, 60, 25, 2, 1, 3,
     4 * kBallRadius,
     {{360, 0xa93790efabe24405ull, {2.00271606e-05f, 0.0f, 0.486691684f, 26.2380905f, 22.6753387f, 0xFF40C0FFu}},
      {36, 0x067adb3d67afc397ull, {0.0f, 1.0f, -0.173648179f, 0.98480773f, 0.0f, 0xFFFFFFFFu}},
      {6, 0xc71376bac5c03e46ull, {48.1190491f, 30.2619057f, 4.0f, 2.5f, 0.00200000009f, 0xFF000000u}}}},
    {"drive just launched (window reaching past launch), ramp, draped arc", 0, 0.5f, Trail::kRamp, 0, Arc::kGround,
     -40, 80, 15, 3, 0.5f, 4, 3.0f,
     {{180, 0x9f44cc01260a9fa3ull, {0.5f, 0.0f, -0.0309971925f, -4.99988747f, 0.200401783f, 0xFFFF00FFu}},
      {108, 0x6a2edc8ce769c96full, {0.5f, 0.5f, 0.321393788f, 0.383022219f, 0.0f, 0xFFFFFFFFu}},
      {24, 0xb8b05db53a5b981bull, {0.416666657f, 1.95833337f, -0.25f, 4.375f, 0.00200000009f, 0xFF000000u}}}},
    {"approach rolling out, second ribbon, faded arc", 1, 3.0f, Trail::kSecondary, 0, Arc::kFaded, 350, 30, 7.5f, 2,
     0.2f, 1.5f, 1.0f,
     {{360, 0xf0685a645e56c9f0ull, {10.3622627f, 0.0f, 1.79999995f, 166.800003f, 7.67999983f, 0xFE8CFE72u}},
      {60, 0x1ff3573343d2ccc1ull, {0.5f, 0.5f, 0.0347296894f, 0.196961552f, 0.0f, 0x3FFFFFFFu}},
      {69, 0x3fee3b75d9d09105ull,
       {-0.0921268463f, 2.20715332f, -0.592126846f, 1.70715332f, 0.00200000009f, 0xFF000000u}}}},
    {"putt at the cup, past the end, hard-edged arc", 2, 3.0f, Trail::kTinted, 0x80FFFFFFu, Arc::kHardEdge, 0, 90, 30,
     3, 0.1f, 0.6f, 1.5f,
     {{180, 0xcc9d866343324dd5ull, {3.98159027e-05f, 0.0f, 0.0188834742f, 179.583557f, -0.0284449086f, 0x80FFFFFFu}},
      {54, 0x6c2c524d0f98592cull, {0.0f, 1.0f, 0.0f, 0.100000001f, 0.0f, 0xC0FFFFFFu}},
      {720, 0x103799dfe21e5436ull,
       {0.464751244f, 0.595235169f, -0.0528731272f, 0.142852783f, 0.00200000009f, 0x00000000u}}}},
};

uint64_t Mix(uint64_t h, const void* data, size_t bytes) {
  const unsigned char* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

Golden Read(int32_t mesh) {
  const MeshBuffer& b = *tvObj_MeshBuffer(tvGui_Object(mesh));
  Golden g{b.endIndex - b.firstIndex, 1469598103934665603ull, {}};
  const int32_t counts[4] = {b.vertexCount, b.indexCount, b.firstIndex, b.endIndex};
  g.digest = Mix(g.digest, counts, sizeof counts);
  if (b.vertices)
    g.digest = Mix(g.digest, b.vertices, static_cast<size_t>(b.vertexCount) * static_cast<size_t>(b.stride));
  if (b.indices) g.digest = Mix(g.digest, b.indices, static_cast<size_t>(b.indexCount) * 2);
  if (g.drawn > 0 && b.indices && b.firstIndex >= 0 && b.firstIndex < b.indexCount) {
    MeshVertexWords w;
    tvObj_MeshGetVertex(&w, mesh, b.indices[b.firstIndex]);
    g.first = {w.u, w.v, w.x, w.y, w.z, w.colour};
  }
  return g;
}

// A float as a C++ literal that reads back to the same value.
std::string Lit(float f) {
  char s[32];
  snprintf(s, sizeof s, "%.9g", static_cast<double>(f));
  std::string t = s;
  if (t.find_first_of(".en") == std::string::npos) t += ".0";
  return t + "f";
}

// Set TRAILS_TRACE=1 to print each case's goldens (for new cases).
void Trace(const char* name, const Golden (&g)[3]) {
  if (!getenv("TRAILS_TRACE")) return;
  printf("%s:\n", name);
  for (const Golden& x : g)
    printf("  {%d, 0x%016llxull, {%s, %s, %s, %s, %s, 0x%08Xu}},\n", x.drawn, static_cast<unsigned long long>(x.digest),
           Lit(x.first.u).c_str(), Lit(x.first.v).c_str(), Lit(x.first.x).c_str(), Lit(x.first.y).c_str(),
           Lit(x.first.z).c_str(), x.first.colour);
}

void ExpectGolden(const char* what, const Golden& got, const Golden& want) {
  SCOPED_TRACE(what);
  EXPECT_EQ(got.drawn, want.drawn);
  EXPECT_EQ(got.first.u, want.first.u);
  EXPECT_EQ(got.first.v, want.first.v);
  EXPECT_EQ(got.first.x, want.first.x);
  EXPECT_EQ(got.first.y, want.first.y);
  EXPECT_EQ(got.first.z, want.first.z);
  EXPECT_EQ(got.first.colour, want.first.colour);
  EXPECT_EQ(got.digest, want.digest) << std::hex << got.digest;
}

std::vector<HandlerDecl> Decls() {
  std::vector<HandlerDecl> all;
  for (const HandlerDecl* (*table)(int32_t*) :
       {FlightTrail_Decls, MeshBuild_Decls, TrackedSound_Decls, VecProj_Decls}) {
    int32_t n = 0;
    const HandlerDecl* d = table(&n);
    all.insert(all.end(), d, d + n);
  }
  return all;
}

class TrailsEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvStr_CreateHeap();
    decls_ = Decls();
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    g.Add(kObjTransform, 0);
    g.Add(kObjMesh, kBall);
    g.Add(kObjMesh, 0);
    g.Add(kObjMesh, 0);
    g.Add(kObjMesh, 0);
    g.Add(kObjTransform, 0);
    g.Add(kObjMesh, kArcPlace);
    while (g.Count() <= kShotCameraNode) g.Add(kObjNode, 0);
    g.SetType(kTrackedVolumeCurve, kObjCurve);
    g.SetSampledCurve(kTrackedVolumeCurve, {1.0f, 0.25f, 0.0f});
    g.SetType(kArcFadeCurve, kObjCurve);
    g.SetSampledCurve(kArcFadeCurve, {0.25f, 1.0f, 1.0f, 0.5f});
    g.SetType(kTrailWidthCurve, kObjCurve);
    g.SetSampledCurve(kTrailWidthCurve, {1.0f, 0.75f, 0.0f});
    g.SetType(kTrailTintObject, kObjMaterial);
    g.SetType(kShotCameraNode, kObjTransform);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvObj_BuildTypeLists();  // frame links, as after a GUI load
    tvObj_SetPosition(kShotCameraNode, kCamera[0], kCamera[1], kCamera[2]);

    tvXFile_Init();
    tcfwriter::Container c;
    const cw::Course hole = cw::SampleHole();
    for (const auto& [name, bytes] : hole.Build()) c.AddFile("files/" + name, bytes);
    static const wavwriter::Encoded kHum = wavwriter::Encode(wavwriter::Sine(1000, 440, 22050, 8000), 22050);
    c.AddFile("files/wav/hum.wav", kHum.file);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    Course_LoadCollision(tvXFile_FindIndex(("files/" + hole.ModelPath()).c_str()), 2626);
    ASSERT_GT(tvCollisionGrid.cellCount, 0);
    tvGroundDecalCache = {};
    tvGroundDecalCache.object = -1;
  }
  void TearDown() override {
    if (audio_) {
      ResetTrackedSounds();
      tvSound_StopAll();
      tvSound_FreeBank();
      tvAudio_CloseDevice();
      audio_ = false;
    }
    for (int32_t id : kMeshes) tvMesh_FreeArrays(tvObj_MeshBuffer(tvGui_Object(id)));
    tvGui_Unload();
    tvHandler_RemoveTables();
    Course_FreeCollision();
    tvXFile_Init();
    tvShotPhysics_Reset();
    tvGroundDecalCache = {};
    tvStr_ResetHeap();
  }

  // The ball at time on the flight clock: its transform on the flight, the decal's square
  // on the ground under it.
  static Vec3 BallAt(float time) {
    const float t = tvShotPhysics.duration > 0.0f ? std::min(time / tvShotPhysics.duration, 1.0f) : 0.0f;
    Vec3 p;
    GetFlightPositionAt(&p, t);
    tvObj_SetPosition(kBall, p.x, p.y, p.z);
    return p;
  }

  // The sound bank of the mounted container on a silent device.
  void StartAudio() {
    tvSettings.soundEnabled = 1;
    tvSettings.soundChannels = 4;
    tvSettings.soundBudget = 4 * 1024 * 1024;
    tvSettings.volumeFactors[0] = tvSettings.volumeFactors[1] = 1.0f;
    tvAudio_Setup();
    tvSound_Init();
    tvSound_ClearLoadedBytes();
    tvSound_LoadBank();
    audio_ = true;
  }

  std::vector<HandlerDecl> decls_;
  std::vector<uint8_t> image_;
  bool audio_ = false;
};

// Every case builds from fresh meshes and fresh arc caches.
TEST_F(TrailsEnd, TrailsArcsAndDecalsMatchTheirGoldens) {
  testkit::ErrorCapture errors;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int32_t id : kMeshes) tvMesh_FreeArrays(tvObj_MeshBuffer(tvGui_Object(id)));
    for (int32_t id : {kBuildDashedArcMeshId, kBuildDashedArcMeshAltId, kBuildDashedArcMeshExId, kBuildGroundArcId}) {
      int32_t* w = tvHandler_StateById(id);
      ASSERT_NE(w, nullptr);
      std::fill(w, w + kArcCacheWords, 0);
    }
    LayFlight(kFlights[c.flight]);
    const Vec3 ball = BallAt(c.time);

    const int32_t trail = c.trail == Trail::kSecondary ? kSecondTrail : kTrail;
    InitBallTrailMesh(trail, -1);
    if (c.trail == Trail::kSecondary)
      BuildSecondaryTrailMesh(trail, 1, 2 * kBallRadius + 0.02f, 1.0f, c.time);
    else
      BuildBallTrailMesh(trail, 1, 2 * kBallRadius + 0.02f, 1.0f, c.colour, c.time, c.trail == Trail::kRamp);

    // Draped arcs lie round the ball's point on the ground; the others are flat.
    const float groundZ = GroundAt(ball.x, ball.y);
    tvObj_SetPosition(kArcPlace, ball.x, ball.y, groundZ);
    const int32_t arc = c.arc == Arc::kGround ? kGroundArc : kArc;
    switch (c.arc) {
      case Arc::kBand:
        BuildDashedArcMesh(arc, c.start, c.length, c.step, c.rows, c.r0, c.r1, 0xFFFFFFFFu, 0x00FF8000u);
        break;
      case Arc::kHardEdge:
        BuildDashedArcMeshAlt(arc, c.start, c.length, c.step, c.rows, c.r0, c.r1, 0xC0FFFFFFu, 0x40FFFFFFu);
        break;
      case Arc::kFaded:
        BuildDashedArcMeshEx(arc, c.start, c.length, c.step, c.rows, c.r0, c.r1, 0.0f, 0.3f, 0xFFFFFFFFu, 0xFF00FF00u,
                             30.0f);
        break;
      case Arc::kGround:
        BuildGroundArc(arc, c.start, c.length, c.step, c.rows, c.r0, c.r1, 0.05f, 0xFFFFFFFFu, 0x80FFFF00u, -15.0f);
        break;
    }

    // The decal's square sits on the ground under the ball, as the ball's shadow does.
    tvObj_SetPosition(kBall, ball.x, ball.y, groundZ);
    UpdateGroundDecal(kDecal, c.decalSize, c.decalSize, 0.002f, 0xFF000000u);

    const Golden got[3] = {Read(trail), Read(arc), Read(kDecal)};
    Trace(c.name, got);
    ExpectGolden("trail", got[0], c.golden[0]);
    ExpectGolden("arc", got[1], c.golden[1]);
    ExpectGolden("decal", got[2], c.golden[2]);
  }
  EXPECT_TRUE(errors.Codes().empty());
}

// The volume curve {1, 0.25, 0} over distance / range.
float VolumeCurve(float t) { return t < 0.5f ? 1.0f - 1.5f * t : 0.25f - 0.5f * (t - 0.5f); }

// A sound on the ball in the drive, over consecutive frames as the ball climbs away from
// the shot camera: its volume is the positional curve at the ball's distance and its
// pitch, from the second update on, drops by the distance gained.
TEST_F(TrailsEnd, TrackedVolumeFollowsTheBallAwayFromTheShotCamera) {
  StartAudio();
  const int32_t hum = FindWavSound("hum");
  ASSERT_GE(hum, 0);
  ResetTrackedSounds();
  LayFlight(kFlights[0]);
  constexpr float kVolume = 0.8f, kPitch = 1.25f;
  BallAt(0.0f);
  const int32_t e = PlayTrackedSound(hum, 1.0f, 0, kVolume, kPitch, 1, kBall);
  ASSERT_GE(e, 0);
  const float range = tvTrackedSounds.range;
  float before = 0.0f, lastVolume = 2.0f;
  for (int32_t frame = 170; frame < 176; ++frame) {
    SCOPED_TRACE(frame);
    const Vec3 p = BallAt(static_cast<float>(frame) / 60.0f);
    UpdateTrackedSounds();
    const float d = std::hypot(p.x - kCamera[0], p.y - kCamera[1], p.z - kCamera[2]);
    ASSERT_LT(d, range);
    const VoiceRecord* v = nullptr;
    for (const VoiceRecord& r : tvSoundContext.voices)
      if (r.active && r.handle == tvTrackedSounds.entries[e].handle) v = &r;
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->volume, kVolume * VolumeCurve(d / range), 1e-5f);
    EXPECT_LT(v->volume, lastVolume);
    lastVolume = v->volume;
    if (frame == 170) {
      EXPECT_EQ(v->pitch, kPitch) << "the first update shifts nothing";
    } else {
      EXPECT_NEAR(v->pitch, kPitch * (1.0f + (before - d) * 0.25f), 1e-4f);
      EXPECT_LT(v->pitch, kPitch);
    }
    before = d;
  }
}

}  // namespace
