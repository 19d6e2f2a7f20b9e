#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The match result's reveal widgets (2217-2245): each animates its objects over a window
// (start, duration, in seconds) of the result state's clock. The result state arms them when
// the result begins and calls them every update; a widget poses its objects only when its
// window's progress changed.
namespace resultwidget {
constexpr int32_t kFirst = 2217, kLast = 2245;
// Words other states write: the target of a burst or prize text (2230, 2232, 2234), the
// show flag of a pop-in button (2241, 2244, 2245) and its notice-once word.
constexpr int32_t kTargetWord = 9, kShowWord = 9;
}  // namespace resultwidget

// Runs widget id with the result clock and its window; winner (-1 none) matters to 2220 and
// 2242. The pop-in buttons 2241, 2244 and 2245 run on their own clocks and ignore the window.
void RunResultWidget(int32_t id, float clock, float start, float duration, int32_t winner = -1);
// Forces every widget's window, so each draws its start pose on its next call.
void ArmResultWidgets();
void ResultWidgets_Decls(std::vector<HandlerDecl>& out);
