// One frame of a 25-coin burst in flight (its 15 pieces alive, past their set-up), read
// against the 16,667 µs tick.
#include "engine/globals.h"
#include "engine/handler.h"
#include "game/match/rewardburst.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "render/actor.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <bit>

namespace {

constexpr double kTickSeconds = 16667e-6;

bool RewardBenchSetUp() {
  testkit::InitEngineServices(64u << 20);
  tvHandler_RemoveTables();
  GameCatalogue_Set({});
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  guiwriter::Definition d;
  guiwriter::AddEffectObjects(d);
  // Instances take the ids after the authored objects: past every catalogue slot, as in the game.
  while (d.Count() < kHandlerSlots) d.Add(kObjNode, 0);
  if (!testkit::LoadGui(d.Build())) return false;
  tvGui_SetStateTable(tvStateTable);
  tvObj_CreateTreePool();
  tvObj_BuildTypeLists();
  return true;
}

void BM_CoinBurstFrame(benchmark::State& state) {
  if (!RewardBenchSetUp()) {
    state.SkipWithError("no definition");
    return;
  }
  int32_t* root = tvHandler_StateById(kRootStateId);
  root[kRootStepTime] = std::bit_cast<int32_t>(1.0f / 60.0f);
  int32_t burst = SpawnCoinBurst(0, 0, 0, guiwriter::effectobjects::kCoinCounter, 25, 0, rewardid::kEffectsLayer, 0,
                                 kRewardActorRoot, 0);
  // Half a second in; then the step goes forward and back by turns, so that every frame
  // measured moves every piece (no setter skips an unchanged value) and none arrives.
  for (int i = 0; i < 30; ++i) tvActor_RunChildren(kRewardActorRoot);
  float step = 1.0f / 60.0f;
  for (auto _ : state) {
    tvActor_RunChildren(kRewardActorRoot);
    step = -step;
    root[kRootStepTime] = std::bit_cast<int32_t>(step);
  }
  const int32_t* w = tvActor_Words(burst);
  state.counters["pieces"] = w ? w[actorword::kChildCount] : 0;
  // Seconds per frame over the tick, in per cent.
  state.counters["tick_%"] = benchmark::Counter(kTickSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
  linkRemove(burst);
  tvObj_FreeAllInstances();
  tvGui_Unload();
  tvGui_SetStateTable(nullptr);
  tvHandler_RemoveTables();
}
BENCHMARK(BM_CoinBurstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
