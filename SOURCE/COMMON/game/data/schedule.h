#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The tournament schedule carried by the global values' side texts (tournament start
// times, bundle windows, channel modes, tour content times, round durations, the clan and
// chat notices, the allowed service call types), applied to the tables after every load
// of the global values and at login; and the two notices it drives.

struct ServiceNotices {
  int32_t clanDisabled;
  int32_t clanNoticeEnd;  // server seconds
  int32_t clanNoticeText, clanFallbackText;
  int32_t chatDisabled;
  int32_t chatNoticeEnd;  // server seconds
  int32_t chatNoticeText, chatFallbackText, chatTitleText, chatFallbackTitleText;
};
static_assert(sizeof(ServiceNotices) == 10 * 4);
extern ServiceNotices tvServiceNotices;

constexpr int32_t kAllowedCallTypes = 20;
constexpr int32_t kDefaultChannelMode = 3;
struct TournamentSchedule {
  std::vector<int32_t> channelModes;  // one per tournament channel
  int32_t channelModesChanged = 0;    // some channel has a mode other than 3
  int32_t allowedCallTypes[kAllowedCallTypes] = {};
};
extern TournamentSchedule tvSchedule;

// What the pop-up layer opens for the chat notice.
constexpr int32_t kServiceNoticePopupId = 1796;
constexpr int32_t kServiceNoticeDefaultTitle = 2639;
constexpr size_t kServiceNoticeTextBytes = 1024;
struct ServiceNoticePopup {
  char text[kServiceNoticeTextBytes];
  int32_t title;
  int32_t pendingPopup;  // kServiceNoticePopupId once requested
};
extern ServiceNoticePopup tvServiceNoticePopup;

// Uses document slot 2. Chat switched off (by the notices or the remote switch) clears the
// match's clan chat flag and refreshes the clan unread badge.
void ParseTournamentSchedule();
void ShowChatNoticePopup();
// The clan notice: its text with the time left, else its fallback text, else "". The
// text stays valid until the next call.
const char* FormatClanNoticeText();
// The clan notice in the notice pop-up (1796, title 290), requested on the pop-up layer:
// what a clan button does while the clans are switched off.
void ShowClanNoticePopup();
void tvSchedule_Reset();
