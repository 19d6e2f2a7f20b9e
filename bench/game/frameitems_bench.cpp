// The per-frame items of a flight against the 16,667 us tick: an aim arc whose parameters
// did not change (a cache hit), and one frame of all of them together: both trail ribbons
// over a one-second window (60 samples), the ball's ground decal after a move on the
// writer's dense course (about 200,000 triangles), an arc cache hit, and the tracked
// sounds' pass over 64 entries (32 playing sounds, each linked to a second object).
#include "benchfixtures.h"
#include "coursewriter/coursewriter.h"
#include "engine/audio.h"
#include "engine/handler.h"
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
#include "game/sim/courseload.h"
#include "game/sim/flighttrail.h"
#include "game/sim/grounddecal.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "wavwriter/wavwriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Objects: 0 root, 1 the ball (a transform) and 2 its decal, 3 and 4 the trail ribbons,
// 5 an aim arc; curves 62 (volume), 64 (arc fade), 71 (trail width); 2697 the trail tint;
// 2833 the shot camera; then the 64 objects the sounds follow.
constexpr int32_t kBall = 1, kDecal = 2, kTrail = 3, kSecondTrail = 4, kArc = 5;
constexpr int32_t kFirstFollowed = kShotCameraNode + 1, kFollowed = 64;
constexpr int32_t kFrames = 600;
constexpr float kDecalSize = 4.0f * 0.021f;

std::vector<HandlerDecl> g_decls;
std::vector<uint8_t> g_gui, g_image;

void FillFlight() { benchfix::FillSyntheticFlight(kFrames); }

void ArcHit() { BuildDashedArcMesh(kArc, 10.0f, 60.0f, 25.0f, 2, 1.0f, 3.0f, 0xFFFFFFFFu, 0x00FF8000u); }

bool SetUp() {
  static bool done = false, ready = false;
  if (done) return ready;
  done = true;
  setenv("ALSOFT_DRIVERS", "null", 1);
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  for (const HandlerDecl* (*table)(int32_t*) :
       {FlightTrail_Decls, MeshBuild_Decls, TrackedSound_Decls, VecProj_Decls}) {
    int32_t n = 0;
    const HandlerDecl* d = table(&n);
    g_decls.insert(g_decls.end(), d, d + n);
  }
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  g.Add(kObjTransform, 0);
  g.Add(kObjMesh, kBall);
  g.Add(kObjMesh, 0);
  g.Add(kObjMesh, 0);
  g.Add(kObjMesh, 0);
  while (g.Count() <= kShotCameraNode) g.Add(kObjNode, 0);
  for (int32_t i = 0; i < kFollowed; ++i) g.Add(kObjTransform, 0);
  g.SetType(kTrackedVolumeCurve, kObjCurve);
  g.SetSampledCurve(kTrackedVolumeCurve, {1.0f, 0.5f, 0.0f});
  g.SetType(64, kObjCurve);
  g.SetSampledCurve(64, {0.25f, 1.0f, 0.5f});
  g.SetType(kTrailWidthCurve, kObjCurve);
  g.SetSampledCurve(kTrailWidthCurve, {1.0f, 0.0f});
  g.SetType(kTrailTintObject, kObjMaterial);
  g.SetType(kShotCameraNode, kObjTransform);
  g_gui = g.Build();
  if (!testkit::LoadGui(g_gui)) return false;
  tvObj_BuildTypeLists();

  tvXFile_Init();
  tcfwriter::Container c;
  const coursewriter::Course dense = coursewriter::DenseCourse();
  for (const auto& [name, bytes] : dense.Build()) c.AddFile("files/" + name, bytes);
  c.AddFile("files/wav/hum.wav", wavwriter::Encode(wavwriter::Sine(1000, 440, 22050, 8000), 22050).file);
  g_image = c.Build();
  if (!testkit::MountContainer(g_image)) return false;
  Course_LoadCollision(tvXFile_FindIndex(("files/" + dense.ModelPath()).c_str()), 1);
  if (tvCollisionGrid.triangles.size() < 190000) return false;

  tvSettings.soundEnabled = 1;
  tvSettings.soundChannels = 4;
  tvSettings.soundBudget = 4 * 1024 * 1024;
  tvSettings.volumeFactors[0] = tvSettings.volumeFactors[1] = 1.0f;
  tvAudio_Setup();
  tvSound_Init();
  tvSound_LoadBank();
  const int32_t hum = FindWavSound("hum");
  if (hum < 0) return false;
  if (!benchfix::PlayLinkedTrackedSounds(hum, kFirstFollowed, kFollowed)) return false;

  FillFlight();
  InitBallTrailMesh(kTrail, -1);
  InitBallTrailMesh(kSecondTrail, -1);
  ArcHit();  // built once: every later call is a hit
  ready = true;
  return ready;
}

int32_t ArcHits() { return tvHandler_StateById(kBuildDashedArcMeshId)[kArcCacheHits]; }
int32_t ArcBuilds() { return tvHandler_StateById(kBuildDashedArcMeshId)[kArcCacheBuilds]; }

void BM_ArcCacheHit(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("set-up failed");
  const int32_t builds = ArcBuilds();
  for (auto _ : state) ArcHit();
  if (ArcBuilds() != builds) state.SkipWithError("the arc was rebuilt");
  state.counters["tick_us"] = 16667;
}
BENCHMARK(BM_ArcCacheHit)->Unit(benchmark::kMicrosecond);

void BM_FrameItemsTogether(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("set-up failed");
  float time = 2.0f, x = 0.0f;
  const int32_t hits = ArcHits(), builds = ArcBuilds();
  int64_t frames = 0;
  for (auto _ : state) {
    BuildBallTrailMesh(kTrail, 1, 0.062f, 1.0f, 0xFFFFFFFFu, time, 0);
    BuildSecondaryTrailMesh(kSecondTrail, 1, 0.062f, 1.0f, time);
    time = time > 9.0f ? 2.0f : time + 1.0f / 60.0f;
    x += 0.37f;
    if (x > 400.0f) x = -400.0f;
    tvObj_SetPosition(kBall, x, 0.3f * x, 0.0f);
    UpdateGroundDecal(kDecal, kDecalSize, kDecalSize, 0.002f, 0xFF000000u);
    ArcHit();
    tvObj_SetPosition(kShotCameraNode, x, 0.0f, 50.0f);
    UpdateTrackedSounds();
    ++frames;
  }
  if (ArcBuilds() != builds || ArcHits() - hits != frames) state.SkipWithError("the arc was rebuilt");
  if (tvTrackedSounds.active != kFollowed / 2) state.SkipWithError("a voice ended during the run");
  state.counters["tick_us"] = 16667;
  state.counters["decal_triangles"] = tvGroundDecalCache.gathered;
}
BENCHMARK(BM_FrameItemsTogether)->Unit(benchmark::kMicrosecond);

}  // namespace
