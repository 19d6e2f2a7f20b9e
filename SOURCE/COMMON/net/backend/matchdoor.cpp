// The backend's side of the match states' door (game/match/matchdoor.h): the golden-shot
// request and its validation call, the user properties, the wind call and achievements.
#include "net/backend/backend.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/user.h"
#include "game/match/matchdoor.h"
#include "net/backend/internal.h"
#include "net/backend/rankcapture.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"

namespace {

void DoorRaiseGoldenShot(int32_t shotType, int32_t holeId, int32_t pointsWon, int32_t difficulty) {
  GoldenShotRequestState& g = tvBackend.golden;
  g.ShotType = shotType;
  g.HoleId = holeId;
  g.PointsWon = pointsWon;
  g.Difficulty = difficulty;
  // Nothing is sent from here. The request waits in tvBackend.golden with pending set, and a
  // second raise before it is taken overwrites the first.
  g.pending = 1;
}

int32_t DoorValidationCall() { return tvBackend.golden.validationId; }

// Ids of 0 or below mean no call, so they answer 0 without a slot lookup.
int32_t DoorCallStatus(int32_t call) { return call > 0 ? GetCallStatus(call) : 0; }

// The server's last error text, when it was this call's.
const char* DoorCallError(int32_t call) {
  // The server state holds a single last error, so the id has to match, or another call's failure
  // would be shown as this one's.
  const ServiceError& e = tvBackend.server.Error;
  return call > 0 && e.callId == call ? e.message : "";
}

void DoorReleaseGoldenShot() {
  GoldenShotRequestState& g = tvBackend.golden;
  const int32_t call = g.validationId;
  if (call > 0) {
    // The wallet poller takes the validation's reply; it lets go of the call too.
    WalletReplyState* wallet = PollerState<WalletReplyState>(kWalletReplyId);
    // The poller is cleared only while it follows this very call. If it holds a different one,
    // that reply must stay awaited, and the validation's slot is released directly.
    if (wallet && wallet->callId == call)
      SetWalletReplyCall(0);
    else
      ReleaseCallSlot(call);
  }
  // With the id back at 0, a repeated release skips the block above.
  g.validationId = 0;
  g.windId = 0;
}

void DoorSendGoldenShotWind() {
  GoldenWindPollState* poll = PollerState<GoldenWindPollState>(kGoldenWindPollerId);
  if (!poll) return;
  // The id is overwritten below, so a wind call still being polled has to give up its slot first.
  if (poll->callId > 0) ReleasePolled(&poll->callId);
  // No data: keepData 0 empties the call data.
  const int32_t call = SendServiceCall("User", "GetGoldenShotWind", 0, 1);
  // A failed send is stored as 0, which the release test above passes over next time.
  poll->callId = call > 0 ? call : 0;
}

int32_t DoorAchievementStatus(int32_t achievement) {
  // Id 0 matches no row, so asking for it gives -1, the same answer as for an achievement the user
  // data does not list.
  for (const UserAchievementRow& row : tvUser.achievements)
    if (row.id == achievement && achievement != 0) return row.status;
  return -1;
}

void DoorUnlockAchievement(int32_t achievement) {
  // The 1 keeps the call data set just before. The returned call id is dropped, so the outcome is
  // not followed here.
  if (SetCallData("\"Id\":%i", achievement)) SendServiceCall("User", "UnlockAchievement", 1, 0);
}

void DoorTimeOutValidation(int32_t shotType, int32_t holeId, int32_t difficulty) {
  // PointsWon is fixed at -1 here. Shot type 2 on hole 7 at difficulty 1 gives
  // "ShotType":2,"HoleId":7,"PointsWon":-1,"Difficulty":1.
  if (!SetCallData("\"ShotType\":%i,\"HoleId\":%i,\"PointsWon\":-1,\"Difficulty\":%i", shotType, holeId, difficulty))
    return;
  const int32_t call = SendServiceCall("User", "ValidateGoldenShot", 1, 1);
  // DoorValidationCall hands this id out and DoorReleaseGoldenShot frees it; 0 stands for a send
  // that failed.
  tvBackend.golden.validationId = call > 0 ? call : 0;
}

int32_t DoorTutorialDone() { return tvClientData.FTUEDone; }

}  // namespace

void tvBackend_InstallMatchDoor() {
  MatchBackendDoor door{};
  door.raiseGoldenShot = DoorRaiseGoldenShot;
  door.validationCall = DoorValidationCall;
  door.callStatus = DoorCallStatus;
  door.callError = DoorCallError;
  door.releaseGoldenShot = DoorReleaseGoldenShot;
  door.requestUserProperties = RequestUserProperties;
  door.sendGoldenShotWind = DoorSendGoldenShotWind;
  door.achievementStatus = DoorAchievementStatus;
  door.unlockAchievement = DoorUnlockAchievement;
  door.timeOutValidation = DoorTimeOutValidation;
  door.sendAnalyticsEvent = SendAnalyticsEvent;
  door.tutorialDone = DoorTutorialDone;
  door.rememberRanks = RememberRanksBeforeMatch;
  tvMatch_SetBackendDoor(door);
}
