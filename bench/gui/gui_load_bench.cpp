// Loading a full-size GUI definition (38,276 objects of every type, texts, curves,
// paths and names) against copying the same bytes into memory.
#include "engine/handler.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Built once by the lambda, which also starts the engine services. Both benchmarks must therefore
// call this before they allocate from the main pool.
const std::vector<uint8_t>& FullDefinition() {
  static const std::vector<uint8_t> bytes = [] {
    testkit::InitEngineServices(256u * 1024u * 1024u);
    guiwriter::Definition d;
    d.Add(1, -1);
    // Screens of 60 objects: a transform node over a mix of the other types.
    int32_t screen = -1;
    // Ids 1, 61, 121 and so on open a new screen, and the 59 ids after each become its children.
    // The last screen is cut short where the handler slots run out.
    for (int32_t id = 1; id < kHandlerSlots; ++id) {
      if ((id - 1) % 60 == 0) {
        screen = d.Add(2, 0, kObjPerFrame);
        continue;
      }
      // Types run from 1 to 20 in turn. Type 2 is kept for the screens, so an id such as 21, which
      // works out as 1 + 1 = 2, becomes type 3.
      uint8_t type = static_cast<uint8_t>(1 + (id % 20));
      if (type == 2) type = 3;
      int32_t o = d.Add(type, screen);
      if (type == 4) d.SetText(o, "Score " + std::to_string(id));
      if (type == 13) d.SetCurve(o, {0.0f, 1.0f, 0.5f, 0.25f}, {std::vector<uint8_t>(28, 0)});
    }
    for (int i = 0; i < 2000; ++i) d.AddTexture("gui/tex" + std::to_string(i) + ".png");
    for (int i = 0; i < 20; ++i) d.AddFont("fnt/font" + std::to_string(i) + ".t3t");
    for (int i = 0; i < 200; ++i) d.AddModel("mdl/model" + std::to_string(i) + ".mdl");
    d.SetInstanceSlots(kInstanceSlots);
    return d.Build();
  }();
  return bytes;
}

void BM_GuiLoad(benchmark::State& state) {
  const auto& bytes = FullDefinition();
  for (auto _ : state) {
    // Each load gets a fresh copy of the bytes. The allocation and the copy are timed just as in
    // BM_CopyIntoMemory, so the difference between the two results is the cost of the load itself.
    auto* image = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes.size())));
    memcpy(image, bytes.data(), bytes.size());
    tvGui_Attach(image, static_cast<uint32_t>(bytes.size()));
    if (!tvGui_Load()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(tvObjectTable);
    // The GUI must be unloaded before the next pass attaches another image, but that is not part
    // of loading, so the clock is stopped for it.
    state.PauseTiming();
    tvGui_Unload();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["objects"] = kHandlerSlots;
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_GuiLoad)->Unit(benchmark::kMillisecond);

// The floor: reading the same bytes into a main-pool block.
void BM_CopyIntoMemory(benchmark::State& state) {
  const auto& bytes = FullDefinition();
  for (auto _ : state) {
    auto* image = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes.size())));
    memcpy(image, bytes.data(), bytes.size());
    // Nothing reads the copy, so this keeps the compiler from removing it.
    benchmark::DoNotOptimize(image);
    // Freeing each block keeps the pool from filling up over the passes, and the pause leaves only
    // the allocation and the copy in the measured time.
    state.PauseTiming();
    tvMem_Free(image);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyIntoMemory)->Unit(benchmark::kMillisecond);

}  // namespace
