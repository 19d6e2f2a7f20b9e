// The match network script over outside records: the input builds the server's event 64
// and the opponent's event 80 (ints, floats, texts, byte blocks at any key), picks the
// phase, the slot state and replay mode, then 843 runs 100 steps in each local status.
// Nothing may crash or index out of range. The engine, the handlers and the GUI are made
// once; each run resets what 843 changes.
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/matchnet.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/netphase.h"
#include "testkit/engineinit.h"
#include "testkit/matchnetrig.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

testkit::MatchNetRig g_rig;

// What a run of 843 leaves behind beside its own block: the aim blocks and the slot's filter.
void ClearBlock(int32_t id, int32_t words) {
  if (int32_t* w = tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)))
    std::memset(w, 0, static_cast<size_t>(words) * 4);
}

struct Reader {
  const uint8_t* at;
  size_t left;
  bool Take(void* out, size_t n) {
    if (left < n) return false;
    std::memcpy(out, at, n);
    at += n;
    left -= n;
    return true;
  }
};

// Fields until the input ends: key, type, then 4 bytes (int, float) or a length byte and
// that many bytes (text, block).
EventRecord* BuildRecord(Reader& r, int32_t fields) {
  EventRecord* record = EventRecord_New();
  for (int32_t i = 0; i < fields; ++i) {
    uint8_t key, type;
    if (!r.Take(&key, 1) || !r.Take(&type, 1)) break;
    switch (type % 4) {
      case 0: {
        int32_t v;
        if (r.Take(&v, 4)) EventRecord_SetInt(record, key, v);
        break;
      }
      case 1: {
        float f;
        if (r.Take(&f, 4)) EventRecord_SetFloat(record, key, f);
        break;
      }
      default: {
        uint8_t n = 0;
        r.Take(&n, 1);
        const size_t len = n < r.left ? n : r.left;
        if (type % 4 == 2)
          EventRecord_SetText(record, key, reinterpret_cast<const char*>(r.at), len);
        else
          EventRecord_SetBytes(record, key, r.at, static_cast<int32_t>(len));
        r.at += len;
        r.left -= len;
      }
    }
  }
  return record;
}

constexpr int32_t kStatuses[] = {50, 51, 52, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113};
constexpr int32_t kPhases[] = {57, 57, 57, 20, 21, 50, 51, 52, 53, 54, 55, 56, 0, 10};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  // Each call of 843 crosses the 0.1 s step once.
  if (!g_rig.Install(0.11f)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  uint8_t head[4] = {};
  r.Take(head, sizeof head);
  const int32_t phase = kPhases[head[0] % std::size(kPhases)];
  const int32_t slotState = head[1] % 11;
  for (int32_t status : kStatuses) {
    tvMatchNet_Reset();
    tvMatch = MatchValues{};
    tvMatch.netRunning = head[3] & 1;
    tvMatch.currentPlayer = (head[3] >> 1) & 3;
    tvMatch.replayActive = head[2] & 1;
    if (MatchNetState* st = tvMatchNet_State()) {
      std::memset(st, 0, sizeof *st);
      st->replayRunning = (head[2] >> 1) & 1;
      st->spareReplayItem = -1;
    }
    ClearBlock(realtime::kApplyOpponentAim, realtime::kAimWords);
    ClearBlock(realtime::kSmoothOpponentAim, realtime::kSmoothFloats);
    SetConnectionEventFilter(0, 0);
    Reader copy = r;
    KeepIncomingEvent(0, 64, BuildRecord(copy, 64));
    KeepIncomingEvent(0, 80, BuildRecord(copy, 64));
    SetConnectionStateForTest(0, slotState);
    tvMatchNetValues.netPhase = static_cast<float>(phase);
    tvMatchNetValues.localPlayerIndex = static_cast<float>(static_cast<int32_t>(head[2] >> 2) % 3 - 1);
    tvMatchNetValues.localStatus = static_cast<float>(status);
    for (int i = 0; i < 100; ++i) tvHandler_CallById(realtime::kMatchUpdate);
  }
  for (int code = 0; code < 256; ++code) ReleaseIncomingEvent(0, code);
  ReleaseOutgoingEvent();
  return 0;
}
