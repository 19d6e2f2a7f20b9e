// Loading the dense course (about 200,000 triangles in ten tiles, lists and strips)
// through the course collision loader: file reads, binning, normals, samples, splitting.
#include "coursewriter/coursewriter.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<uint8_t> g_denseImage;

// Returns the model's file index, or a negative number on failure. The benchmark function can be
// entered more than once, and a filled image tells later calls to skip building and mounting. The
// look-up must use the same "files/" prefix that the files were added under.
int32_t MountDenseCourse() {
  if (g_denseImage.empty()) {
    testkit::InitEngineServices(64u << 20);
    tcfwriter::Container c;
    for (const auto& [name, bytes] : coursewriter::DenseCourse().Build()) c.AddFile("files/" + name, bytes);
    g_denseImage = c.Build();
    if (!testkit::MountContainer(g_denseImage)) return -1;
  }
  return tvXFile_FindIndex(("files/" + coursewriter::DenseCourse().ModelPath()).c_str());
}

void BM_LoadDenseCourse(benchmark::State& state) {
  const int32_t model = MountDenseCourse();
  if (model < 0) {
    state.SkipWithError("the dense course did not mount");
    return;
  }
  // Mounting and the look-up are done by now, so only the loader is timed. Passes after the first
  // load over a course that is still in place.
  for (auto _ : state) {
    Course_LoadCollision(model, 1);
    benchmark::DoNotOptimize(tvCollisionGrid.cellCount);
  }
  // Counted while the last course is still loaded, ahead of the free.
  state.counters["triangles"] = static_cast<double>(tvCollisionGrid.triangles.size());
  Course_FreeCollision();
}
BENCHMARK(BM_LoadDenseCourse)->Unit(benchmark::kMillisecond);

}  // namespace
