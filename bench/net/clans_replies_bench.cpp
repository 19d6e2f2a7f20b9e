// A clan search reply of 50 clans read into the clan list by its poller, against the
// document store's parse alone of the same bytes (the floor of any reader).
#include "pollerbench.h"
#include "net/backend/clans.h"

#include "HOST/settings.h"
#include "backendpeer/replies_clans.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void Init() { pollerbench::InstallBackendStates(); }

const std::string& SearchReply() {
  static const std::string reply = backendpeer::ClanSearchReply().AddNumbered(50).Json();
  return reply;
}

void BM_ClanSearchThroughPoller(benchmark::State& state) {
  Init();
  const std::string& reply = SearchReply();
  constexpr int32_t kId = 500;
  for (auto _ : state) {
    // The slot as the pump leaves it (the pump's work, not timed); the poller frees the
    // reply when it releases the slot.
    state.PauseTiming();
    CallSlotEntry& slot = tvBackend.callSlots.slots[kId];
    slot.status = 200;
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(reply.size() + 1)));
    memcpy(slot.reply, reply.c_str(), reply.size() + 1);
    AddClanListCall(kId, kClanSearch);
    state.ResumeTiming();
    PollClanListReplies();
    benchmark::DoNotOptimize(ClanLists()->rowCount);
  }
  if (ClanLists()->rowCount != 50) state.SkipWithError("the search did not fill 50 rows");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ClanSearchThroughPoller);

void BM_ClanSearchParseAlone(benchmark::State& state) {
  Init();
  const std::string& reply = SearchReply();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tvDoc_LoadText(0, reply.c_str()));
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ClanSearchParseAlone);

}  // namespace
