#pragma once
#include <cstdint>

// The ball calls of the shop's pop-ups. "User"/"PurchaseBall" has two forms: a ball set's
// purchase row (Id, Quantity, BallPurchaseType 1 a single ball or 2 packs, and "InMatch"
// when bought during a match) and a store pack (Id, PackQuantity 1). Both calls become
// the user data poller's pending call; the call id, 0 when nothing was sent.
int32_t SendPurchaseBall(int32_t ballId, int32_t quantity, int32_t purchaseType, bool inMatch);
int32_t SendPurchaseBallPack(int32_t ballId);
// "User"/"SelectBallSet": the ball set into bag bagIndex (0-4; sent 1-based). The call
// joins the equipment selections' pending list; false when nothing was sent (a bag out of
// range, a ball outside the Ball table or a full list).
bool SendSelectBallSet(int32_t ballId, int32_t bagIndex);
