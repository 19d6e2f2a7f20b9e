// Fuzzes the Global and Friends lists with outside leaderboard replies: the input's reply
// is the answer to the board's call, read by the poller while the tab runs ten frames,
// scrolled to a place from the input. The lists stay within the board: at most 1,000 rows,
// the own row and the gap row inside them, every shown row showing a row that exists.
// Input: a byte choosing the tab (bit 0: Friends) and the scroll (the rest), then the reply.
#include "testkit/callanswer.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/lists.h"
#include "screens/leaderboard/objects.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <string>

namespace {
namespace lo = lbobjects;
using namespace leaderboards;
screenrig::Rig* g_rig = nullptr;

bool Open(int32_t tab) {
  if (g_rig->Active(tab)) return true;
  g_rig->SetWord(1112, 13, tab);
  for (int32_t i = 0; i < 60 && !g_rig->Active(tab); ++i) g_rig->Frame();
  return g_rig->Active(tab);
}

// The board's call, answered with the reply; the queue starts afresh when it is full (the
// rig sends nothing out).
void AnswerBoard(int32_t category, const std::string& reply) {
  auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  if (!s) __builtin_trap();
  if (s->pendingCount >= kLeaderboardPendingCalls) {
    tvBackend_OnRestart();
    s->pendingCount = 0;
  }
  RequestLeaderboard(category, 0);
  if (s->pendingCount <= 0) return;
  testkit::AnswerCall(s->pendingIds[s->pendingCount - 1], 200, reply);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  Startup_SetUserId("us-east-1:own-user");
  if (!Open(kGlobalTab)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  const bool friends = (data[0] & 1) != 0;
  const int32_t tab = friends ? kFriendsTab : kGlobalTab, list = friends ? kFriendsList : kGlobalList;
  if (!Open(tab)) __builtin_trap();
  AnswerBoard(friends ? kBoardFriends : kBoardGlobal, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  for (int32_t frame = 0; frame < 10; ++frame) {
    if (frame == 5) {
      int32_t* b = tvHandler_StateAtLeast(lo::kScrollPanel, lo::kPanWord + sizeof(PanZoomState) / 4);
      if (b) reinterpret_cast<PanZoomState*>(b + lo::kPanWord)->applied[1] = -static_cast<float>(data[0] >> 1) * 700.0f;
    }
    g_rig->Frame();
    const int32_t rows = g_rig->Word(list, kListRows), own = g_rig->Word(list, kListOwnRow);
    if (rows < 0 || rows > kLeaderboardMaxRows) __builtin_trap();
    if (own < -1 || own >= rows) __builtin_trap();
    if (g_rig->Word(list, kListGapRow) < 0 || g_rig->Word(list, kListGapRow) > rows) __builtin_trap();
    const int32_t pool = g_rig->Word(list, kListPoolCount);
    if (pool < 0 || pool > lo::kRows) __builtin_trap();
    for (int32_t k = 0; k < pool; ++k) {
      const int32_t row = g_rig->Word(list, kListPoolAt + k);
      if (!g_rig->Shown(row)) continue;
      const int32_t d = g_rig->Word(row, lo::kRowIndexWord);
      if (d < 0 || d >= rows) __builtin_trap();
    }
  }
  g_rig->ClearCalls();
  return 0;
}
