// A Shot/GetByUser reply of 100 shots read by its poller into the user record, against
// the document store's parse alone of the same bytes (the target: within 2x).
#include "pollerbench.h"
#include "net/backend/shots.h"

#include "backendpeer/replies_shots.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void Init() {
  pollerbench::InstallBackendStates();
  static bool done = [] {
    Startup_SetUserId("us-east-1:bench");
    return true;
  }();
  (void)done;
}

const std::string& Reply() {
  static const std::string text = backendpeer::ShotsReplyBuilder().AddMany(100, "us-east-1:bench").Json();
  return text;
}

void BM_ShotsReplyRead(benchmark::State& state) {
  const std::string& reply = Reply();
  constexpr int32_t kSlot = 7;
  for (auto _ : state) {
    // The pump's copy of the reply into its slot is not the poller's work.
    state.PauseTiming();
    CallSlotEntry& slot = tvBackend.callSlots.slots[kSlot];
    slot.status = 200;
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(reply.size() + 1)));
    memcpy(slot.reply, reply.c_str(), reply.size() + 1);
    ShotsState()->callId = kSlot;
    state.ResumeTiming();
    PollShotsReply();
  }
  if (tvUser.shotCount != 100) state.SkipWithError("the shots were not read");
}
BENCHMARK(BM_ShotsReplyRead)->Setup([](const benchmark::State&) { Init(); });

void BM_ShotsReplyParseAlone(benchmark::State& state) {
  const std::string& reply = Reply();
  for (auto _ : state) {
    tvDoc_LoadText(0, reply.c_str());
    tvDoc_Close(0);
  }
}
BENCHMARK(BM_ShotsReplyParseAlone)->Setup([](const benchmark::State&) { Init(); });

}  // namespace
