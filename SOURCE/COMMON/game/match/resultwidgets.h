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
// Every widget's block starts with its TimeWindow (words 0-8).
constexpr int32_t kWindowWord = 0;
// Pop-in buttons: their own clock (float) and the time they take to grow in (float, 0.25 s
// until the result state writes another).
constexpr int32_t kOwnClockWord = 10, kPopDurationWord = 11;
// Trophy rows (2223, 2224): the number of rows, the row group (its children are the rows in
// child order) and the number added to a row's index in its text; a TimeWindow per row from
// kRowWindowsWord. Rows past kMaxRows stay as they are.
constexpr int32_t kRowCountWord = 9, kRowGroupWord = 10, kRowOffsetWord = 11, kRowWindowsWord = 12;
constexpr int32_t kMaxRows = 16;
// Counters (2228, and both of 2225): words from the counter's first word: count from and to
// (ints), the last shown count, pop duration, pop clock, the pop TimeWindow (9 words) and
// the three pitches. 2228's counter and 2225's first start at word 18; 2225's second starts
// at kSecondCounterWord, with its own TimeWindow at kSecondWindowWord.
constexpr int32_t kCounterFromWord = 0, kCounterToWord = 1, kCounterShownWord = 2, kCounterPopDurationWord = 3,
                  kCounterPopClockWord = 4, kCounterPopWindowWord = 5, kCounterPitchWord = 14, kCounterWords = 17;
constexpr int32_t kFirstCounterWord = 18, kSecondCounterWord = 35, kSecondWindowWord = 52;
// The clan-points counter (2236): the value to reach, the shown value, the clan-points
// burst whose arrivals it follows (written by 2234), a changed flag and its text object.
constexpr int32_t kClanValueWord = 9, kClanShownWord = 10, kClanBurstWord = 11, kClanChangedWord = 12,
                  kClanTextWord = 13;
constexpr int32_t kSoundsPlayedWord = 9;   // 2239
constexpr int32_t kEmitterStartedWord = 9; // 2242
}  // namespace resultwidget

// Runs widget id with the result clock and its window; winner (-1 none) matters to 2220 and
// 2242. The pop-in buttons 2241, 2244 and 2245 run on their own clocks and ignore the window.
void RunResultWidget(int32_t id, float clock, float start, float duration, int32_t winner = -1);
// Forces every widget's window, so each draws its start pose on its next call.
void ArmResultWidgets();
void ResultWidgets_Decls(std::vector<HandlerDecl>& out);
