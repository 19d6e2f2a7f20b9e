// Entering the clubs screen with 150 clubs spread over the bag's eight club types (the sort,
// the owned index, every section and its twelve cards cloned and filled) against FillClubCard
// of the same cards alone (with their stats), in the menu-screen rig; the aim is within 1.3x.
// The ratio is the second benchmark's "enter_over_fill" counter.
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "screenrig/screenrig.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubs.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int32_t kClubs = 150, kTypes = 8, kHome = 1118;
// Never destroyed: the GUI's own statics may go first at exit.
screenrig::Rig* g_rig = nullptr;
std::vector<OwnedClubList> g_owned;
double g_enterMicros = 0;

void Load() {
  if (g_rig) return;
  testkit::QuietStdout();
  // Type t (1..8) fills bag slot t - 1; row 0 is no type.
  tvGameData.clubTypes.rows.assign(kTypes + 1, ClubTypeRow{});
  tvGameData.clubTypes.count = kTypes + 1;
  for (int32_t t = 1; t <= kTypes; ++t) tvGameData.clubTypes.rows[static_cast<size_t>(t)].bagSlot = t - 1;
  tvGameData.clubs.rows.assign(kClubs + 1, ClubRow{});
  tvGameData.clubs.count = kClubs + 1;
  for (int32_t id = 1; id <= kClubs; ++id) {
    ClubRow& c = tvGameData.clubs.rows[static_cast<size_t>(id)];
    c.clubType = (id - 1) % kTypes + 1, c.enabled = 1, c.isDefault = id <= kTypes, c.rarity = id % 4, c.wageringTier = (id * 7) % 5;
    if (id % 3 == 0) g_owned.push_back({id, 1, 1, 0});
  }
  tvUser.ownedClubs = g_owned.data();
  tvUser.ownedClubCount = tvUser.ownedClubCapacity = static_cast<int32_t>(g_owned.size());
  tvUser.selectedLocker = 0;
  // The bag holds each type's first owned club.
  for (int32_t id = kClubs; id >= 1; --id)
    if (id % 3 == 0) tvUser.lockers[0].clubSetIds[(id - 1) % kTypes] = id;
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) std::abort();
  tvGui_SetStateTable(tvStateTable);
}

// The frame that runs the enter pass, timed; the screen closed again untimed.
void EnterClubs(benchmark::State& state) {
  Load();
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    stateblock::RequestScreen(kClubsScreenId);
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t f = 0; f < 10 && !g_rig->Active(kClubsScreenId); ++f) g_rig->Frame();
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    state.PauseTiming();
    stateblock::RequestScreen(kHome);
    for (int32_t f = 0; f < 10 && g_rig->Active(kClubsScreenId); ++f) g_rig->Frame();
    state.ResumeTiming();
  }
  g_enterMicros = n > 0 ? total / static_cast<double>(n) : 0;
  state.counters["enter_us"] = g_enterMicros;
}
BENCHMARK(EnterClubs)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The same cards filled alone (twelve a section), on the open screen's cards.
void FillCardsAlone(benchmark::State& state) {
  Load();
  stateblock::RequestScreen(kClubsScreenId);
  for (int32_t f = 0; f < 10 && !g_rig->Active(kClubsScreenId); ++f) g_rig->Frame();
  const int32_t* w = tvHandler_StateAtLeast(kClubsScreenId, clubs::kWords);
  if (!w || w[clubs::kSectionCount] != kTypes) std::abort();
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t s = 0; s < w[clubs::kSectionCount]; ++s) {
      const int32_t* sec = w + clubs::kSections + s * clubs::kSecWords;
      for (int32_t i = 0; i < sec[clubs::kSecCount]; ++i) {
        int32_t* c = tvHandler_StateAtLeast(sec[clubs::kSecCards + i], clubcard::kWords);
        ClubStats stats{};
        GetClubStatsAtLevel(&stats, sec[clubs::kSecClubs + i]);
        FillClubCard(c, stats, 0);
      }
    }
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  const double fill = n > 0 ? total / static_cast<double>(n) : 0;
  state.counters["fill_us"] = fill;
  state.counters["enter_over_fill"] = fill > 0 ? g_enterMicros / fill : 0;
  stateblock::RequestScreen(kHome);
  for (int32_t f = 0; f < 10 && g_rig->Active(kClubsScreenId); ++f) g_rig->Frame();
}
BENCHMARK(FillCardsAlone)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
