// A board of 1,000 rows read by the leaderboard poller against the document store's parse
// alone of the same bytes (the poller's floor). Answering the call as the pump would is
// left out of the timing.
#include "pollerbench.h"
#include "net/backend/leaderboards.h"

#include "backendpeer/replies_leaderboards.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

void Init() {
  pollerbench::InstallBackendStates();
  static bool done = [] {
    Startup_SetUserId("player-500");
    return true;
  }();
  (void)done;
}

std::string BoardReply() {
  return backendpeer::LeaderboardReplyBuilder().Players(1000).Json();
}

void BM_LeaderboardReplyPolled(benchmark::State& state) {
  std::string reply = BoardReply();
  auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  if (!s) {
    state.SkipWithError("no leaderboard state");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();  // the pump's part: the call answered in its slot
    int32_t id = QueueServiceCall("User/GetLeaderboard", "", 1);
    ClearOpenBatchText();
    CallSlotEntry& slot = tvBackend.callSlots.slots[id];
    slot.status = 200;
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(reply.size() + 1)));
    memcpy(slot.reply, reply.c_str(), reply.size() + 1);
    s->pendingIds[0] = id;
    s->pendingCategory[0] = 2;  // Global: no pictures, no reminders
    s->pendingCount = 1;
    state.ResumeTiming();
    PollLeaderboardReply();
    benchmark::DoNotOptimize(s->rowCount[2]);
  }
  if (s->rowCount[2] != 1000 || s->ownRank[2] != 500) state.SkipWithError("the board was not read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_LeaderboardReplyPolled)->Setup([](const benchmark::State&) { Init(); });

void BM_LeaderboardParseAlone(benchmark::State& state) {
  std::string reply = BoardReply();
  for (auto _ : state) {
    tvDoc_LoadText(0, reply.c_str());
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_LeaderboardParseAlone)->Setup([](const benchmark::State&) { Init(); });

}  // namespace
