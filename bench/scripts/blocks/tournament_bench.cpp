// The tournament hub's element blocks (tab bar, standings view, list, tie-break pop-up and
// markers, prize page, footer) as the game installs them, shaped from their rows with
// every page shown at once: the input and the update pass of a still frame against the
// 16,667 us tick. The standings list's own filling is BM_StandingsFrameTables
// (screens_tournament_standings_bench).
#include "blockbench.h"

#include "scripts/tournament/tourblocks.h"

namespace {

constexpr int32_t kTbHolder = 16000;  // below every tournament block; none uses it
constexpr int32_t kTbHubFirst = 17377, kTbHubLast = 18400;  // the round result's blocks: tournamentresult_bench

void BM_TournamentHubStillFrame(benchmark::State& state) {
  static std::unique_ptr<blockbench::Run> run = [] {
    std::vector<TplBlock> blocks;
    for (const TplBlock& b : TournamentBlocks())
      if (b.first >= kTbHubFirst && b.last <= kTbHubLast) blocks.push_back(b);
    return blockbench::Load("tournament bench", blocks, kTbHolder);
  }();
  for (auto _ : state) blockbench::Passes(*run);
  blockbench::Counters(state, *run);
}
BENCHMARK(BM_TournamentHubStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
