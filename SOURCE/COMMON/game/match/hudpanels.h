#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"

// The match HUD's open-and-close panels and containers: one handler runs them all over a
// constant row each. Every update a panel takes its target (open request set, hold count
// 0, and the row's own condition), places its root when the canvas changes, steps its
// tween, shows or hides its root with it, moves its slide or scale along its curve, and
// moves the disable word of the button that opens it while it closes. A container also
// switches its inner state in on the first opening update and out once fully closed, and
// runs its active children. A panel with something of its own carries a hook.

// Where a layout keeps its words; -1: none.
struct HudPanelLayout {
  int16_t screen, tween, window, closing, open, hold;
};
// The panels' layout (HudPanelState, hudbars.h), the top bar's (a second window in 29-37),
// the containers 2258 and 2262 (three words lower, no screen record) and the player
// markers 2290 (hold 27, open request 28, delay 29).
inline constexpr HudPanelLayout kHudPanelLayout{10, 13, 20, 29, 30, 31};
inline constexpr HudPanelLayout kHudTopBarLayout{10, 13, 20, 38, 39, 40};
inline constexpr HudPanelLayout kHudLowLayout{-1, 10, 17, 26, 27, 28};
inline constexpr HudPanelLayout kHudMarkersLayout{-1, 10, 17, 26, 28, 27};

// Where the root goes when the canvas changes (W, H the canvas, T, B the safe insets).
enum class HudPlace : uint8_t {
  kNone,
  kRightTop,           // (W, T)
  kRightBottom,        // (W, H - B)
  kCentreBottom,       // (W / 2, H - B)
  kRightCanvasBottom,  // (W, H)
  kCentreCanvasBottom, // (W / 2, H)
};
// What the window moves, with v the curve at its progress.
enum class HudMotion : uint8_t {
  kNone,
  kSlideX,       // x = Lerp(v, from, 0)
  kSlideY,       // y = Lerp(v, from, 0)
  kScaleSlideX,  // uniform x/y scale Lerp(v, 0.25, 1), x = Lerp(v, from, 0)
  kScaleSlideY,  // uniform x/y scale Lerp(v, 0.25, 1), y = Lerp(v, from, 0)
  kScale,        // x/y scale = v (z 1)
};

// The canvas and the safe insets of this pass.
struct HudScreen {
  float width, height, top, bottom;
};
// What the steps of this pass did, for the hooks.
struct HudPass {
  bool screenChanged = false;
  HudScreen screen{};
  bool tweenChanged = false;
  int32_t previousState = 0;
  int32_t previousTarget = 0;  // the tween's target before step 3
  bool windowChanged = false;
  float value = 0.0f;  // the curve at the window's progress, when it changed
};
enum class HudStage : uint8_t {
  kEnter,          // after the enter settings
  kBeforeUpdate,   // before step 1
  kUpdate,         // after step 6 (and after the container's switch)
  kAfterChildren,  // a container's update, after its inner state ran
  kExit,
};

struct HudPanelRow;
using HudPanelHook = void (*)(const HudPanelRow& row, int32_t* block, HudStage stage, const HudPass& pass);
// A further condition for the target; null: none.
using HudPanelCondition = bool (*)(const int32_t* block);

constexpr int32_t kHudMaxMoving = 2;
struct HudPanelRow {
  int32_t id;
  HudPanelLayout layout;
  int32_t root;  // shown while the tween is not closed; 0: none
  HudPlace place;
  float duration;
  float window;  // length of the window over the tween position; 0: the duration
  int32_t curve;
  HudMotion motion;
  int32_t moving[kHudMaxMoving];  // 0 ends the list
  float from;
  HudPanelCondition condition;
  int32_t disableButton;  // its disable word follows the closing flag; 0: none
  int32_t inner;          // a container's inner state; 0: a panel
  int32_t enterText, enterTextId;  // a text object given a game text on enter; 0: none
  HudPanelHook hook;
  uint16_t words;
};

