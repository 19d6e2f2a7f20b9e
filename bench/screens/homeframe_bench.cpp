// One home frame in the menu-screen rig against the menu frame without the front end, and
// against the 16,667 µs tick (under 1 %: below 167 µs). The home frame runs the home screen
// (1118) with its chests and banner, the won boxes (1121), the top bar (1715), the tab bar
// (1716 with its strip 1718) and the side panels, for a player with a free box counting
// down, a pin chest filling, two boxes unlocking and two live bundles in the banner. The
// menu frame alone is the same rig on another screen with the bars out of the tree, as the
// menus ran before the home screen and its bars came.
#include "screenrig/screenrig.h"

#include "game/data/boxes.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"

#include <benchmark/benchmark.h>

namespace {

using screenrig::Rig;

void FillPlayer() {
  const int32_t now = Rig::Now();
  tvGlobalValue_Set(19, 3600.0f);
  tvGlobalValue_Set(27, 10.0f);
  tvUser.freeBoxTimestamp = now - 600;
  tvUser.pinChestAvailableAt = now - 10;
  tvUser.pinCount = 4;
  tvUser.coins = 123'456;
  tvUser.gems = 789;
  tvUser.stats.totalGames = 20;
  tvBoxes.boxes.rows.assign(3, BoxRow{});
  tvBoxes.boxes.count = 3;
  for (int32_t id = 1; id < 3; ++id) {
    tvBoxes.boxes.rows[static_cast<size_t>(id)].id = id;
    tvBoxes.boxes.rows[static_cast<size_t>(id)].boxType = 1;
  }
  tvBoxes.boxTypes.rows.assign(2, BoxTypeRow{});
  tvBoxes.boxTypes.count = 2;
  tvBoxes.boxTypes.rows[1].id = 1;
  tvBoxes.boxTypes.rows[1].unlockTimeSeconds = 7200;
  tvUser.wonBoxes[0] = {1, now - 100, 11};
  tvUser.wonBoxes[1] = {2, now - 50, 12};
  tvPayments.bundles.rows.assign(4, BundleRow{});
  tvPayments.bundles.count = 4;
  for (int32_t b : {1, 2}) {
    tvPayments.bundles.rows[static_cast<size_t>(b)].start = now - 1000;
    tvPayments.bundles.rows[static_cast<size_t>(b)].end = now + 100'000;
  }
  tvClientData.activeBundleCount = 2;
  tvClientData.ActiveBundles[0] = {1, now - 100, 0};
  tvClientData.ActiveBundles[1] = {2, now - 100, 0};
  Rig::SetWord(kWonBoxStateId, 24, 1);  // rebuild the row
}

void Frames(benchmark::State& state, bool home) {
  Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  FillPlayer();
  if (home) {
    rig.Frames(120);  // the bars slide in, the stand drops in
    if (!Rig::Active(kHomeScreenId) || Rig::Word(kCurrencyBarId, kBarClosed) != 0) {
      state.SkipWithError("the home screen or its bar is not up");
      return;
    }
  } else {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, 1124);
    rig.Frames(60);
    tvState_Detach(kCornerButtonsId);
    rig.Frames(2);
    if (Rig::Active(kHomeScreenId) || !Rig::Active(kMenuRootId)) {
      state.SkipWithError("the home screen did not close, or the menu root is not running");
      return;
    }
  }
  for (auto _ : state) {
    rig.Frame();
    benchmark::DoNotOptimize(Rig::Word(kMenuRootId, 2));
  }
  tvPayment_Reset();
  tvBox_Reset();
  tvClientData.activeBundleCount = 0;
  tvGlobalValue_Clear();
}
void BM_HomeFrame(benchmark::State& state) { Frames(state, true); }
void BM_MenuFrameWithoutFrontEnd(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameWithoutFrontEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
