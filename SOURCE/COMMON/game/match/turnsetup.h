#pragma once
#include <cstdint>

// Words of the turn set-up's (2141) and the golden-shot rings' presentation's (2144) blocks
// that other states and pop-ups read or write.
namespace turnsetupword {
constexpr int32_t kAmbient = 10;  // the hole's ambient loop: its tracked-sound entry, -1 none
constexpr int32_t kHold = 22;     // the shot share and the realtime flow hold the camera behind the ball
}  // namespace turnsetupword

namespace ringsintroword {
enum Word : int32_t {
  kTimer = 10, kDuration = 11, kDelay = 12, kRingWindow = 13,
  kPoseA = 14, kPoseB = 23,  // two camera poses (rotation, scale, position)
  kCameraWindow = 32,        // 32-40: TimeWindow
  kRingWindows = 41,         // 41-130: a TimeWindow per ring
  kRingShown = 131,          // 131-140
  kSkip = 141,               // cleared by the golden-shot wind pop-up too
  kScreenW = 142,
  kWords = 143,
};
}  // namespace ringsintroword

// The match's tee: the hole's tee level, else the tee set the match started with
// (0 the tee, 1-9 a pro tee).
int32_t MatchTeeIndex();
// Stops the hole's ambient loop that the first turn started (the round's end calls it).
void StopHoleAmbience();
