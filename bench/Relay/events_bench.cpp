// A status-105-sized match event (50 int and float fields): built with the setters and
// turned into the raised dictionary and its bytes, as SendOutgoingEvent does each tick, against the
// kit's serialise of the same dictionary alone; and received (deserialise, rebuild,
// integrity and filter) against the kit's deserialise alone. Prints both ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/networklogic.h"
#include "Serializer.h"
#include "ValueObject.h"
#include "game/match/netphase.h"
#include "testkit/engineinit.h"

using namespace RelayKit::Common;
using Params = Dictionary<nByte, Object>;

namespace {

void Init() {
  static const bool done = [] {
    testkit::InitEngineServices();
    return true;
  }();
  (void)done;
}

void BuildStatus105() {
  BeginOutgoingEvent();
  for (int key = 0; key < 25; ++key) SetOutgoingEventInt(key, 1000 * key + 105);
  for (int key = 25; key < 50; ++key) SetOutgoingEventFloat(key, 0.125f * static_cast<float>(key));
  EventRecord* record = OutgoingEventRecord();
  EventRecord_SetInt(record, kIntegrityKey, static_cast<int32_t>(EventRecord_Integrity(*record)));
}

Params Status105Dictionary() {
  Init();
  BuildStatus105();
  Params fields;
  BuildEventDictionary(*OutgoingEventRecord(), fields);
  return fields;
}

std::vector<nByte> Status105Bytes() {
  Serializer s;
  s.push(ValueObject<Params>(Status105Dictionary()), true);
  return std::vector<nByte>(s.getData(), s.getData() + s.getSize());
}

// As SendOutgoingEvent each tick: the slot's last raised dictionary refreshed from the
// record (in place while the fields' keys stay the same).
void BM_SendBuildAndSerialise(benchmark::State& state) {
  Init();
  Serializer s;
  Params fields;
  for (auto _ : state) {
    BuildStatus105();
    RefreshEventDictionary(*OutgoingEventRecord(), fields);
    s.reset();
    s.push(ValueObject<Params>(fields), true);
    benchmark::DoNotOptimize(s.getData());
  }
}
BENCHMARK(BM_SendBuildAndSerialise);

void BM_KitSerialiseAlone(benchmark::State& state) {
  const Params fields = Status105Dictionary();
  Serializer s;
  for (auto _ : state) {
    s.reset();
    s.push(ValueObject<Params>(fields), true);
    benchmark::DoNotOptimize(s.getData());
  }
}
BENCHMARK(BM_KitSerialiseAlone);

void BM_ReceiveDeserialiseAndRebuild(benchmark::State& state) {
  const std::vector<nByte> bytes = Status105Bytes();
  tvMatchNetValues.integritySwitch = 0;
  for (auto _ : state) {
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    Object content;
    reader.pop(content);
    if (!ReceiveSlotEvent(0, 0, 64, content)) state.SkipWithError("the event was dropped");
  }
}
BENCHMARK(BM_ReceiveDeserialiseAndRebuild);

void BM_KitDeserialiseAlone(benchmark::State& state) {
  const std::vector<nByte> bytes = Status105Bytes();
  for (auto _ : state) {
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    Object content;
    reader.pop(content);
    benchmark::DoNotOptimize(content.getData());
  }
}
BENCHMARK(BM_KitDeserialiseAlone);

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) ++errors;
      else times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  int errors = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  int failed = reporter.errors;
  // A side that ran without its anchor (or the anchor without it) is no comparison: fail.
  auto ratio = [&](const char* label, const char* ours, const char* anchor) {
    const bool hasOurs = t.count(ours) > 0, hasAnchor = t.count(anchor) > 0;
    if (hasOurs && hasAnchor)
      std::printf("%s: %.2fx the kit's alone (target 1.5)\n", label, t[ours] / t[anchor]);
    else if (hasOurs || hasAnchor) {
      std::fprintf(stderr, "%s: %s ran without %s\n", label, hasOurs ? ours : anchor, hasOurs ? anchor : ours);
      ++failed;
    }
  };
  ratio("send", "BM_SendBuildAndSerialise", "BM_KitSerialiseAlone");
  ratio("receive", "BM_ReceiveDeserialiseAndRebuild", "BM_KitDeserialiseAlone");
  benchmark::Shutdown();
  return failed > 0 ? 1 : 0;
}
