// The share JSON of events 263 and 76 with names that need escaping (quotes, backslashes)
// against the same format with plain names of the same length (the target: within 1.3x).
#include "net/backend/share.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

ShareJsonValues Values(const char* tour, const char* course, const char* hole) {
  ShareJsonValues v;
  v.featuredKind = 8;
  v.shotNumber = 1;
  v.par = 3;
  v.tourId = 4;
  v.tourName = tour;
  v.courseId = 2;
  v.courseName = course;
  v.holeId = 17;
  v.holeName = hole;
  v.fromCompactShots = true;
  v.gameMode = 2;
  return v;
}

void BM_ShareJsonEscapedNames(benchmark::State& state) {
  const ShareJsonValues v = Values("The \"Old\" Tour", "C:\\Links\\ \"Dunes\"", "Hole \"7\" \\ end");
  for (auto _ : state) benchmark::DoNotOptimize(ShareJson_Build(v));
}
BENCHMARK(BM_ShareJsonEscapedNames);

void BM_ShareJsonPlainNames(benchmark::State& state) {
  const ShareJsonValues v = Values("The Old Tour ab", "Cs Links Dunes ab", "Hole 7 over end");
  for (auto _ : state) benchmark::DoNotOptimize(ShareJson_Build(v));
}
BENCHMARK(BM_ShareJsonPlainNames);

}  // namespace
