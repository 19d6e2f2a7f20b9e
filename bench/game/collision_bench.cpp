// The segment query against a brute-force pass over every triangle, on a dense course of
// about 200,000 triangles: rolling hills of 1.9-unit quads with a scatter of loose
// triangles on them. Ball steps (short, near the ground) and long sight lines.
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The grid is 589 units wide and centred on the origin, so its corners lie at plus and minus
// 294.5. The scatter brings the total to 200,200 triangles.
constexpr int kQuads = 310;  // per side: 2 x 310^2 = 192,200 triangles
constexpr float kQuadSize = 1.9f;
constexpr int kScatter = 8000;

float HillHeight(float x, float y) { return 3.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 0.02f * x; }

struct BenchSegment {
  float p0[3], p1[3];
};
std::vector<BenchSegment> g_steps, g_lines;

// Fills the global collision grid and both segment sets. All four benchmarks call this, and the
// library may enter each of them several times, so the static flag keeps the course from being
// added twice and each set at exactly 1024 segments.
void BuildDenseCourse() {
  static bool built = false;
  if (built) return;
  built = true;
  // The quad indices below count from vertex 0, so the grid must be empty before the first vertex
  // goes in.
  Course_FreeCollision();
  float half = kQuads * kQuadSize * 0.5f;
  for (int j = 0; j <= kQuads; ++j)
    for (int i = 0; i <= kQuads; ++i) {
      float x = -half + kQuadSize * static_cast<float>(i), y = -half + kQuadSize * static_cast<float>(j);
      CollisionGrid_AddVertex(x, y, HillHeight(x, y), 1.0f);
    }
  for (int j = 0; j < kQuads; ++j)
    for (int i = 0; i < kQuads; ++i) {
      // Vertices were added row by row, 311 to a row. For i = 2, j = 1 this gives a = 313, with
      // 314 to its right, 624 above it and 625 diagonally across. Both triangles share the edge
      // from 313 to 625 and wind counter-clockwise seen from above.
      int32_t a = j * (kQuads + 1) + i;
      CollisionGrid_AddTriangle(a, a + 1, a + kQuads + 2, 1, 0, 1);
      CollisionGrid_AddTriangle(a, a + kQuads + 2, a + kQuads + 1, 1, 0, 1);
    }
  // The fixed seed repeats the same scatter and segments on each run with the same standard
  // library, so timings stay comparable.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-half, half), off(-1.5f, 1.5f);
  for (int k = 0; k < kScatter; ++k) {
    float x = pos(rng), y = pos(rng), z = HillHeight(x, y) + 0.5f;
    int32_t a = CollisionGrid_AddVertex(x, y, z, 1);
    int32_t b = CollisionGrid_AddVertex(x + off(rng), y + off(rng), z + off(rng), 1);
    int32_t c = CollisionGrid_AddVertex(x + off(rng), y + off(rng), z + off(rng), 1);
    CollisionGrid_AddTriangle(a, b, c, 2, 0, 2);
  }
  CollisionGrid_BinTriangles();
  CollisionGrid_FinishTriangles();
  CollisionGrid_FinishObjects();
  std::uniform_real_distribution<float> u(0, 1);
  for (int k = 0; k < 1024; ++k) {
    // Starts stay within about 280 units of the centre, so a ball step cannot leave the course. A
    // step ends 0.3 below the hill height at its start, while the hill changes by less than 0.2
    // over that distance, so it ends under the ground.
    float x = pos(rng) * 0.95f, y = pos(rng) * 0.95f, z = HillHeight(x, y) + 0.3f;
    // One frame of a fast ball: about a unit, dropping toward the ground.
    g_steps.push_back({{x, y, z}, {x + u(rng) - 0.5f, y + u(rng) - 0.5f, z - 0.6f}});
    g_lines.push_back({{x, y, z + 20}, {pos(rng) * 0.95f, pos(rng) * 0.95f, -5}});
  }
}

// The triangle test leaves its result in the grid's shared pending record, which g sees because it
// is a reference. Without the reset, a hit from the previous segment could be returned for this
// one.
int32_t BruteForceSegment(const BenchSegment& s) {
  CollisionPending_Reset();
  const CollisionGrid& g = tvCollisionGrid;
  for (int32_t k = 0; k < static_cast<int32_t>(g.triangles.size()); ++k)
    CollideSegmentTriangle(&g.triangles[k], g.vertices.data(), s.p0, s.p1, k);
  return g.pending.hit;
}

void RunGrid(benchmark::State& state, const std::vector<BenchSegment>& set) {
  size_t k = 0;
  for (auto _ : state) {
    // The mask wraps 1023 back to 0 and relies on the set holding 1024 segments; a shorter set
    // would be read past its end.
    const BenchSegment& s = set[k++ & 1023];
    benchmark::DoNotOptimize(CollideSegmentWithCourse(s.p0[0], s.p0[1], s.p0[2], s.p1[0], s.p1[1], s.p1[2], 255));
  }
}

void RunBrute(benchmark::State& state, const std::vector<BenchSegment>& set) {
  size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(BruteForceSegment(set[k++ & 1023]));
}

void BM_CollisionGrid_BallStep(benchmark::State& state) {
  BuildDenseCourse();
  RunGrid(state, g_steps);
}
void BM_CollisionBruteForce_BallStep(benchmark::State& state) {
  BuildDenseCourse();
  RunBrute(state, g_steps);
}
void BM_CollisionGrid_LongLine(benchmark::State& state) {
  BuildDenseCourse();
  RunGrid(state, g_lines);
}
void BM_CollisionBruteForce_LongLine(benchmark::State& state) {
  BuildDenseCourse();
  RunBrute(state, g_lines);
}

BENCHMARK(BM_CollisionGrid_BallStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionBruteForce_BallStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionGrid_LongLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionBruteForce_LongLine)->Unit(benchmark::kMicrosecond);

}  // namespace
