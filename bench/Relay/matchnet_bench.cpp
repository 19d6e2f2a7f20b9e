// One acting step of the match network script (843) in status 105, the heaviest send (the
// aim snapshot, 37 aim words and the full event 80), against the 16,667 us frame of 60 Hz.
// The "frame_share_%" counter is the step's share of that frame (the goal: below 0.5 %).
#include <benchmark/benchmark.h>

#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/matchnet.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/netphase.h"
#include "testkit/matchnetrig.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFrameMicros = 16667.0;

void StatusAimStep(benchmark::State& state) {
  testkit::MatchNetRig rig;
  // Each call crosses the 0.1 s step once.
  if (!rig.Install(0.11f)) {
    state.SkipWithError("no GUI");
    return;
  }
  SetConnectionStateForTest(0, kSlotInRoom);
  EventRecord* server = EventRecord_New();
  EventRecord_SetInt(server, 0, 207);
  EventRecord_SetFloat(server, 1, 9000.0f);
  EventRecord_SetInt(server, 62, 0);
  KeepIncomingEvent(0, 64, server);
  double seconds = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    tvMatchNetValues.netPhase = 57;
    tvMatchNetValues.localPlayerIndex = 0;
    tvMatchNetValues.localStatus = 105;
    const auto t0 = std::chrono::steady_clock::now();
    tvHandler_CallById(realtime::kMatchUpdate);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++steps;
  }
  const double micros = steps ? seconds * 1e6 / static_cast<double>(steps) : 0.0;
  state.counters["step_us"] = micros;
  state.counters["frame_share_%"] = 100.0 * micros / kFrameMicros;
  std::printf("match network step in status 105: %.2f us, %.4f %% of the 16,667 us frame\n", micros,
              100.0 * micros / kFrameMicros);
  ReleaseIncomingEvent(0, 64);
  ReleaseOutgoingEvent();
  rig.Remove();
}
BENCHMARK(StatusAimStep);

}  // namespace
