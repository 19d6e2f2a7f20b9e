// One reveal frame of the golden-shot prize screen (1876) with ten won rings, every ring's
// reveal window forced so that all ten meshes are rebuilt (colour blends, chest and mark
// scales, notes), against the same ten BuildDashedArcMesh calls alone (aim: within 1.2x).
// It runs in the pop-up layer fixture of the tests; the clock steps through the reveals so
// that each frame's colours, and so the meshes, change.
#include "goldenfixture.h"

#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/meshbuild.h"
#include "game/data/user.h"
#include "gui/tween.h"

#include <benchmark/benchmark.h>

#include <bit>

namespace {
namespace gp = goldenprizes;
// From the end of the growth (the innermost ring is full at 1.625 s) to the last reveal's end.
constexpr float kFrom = 1.625f, kTo = 2.125f, kStep = 1.0f / 60.0f;

class Frame : public popupfixture::PopupFixture {
 public:
  void TestBody() override {}
  bool Open() {
    goldenfixture::AddObjects();
    SetUp();
    tvStr_CreateHeap();
    tvGameData.goldenShotRings.rows.assign(11, GoldenShotRingRow{});
    tvGameData.goldenShotRings.count = 11;
    for (int32_t r = 1; r <= 10; ++r) tvGameData.goldenShotRings.rows[static_cast<size_t>(r)] = {r, 1, r - 1, 1, 1.0f};
    tvMatch.ringCount = kMaxRings;
    tvMatch.difficulty = 1;
    tvMatch.shotType = 1;
    tvUser.goldenShotCredits = 1;
    for (int32_t j = 0; j < kMaxRings; ++j) {
      tvMatch.ringPrizeRows[j] = j + 1;
      tvGoldenExcluded.lists[0].ids[j] = j + 1;
    }
    tvGoldenExcluded.lists[0].count = kMaxRings;
    RequestPopup(kGoldenShotPrizesId, 200);  // grown and revealed once
    return Active(kGoldenShotPrizesId);
  }
  void Close() {
    RequestPopup(0, 40);
    tvMatch = MatchValues{};
    tvGoldenExcluded = {};
    tvUser.goldenShotCredits = 0;
    tvGameData_Reset();
    tvStr_ResetHeap();
    TearDown();
    popupfixture::pfExtraObjects.clear();
    popupfixture::pfExtraStates.clear();
    popupfixture::pfStandIns.clear();
  }
  using PopupFixture::Active;
  using PopupFixture::Step;
};

void BM_GoldenPrizesRevealFrame(benchmark::State& state) {
  Frame f;
  if (!f.Open()) {
    state.SkipWithError("the prize screen did not open");
    f.Close();
    return;
  }
  int32_t* w = tvHandler_StateById(kGoldenShotPrizesId);
  float radius[kMaxRings];
  for (int32_t j = 0; j < kMaxRings; ++j) radius[j] = std::bit_cast<float>(w[gp::kRadius + j]);
  float t = kFrom, nudge = 0.0f;
  const bool rebuild = state.range(0) != 0;
  for (auto _ : state) {
    w[gp::kClock] = std::bit_cast<int32_t>(rebuild ? t : kTo);
    w[gp::kEnd] = std::bit_cast<int32_t>(kTo);
    if (rebuild) {
      // Every window reports a change and every ring's radius moves a hair, so that all ten
      // meshes are built again.
      nudge = nudge == 0.0f ? 0.001f : 0.0f;
      for (int32_t j = 0; j < kMaxRings; ++j) {
        reinterpret_cast<TimeWindow*>(w + gp::kReveal + 9 * j)->force = 1;
        w[gp::kRadius + j] = std::bit_cast<int32_t>(radius[j] + nudge);
      }
    }
    f.Step();
    t = t + kStep < kTo ? t + kStep : kFrom;
  }
  f.Close();
}
// Arg 1: the reveal frame; arg 0: the same frame with the animation over (the fixture's
// frame with the screen open and nothing to rebuild).
BENCHMARK(BM_GoldenPrizesRevealFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The ten meshes alone, each rebuilt (its colour changes every frame) at the screen's radii.
void BM_TenDashedArcMeshes(benchmark::State& state) {
  Frame f;
  if (!f.Open()) {
    state.SkipWithError("the prize screen did not open");
    f.Close();
    return;
  }
  const int32_t* w = tvHandler_StateById(kGoldenShotPrizesId);
  int32_t meshes[kMaxRings];
  float inner[kMaxRings], outer[kMaxRings];
  for (int32_t j = 0; j < kMaxRings; ++j) {
    meshes[j] = w[gp::kMeshes + j];
    inner[j] = j > 0 ? std::bit_cast<float>(w[gp::kRadius + j - 1]) : 0.0f;
    outer[j] = inner[j] + (std::bit_cast<float>(w[gp::kRadius + j]) - inner[j]) * 1.032258f;
  }
  uint32_t colour = 0xFF102030u;
  for (auto _ : state) {
    colour ^= 0x00010101u;
    for (int32_t j = 0; j < kMaxRings; ++j)
      BuildDashedArcMesh(meshes[j], 0.0f, 360.0f, 5.625f, 1, inner[j], outer[j], colour, colour);
  }
  f.Close();
}
BENCHMARK(BM_TenDashedArcMeshes)->Unit(benchmark::kMicrosecond);

}  // namespace
