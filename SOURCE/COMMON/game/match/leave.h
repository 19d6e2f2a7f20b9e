#pragma once
#include <cstdint>

// The golden-shot continuation (2250) and the leave state (2251), the match's one way out.

// The match transition: a level, its target and the match value of the target. The states
// set the target and wait until the level equals it. Its fade is not built yet: the leave
// state steps the level toward the target itself, by the game step's time.
struct MatchTransition {
  float level = 0.0f, target = 0.0f, matchValue = 0.5f;
};
extern MatchTransition tvMatchTransition;

namespace leaveword {
constexpr int32_t kScreen = 12;     // the front-end screen to open after leaving
constexpr int32_t kRequested = 13;  // the container's close was asked
constexpr int32_t kWords = 14;
}  // namespace leaveword

// The front-end host whose word 13 takes the screen to open, the home screen.
constexpr int32_t kLeaveFrontEnd = 1112, kLeaveFrontEndScreenWord = 13, kLeaveHomeScreen = 1118;
// The alert a failed golden-shot request shows: title, body and button texts.
constexpr int32_t kLeaveAlertTitle = 1426, kLeaveAlertBody = 763, kLeaveAlertButton = 265;

// Leaves the match to a front-end screen: stores it in 2251's word 12 and switches to 2251.
void LeaveMatchTo(int32_t screen);
