// The store page's element blocks (every block StoreBlocks() lists from 10703 on) as the
// game installs them, shaped from their rows, every section shown: the input and the
// update pass of a still frame, and of a frame dragging the page's layer 10709 in which
// every card of the page refits (each card button's area marked moved, as a list script's
// refill and the layer's move mark it), against the 16,667 us tick.
#include "blockbench.h"

#include "engine/handler.h"
#include "gui/scroll.h"
#include "scripts/store/store.h"

namespace {

constexpr int32_t kSbHolder = 10600;  // below the page; no block uses it
constexpr int32_t kSbFirst = 10703, kSbLayer = 10709;
constexpr int32_t kSbScrollFrom = 3;  // the layer keeps its ScrollState from word 3

struct SbPage {
  std::unique_ptr<blockbench::Run> run;
  std::vector<int32_t> cards;  // the card buttons (behaviour 2436)
};

SbPage& Page() {
  static SbPage page = [] {
    SbPage p;
    std::vector<TplBlock> blocks;
    for (const TplBlock& b : StoreBlocks())
      if (b.first >= kSbFirst) blocks.push_back(b);
    p.run = blockbench::Load("store bench", blocks, kSbHolder);
    for (const HandlerDecl& d : p.run->shaped.decls)
      if (d.fn == tvTpl_Button && d.params && static_cast<const TplButton*>(d.params)->behaviour == 2436)
        p.cards.push_back(d.id);
    return p;
  }();
  return page;
}

void SbCounters(benchmark::State& state, const SbPage& p) {
  blockbench::Counters(state, *p.run);
  state.counters["cards"] = static_cast<double>(p.cards.size());
}

void BM_StoreStillFrame(benchmark::State& state) {
  SbPage& p = Page();
  for (auto _ : state) blockbench::Passes(*p.run);
  SbCounters(state, p);
}
BENCHMARK(BM_StoreStillFrame)->Unit(benchmark::kMicrosecond);

void BM_StoreDragFrame(benchmark::State& state) {
  SbPage& p = Page();
  // The layer's scroll state, once its table declares it; without it the cards still refit.
  int32_t* words = blockfix::Driver::Words(kSbLayer);
  auto* scroll = words && tvHandler_StateWords(kSbLayer) >= kSbScrollFrom + kScrollStateWords
                     ? reinterpret_cast<ScrollState*>(words + kSbScrollFrom)
                     : nullptr;
  float y = 0;
  for (auto _ : state) {
    y = y == 0 ? -120.0f : 0;
    if (scroll) scroll->applied[1] = scroll->target[1] = y;
    for (int32_t top : p.run->driver->Tops()) tvButton_RunEvent(top, 0);
    // Between the passes, where the game logic marks them.
    for (int32_t card : p.cards)
      if (int32_t* b = blockfix::Driver::Words(card)) b[kBtnAreaMoved] = 1;
    for (int32_t top : p.run->driver->Tops()) tvButton_RunEvent(top, 1);
  }
  if (scroll) scroll->applied[1] = scroll->target[1] = 0;
  SbCounters(state, p);
  state.counters["layer_scroll"] = scroll ? 1 : 0;
}
BENCHMARK(BM_StoreDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
