// A wallet reply of 150 clubs (and a ball list) read by the wallet poller, gains and all,
// against the document store's parse alone of the same bytes.
#include "pollerbench.h"
#include "net/backend/wallet.h"

#include "HOST/settings.h"
#include "backendpeer/replies_wallet.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "game/data/user.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kClubs = 150, kBalls = 40;

void Init() { pollerbench::InstallBackendStates(); }

// The reply as a purchase of a big box returns it: every owned club and ball, all risen.
const std::string& Reply() {
  static const std::string text = [] {
    backendpeer::WalletUserBuilder b;
    b.Coins(123456789012).Gems(345);
    for (int i = 0; i < kClubs; ++i) b.Club(1000 + i, 1 + i % 9, 20 + i);
    for (int i = 0; i < kBalls; ++i) b.Ball(500 + i, 10 + i);
    for (int i = 0; i < 4; ++i) b.WonBox(3 + i, 1700000000 + i, i + 1);
    for (int i = 0; i < 12; ++i) b.Badge(i + 1, 1 + i % 3, i, 100, 7, 2);
    return b.Json();
  }();
  return text;
}

void BM_WalletReplyOf150Clubs(benchmark::State& state) {
  Init();
  const std::string& text = Reply();
  WalletReplyState* w = PollerState<WalletReplyState>(kWalletReplyId);
  const int32_t id = 7;
  for (auto _ : state) {
    // The rows as they stood before the purchase: each club and ball rises.
    for (int32_t i = 0; tvUser.ownedClubs && i < tvUser.ownedClubCount; ++i) tvUser.ownedClubs[i].quantity = 1;
    for (int32_t i = 0; tvUser.ownedBalls && i < tvUser.ownedBallCount; ++i) tvUser.ownedBalls[i].quantity = 1;
    tvUser.badgeCount = 0;
    CallSlotEntry& slot = tvBackend.callSlots.slots[id];
    slot.status = 200;
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(text.size() + 1)));
    memcpy(slot.reply, text.c_str(), text.size() + 1);
    w->callId = id;
    ApplyUserWalletReply();
    benchmark::DoNotOptimize(w->gainedClubCount);
  }
  if (w->failed != 0 || w->gainedClubCount != kMaxGained) state.SkipWithError("the reply was not read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WalletReplyOf150Clubs);

void BM_DocumentParseAlone(benchmark::State& state) {
  Init();
  const std::string& text = Reply();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tvDoc_LoadText(0, text.c_str()));
    tvDoc_Close(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DocumentParseAlone);

}  // namespace
