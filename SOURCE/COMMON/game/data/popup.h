#pragma once
#include <cstdint>

// A pop-up the pop-up layer opens next: its state id and its argument. The layer clears
// the request when it opens it; until that layer lands the request only waits here.
struct PendingPopupRequest {
  int32_t stateId;  // 0: none
  int32_t argument;
};
extern PendingPopupRequest tvPendingPopup;

constexpr int32_t kRewardNoticePopupId = 1845;  // argument: the club
constexpr int32_t kTourMessagePopupId = 1971;   // argument: the tour
constexpr int32_t kTourMessageTourWord = 10;    // of 1971: the row of the tour table

// A later request replaces one not yet opened.
void tvPopup_Request(int32_t stateId, int32_t argument);
// Asks for the tour message pop-up of a tour (541): its word 10 takes the tour.
void OpenTourMessagePopup(int32_t tour);
