// The recovery medium entry's country list. (1) One frame of 1942 with the text entry and
// the list of 250 dialling codes open, scrolling so that rows recycle every frame, read
// against the 16,667 µs tick (aim: under 0.5 %, below 83 µs). (2) RunDialCodeList's build
// of the 250 rows against reading the table alone (the "telephoneCodes" reader over the
// parsed main file; aim: within 2x). Both run in the medium tests' rig.
#include "mediumrig.h"

#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "screens/account/dialcodes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
using mediumrig::MediumRig;
constexpr int32_t kRows = 250, kRowObjects = 7;

std::string Codes() {
  std::vector<datawriter::Row> rows;
  for (int64_t id = 1; id <= kRows; ++id)
    rows.push_back(datawriter::MakeRow(id, {{"CountryCode", datawriter::Text("C" + std::to_string(id))},
                                            {"Phone", datawriter::Text("+" + std::to_string(id))}}));
  return datawriter::Write({{"telephoneCodes", rows}});
}

class Rig : public MediumRig {
 public:
  bool Start() {
    mediumrig::Configure(kRowObjects);
    SetUp();
    if (!LoadCodes(Codes())) return false;
    Open(false, 0, 1);
    if (!Active(mediumrig::kMedium)) return false;
    OpenEntry();
    Click(mediumrig::kCountryButton, 20);
    return Word(mediumrig::kMedium, mediumrig::kListStateWord) == 2;
  }
  void Stop() {
    TearDown();
    mediumrig::Unconfigure();
  }
};

void BM_MediumFrameWithList(benchmark::State& state) {
  Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the country list did not open");
    rig.Stop();
    return;
  }
  const bool entryOpen = Rig::Word(mediumrig::kMedium, mediumrig::kKeyboardOpenWord) != 0;
  float y = 0.0f;
  for (auto _ : state) {
    // Three rows further each frame, back to the top past the end.
    y = y < 106.0f * kRows ? y + 318.0f : 0.0f;
    Rig::Pan()->applied[1] = -y;
    rig.Step(1);
  }
  if (Rig::Word(mediumrig::kMedium, mediumrig::kListStateWord) != 2) state.SkipWithError("the list closed");
  state.counters["entry_open"] = entryOpen ? 1 : 0;
  rig.Stop();
}
BENCHMARK(BM_MediumFrameWithList)->Unit(benchmark::kMicrosecond);

void BM_DialCodeListBuild(benchmark::State& state) {
  Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the country list did not open");
    rig.Stop();
    return;
  }
  const int32_t saved = HandlerPhase;
  for (auto _ : state) {
    HandlerPhase = kPhaseEnter;
    RunDialCodeList();
  }
  HandlerPhase = saved;
  rig.Stop();
}
BENCHMARK(BM_DialCodeListBuild)->Unit(benchmark::kMicrosecond);

void BM_DialCodeTableRead(benchmark::State& state) {
  Rig rig;
  if (!rig.Start() || tvDoc_LoadText(0, Codes().c_str()) != 1) {
    state.SkipWithError("no table");
    rig.Stop();
    return;
  }
  for (auto _ : state) LoadTelephoneCodes();
  tvDoc_Close(0);
  rig.Stop();
}
BENCHMARK(BM_DialCodeTableRead)->Unit(benchmark::kMicrosecond);
}  // namespace
