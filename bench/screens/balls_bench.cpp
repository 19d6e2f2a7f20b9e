// One balls screen frame in the menu-screen rig, the grid scrolling three rows (1,212
// units) every frame over 60 ball sets, read against the 16,667 µs tick (under 1 %: below
// 167 µs) and against the menu frame alone for their difference: the grid's own share.
#include "game/data/gamedata.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/panzoom.h"
#include "screenrig/screenrig.h"
#include "screens/home/home.h"
#include "screens/shop/ballscreen.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kSets = 60;
std::vector<OwnedBallList> gOwned;

void FillTables() {
  tvGameData.balls.rows.assign(kSets + 1, BallRow{});
  tvGameData.balls.count = kSets + 1;
  for (int32_t b = 1; b <= kSets; ++b) {
    BallRow& r = tvGameData.balls.rows[static_cast<size_t>(b)];
    r.enabled = 1;
    r.ballPackQuantity = 10;
    r.costSoftCurrency = 100;
    r.wageringTier = b % 4;
    r.rarity = b % 3;
  }
  gOwned.clear();
  for (int32_t b = 1; b <= kSets; b += 2) gOwned.push_back({b, b});
  tvUser.ownedBalls = gOwned.data();
  tvUser.ownedBallCount = tvUser.ownedBallCapacity = static_cast<int32_t>(gOwned.size());
}

void ClearTables() {
  tvGameData.balls = {};
  tvUser.ownedBalls = nullptr;
  tvUser.ownedBallCount = tvUser.ownedBallCapacity = 0;
}

void BM_BallsFrameScrollingThreeRows(benchmark::State& state) {
  FillTables();
  {
    screenrig::Rig rig;
    if (!rig.Start()) {
      state.SkipWithError("the rig did not reach the menu root");
      return;
    }
    stateblock::RequestScreen(kBallsScreenId);
    for (int32_t f = 0; f < 120 && !screenrig::Rig::Active(kBallsScreenId); ++f) rig.Frame();
    if (!screenrig::Rig::Active(kBallsScreenId)) {
      state.SkipWithError("the balls screen did not open");
      return;
    }
    auto* pan = reinterpret_cast<PanZoomState*>(
        tvHandler_StateAtLeast(kBallsScrollView, 3 + sizeof(PanZoomState) / 4) + 3);
    const float bottom = -404.0f * static_cast<float>((kSets - 1) / 4);
    float y = 0.0f;
    for (auto _ : state) {
      // Three rows a frame down the grid, from the top again past its end.
      y = y - 1212.0f < bottom ? 0.0f : y - 1212.0f;
      *pan = SetScrollPosition(*pan, 0.0f, y, 0.0f);
      rig.Frame();
      benchmark::DoNotOptimize(screenrig::Rig::Word(kUpdateBallGridId, 0));
    }
  }
  ClearTables();
}

void BM_MenuFrameAlone(benchmark::State& state) {
  screenrig::Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  for (auto _ : state) {
    rig.Frame();
    benchmark::DoNotOptimize(screenrig::Rig::Word(kMenuRootId, 2));
  }
}

BENCHMARK(BM_BallsFrameScrollingThreeRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
