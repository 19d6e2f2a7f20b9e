#pragma once
#include <cstdint>

// The golden-shot event's states after the shot: the time-out's validation (2189), the
// rings' celebration (2205), the result panel (2208), the prize (2209) and the wallet
// (2210); the words other states and tests read.

namespace goldenid {
constexpr int32_t kValidate = 2189, kRings = 2205, kResult = 2208, kPrize = 2209, kWallet = 2210;
constexpr int32_t kResultPopup = 2206;  // its block: the open-close tween (10-16), the pop-up flag (27)
constexpr int32_t kChestOpening = 1809, kChestOpeningPopup = 1810, kAbandonPopup = 1807;
constexpr int32_t kPrizeButton = 3524;
}  // namespace goldenid

// Words of 2189's block.
namespace validateword {
// Word 10 counts the entries since the reset, as the match's least-form states do.
enum Word : int32_t { kEntries = 10, kTimer = 11, kLimit = 12, kWords = 13 };
}

// Words of 2205's block: the step timer (limit 10 s), the three windows on it, the camera's
// start and framed poses, the ring reached and its band, the ball and its offset from the pin.
namespace ringsword {
enum Word : int32_t {
  kTimer = 10, kLimit = 11,
  kCameraWindow = 12, kFlagWindow = 21, kPulseWindow = 30,  // TimeWindows (9 words each)
  kStartPos = 39, kStartAngles = 42, kEndPos = 45, kEndAngles = 48,
  kReached = 51,  // the ring reached, -1 none
  kInner = 52, kOuter = 53,
  kBall = 54, kOffset = 57,
  kFlagDone = 60, kPulseDone = 61,
  kArcResolution = 62,
  kSideDistance = 63,
  kWords = 64,
};
constexpr float kCameraStart = 0.0f, kCameraSeconds = 1.0f, kFlagStart = 0.0f, kFlagSeconds = 3.0f,
                kPulseStart = 2.375f, kPulseSeconds = 1.5f, kTimerLimit = 10.0f;
}  // namespace ringsword

// Words of 2208's block.
namespace resultword {
enum Word : int32_t {
  kClock = 10, kEnd = 11,
  kChestWindow = 12, kBadgeWindow = 21,
  kRing = 30,      // the ring reached, -1 none
  kPrizeRow = 31,  // its prize row, -1 none
  kBadge = 32,     // the event shows its difficulty badge
  kRevealPlayed = 33,
  kShownIndex = 34,                 // the ring's place in the shown order, -1 none
  kChestStart = 35,                 // x, y: the marker on the panel
  kChestStartScale = 37,
  kChestPlace = 38,                 // x, y, z: the chest's place on the panel
  kChestScale = 41,                 // x, y, z: its scale there
  kMarkersDone = 44,                // bit k: shown ring k's marker is gone
  kWords = 45,
};
constexpr float kChestRise = 800.0f;  // pixels at the top of the chest's arc (times curve 50)
constexpr int32_t kChestCurveX = 43, kChestCurveRise = 50, kChestCurveY = 44;
// The chest's transform: its picture 3488 and frame fly together.
constexpr int32_t kChestNode = 3486;
}  // namespace resultword

// Words of 2209's block.
namespace prizeword {
enum Word : int32_t { kWindow = 10, kClock = 19, kTallied = 20, kWords = 21 };
}

// The ring a shot reached: the first shown ring when the flight has a cup-bottom frame,
// else the first shown ring whose prize row's radius holds the final distance; -1 none.
// shownIndex (optional) gets its place in the order list.
int32_t GoldenShotRingReached(int32_t* shownIndex = nullptr);
