#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The ball basket: before a shot with a ball from a ball set, a basket with the balls left
// in the pack slides in, its top ball flies to the spin pad's ball and the basket leaves.
// StartBallBasket (2287) fills the animation's block (2288) and sets its mode to 1; the
// group state 2254 runs the animation once per update.
namespace ballbasket {
constexpr int32_t kStart = 2287, kAnimation = 2288, kGroup = 2254;

// Words of 2288's block (floats unless said).
enum Word : int32_t {
  kClock = 0,
  kEnd = 1,            // 1.25 s
  kFlightWindow = 2,   // TimeWindow, 9 words
  kStartPose = 11,     // ObjectTransform of the chosen ball: rotation, scale, position
  kEndRotation = 20,   // 5548's world rotation
  kEndScale = 23,      // 5545's world scale
  kEndPosition = 26,   // 5544's world position
  kSlotIds = 29,       // int x10: the slots shown
  kCount = 39,         // int: balls to show, 1 to the pack size
  kInWindow = 40,      // TimeWindow
  kOutWindow = 49,     // TimeWindow
  kMode = 59,          // int: 0 idle, 1 start, 2 running, 3 finishing
  kModel = 60,         // int: the ball's model index
  kShowFlag = 61,      // int: 5533 shows by it
  kWords = 62,
};
enum Mode : int32_t { kIdle = 0, kStarting = 1, kRunning = 2, kFinishing = 3 };

constexpr int32_t kSlotCount = 10;
constexpr float kDuration = 1.25f;

// Objects: the basket view's root, the flying ball and its model, the basket model, the
// basket's node and its turning node, the slots' holder (ten slots, a model child each).
constexpr int32_t kRoot = 7334, kFlyer = 7335, kFlyerModel = 7336, kBasketModel = 7338, kBasket = 7340,
                  kBasketTurn = 7341, kSlots = 7343;
// The spin pad's ball the flight lands on: its button group, pad image (position), rim
// (scale), shrink node, tilt (rotation), model, and the shrinking dot node; the spin view's
// ball model.
constexpr int32_t kSpinGroup = 5533, kPadImage = 5544, kPadRim = 5545, kPadShrink = 5546, kPadTilt = 5548,
                  kPadModel = 5551, kPadDot = 5556, kSpinViewModel = 38210;
constexpr const char* kBasketModelPath = "MDL/golfBallBasket/golfBallBasket.bdl";
}  // namespace ballbasket

// The count a ball set shows: held − max(ceil(held / pack) − 1, 0) × pack.
int32_t BallBasket_PackCount(int32_t held, int32_t pack);
