// Fuzzes the golden-shot ring inputs the backend and the hole give: the input is the ring
// count and prize rows, the excluded lists, the difficulty, the pin and cup, then the
// rings reached and landing points of 60 updates, over a fixed ring prize table.
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "matchfuzzinit.h"
#include "matchfuzzinput.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// The ids 1 to 3 set the prize range checked after each landing; adding a row means widening that
// check too.
constexpr const char* kFuzzTables = R"({"GoldenShot":[
  {"id":1,"GoldenShotID":1,"RingOrder":0,"BoxType":1,"RingRadius":0.2},
  {"id":2,"GoldenShotID":1,"RingOrder":1,"BoxType":2,"RingRadius":2.5},
  {"id":3,"GoldenShotID":1,"RingOrder":2,"BoxType":3,"RingRadius":6.0}]})";


std::vector<HandlerDecl> g_decls;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitMatchStatesForFuzz(g_decls);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 12)) return 0;
  // Loaded again for every input, because the reset at the end drops the game tables.
  if (tvDoc_LoadText(0, kFuzzTables) != 1) __builtin_trap();
  LoadHoleTable();
  tvDoc_Close(0);
  FuzzRingInput in{};
  std::memcpy(&in, data, std::min(size, sizeof in));
  const size_t used = std::min(size, sizeof in);
  data += used, size -= used;
  // The count and row positions go in unclamped, so the set-up has to cope with negative and huge
  // values itself.
  tvMatch.ringCount = in.ringCount;
  std::copy(std::begin(in.rows), std::end(in.rows), tvMatch.ringPrizeRows);
  tvGoldenExcluded = in.excluded;
  tvMatch.difficulty = in.difficulty;
  std::copy(std::begin(in.pin), std::end(in.pin), tvPinTarget.geometry.point);
  tvPinTarget.cupRadius = in.cupRadius;

  SetUpGoldenShotRings();
  // The same pointer serves all the updates below, so a missing block traps at once.
  int32_t* w = tvHandler_StateAtLeast(2146, kRingSetWords);
  if (!w) __builtin_trap();
  if (w[ringword::kCount] < 0 || w[ringword::kCount] > kMaxRings) __builtin_trap();
  // Shown and excluded rings share one count: with 3 rings and 1 excluded, at most 2 may be shown.
  if (w[ringword::kShown] + w[ringword::kExcludedCount] > w[ringword::kCount]) __builtin_trap();
  for (int32_t k = 0; k < w[ringword::kShown]; ++k)
    if (!std::isfinite(RingBandInner(w, k))) __builtin_trap();

  // All 60 updates run even when the input ends early. A step is 16 bytes, so 40 remaining bytes
  // give two full steps, a third with only reached and x, then zeros.
  for (int32_t frame = 0; frame < 60; ++frame) {
    FuzzRingStep step{};
    const size_t n = std::min(size, sizeof step);
    std::memcpy(&step, data, n);
    data += n, size -= n;
    w[ringword::kReached] = step.reached;
    UpdateGoldenShotRings();
    for (int32_t i = 0; i < kMaxRings; ++i) {
      // Pulses are floats kept in integer words, so the bits are reinterpreted, not converted.
      // Every slot is checked, including those of rings not shown.
      const float pulse = std::bit_cast<float>(w[ringword::kPulse + i]);
      // Written as a negated range so that NaN, which fails both comparisons, also traps.
      if (!(pulse >= 0.0f && pulse <= 1.0f)) __builtin_trap();
    }
    const int32_t prize = GoldenShotPrizeForLanding(step.x, step.y, step.holed);
    if (prize != -1 && (prize < 1 || prize > 3)) __builtin_trap();
  }

  tvMatchPlayers_Reset();
  tvMatchRecords_Reset();
  tvGameData_Reset();
  tvStr_ResetHeap();
  tvMem_FreeTracked();
  return 0;
}
