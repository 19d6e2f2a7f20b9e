// LoadPuttSettings of a file of 100 presets (the file read, the parse and the records)
// against the document store's parse alone of the same text and its load of the file:
// the reading of the records should add at most half again to the parse.
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/match/puttsettings.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct PuttBenchFiles {
  testkit::SandboxFolders folders;
  std::string text;
};

PuttBenchFiles& PuttFiles() {
  static std::unique_ptr<PuttBenchFiles> files = [] {
    testkit::InitEngineServices(64u << 20);
    tvStr_CreateHeap();
    tvXFile_Init();
    auto f = std::make_unique<PuttBenchFiles>();
    int32_t n = 0;
    const HandlerDecl* d = PuttSettings_Decls(&n);
    tvHandler_SetCatalogue(d, n);
    tvHandler_InstallTables();
    tvSettings.debugFlag = 1.0f;
    // 100 presets with every field set, written by the game's own writer.
    for (int32_t i = 0; i < 100; ++i) {
      AddPuttPreset();
      PuttSettingsRecord* r = PuttPreset(i);
      int32_t* w = reinterpret_cast<int32_t*>(r);
      for (int32_t k : {0, 1, 2, 4, 8, 9, 10, 11, 12, 15}) w[k] = (i + k) % 3 == 0 ? 1 : 0;
      r->pathFadeMode = i % 3;
      for (float* v : {&r->pinLiftRadius, &r->pathFadeRad, &r->pathFadeLen, &r->ProjectionAlphaA, &r->fresnelPower,
                       &r->ProjectionTilesPerMeterB, &r->dragTargetScaleValue})
        *v = 0.25f * static_cast<float>(i % 17);
      tvStr_Assign(&r->texPathPowerRing, "TEX/tileable/puttingpath.tga");
      tvStr_Assign(&r->ProjectionTexPathA, "TEX/tileable/puttingpath.tga");
      tvStr_Assign(&r->ProjectionTexPathB, "TEX/tileable/puttingpath2.tga");
    }
    SavePuttSettings();
    std::ifstream in(f->folders.documents / puttid::kFileName, std::ios::binary);
    f->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return f;
  }();
  return *files;
}

void PuttSettingsLoad(benchmark::State& state) {
  const PuttBenchFiles& f = PuttFiles();
  for (auto _ : state) LoadPuttSettings(1);
  if (PuttTable()->count != 100) state.SkipWithError("the presets were not read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
  state.counters["bytes"] = static_cast<double>(f.text.size());
}
BENCHMARK(PuttSettingsLoad)->Unit(benchmark::kMicrosecond);

void PuttSettingsStoreParse(benchmark::State& state) {
  const PuttBenchFiles& f = PuttFiles();
  for (auto _ : state) {
    if (!tvDoc_LoadText(0, f.text.c_str())) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(tvDoc_NodeCount(0));
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
}
BENCHMARK(PuttSettingsStoreParse)->Unit(benchmark::kMicrosecond);

// The store's own load of the file (read and parse), which the settings load starts with.
void PuttSettingsStoreLoad(benchmark::State& state) {
  const PuttBenchFiles& f = PuttFiles();
  for (auto _ : state) {
    if (tvDoc_LoadAny(0, puttid::kFileName, puttid::kFileMaxBytes) != 1) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(tvDoc_NodeCount(0));
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
}
BENCHMARK(PuttSettingsStoreLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
