// Fuzzes the gift hub's sections page (1366) with any "GiftHub" table (ids, priorities,
// live flags and a count past its rows), any rewards lists (the social reward flag, bundle
// and chest claims), received coin requests and social rewards naming any friends, and
// stored shots with any game numbers: the page orders, lays out and runs its sections on
// enter, update and exit, and every kind is looked up in the order. Input: the table's
// row count and its count word, the rows, then the lists' counts and rows.
#include "game/data/achievements.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "screenrig/screenrig.h"
#include "screens/inbox/gifthub.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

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

void Pass(int32_t phase) {
  const int32_t saved = HandlerPhase;
  HandlerPhase = phase;
  tvHandler_CallById(gifthub::kSectionsPage);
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
  auto& table = tvAchievements.giftHub;
  const int32_t rows = in.Byte() % 24;
  table.rows.resize(static_cast<size_t>(rows));
  for (GiftHubRow& r : table.rows) r = {in.Byte() % 8 - 1, in.Small(), in.Byte() & 1};
  table.count = in.Small();
  UserAccount& u = tvUser;
  u.socialRewardAvailable = in.Byte() & 1;
  Fill(in, &u.bundles, &u.bundleCapacity, &u.bundleCount, in.Byte() % 8);
  Fill(in, &u.chests, &u.chestCapacity, &u.chestCount, in.Byte() % 8);
  // Coin requests and social rewards whose friend indexes may lie outside the table.
  int32_t requests = in.Byte() % 24;
  u.receivedRequestCount = 0;
  if (requests > 0 && tvBackend_GrowList(&u.receivedRequests, &u.receivedRequestCapacity, &requests, "fuzz requests")) {
    for (int32_t i = 0; i < requests; ++i) {
      CoinRequestRow& r = u.receivedRequests[i];
      r.amount = in.Small(), r.requestStatus = in.Byte() % 4, r.timestamp = in.Small(), r.friendIndex = in.Small();
    }
    u.receivedRequestCount = requests;
  }
  Fill(in, &u.receivedSocialRewards, &u.receivedSocialRewardCapacity, &u.receivedSocialRewardCount, in.Byte() % 8);
  // Stored shots: the rows stay empty, their game numbers are anything.
  int32_t shots = in.Byte() % 12, numbers = shots;
  u.shotCount = 0;
  if (shots > 0 && tvBackend_GrowList(&u.shots, &u.shotCapacity, &shots, "fuzz shots") &&
      tvBackend_GrowList(&u.shotGameNumbers, &u.shotGameNumberCapacity, &numbers, "fuzz numbers")) {
    for (int32_t i = 0; i < shots; ++i) {
      u.shots[i].holeId = in.Small();
      u.shots[i].timestamp = in.Small();
      u.shotGameNumbers[i] = in.Small();
    }
    u.shotCount = shots;
  }
  Pass(kPhaseEnter);
  Pass(kPhaseUpdate);
  screenrig::Rig::SetWord(gifthub::kSectionsPage, gifthub::kPageRefresh, 1);
  Pass(kPhaseUpdate);
  for (int32_t kind = -1; kind <= 6; ++kind) (void)gifthub::FindGiftHubSection(kind);
  Pass(kPhaseExit);
  u.receivedRequestCount = u.receivedSocialRewardCount = u.shotCount = 0;
  tvBackend_Reset();
  table = {};
  return 0;
}
