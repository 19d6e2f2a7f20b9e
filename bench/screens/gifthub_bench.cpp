// A gift hub frame on the sample bundle with every section shown (gifts with a waiting
// request, QR ball gifting, rewards, recent games, support messages): the page's update
// pass, which runs every section, and its rebuild pass, against the 16,667 us tick (target
// under 1 %). Reported as the counters "tick_pct" and "rebuild_tick_pct".
#include "coldstart/coldstart.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/inbox/gifthub.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {
using namespace gifthub;
constexpr double kTickMicroseconds = 16667;

void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

void BM_GiftHubFrame(benchmark::State& state) {
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.frameSleepMicros = 0;
  std::string why;
  if (!rig.Up(&why)) return state.SkipWithError(why.c_str());
  rig.peer.SetGlobalData(R"({"Global":[{"id":164,"Value":1}]})");
  rig.Restart();
  if (!rig.RunUntil([&] { return rig.StateActive(1114) && tvUserPoll.callId == 0; }, 60'000))
    return state.SkipWithError("no menu root");
  const float debug = tvSettings.debugFlag;
  tvSettings.debugFlag = 1.0f;  // the social session's stand-in; the QR section shows
  SetWord(kScreenHostId, kHostRequestedPanel, kSectionsPage);
  if (!rig.RunUntil([&] { return rig.StateActive(kSectionsPage); }, 60'000)) return state.SkipWithError("no hub");
  for (int i = 0; i < 30; ++i) rig.Frame();
  for (int32_t kind = kKindGifts; kind <= kKindSupport; ++kind)
    if (FindGiftHubSection(kind) < 0) return state.SkipWithError("a section is missing");
  using Clock = std::chrono::steady_clock;
  double update = 0, rebuild = 0;
  const int32_t phase = HandlerPhase;
  for (auto _ : state) {
    HandlerPhase = kPhaseUpdate;
    const auto a = Clock::now();
    tvHandler_CallById(kSectionsPage);
    const auto b = Clock::now();
    SetWord(kSectionsPage, kPageRefresh, 1);
    tvHandler_CallById(kSectionsPage);
    const auto c = Clock::now();
    HandlerPhase = phase;
    update += std::chrono::duration<double>(b - a).count();
    rebuild += std::chrono::duration<double>(c - b).count();
  }
  tvSettings.debugFlag = debug;
  const double n = static_cast<double>(state.iterations());
  state.counters["update_us"] = 1e6 * update / n;
  state.counters["rebuild_us"] = 1e6 * rebuild / n;
  state.counters["tick_pct"] = 100.0 * (1e6 * update / n) / kTickMicroseconds;
  state.counters["rebuild_tick_pct"] = 100.0 * (1e6 * rebuild / n) / kTickMicroseconds;
}
BENCHMARK(BM_GiftHubFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
