// Fuzzes the match connection pop-ups (1898, 1900, 1902) with outside status sequences for
// 2,000 frames: the status code (finite or not), the cold-start flag, the match container's
// sub-state and the first retry delay come from the input, with the menus closed as in a
// match. 1898's attempts stop at 15 unless a restart was asked for, and the pop-up closes
// cleanly afterwards. Input: the pop-up, the cold-start flag, the sub-state and the retry
// delay, then one status byte per step (each held for as many frames as the steps share out).
#include "HOST/alerts.h"
#include "engine/frame.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "screenrig/screenrig.h"
#include "screens/account/messages.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kHeadBytes = 4, kMaxStatusSteps = 256;
constexpr int32_t kFrames = 2000;

float Status(uint8_t b) {
  switch (b % 8) {
    case 0: return 0.0f;
    case 1: return 10.0f;
    case 2: return 56.0f;
    case 3: return 57.0f;
    case 4: return std::numeric_limits<float>::quiet_NaN();
    case 5: return (b & 0x80) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    case 6: return static_cast<float>(b) * 1.0e7f;
    default: return static_cast<float>(static_cast<int8_t>(b));
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  // In a match the menus are not running (they close 1898 when they are).
  tvState_RequestSwitch(kScreenHostId, 1113);
  for (int32_t f = 0; f < 60 && g_rig->Active(1114); ++f) g_rig->Frame();
  if (g_rig->Active(1114)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeadBytes + 1 || size > kHeadBytes + kMaxStatusSteps) return 0;
  constexpr int32_t kPopups[] = {matchconn::kReconnect, matchconn::kWait, matchconn::kColdReconnect};
  const int32_t popup = kPopups[data[0] % 3];
  MatchNetState* st = tvMatchNet_State();
  if (!st) __builtin_trap();
  st->resumeFlag = data[1] % 2;
  stateblock::SetWord(matchid::kMatchContainer, 8, data[2] % 2 ? matchid::kMatchGroup : 0);
  tvGlobalValue_Set(82, static_cast<float>(data[3] % 8) * 0.5f);
  tvMatchNetValues.netPhase = 0.0f;
  stateblock::RequestPopup(popup);
  const size_t steps = size - kHeadBytes;
  for (int32_t f = 0; f < kFrames; ++f) {
    tvMatchNetValues.netPhase = Status(data[kHeadBytes + static_cast<size_t>(f) * steps / kFrames]);
    g_rig->Frame();
    if (!g_rig->Active(popup)) {
      if (f > 2) break;  // closed (it takes a frame to open)
      continue;
    }
    // Once 1898 has given up without a cold start its timer keeps it from counting on (a
    // restart would end the others).
    const int32_t attempts = g_rig->Word(popup, matchconn::kAttemptsWord);
    if (attempts < 0) __builtin_trap();
    if (popup == matchconn::kReconnect && data[1] % 2 == 0 && attempts > matchconn::kRetries + 1) __builtin_trap();
  }
  tvMatchNetValues.netPhase = 0.0f;
  stateblock::RequestPopup(0);
  for (int32_t f = 0; f < 60 && g_rig->Active(popup); ++f) g_rig->Frame();
  if (g_rig->Active(popup)) __builtin_trap();
  host::Alerts_Dismiss(false);
  tvFrame.reloadRequest = 0.0f;
  stateblock::SetWord(matchid::kMatchContainer, 8, 0);
  return 0;
}
