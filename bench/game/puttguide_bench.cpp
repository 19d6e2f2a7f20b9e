// The putting guide on the match rig: a frame with the guide open on a putt (ribbon, both
// projected paths, markers, meter, rings and sonar) against the same frame with the guide
// closed, the difference against the 16,667 us tick (aim: under 3 %); and BuildPathRibbon
// over a 2,048-frame record against BuildBallTrailMesh over the same record (aim: within
// 1.5x). The ratios are printed after the benchmarks.
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/match/puttguide.h"
#include "game/match/puttsettings.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "matchrig/matchrig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace guideid;
constexpr int32_t kPgTrailMesh = 2698;
constexpr double kPgTick = 16667.0;
matchrig::Rig* g_pgRig = nullptr;

// A putt of n frames rolling 5 m up the hole from the ball, aimed at 4 m.
void PgFeed(int32_t n) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const float bx = p->position[0], by = p->position[1], bz = p->position[2];
  ShotPhysics& s = tvShotPhysics;
  s.frameCount = n;
  s.bounceCount = 1;
  s.bounceList[0] = 0;
  for (int32_t i = 0; i < n; ++i) {
    const float t = 5.0f * static_cast<float>(i) / static_cast<float>(n - 1);
    FlightFrame& f = s.frames[i];
    f = {};
    f.start[0] = bx + 0.001f * static_cast<float>(i % 7), f.start[1] = by + t, f.start[2] = bz;
    f.pathLength = t;
    f.state = kBallRolling;
  }
  s.duration = static_cast<float>(n - 1) / 60.0f;
}

bool PgSetup() {
  if (g_pgRig) return true;
  g_pgRig = new matchrig::Rig();
  if (!g_pgRig->Start()) return false;
  SelectClubSlot(matchrig::kPutterSlot);
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  SetAimTarget(p->position[0], p->position[1] + 4.0f, p->position[2]);
  PuttSettingsRecord* live = LivePuttSettings();
  live->enablePowerWarning = live->enablePath = live->enablePathProjection = 1;
  live->enablePowerRing = live->enablePowerSonar = 1;
  live->pathFadeMode = 1, live->pathFadeRad = 1.0f, live->pathFadeLen = 1.0f;
  live->ProjectionWidthPerMeterA = live->ProjectionWidthPerMeterB = 0.1f;
  live->ProjectionTilesPerMeterA = live->ProjectionTilesPerMeterB = 1.0f;
  matchrig::Rig::SetFloat(kGuide, kGuideFade, 1.0f);
  matchrig::Rig::SetWord(kGuide, kGuideWarning, 1);
  PgFeed(240);
  InitBallTrailMesh(kPgTrailMesh, -1);
  return true;
}

void PgOpen(bool open) {
  matchrig::Rig::SetWord(kGuide, kGuideOpen, open ? 1 : 0);
  g_pgRig->Frames(60);
}

void BM_FrameGuideOpen(benchmark::State& state) {
  if (!PgSetup()) return state.SkipWithError("the rig did not start");
  PgOpen(true);
  for (auto _ : state) g_pgRig->Frame();
  state.counters["tick_us"] = kPgTick;
}
BENCHMARK(BM_FrameGuideOpen)->Unit(benchmark::kMicrosecond);

void BM_FrameGuideClosed(benchmark::State& state) {
  if (!PgSetup()) return state.SkipWithError("the rig did not start");
  PgOpen(false);
  for (auto _ : state) g_pgRig->Frame();
}
BENCHMARK(BM_FrameGuideClosed)->Unit(benchmark::kMicrosecond);

void BM_PathRibbon2048(benchmark::State& state) {
  if (!PgSetup()) return state.SkipWithError("the rig did not start");
  PgOpen(true);
  PgFeed(kFlightMaxFrames);
  for (auto _ : state) BuildPathRibbon(kRibbonMesh, 1, 0.1f);
  PgFeed(240);
}
BENCHMARK(BM_PathRibbon2048)->Unit(benchmark::kMicrosecond);

void BM_BallTrail2048(benchmark::State& state) {
  if (!PgSetup()) return state.SkipWithError("the rig did not start");
  PgFeed(kFlightMaxFrames);
  // The whole record inside the window: every pair rebuilt, as the ribbon does.
  const float end = tvShotPhysics.duration;
  for (auto _ : state) BuildBallTrailMesh(kPgTrailMesh, 1, 0.1f, end + 1.0f, 0xFFFFFFFFu, end, 0);
  PgFeed(240);
}
BENCHMARK(BM_BallTrail2048)->Unit(benchmark::kMicrosecond);

// The least mean of a few batches: the machine's other load only ever adds time.
template <class Fn>
double PgMicros(int32_t runs, Fn fn) {
  double best = 1e30;
  for (int32_t batch = 0; batch < 10; ++batch) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < runs; ++i) fn();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count() / runs);
  }
  return best;
}

// False when the rig did not start: the ratios are then missing, which must not pass.
bool PgRatios() {
  if (!PgSetup()) {
    std::fprintf(stderr, "the rig did not start: no ratios\n");
    return false;
  }
  constexpr int32_t kRuns = 50;
  PgOpen(true);
  const double open = PgMicros(kRuns, [] { g_pgRig->Frame(); });
  PgOpen(false);
  const double closed = PgMicros(kRuns, [] { g_pgRig->Frame(); });
  PgOpen(true);
  PgFeed(kFlightMaxFrames);
  const double ribbon = PgMicros(kRuns, [] { BuildPathRibbon(kRibbonMesh, 1, 0.1f); });
  const float end = tvShotPhysics.duration;
  const double trail = PgMicros(kRuns, [end] { BuildBallTrailMesh(kPgTrailMesh, 1, 0.1f, end + 1.0f, 0xFFFFFFFFu, end, 0); });
  std::printf("guide's frame on a putt: %.1f us (open %.1f, closed %.1f) = %.2f %% of the tick (aim < 3 %%)\n",
              open - closed, open, closed, 100.0 * (open - closed) / kPgTick);
  std::printf("BuildPathRibbon over 2,048 frames: %.1f us; BuildBallTrailMesh: %.1f us; ratio %.2f (aim <= 1.5)\n", ribbon,
              trail, ribbon / trail);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return PgRatios() ? 0 : 1;
}
