// Fuzzes the match start room with outside sync records and room states: the tour's fee and
// prize, the opponent's profile (name, picture id, trophies, division) and the room name as
// the peer sent them, and per frame the connection state, room state and status code (any
// float, not finite included) while the room runs 200 frames. The counters stay within the
// fee and the prize, the coins are taken at most once, and the room's words stay in range.
// Input: kind, fee and prize (two bytes each), the profile texts, then 12 bytes per frame
// group (connection, room state and status code as floats).
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/netphase.h"
#include "screenrig/screenrig.h"
#include "screens/tours/room.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kMaxInput = 4096;
constexpr int32_t kFrames = 200, kFramesPerGroup = 10;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  using namespace matchroom;
  testkit::ByteCursor in{data, size};
  const int32_t kind = in.Byte() % 8;
  const int32_t fee = (in.Byte() << 8 | in.Byte()) - 100;
  const int32_t prize = (in.Byte() << 8 | in.Byte()) - 100;
  tvTour_Reset();
  tvTours.tours.rows.assign(2, TourRow{});
  tvTours.tours.count = 2;
  tvTours.tours.rows[1].entryFee = fee;
  tvTours.tours.rows[1].prize = prize;
  tvUser.coins = 1'000'000;
  g_rig->SetWord(459, 23, kind);
  g_rig->SetWord(459, 3, in.Byte() % 3);  // 2: a tour outside the table
  MatchNetState* net = tvMatchNet_State();
  if (!net) __builtin_trap();
  // The peer's texts fill their fields whole, without an end when they are long enough.
  auto fill = [&](char* field, size_t bytes) {
    const std::string t = in.Text(255);
    std::memset(field, 0, bytes);
    std::memcpy(field, t.data(), std::min(t.size(), bytes));
  };
  const int32_t other = in.Byte() % 2;
  fill(net->players[other].profile.name, sizeof net->players[other].profile.name);
  fill(net->players[other].profile.facebookId, sizeof net->players[other].profile.facebookId);
  fill(net->roomName, sizeof net->roomName);
  net->players[other].profile.totalTrophies = in.Small();
  net->players[other].profile.divisionId = in.Small();
  tvMatchNetValues.localPlayerIndex = static_cast<float>(1 - other);
  tvMatchNetValues.netPhase = 51.0f;
  tvMatchNetValues.localStatus = 100.0f;
  tvMatchNetValues.localDetail = 0.0f;

  stateblock::RequestScreen(kRoom);
  for (int32_t f = 0; f < 60 && !g_rig->Active(kRoom); ++f) g_rig->Frame();
  const int64_t coins = tvUser.coins;
  for (int32_t f = 0; f < kFrames && g_rig->Active(kRoom); ++f) {
    if (f % kFramesPerGroup == 0) {
      tvMatchNetValues.netPhase = in.Float();
      tvMatchNetValues.localStatus = in.Float();
      tvMatchNetValues.localDetail = in.Float();
    }
    g_rig->Frame();
    const int32_t pot = g_rig->Word(kRoom, kPotCounter), shown = g_rig->Word(kRoom, kFeeShown);
    if (pot < 0 || pot > std::max(prize, 0) || shown < 0 || shown > std::max(fee, 0)) __builtin_trap();
    const int32_t index = g_rig->Word(kRoom, kRollIndex), mode = g_rig->Word(kRoom, kRollMode);
    if (index < 0 || index >= kRollCandidates || mode < 0 || mode > 2) __builtin_trap();
    if (tvUser.coins != coins && tvUser.coins != coins - std::max(fee, 0)) __builtin_trap();
  }
  // Leave for home so the next input enters afresh.
  stateblock::RequestScreen(1118);
  for (int32_t f = 0; f < 60 && g_rig->Active(kRoom); ++f) g_rig->Frame();
  tvMatchNetValues = MatchNetValues{};
  return 0;
}
