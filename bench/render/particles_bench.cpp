// The particle system's share of a tick, side by side: one frame's update of 1,024 live
// particles of one emitter, the build and upload of their quads, and both together.
// Each reports its share of the 16,667 us tick ("tick_%").
#include "app/afterload.h"
#include "engine/frame.h"
#include "engine/settings.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "guiwriter/guiwriter.h"
#include "render/particles.h"
#include "render/rstate.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include "benchgl.h"

namespace {

constexpr int32_t kEmitter = 1, kDef = 2;

// Long-lived particles that fall, grow, turn and fade slowly, so all 1,024 stay alive
// through every run; the emitter has stopped emitting, so a frame only moves them.
constexpr const char* kBenchDefinition =
    "{\"maxtimemm\":[0,0],\"startsizex\":[4,8],\"startsizey\":[4,8],\"growtime\":[1000,1000],"
    "\"growratex\":[0.01,0.02],\"growratey\":[0.01,0.02],\"startred\":[0.5,1],\"startgreen\":[0.5,1],"
    "\"startblue\":[0.5,1],\"startalpha\":[1,1],\"deltaalpha\":[-0.0001,-0.0001],\"rotationspeedz\":[0.1,0.5],"
    "\"startvelocityx\":[-20,20],\"startvelocityy\":[-20,20],\"startvelocityz\":[-20,20],"
    "\"gravity\":\"-0.01\",\"cyclerate\":\"30\",\"looptex\":\"4\",\"randomtex\":\"4\",\"maxtime\":\"0\"}";

bool ParticleBenchSetUp() {
  static bool ready = false;
  if (ready) return true;
  if (!RenderBenchGlSetUp(256u * 1024u * 1024u)) return false;
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjEmitter, 0);
  d.Add(kObjParticleDef, 0);
  for (const char* name : {"tex/p0.png", "tex/p1.png", "tex/p2.png", "tex/p3.png"}) d.AddTexture(name);
  if (!testkit::LoadGui(d.Build())) return false;
  tvGui_AfterLoad();
  tvRender_InitState();
  tvParticle_Init();
  if (!tvParticles.quadVertices) return false;
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSettings.particleTimeScale = 1.0f;
  tvFrame.stepCount = 1;
  tvFrame.stepTime = 1.0f;
  ReadParticleDefinition(kDef, kBenchDefinition);
  tvObj_SetParticleDef(kEmitter, kDef);
  tvObj_EmitterStart(kEmitter);
  for (int32_t i = 0; i < kParticlePoolSize; ++i) tvParticle_Spawn(kEmitter, 0.0f);
  tvObj_EmitterStop(kEmitter);
  // The 2D default camera of view 0 for the camera-facing quads.
  tvView_ResetAll();
  tvView_SetRoot(0, 0, kEmitter);
  tvView_UpdateAll();
  tvView_SetCameraFacing(0);
  ready = tvObj_GetParticleCount(kEmitter) == kParticlePoolSize;
  return ready;
}

// The percent of the tick that one iteration took, timed around the whole loop.
class TickShare {
 public:
  explicit TickShare(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
  ~TickShare() {
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
    if (state_.iterations() > 0) state_.counters["tick_%"] = us / static_cast<double>(state_.iterations()) / 16667.0 * 100.0;
  }

 private:
  benchmark::State& state_;
  std::chrono::steady_clock::time_point start_;
};

void BM_ParticleUpdate1024(benchmark::State& state) {
  if (!ParticleBenchSetUp()) return state.SkipWithError("no GL context or particle pool");
  {
    TickShare share(state);
    for (auto _ : state) tvEmitter_Update(kEmitter);
  }
  if (tvObj_GetParticleCount(kEmitter) != kParticlePoolSize) state.SkipWithError("particles died");
}
BENCHMARK(BM_ParticleUpdate1024)->Unit(benchmark::kMicrosecond);

void BM_ParticleBuildQuads1024(benchmark::State& state) {
  if (!ParticleBenchSetUp()) return state.SkipWithError("no GL context or particle pool");
  TickShare share(state);
  for (auto _ : state) benchmark::DoNotOptimize(tvEmitter_BuildQuads(kEmitter));
}
BENCHMARK(BM_ParticleBuildQuads1024)->Unit(benchmark::kMicrosecond);

void BM_ParticleUpdateAndBuild1024(benchmark::State& state) {
  if (!ParticleBenchSetUp()) return state.SkipWithError("no GL context or particle pool");
  TickShare share(state);
  for (auto _ : state) {
    tvEmitter_Update(kEmitter);
    benchmark::DoNotOptimize(tvEmitter_BuildQuads(kEmitter));
  }
}
BENCHMARK(BM_ParticleUpdateAndBuild1024)->Unit(benchmark::kMicrosecond);

}  // namespace
