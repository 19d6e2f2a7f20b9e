// One acting step of the match network script (843) in status 105, the heaviest send (the
// aim snapshot, 37 aim words and the full event 80), against the 16,667 us frame of 60 Hz.
// The "frame_share_%" counter is the step's share of that frame (the goal: below 0.5 %).
#include <benchmark/benchmark.h>

#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/matchnet.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/netphase.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <bit>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFrameMicros = 16667.0;

void StatusAimStep(benchmark::State& state) {
  testkit::InitEngineServices(64u << 20);
  int32_t n = 0;
  const HandlerDecl* d = MatchNet_Decls(&n);
  std::vector<HandlerDecl> decls(d, d + n);
  decls.push_back(tvHandler_Decl(kRootStateId, nullptr, 16 * 4));
  decls.push_back(tvHandler_Decl(realtime::kApplyOpponentAim, nullptr, realtime::kAimWords * 4));
  tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  tvHandler_InstallTables();
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  while (g.Count() < 34000) g.Add(kObjNode, 0);
  testkit::LoadGui(g.Build());
  tvGui_SetStateTable(tvStateTable);
  // Each call crosses the 0.1 s step once.
  tvHandler_StateById(kRootStateId)[1] = std::bit_cast<int32_t>(0.11f);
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
  tvGui_Unload();
  tvGui_SetStateTable(nullptr);
  tvHandler_RemoveTables();
  tvHandler_SetCatalogue(nullptr, 0);
}
BENCHMARK(StatusAimStep);

}  // namespace
