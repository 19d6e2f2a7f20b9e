// Fuzzes the stored shots lists with outside Shot/GetByUser replies: the poller reads the
// input's reply, then the recent games tab runs ten passes with a game open and a scroll from
// the input, and the favourites tab five. Every shown row shows an entry that exists: a
// listed game, a stored shot, a favourite.
// Input: a byte choosing the open game, a byte for the scroll, then the reply.
#include "engine/handler.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/inbox/storedshots.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <string>

namespace {
using namespace storedshots;
screenrig::Rig* g_rig = nullptr;

void Run(int32_t id, int32_t phase) {
  HandlerPhase = phase;
  tvHandler_CallById(id);
  HandlerPhase = kPhaseUpdate;
}

// Every shown pool row of a list shows an entry below count.
void CheckRows(int32_t first, int32_t stride, int32_t rows, int32_t count) {
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t row = first + k * stride;
    const int32_t* w = tvHandler_StateAtLeast(row, 1);
    if (!w) __builtin_trap();
    if (tvObj_IsShown(row) != 0.0f && (w[0] < 0 || w[0] >= count)) __builtin_trap();
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  Startup_SetUserId("us-east-1:own-user");
  tvGlobalValue_Set(45, 20.0f);
  tvGlobalValue_Set(46, 5.0f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 18)) return 0;
  ShotsPollState* s = ShotsState();
  if (!s) __builtin_trap();
  s->callId = SendServiceCall("Shot", "GetByUser", 0, 1);
  if (s->callId <= 0) {
    tvBackend_OnRestart();  // the rig sends nothing out: the queue starts afresh
    s->callId = SendServiceCall("Shot", "GetByUser", 0, 1);
  }
  if (s->callId > 0) testkit::AnswerCall(s->callId, 200, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  PollShotsReply();
  if (tvUser.shotCount < 0 || (tvUser.shotCount > 0 && tvUser.shotCount >= tvUser.shotCapacity)) __builtin_trap();

  int32_t end = 0;
  const int32_t games = static_cast<int32_t>(ListedGames(&end).size());
  if (end < 0 || end > tvUser.shotCount) __builtin_trap();
  g_rig->SetWord(kRecentTab, kOpenGameWord, data[0] % 8);
  Run(kRecentTab, kPhaseEnter);
  for (int32_t pass = 0; pass < 10; ++pass) {
    if (pass == 5)
      if (int32_t* b = tvHandler_StateAtLeast(kPanView, 3 + sizeof(PanZoomState) / 4))
        reinterpret_cast<PanZoomState*>(b + 3)->applied[1] = -static_cast<float>(data[1]) * 150.0f;
    g_rig->Frame();
    Run(kRecentTab, kPhaseUpdate);
    CheckRows(kGameRowFirst, kGameRowStride, kGameRowCount, games);
    CheckRows(kShotRowFirstA, kShotRowStrideA, kShotRowCount, tvUser.shotCount);
    CheckRows(kShotRowFirstB, kShotRowStrideB, kShotRowCount, tvUser.shotCount);
  }
  Run(kRecentTab, kPhaseExit);

  int32_t favourites = 0;
  for (int32_t r = 0; r < tvUser.shotCount; ++r) favourites += tvUser.shots[r].players[UserSide(r)].shotState == 3;
  Run(kFavouritesTab, kPhaseEnter);
  for (int32_t pass = 0; pass < 5; ++pass) {
    Run(kFavouritesTab, kPhaseUpdate);
    CheckRows(kFavRowFirst, kFavRowStride, kFavRowCount, favourites);
  }
  Run(kFavouritesTab, kPhaseExit);
  if (FavouriteCount() < 0) __builtin_trap();
  g_rig->ClearCalls();
  return 0;
}
