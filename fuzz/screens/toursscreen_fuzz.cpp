// Fuzzes the tours screen with outside tables and trophies: the offered tours (ids that may
// lie outside the Tour table), each tour's unlocked flag, remembered unlock state, trophy
// count and maximum (negative or 0 too), entry fee and an active bundle naming a tour, while
// the screen opens, the list scrolls for 60 frames by the input's steps and the screen
// closes. The newly unlocked tour is none or one of the list's, the list never holds more
// tours than were offered, every shown row shows a position inside the list, and the
// remembered states stay 0 or 1. Input: three bytes (coins, games, the tour to scroll to),
// then per tour 7 bytes (offered id, unlocked, remembered, trophies, maximum, fee, bundle's
// tour); the scroll steps are the input's bytes again, as signed steps of 8 units.
#include "game/data/payments.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "gui/scroll.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/home/home.h"
#include "screens/tours/toursscreen.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kHeadBytes = 3, kTourBytes = 7, kMaxInputTours = 24;
constexpr int32_t kTable = 12;  // Tour rows 0..11; offered ids up to 15

ScrollState* Scroll() {
  int32_t* b = tvHandler_StateAtLeast(12649, 3 + kScrollStateWords);
  return b ? reinterpret_cast<ScrollState*>(b + 3) : nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeadBytes || size > kHeadBytes + kTourBytes * kMaxInputTours) return 0;
  const auto n = static_cast<int32_t>((size - kHeadBytes) / kTourBytes);
  tvTour_Reset();
  tvClientData_Reset();
  tvTours.tours.rows.assign(kTable, TourRow{});
  tvTours.tours.count = kTable;
  tvTours.unlockShown.assign(kTable, -1);
  tvPayments.bundles.rows.assign(static_cast<size_t>(std::max(n, 1)), BundleRow{});
  tvPayments.bundles.count = std::max(n, 1);
  tvUser.coins = int64_t{data[0]} * 100 - 1000;
  tvUser.stats.totalGames = data[1] % 8;
  tvUser.stats.fvfGames = data[1] / 32;
  for (int32_t t = 0; t < kTourRows; ++t) tvUser.tourTrophies[t] = TourTrophyRow{};
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* b = data + kHeadBytes + kTourBytes * static_cast<size_t>(i);
    const int32_t id = b[0] % 16;
    tvTours.offeredTours.push_back(b[0] == 255 ? -1 : id);
    if (id < kTable) {
      TourRow& row = tvTours.tours.rows[static_cast<size_t>(id)];
      row.trophiesMax = static_cast<int8_t>(b[4]);
      row.entryFee = b[5] * 10;
      row.maxWind = b[5] % 30;
      row.hiddenSpin = b[6] % 3;
      row.trophiesToUnlock = b[4];
      tvTours.unlockShown[static_cast<size_t>(id)] = b[2] % 3 == 2 ? -1 : b[2] % 3;
    }
    tvUser.tourTrophies[id].unlocked = b[1] % 2;
    tvUser.tourTrophies[id].count = static_cast<int8_t>(b[3]);
    tvPayments.bundles.rows[static_cast<size_t>(i)].tourId = b[6] % 16;
    if (b[6] & 0x80) AddActiveBundle(i, GetServerTime());
  }
  stateblock::SetWord(kToursScreenId, kToursScrollTo, data[2] % 20 - 2);
  stateblock::RequestScreen(kToursScreenId);
  for (int32_t f = 0; f < 60 && !g_rig->Active(kToursScreenId); ++f) g_rig->Frame();
  const int32_t listed = g_rig->Word(kTourListId, kListTourCount);
  if (listed < 0 || listed > n) __builtin_trap();
  for (int32_t f = 0; f < 60 && g_rig->Active(kToursScreenId); ++f) {
    if (ScrollState* s = Scroll()) s->applied[0] += static_cast<float>(static_cast<int8_t>(data[f % size])) * 8.0f;
    g_rig->Frame();
    const int32_t newTour = g_rig->Word(kToursScreenId, kToursNewTour);
    if (newTour != -1) {
      bool inList = false;
      for (int32_t p = 0; p < listed; ++p) inList |= TourList_TourAt(p) == newTour;
      if (!inList) __builtin_trap();
    }
    const int32_t rows = g_rig->Word(kTourListId, kListRowCount);
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t row = g_rig->Word(kTourListId, kListRows + k);
      if (screenrig::Rig::Shown(row) && (g_rig->Word(row, kRowPosition) < 0 || g_rig->Word(row, kRowPosition) >= listed))
        __builtin_trap();
    }
  }
  for (int32_t v : tvTours.unlockShown)
    if (v < -1 || v > 1) __builtin_trap();
  stateblock::RequestScreen(kHomeScreenId);
  for (int32_t f = 0; f < 60 && g_rig->Active(kToursScreenId); ++f) g_rig->Frame();
  tvBundleDownload.packCount = 0;
  g_rig->ClearCalls();
  return 0;
}
