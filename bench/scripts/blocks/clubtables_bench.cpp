// The club tables' passes, shaped from their rows, against the 16,667 us tick: the club
// upgrade screen while a stat row counts (one bar's value moves every frame, as the upgrade
// timeline moves it), and all four club blocks (card offer, club screen and set detail,
// upgrade pop-up, upgrade screen) shown and still. One input and one update pass a frame.
// BM_ClubUpgradeFrame (screens_clubupgrade_bench) is the same timeline frame without them.
#include "blockbench.h"

#include "gui/objrecord.h"
#include "scripts/shop/shop.h"

#include <bit>

namespace {

constexpr int32_t kCtHolder = 33000;
constexpr int32_t kCtCountingBar = 34203;  // the first stat row's bar

// The shaper types a block's own functions as texts; 34380 is an image.
void CtRetype(blockfix::ShapedBlocks& shaped) {
  for (blockfix::ObjectRow& r : shaped.rows)
    if (r.id == 34380) r.type = kObjImage;
}

std::unique_ptr<blockbench::Run> CtLoad(bool upgradeOnly) {
  std::vector<TplBlock> blocks;
  for (const TplBlock& b : ShopBlocks()) {
    const bool club = b.first == 33280 || (b.first >= 33671 && b.first <= 34184);
    if (club && (!upgradeOnly || b.first == 34184)) blocks.push_back(b);
  }
  return blockbench::Load("club tables bench", blocks, kCtHolder, CtRetype);
}

void BM_ClubUpgradeTablePasses(benchmark::State& state) {
  std::unique_ptr<blockbench::Run> s = CtLoad(true);
  int32_t* bar = blockfix::Driver::Words(kCtCountingBar);
  if (!bar) {
    state.SkipWithError("no bar block");
    return;
  }
  float value = 0.0f;
  for (auto _ : state) {
    value = value < 1.0f ? value + 0.01f : 0.0f;
    bar[4] = std::bit_cast<int32_t>(value);
    blockbench::Passes(*s);
  }
  blockbench::Counters(state, *s);
}
BENCHMARK(BM_ClubUpgradeTablePasses)->Unit(benchmark::kMicrosecond);

void BM_ClubTablesStillFrame(benchmark::State& state) {
  std::unique_ptr<blockbench::Run> s = CtLoad(false);
  for (auto _ : state) blockbench::Passes(*s);
  blockbench::Counters(state, *s);
}
BENCHMARK(BM_ClubTablesStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
