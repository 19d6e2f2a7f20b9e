// The bag screen's blocks (9135-10121), the bag list rows (10123-10702) and the equipment
// block's bag screen (31300-32534) as the game installs them, every object shown, shaped
// from the rows alone: the input and the update pass of a still frame, of a frame in which
// a club slot card and a club row are selected (their height windows and pops start), of a
// frame in which four ball set cards are marked refilled (their elements refit and snap),
// and of a one-row scroll of the ball set grid (the grid core hands four cards on and fills
// them, then their elements refit), against the 16,667 µs tick.
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"
#include "screens/shop/baggrid.h"
#include "scripts/shop/shop.h"
#include "scripts/social/social.h"
#include "scripts/store/store.h"
#include "scripts/templates/bagforms.h"
#include "testkit/errorcapture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kBbTickMicros = 16667.0;
constexpr int32_t kBbHolder = 9100;  // below the screen; no block uses it

[[noreturn]] void BbFail(const char* what) {
  std::fprintf(stderr, "bag bench: %s\n", what);
  std::abort();
}

struct BbSetUp {
  blockfix::ShapedBlocks shaped;
  std::unique_ptr<blockfix::Driver> driver;
  int32_t errors = 0;
};

BbSetUp& BbBlocks() {
  static BbSetUp s = [] {
    BbSetUp set;
    std::vector<TplBlock> blocks;
    for (const TplBlock& b : SocialBlocks())
      if (b.first >= kBagScreenRoot) blocks.push_back(b);
    for (const TplBlock& b : StoreBlocks())
      if (b.last <= 10702) blocks.push_back(b);  // the bag list rows, not the store page
    for (const TplBlock& b : ShopBlocks())
      if (b.first >= kBagRoot && b.last <= 32534) blocks.push_back(b);
    std::vector<int32_t> holders(blocks.size(), kBbHolder);
    set.shaped = blockfix::ShapeBlocks(blocks, holders);
    // The grid writes the ball set cards' status texts (+30, an empty element): texts here.
    for (blockfix::ObjectRow& r : set.shaped.rows) {
      const int32_t offset = r.id - bagform::kBallSetCardBase;
      if (offset >= 0 && offset < bagform::kBallSetCardStride * bagform::kBallSetCards &&
          offset % bagform::kBallSetCardStride == 30)
        r.type = kObjText;
    }
    static std::vector<const char*> texts(1000, "");
    texts[ballgridid::kTextPacks] = "%i packs";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    set.driver = std::make_unique<blockfix::Driver>();
    testkit::ErrorCapture errors;
    if (!set.driver->LoadBlock(set.shaped.rows, set.shaped.decls)) BbFail("the shaped blocks do not load");
    set.driver->Create();
    set.driver->Frames(2);
    set.errors = static_cast<int32_t>(errors.Codes().size());
    return set;
  }();
  return s;
}

void BbCounters(benchmark::State& state, const BbSetUp& s) {
  state.counters["buttons"] = static_cast<double>(s.shaped.buttons);
  state.counters["elements"] = static_cast<double>(s.shaped.elements);
  state.counters["refused_tables"] = s.shaped.refused;
  state.counters["runtime_errors_at_setup"] = s.errors;
  state.counters["tick_percent"] = benchmark::Counter(kBbTickMicros * 1e-6 / 100.0,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BbPasses(const BbSetUp& s) {
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 0);
  for (int32_t top : s.driver->Tops()) tvButton_RunEvent(top, 1);
}

void BM_BagStillFrame(benchmark::State& state) {
  BbSetUp& s = BbBlocks();
  for (auto _ : state) BbPasses(s);
  BbCounters(state, s);
}
BENCHMARK(BM_BagStillFrame)->Unit(benchmark::kMicrosecond);

void BM_BagCardSelectionFrame(benchmark::State& state) {
  BbSetUp& s = BbBlocks();
  int32_t* card = blockfix::Driver::Words(kClubSlotCardBase + 2);
  int32_t* row = blockfix::Driver::Words(kClubRowBase + 2);
  if (!card || !row) BbFail("no club slot card or club row button");
  int32_t selected = 0;
  for (auto _ : state) {
    // Selection flips every frame: the windows, the heights and the pops run each time.
    selected ^= 1;
    card[kBtnSelected] = selected;
    row[kBtnSelected] = selected;
    BbPasses(s);
  }
  card[kBtnSelected] = 0;
  row[kBtnSelected] = 0;
  BbCounters(state, s);
}
BENCHMARK(BM_BagCardSelectionFrame)->Unit(benchmark::kMicrosecond);

void BM_BagFourCardsRefilledFrame(benchmark::State& state) {
  BbSetUp& s = BbBlocks();
  for (auto _ : state) {
    for (int32_t k = 0; k < 4; ++k)
      if (int32_t* b = blockfix::Driver::Words(bagform::kBallSetCardBase + bagform::kBallSetCardStride * k + 2))
        b[kBtnChanged] = 1;
    BbPasses(s);
  }
  BbCounters(state, s);
}
BENCHMARK(BM_BagFourCardsRefilledFrame)->Unit(benchmark::kMicrosecond);

void BM_BagGridScrollOneRowFrame(benchmark::State& state) {
  BbSetUp& s = BbBlocks();
  // The shaped tree does not keep the cards under 9834: the grid takes the card roots as
  // its slots, and the pan view of the screen.
  BagBallGridState grid;
  grid.rebuild = false;
  for (int32_t k = 0; k < bagform::kBallSetCards; ++k)
    grid.slots.push_back(bagform::kBallSetCardBase + bagform::kBallSetCardStride * k);
  std::vector<BagBallSet> sets(100);
  for (size_t i = 0; i < sets.size(); ++i) sets[i] = {static_cast<int32_t>(1 + i), 0, nullptr, 10, static_cast<int32_t>(i)};
  auto* pan = reinterpret_cast<PanZoomState*>(blockfix::Driver::Words(kBagListGrid.view) + 3);
  if (!blockfix::Driver::Words(kBagListGrid.view)) BbFail("no pan view");
  BagBallGrid_Update(kBagListGrid, grid, sets, 1, 1);
  float y = 0;
  for (auto _ : state) {
    // One row up or down each frame: four cards change index.
    y = y == 0 ? -404.0f : 0;
    pan->applied[1] = y;
    BagBallGrid_Update(kBagListGrid, grid, sets, 1, 1);
    BbPasses(s);
  }
  pan->applied[1] = 0;
  BbCounters(state, s);
}
BENCHMARK(BM_BagGridScrollOneRowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
