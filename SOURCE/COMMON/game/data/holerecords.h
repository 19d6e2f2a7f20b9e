#pragma once
#include <cstdint>

#include "engine/handler.h"

// The hole values (tvMatch): reset when a hole is set up, and the best shot of the hole.
constexpr int32_t kResetHoleRecordsId = 460, kOfferBestShotId = 461;

// Resets the hole values: called by the hole objects when a hole is set up.
void ResetHoleRecords();
// Offers the shot just simulated (tvShotPhysics) of the current player to the best shot.
void OfferBestShot();

// The two functions' slots, for the game's catalogue.
const HandlerDecl* HoleRecords_Decls(int32_t* count);