// The one handler; params is the HudPanelRow.
void tvHudPanel_Run(int32_t id, const void* params);
// Every row, in table order.
std::span<const HudPanelRow> HudPanel_Rows();
// The row of a HUD panel or container; null for another id.
const HudPanelRow* HudPanel_Row(int32_t id);
// The words of a HUD panel by its row's layout (-1: the layout has none).
struct HudPanelWords {
  int32_t tween, closing, open, hold;
};
HudPanelWords HudPanel_Words(int32_t id);

// The canvas and the safe-area insets (words 2 and 3 of 325's block, 0 without it).
HudScreen HudPanel_Screen(float width, float height);

// The clan chat's unread messages come from the chat (933), which the network layer keeps;
// until it installs its query the count is 0.
void tvHud_SetClanChatUnreadQuery(int32_t (*query)());
// Whether the clan chat client is idle (not connecting, not connected), for the chat
// container's reconnect; until the network layer installs it the chat never counts as idle.
void tvHud_SetClanChatIdleQuery(int32_t (*query)());
// Whether the player gave the clan chat's consent (the client data's "sCD"), which the
// backend client keeps: without it the chat button asks for the consent pop-up; until the
// network layer installs the query the consent counts as not given.
void tvHud_SetClanChatConsentQuery(int32_t (*query)());

// Declarations: every row, the groups 2289, 2311 and 2312, and the screen-recording prompt
// 2282.
void HudPanels_Decls(std::vector<HandlerDecl>& out);

namespace hudpanel {
// Groups.
constexpr int32_t kHudGroup = 2289, kAnnounceGroup = 2311, kRewardPopups = 2312;
constexpr int32_t kAnnounceCentre = 6121, kRewardPopupRoot = 6122;
// Screen-recording prompt (inner state of 2281) and its words.
constexpr int32_t kRecordPrompt = 2282, kRecordContainer = 2281, kRecordPanel = 2280;
enum RecordPromptWord : int32_t { kRpPhase = 10, kRpPeriod = 11, kRpStarted = 12, kRpWait = 13, kRpWords = 14 };
constexpr int32_t kRecordText = 3168, kRecordGameText = 603, kShotShare = 2248, kShotShareRecordingWord = 18;
// Chat button panel 2276.
constexpr int32_t kChatButtonPanel = 2276, kChatShownCountWord = 32, kChatButtonWords = 33;
constexpr int32_t kChatBadge = 6152, kChatBadgeText = 6155, kChatButton = 6146;
constexpr int32_t kClanChatContainer = 2274, kClanChatPopup = 1977, kClanChatPopupWord = 10;
// The chat container 2274: its lift words (the body's 2275 raises the first), its rising
// panel and the reconnect step it runs by id while the match flow's word says so.
constexpr int32_t kChatLiftMark = 32, kChatLift = 33, kChatLiftTarget = 34, kChatContainerWords = 35;
constexpr int32_t kChatRoot = 6467, kChatRising = 6468, kChatField = 6469, kChatBody = 2275;
constexpr int32_t kChatBodyTyped = 14, kChatBodyTypedBytes = 1024;
constexpr float kChatPanelHeight = 750.0f;
constexpr int32_t kChatReconnect = 938, kMatchFlowState = 2141, kMatchFlowChatWord = 2;
// Pulse 2284: its second window.
constexpr int32_t kPulse = 2284, kPulseRoot = 3169, kPulseWindow2 = 32, kPulseWords = 41;
constexpr float kPulseDuration = 0.75f, kPulseFadeStart = 0.5f;
// View shift 2283.
constexpr int32_t kViewShift = 2283, kViewShiftSetup = 339;
// Player markers 2290.
constexpr int32_t kMarkers = 2290, kMarkersDelayWord = 29, kMarkersWords = 30, kMarkerRoot = 2946;
constexpr int32_t kCameraSetup = 346, kCameraSetupReference = 3, kCameraSetupObject = 5;
// 2279's indicators.
constexpr int32_t kShotViewPanel = 2279, kShotViewButton = 3145, kShotViewButtonWord = 5;
constexpr int32_t kShotViewOff = 3148, kShotViewAbove = 3149, kShotViewBelow = 3150, kShotViewClear = 3153;
constexpr int32_t kShotViewGlobal = 46, kShotViewLimitRecord = 1557, kShotViewLimitWord = 15;
}  // namespace hudpanel
