#pragma once
#include <cstdint>

// The tour unlocked screen (1320) in its panel (1319): tour 1's chest and prize, then a
// tap starts its match.
namespace tourunlocked {
constexpr int32_t kState = 1320, kPanel = 1319;
constexpr int32_t kRoot = 22038, kScaled = 22039, kChestName = 22052, kPrize = 22056, kTapPrompt = 22062;
constexpr int32_t kMatchStartRoom = 1257;
constexpr int32_t kTimerWord = 10, kWaitWord = 11;  // floats, seconds
constexpr int32_t kScreenSizeWord = 12;             // ScreenSizeRecord, 3 words
constexpr int32_t kWords = 15;
constexpr float kWaitSeconds = 2.0f;
}  // namespace tourunlocked
