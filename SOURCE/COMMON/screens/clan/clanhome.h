#pragma once
#include <cstdint>

// The clan screen (1679) and its panel (1678). Words of the screen's block after the state
// header; 16-18, 21, 23 and 24 are written by others too (the chat analytics, the chat
// screen, the switch-clan box, the clan area), 10 by the clan replies.
namespace clanhome {
constexpr int32_t kClanScreenPanelId = 1678;
enum ClanScreenWord : int32_t {
  kRefreshLayoutWord = 10,  // lay the screen out again
  kScreenSizeWord = 11,     // ScreenSizeRecord, 3 words
  kMedalRowWord = 14,       // the medal row object made on layout, -1 none
  kChatSecondsWord = 16,    // seconds spent in the chat screen; 17 beside it
  kChatLinesWord = 18,      // chat lines sent
  kStatusRetriesWord = 19,  // activity report failures retried
  kAlertShownWord = 20,
  kActivityTimerWord = 21,  // float seconds toward the next status ask
  kShownChatCountWord = 22, // -1: none shown yet
  kBounceSpeedWord = 23,    // float
  kClanNoticeWord = 24,
  kBounceTimeWord = 27,  // float
  kBounceRateWord = 28,  // float
  kClanScreenWords = 32,
};
}  // namespace clanhome
