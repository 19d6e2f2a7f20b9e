// One store frame in the menu-screen rig, the page scrolling through every section, read
// against the 16,667 µs tick (under 1 %: below 167 µs) and against the menu frame alone
// (the menu root with the home screen, as menuframe_bench.cpp runs it), for their ratio.
// The tables give every section its six items and the shop three offers.
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/payments.h"
#include "game/data/trophies.h"
#include "gui/scroll.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/home/home.h"
#include "screens/shop/store.h"

#include <benchmark/benchmark.h>

#include <bit>

namespace {

void FillTables() {
  tvGameData.clubs.rows.assign(10, ClubRow{});
  tvGameData.clubs.count = 10;
  tvGameData.balls.rows.assign(7, BallRow{});
  tvGameData.balls.count = 7;
  for (int32_t i = 1; i < 7; ++i) {
    tvGameData.balls.rows[static_cast<size_t>(i)].enabled = 1;
    tvGameData.balls.rows[static_cast<size_t>(i)].costHardCurrency = 10 * i;
  }
  tvPayments.payments.rows.assign(7, PaymentRow{});
  tvPayments.payments.count = 7;
  tvPayments.storeItems.rows.assign(7, StoreItemRow{});
  tvPayments.storeItems.count = 7;
  for (int32_t i = 1; i < 7; ++i) {
    tvPayments.payments.rows[static_cast<size_t>(i)].gems = 100 * i;
    tvPayments.storeItems.rows[static_cast<size_t>(i)] = {0, 10 * i, 1000 * i + 50 * i * i, {}};
  }
  tvTrophies.bands.rows.assign(2, TrophyBandRow{});
  tvTrophies.bands.count = 2;
  tvTrophies.bands.rows[1] = {0, 1, 2, 3, 1};
  tvBoxes.boxes.rows.assign(4, BoxRow{});
  tvBoxes.boxes.count = 4;
  for (int32_t i = 1; i < 4; ++i) tvBoxes.boxes.rows[static_cast<size_t>(i)] = BoxRow{.id = i, .priceHard = 100 * i};
}

void ClearTables() {
  tvGameData.clubs = {};
  tvGameData.balls = {};
  tvPayment_Reset();
  tvTrophy_Reset();
  tvBox_Reset();
}

void BM_StoreFrameScrolling(benchmark::State& state) {
  FillTables();
  {
    screenrig::Rig rig;
    if (!rig.Start()) {
      state.SkipWithError("the rig did not reach the menu root");
      return;
    }
    screenrig::Rig::SetWord(kScreenHostId, kHostRequestedPanel, kStoreId);
    for (int32_t f = 0; f < 120 && !screenrig::Rig::Active(kStoreId); ++f) rig.Frame();
    if (!screenrig::Rig::Active(kStoreId)) {
      state.SkipWithError("the store did not open");
      return;
    }
    tvPollers.shopCallId = 0;
    tvPollers.offerCount = 3;
    for (int32_t i = 0; i < 3; ++i) tvPollers.offers[i] = {1, 1, 100 * (i + 1), 5 + i};
    tvPollers.thisDayEnds = screenrig::Rig::Now() + 86400;
    tvPollers.shopChanged = 1;
    rig.Frame();
    auto* scroll = reinterpret_cast<ScrollState*>(tvHandler_StateAtLeast(10709, 3 + kScrollStateWords) + 3);
    const float range = std::bit_cast<float>(screenrig::Rig::Word(kStoreCoinPacksId, storesection::kBottom)) + 500.0f;
    float y = 0.0f;
    for (auto _ : state) {
      // 40 units a frame down the page, from the top again at its end.
      y = y - 40.0f < -range ? 0.0f : y - 40.0f;
      scroll->position[1] = scroll->target[1] = scroll->applied[1] = y;
      rig.Frame();
      benchmark::DoNotOptimize(screenrig::Rig::Word(kStoreDailyOffersId, storesection::kBottom));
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

BENCHMARK(BM_StoreFrameScrolling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
