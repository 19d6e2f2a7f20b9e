// Fuzzes the gift hub's rewards section (1371) with any user lists: the social reward
// flag, bundle and chest claims (any ids, boxes and texts), league rows with any current
// index, and a reward list of any types, values and amounts; the section builds, runs its
// rows and answers whether anything waits, and a ball reward's name is made from any ball
// and amount. Input: the flag and the current league, then four counts, then the rows.
#include "engine/trackedlist.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"
#include "screenrig/screenrig.h"
#include "screens/inbox/rewards.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdint>

namespace {
screenrig::Rig* g_rig = nullptr;

template <class Row>
void Fill(testkit::ByteCursor& in, Row** rows, int32_t* capacity, int32_t* count, int32_t n) {
  *count = 0;
  if (n <= 0 || !tvBackend_GrowList(rows, capacity, &n, "fuzz rows")) return;
  for (int32_t i = 0; i < n; ++i) {
    int32_t* w = reinterpret_cast<int32_t*>(&(*rows)[i]);
    for (size_t k = 0; k < sizeof(Row) / 4; ++k) w[k] = in.Small();
  }
  *count = n;
}

void Pass(int32_t phase, float top, int32_t refresh) {
  screenrig::Rig::SetWord(kRewardsSection, kRewardsTopWord, std::bit_cast<int32_t>(top));
  screenrig::Rig::SetWord(kRewardsSection, kRewardsRefreshWord, refresh);
  const int32_t saved = HandlerPhase;
  HandlerPhase = phase;
  tvHandler_CallById(kRewardsSection);
  HandlerPhase = saved;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testkit::ByteCursor in{data, size};
  tvUser.socialRewardAvailable = in.Byte() & 1;
  tvUser.currentLeague = in.Small();
  const int32_t bundles = in.Byte() % 40, chests = in.Byte() % 40, leagues = in.Byte() % 40, rewards = in.Byte() % 40;
  Fill(in, &tvUser.bundles, &tvUser.bundleCapacity, &tvUser.bundleCount, bundles);
  Fill(in, &tvUser.chests, &tvUser.chestCapacity, &tvUser.chestCount, chests);
  Fill(in, &tvUser.leagues, &tvUser.leagueCapacity, &tvUser.leagueCount, leagues);
  RewardsReplyState* r = PollerState<RewardsReplyState>(kRewardsReplyId);
  if (r && rewards > 0) {
    RewardRow* rows = GrowList<RewardRow>(&r->rewards, rewards, "fuzz rewards");
    if (rows)
      for (int32_t i = 0; i < rewards; ++i) rows[i] = {in.Small(), in.Small(), in.Small(), in.Small(), 0, in.Small(), in.Small()};
    r->rewardCount = rows ? rewards : 0;
  }
  const float top = in.Float();
  (void)RewardsWaiting();
  Pass(kPhaseEnter, top, 1);
  Pass(kPhaseUpdate, top, 0);
  Pass(kPhaseUpdate, top, in.Byte() & 1);
  (void)BallRewardName(in.Small(), in.Small(), in.Small());
  if (r) r->rewardCount = 0;
  tvBackend_Reset();
  return 0;
}
