// The golden-shot hole request (slot 1127): the call and the golden-shot match set-up.
#include "net/backend/homecalls.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"

#include <iterator>

// Named: the backend's files are built as one unit.
namespace goldenhole {
constexpr int32_t kMatchModeState = 972, kMatchModeWord = 0, kGoldenShotMatchMode = 11;
constexpr int32_t kMatchGlobals = 459, kSetUpWordA = 6, kSetUpWordB = 16, kMatchKindWord = 23;
constexpr int32_t kGoldenShotKind = 6;
constexpr int32_t kGoldenShotMatchState = 2136;
constexpr int32_t kOpponentNameText = 135;

enum GoldenShotHoleWord : int32_t { kSlotShotType = 0, kSlotDifficulty = 1, kSlotWords = 2 };

// The slot: callers below the backend leave the shot type and difficulty in its block.
void GoldenShotHoleSlot(int32_t id, const void*) {
  HandlerScope scope(id);
  const int32_t* w = tvHandler_StateAtLeast(id, kSlotWords);
  if (w) RequestGoldenShotHole(w[kSlotShotType], w[kSlotDifficulty]);
}

const HandlerDecl kGoldenShotHoleDecls[] = {
    tvHandler_Decl(kRequestGoldenShotHoleId, GoldenShotHoleSlot, kSlotWords * 4),
};
}  // namespace goldenhole

void RequestGoldenShotHole(int32_t shotType, int32_t difficulty) {
  using namespace goldenhole;
  HandlerScope scope(kRequestGoldenShotHoleId);
  tvMatch.shotType = shotType;
  tvMatch.difficulty = difficulty;
  // The server knows no shot type 0: it stands for the paid shot, type 2.
  if (SetCallData("\"ShotType\":%i,\"Difficulty\":%i", shotType == 0 ? 2 : shotType, difficulty)) {
    // A reply the user-data poller still held would keep its slot for good.
    if (tvUserPoll.callId > 0) ReleasePolled(&tvUserPoll.callId);
    const int32_t call = SendServiceCall("User", "GetGoldenShotHole", 1, 1);
    tvUserPoll.callId = call > 0 ? call : 0;
  }

  // The golden-shot match: one player against a named stand-in, offline.
  tvBackend_SetStateWord(kMatchModeState, kMatchModeWord, kGoldenShotMatchMode);
  tvMatch.matchMode = kGoldenShotMatchMode;
  tvBackend_SetStateWord(kMatchGlobals, kMatchKindWord, kGoldenShotKind);
  tvBackend_SetStateWord(kMatchGlobals, kSetUpWordB, 1);
  tvBackend_SetStateWord(kMatchGlobals, kSetUpWordA, 0);
  tvMatch.matchType = kGoldenShotKind;
  tvMatchPlayers[0].playerCount = 1;
  tvStr_Assign(&tvMatchPlayers[0].name, tvStr_Text(&tvUser.name));
  tvStr_Assign(&tvMatchPlayers[1].name, tvGameText(kOpponentNameText));
  tvStr_SafeCopy(tvMatchSync.playerIds[0], tvUser.facebookId);
  tvStr_SafeCopy(tvMatchSync.playerIds[1], "0");
  tvMatchSync.trophies[0] = tvUser.totalTrophies;
  tvMatch.localSeat = 0;
  tvMatch.realtimeMatch = 0;
  tvMatch.lastHoleResult = 0;
  tvState_RequestSwitch(0, kGoldenShotMatchState);
}

const HandlerDecl* GoldenShotHole_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(goldenhole::kGoldenShotHoleDecls));
  return goldenhole::kGoldenShotHoleDecls;
}
