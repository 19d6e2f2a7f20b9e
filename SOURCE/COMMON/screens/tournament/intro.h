#pragma once
#include <cstdint>

// The tournament introduction: a root (1580) that keeps the screen to go back to, four
// pages that each wait, show a tap hint and move on at the next tap, and the side objects
// (1590) that follow the screen's edges.

// Root block: the screen to return to, set by the opener; 0 goes back to the events hub.
constexpr int32_t kIntroReturnWord = 10;
constexpr int32_t kIntroDefaultReturn = 1124;
// A page's block: clock and minimum time before the hint (float seconds), done flag.
enum IntroPageWord : int32_t { kPageClock = 10, kPageMinimum = 11, kPageDone = 12 };
constexpr int32_t kIntroTapHint = 16658, kIntroFaqButton = 16651;
