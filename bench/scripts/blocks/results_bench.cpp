// The result screens' element blocks after a match (standings, tournament points and
// standings), the tour buy-back offer and the tournament entry screen, as the game installs
// them, shaped from their rows with every screen shown at once: the input and the update
// pass of a still frame against the 16,667 us tick.
#include "blockbench.h"

#include "scripts/replays_divisions_clansearch/rdcblocks.h"

namespace {

constexpr int32_t kRbHolder = 22200;  // below every block of the list; none uses it

void BM_ResultScreensStillFrame(benchmark::State& state) {
  static std::unique_ptr<blockbench::Run> run = [] {
    const std::span<const TplBlock> blocks = ReplaysDivisionsBlocks();
    return blockbench::Load("result screens bench", std::vector<TplBlock>(blocks.begin(), blocks.end()), kRbHolder);
  }();
  for (auto _ : state) blockbench::Passes(*run);
  blockbench::Counters(state, *run);
}
BENCHMARK(BM_ResultScreensStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
