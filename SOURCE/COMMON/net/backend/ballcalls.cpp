/*
 * Turns ball purchases and ball set selections into service calls. The senders check their
 * arguments, write the shared call data buffer and queue the call straight after. A purchase
 * leaves its id with the user data poller, a selection with the equipment poller's list.
 */
#include "net/backend/ballcalls.h"

#include "engine/log.h"
#include "game/data/gamedata.h"
#include "net/backend/backend.h"

namespace {
constexpr int32_t kBags = 5;

bool KnownBall(int32_t ballId) {
  // Id 0 is refused as well: with a count of 40, ids 1 to 39 pass.
  if (ballId >= 1 && ballId < tvGameData.balls.count) return true;
  tvLog_Printf("ball calls: ball %d is not in the Ball table", ballId);
  return false;
}

int32_t SendToUserPoll() {
  const int32_t id = SendServiceCall("User", "PurchaseBall", 1, 1);
  // A refused call (-1) leaves the poller on its earlier id. One dropped by a full queue still has
  // a positive id and is stored, with status -1.
  if (id > 0) tvUserPoll.callId = id;
  return id > 0 ? id : 0;
}
}  // namespace

int32_t SendPurchaseBall(int32_t ballId, int32_t quantity, int32_t purchaseType, bool inMatch) {
  if (!KnownBall(ballId)) return 0;
  if (quantity < 1 || (purchaseType != 1 && purchaseType != 2)) {
    tvLog_Printf("ball calls: no purchase of %d balls of type %d", quantity, purchaseType);
    return 0;
  }
  const bool written =
      inMatch ? SetCallData("\"Id\":%i,\"Quantity\":%i,\"BallPurchaseType\":%i,\"InMatch\":true", ballId, quantity,
                            purchaseType)
              : SetCallData("\"Id\":%i,\"Quantity\":%i,\"BallPurchaseType\":%i", ballId, quantity, purchaseType);
  return written ? SendToUserPoll() : 0;
}

int32_t SendPurchaseBallPack(int32_t ballId) {
  if (!KnownBall(ballId) || !SetCallData("\"Id\":%i,\"PackQuantity\":1", ballId)) return 0;
  return SendToUserPoll();
}

bool SendSelectBallSet(int32_t ballId, int32_t bagIndex) {
  if (!KnownBall(ballId)) return false;
  if (bagIndex < 0 || bagIndex >= kBags) {
    tvLog_Printf("ball calls: no bag %d to put ball %d in", bagIndex, ballId);
    return false;
  }
  // Checked before the call data is written, so a refused call leaves none behind.
  if (tvPollers.equipmentCount >= kPendingEquipmentCalls) {
    tvLog_Printf("error - %d equipment calls wait, ball set selection not sent", kPendingEquipmentCalls);
    return false;
  }
  // Bag index 0 goes out as BagId 1 and index 4 as 5.
  if (!SetCallData("\"BallSetId\":%i,\"BagId\":%i", ballId, bagIndex + 1)) return false;
  const int32_t id = SendServiceCall("User", "SelectBallSet", 1, 1);
  return id > 0 && AddPendingEquipmentCall(id);
}
