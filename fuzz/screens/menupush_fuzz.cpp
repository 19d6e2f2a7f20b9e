// Fuzzes the menu root's push step with raw push records (any job id, action and gift
// flag; texts of 128 bytes with or without a terminator, any bytes) while the menus are
// free and while a result screen runs. Each record is a flag byte and a push record.
#include "engine/plat.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/home/home.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>

namespace {
screenrig::Rig* g_rig = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRecord = 1 + sizeof(PushEntry);
  for (size_t at = 0; at + kRecord <= size && at < 16 * kRecord; at += kRecord) {
    PushEntry push;
    std::memcpy(&push, data + at + 1, sizeof push);
    screenrig::Rig::SetWord(1620, 2, (data[at] & 1) ? 2 : 0);
    MenuRoot_HandlePush(push);
    if (data[at] & 2) g_rig->Frame();
  }
  screenrig::Rig::SetWord(1620, 2, 0);
  tvBackend_Reset();
  return 0;
}
