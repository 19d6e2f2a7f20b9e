// Fuzzes the tour fee buy-back (1335) with outside offers: the offered tour (in or out of
// the table), the tour rows' names, paths, fees and prices, the gem balance and the reply
// the purchase gets all come from the input, while the pop-up opens, is confirmed and
// closes. An offer outside the table never sends a call, and the offer goes only with a
// successful reply. Input: offered tour, gems (4 bytes), reply kind, then per row 8 bytes
// (fee, price and original as two bytes each, discount, name length) and the name bytes.
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/tours/buyback.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kHeadBytes = 6, kRowBytes = 8, kMaxRows = 6;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeadBytes || size > 1024) return 0;
  tvTour_Reset();
  size_t at = kHeadBytes;
  int32_t rows = 0;
  tvTours.tours.rows.resize(kMaxRows);
  while (rows < static_cast<int32_t>(kMaxRows) && at + kRowBytes <= size) {
    const uint8_t* b = data + at;
    TourRow& t = tvTours.tours.rows[static_cast<size_t>(rows)];
    t.entryFee = static_cast<int16_t>((b[0] << 8) | b[1]) * 100;
    t.buyBackPrice = static_cast<int16_t>((b[2] << 8) | b[3]);
    t.buyBackPriceOriginal = static_cast<int16_t>((b[4] << 8) | b[5]);
    t.percentDiscount = static_cast<int8_t>(b[6]);
    at += kRowBytes;
    const size_t length = std::min<size_t>(b[7] % 40, size - at);
    tvStr_Assign(&t.name, std::string(reinterpret_cast<const char*>(data + at), length).c_str());
    tvStr_Assign(&t.icon, length % 3 == 0 ? "tex/none/missing.png" : "");
    at += length;
    ++rows;
  }
  tvTours.tours.count = rows;
  const int32_t offered = static_cast<int8_t>(data[0]);
  tvUser.buyBackTour = offered;
  tvUser.gems = static_cast<int64_t>(static_cast<int32_t>((data[1] << 24) | (data[2] << 16) | (data[3] << 8) | data[4]));
  const bool inTable = offered >= 1 && offered < rows;
  g_rig->ClearCalls();
  stateblock::RequestScreen(tourbuyback::kState);
  for (int32_t f = 0; f < 30 && !g_rig->Active(tourbuyback::kState); ++f) g_rig->Frame();
  g_rig->SetWord(1999, 11, 1);
  g_rig->Frames(2);
  const int32_t call = g_rig->Word(tourbuyback::kState, tourbuyback::kCallWord);
  if (!inTable && (call != 0 || !g_rig->CallsOf("User/BuyBackTourFee").empty())) __builtin_trap();
  if (call > 0) {
    const bool ok = data[5] % 2 == 0;
    testkit::AnswerCall(call, ok ? 200 : 500, ok ? "{\"User\":{}}" : "");
    g_rig->Frames(3);
    if (!ok && tvUser.buyBackTour != offered) __builtin_trap();
    if (ok && tvUser.buyBackTour != 0) __builtin_trap();
  }
  stateblock::RequestScreen(tourbuyback::kHomeScreen);
  for (int32_t f = 0; f < 60 && g_rig->Active(tourbuyback::kState); ++f) g_rig->Frame();
  if (g_rig->Active(tourbuyback::kState)) __builtin_trap();
  tvUser.buyBackTour = 0;
  tvTour_Reset();
  return 0;
}
