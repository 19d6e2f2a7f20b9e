#pragma once
#include <cstdint>

// Object ids and state-block words that one subsystem addresses in another's records:
// one name each, so that a reader finds every user of a block by its name.

// ---- Root state and its records ----
constexpr int32_t kRootStateId = 1;
enum RootStateWord : int32_t {
  kRootClock = 0,     // float: game seconds since start
  kRootStepTime = 1,  // float: the time of this step (FrameTime)
  kRootStarted = 2,   // int: the first ordinary step has run its set-up
  kRootStateWords = 4,
};
// The safe-area record (no handler): words 1 alternate camera, 2 left inset, 3 bottom inset.
constexpr int32_t kSafeAreaId = 325;
enum SafeAreaWord : int32_t { kSafeAltCamera = 1, kSafeInsetLeft = 2, kSafeInsetBottom = 3 };
constexpr int32_t kRingColoursId = 421;   // six packed colours by ring kind
constexpr int32_t kSoundBankId = 443;     // 145 sound indices by named slot
constexpr int32_t kInlineIconsId = 581;   // eight inline icon texts
constexpr int32_t kTexCodeMarkupId = 796; // ten markup texts

// ---- Start-up and login flow ----
constexpr int32_t kMainStateId = 1001;         // runs for the life of the game
constexpr int32_t kConnectionLostStateId = 1028;
enum ConnectionLostWord : int32_t { kLostClearedWord = 10, kLost401 = 11, kLost403 = 12 };  // 10: cleared on a 401 or 403
constexpr int32_t kReconnectStateId = 1029;
constexpr int32_t kFrontEndStateId = 1114;
constexpr int32_t kFrontEndLeaveWord = 13;     // raised when the session or connection is lost
constexpr int32_t kPopupContainerStateId = 1732;  // the pop-up layer, a panel host
constexpr int32_t kScreenHostId = 1112;           // the front-end host of the full screens
// Words 10-15 of a panel host's block (1112, 1732), kept by tvState_RunPendingSwitch and
// the child panels' transitions. A screen asks for a panel by writing its state id into
// kHostRequestedPanel (-1 no request, 0 close the current one).
enum PanelHostWord : int32_t {
  kHostTargetLevel = 10,      // the level the host is heading for
  kHostOpenLevel = 11,        // panels at or below it stay open
  kHostReadyLevel = 12,       // the deepest level that has not finished closing
  kHostRequestedPanel = 13,
  kHostAcceptedPanel = 14,    // the request being carried out, -1 none
  kHostDeepestPosition = 15,  // float: the largest panel position seen this frame
  kPanelHostWords = 16,
};
constexpr int32_t kPopupInvalidSessionId = 1787;
constexpr int32_t kPopupDownloadFailedId = 1789;
constexpr int32_t kPopupErrorCodeWord = 10;    // of 1789: the failed download's error code
constexpr int32_t kMatchRootStateId = 2132;
constexpr int32_t kScheduleScreenId = 2241;
constexpr int32_t kScheduleRebuildWord = 9;    // cleared when the schedule is rebuilt

// ---- Touch tracker ----
constexpr int32_t kTouchTrackerId = 2384;
enum TouchTrackerWord : int32_t {
  kTrkDownCount = 0,       // fingers down this frame (int)
  kTrkPrevDownCount = 1,   // the same, previous frame (int)
  kTrkSlotNow = 2,         // + 3i: slot i x, y, down value
  kTrkSlotPrev = 26,       // + 3i: the same, previous frame
  kTrkBegan = 50,          // + i: 1 in the frame slot i went down
  kTrkDown = 58,           // + i: 1 while slot i is down
  kTrkEnded = 66,          // + i: 1 in the frame slot i went up
  kTrkSlotMove = 74,       // + 3i: slot i movement this frame (dx, dy)
  kTrkSlotTotal = 98,      // + 3i: slot i movement since it went down (x, y)
  kTrkDragX = 98,          // slot 0's total movement
  kTrkDragY = 99,
  kTrkCentreX = 122,       // centre of the fingers down
  kTrkCentreY = 123,
  kTrkMoveX = 125,         // mean movement this frame; 0 when the finger count changed
  kTrkMoveY = 126,
  kTrkPinchStart = 128,    // distance of slots 0 and 1 when the two-finger gesture began
  kTrkPinch = 129,         // current distance over the starting distance
  kTrkDistance = 130,      // current distance of slots 0 and 1
  kTrkDistanceChange = 131,  // current / previous distance - 1
  kTrkReleaseX = 132,      // last lifted finger: x, y, down value at release
  kTrkReleaseY = 133,
  kTrkReleaseDown = 134,
  kTrkReleaseDragX = 135,  // last lifted finger's total movement
  kTrkReleaseDragY = 136,
  kTrkAngleStart = 138,    // degrees
  kTrkAngle = 139,
  kTrkTwist = 140,         // current - starting angle, within -180..180
  kTrkPointerDown = 141,   // the engine's first-pointer down value
  kTouchTrackerWords = 144,
};

// ---- View set-ups: word 0 of each block holds its view number ----
constexpr int32_t kWorldViewSetupId = 330;  // view 6

// ---- Object classes ----
// The effect actor templates and the card objects their pieces copy share one class: a
// copy's state block is the class size, the actor record and the widest kind's fields (64
// words). Until the game installs the generated class sizes, a copy gets its template's
// block size, which the bursts' declarations make the same.
constexpr int32_t kActorTemplateClass = 700;
constexpr int32_t kActorTemplateClassBytes = 256;
