// An update of the ball in flight (2191: sampling, trail, ball and spin, aim decal, sounds,
// bounces, flagstick, pop-ups, with the follow camera 2193) on the match rig, against the same
// flight's GetFlightPositionAt and BuildBallTrailMesh alone at the same clocks, and against
// the 16,667 us tick. The flight is the driver's from the sample hole's tee to the pin.
// Frames of the two kinds run in alternating blocks; times are the main thread's own.
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/match/ballflight.h"
#include "game/match/flightblock.h"
#include "game/match/matchstates.h"
#include "game/sim/flight.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kBlock = 60;  // frames of one kind back to back
constexpr double kTickMicros = 16667.0;

double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

matchrig::Rig* g_rig = nullptr;

// The rig on the tee with the driver's flight to the pin simulated and 2191 entered.
bool Setup() {
  if (g_rig) return true;
  g_rig = new matchrig::Rig();
  if (!g_rig->Start()) return false;
  InitBallTrailMesh(flightobj::kTrailMesh, -1);
  InitBallTrailMesh(flightobj::kSecondaryTrail, -1);
  const float* b = tvMatchPlayers[0].position;
  const float* pin = tvPinTarget.geometry.point;
  tvFlight_ClearOnceOnly();
  SimulateBallFlight(pin[0], pin[1], pin[2], b[0], b[1], b[2], 2, 0.0f, 0.0f, 1, matchrig::kDriverClub, kShotReal, 0, 0,
                     0, 0, 0);
  g_rig->Enter(matchid::kBallInFlight);
  g_rig->Frame();
  // The follow camera (2193), the phase that films most of a full shot, under the flight.
  tvState_RequestSwitch(matchid::kBallInFlight, matchid::kFlightCamFollow);
  g_rig->Frame();
  return matchrig::Rig::Current(matchid::kBallInFlight) == matchid::kFlightCamFollow && tvShotPhysics.frameCount > 1;
}

void BM_FlightUpdateAgainstTrailAlone(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the rig did not start or the flight has no frames");
    return;
  }
  const float duration = tvShotPhysics.duration;
  const MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];
  const ClubRow* club = tvGameData.clubs.Get(p.clubs[p.currentSlot]);
  const uint32_t colour = club ? club->ballPathColour : 0xFFFFFFFFu;
  const float width = 2.0f * tvShotPhysics.ballRadius + 0.02f;
  double flightCpu = 0, aloneCpu = 0;
  int64_t flightFrames = 0, aloneFrames = 0;
  float clock = 0.0f;
  for (auto _ : state) {
    const float first = clock;
    // The flight's own update, as the state tree runs it each frame.
    double t0 = ThreadMicros();
    for (int k = 0; k < kBlock; ++k) {
      clock = clock + 1.0f / 60.0f > duration ? 0.0f : clock + 1.0f / 60.0f;
      SetFlightClock(clock);
      HandlerPhase = kPhaseUpdate;
      tvState_Run(matchid::kBallInFlight);
    }
    flightCpu += ThreadMicros() - t0;
    flightFrames += kBlock;
    // The same clocks: the sample and the trail alone.
    clock = first;
    t0 = ThreadMicros();
    for (int k = 0; k < kBlock; ++k) {
      clock = clock + 1.0f / 60.0f > duration ? 0.0f : clock + 1.0f / 60.0f;
      Vec3 at;
      GetFlightPositionAt(&at, duration > 0.0f ? clock / duration : 1.0f);
      benchmark::DoNotOptimize(at);
      BuildBallTrailMesh(flightobj::kTrailMesh, 1, width, 1.0f, colour, clock, 0);
    }
    aloneCpu += ThreadMicros() - t0;
    aloneFrames += kBlock;
  }
  if (flightFrames == 0 || aloneFrames == 0) return;
  const double flight = flightCpu / static_cast<double>(flightFrames), alone = aloneCpu / static_cast<double>(aloneFrames);
  state.counters["flight_us"] = flight;
  state.counters["alone_us"] = alone;
  state.counters["flight_over_alone"] = flight / alone;
  state.counters["flight_of_tick"] = flight / kTickMicros;
  std::printf("2191 update: %.2f us; GetFlightPositionAt + BuildBallTrailMesh alone: %.2f us (%d frames of %.2f s)\n"
              "2191 / alone = %.2f (aim: at most 1.5); 2191 / 16,667 us tick = %.4f %% (aim: under 1 %%)\n",
              flight, alone, tvShotPhysics.frameCount, static_cast<double>(duration), flight / alone,
              100.0 * flight / kTickMicros);
}
BENCHMARK(BM_FlightUpdateAgainstTrailAlone)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
