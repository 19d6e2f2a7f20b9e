#pragma once
#include <cstdint>

#include "engine/maths.h"

// The pan and zoom view: one finger pans the content on the enabled axes, two fingers
// pinch it about their centre, a released pan coasts, and position and zoom spring back
// into range with rubber-band resistance. Like the scroller, the owner button is the touch
// source, the input pass (event 0) computes and the update pass (event 1) moves and
// scales the content. All state is one record that the helpers take and return.

// 51 words; floats unless marked.
struct PanZoomState {
  int32_t panX, panY, zoomEnabled;  // 0..2
  float viewW, viewH;               // 3, 4
  float contentW, contentH;         // 5, 6: unzoomed
  int32_t viewState;                // 7: 0 idle, 2 gesture, 3 coasting
  int32_t zoomPhase;                // 8: 0 idle, 2 pinching, 4 springing (3 coasting)
  int32_t phaseX, phaseY;           // 9, 10: 0 idle, 2 following, 3 coasting, 4 springing
  float position[3];                // 11..13
  float velocity[3];                // 14..16: per engine step
  float targetX, targetY;           // 17, 18: the position clamped into the bounds
  float unused19;
  float applied[3];                 // 20..22
  float base[3];                    // 23..25: pivot base point
  float direction[3];               // 26..28: pivot direction
  float unused29[3];
  float lowestX, lowestY;           // 32, 33
  float zero34;
  float highestX, highestY;         // 35, 36
  float zero37;
  float zoom;                       // 38
  float invZoom;                    // 39
  float zoomVelocity;               // 40
  float zoomTarget;                 // 41: kept within the limits
  float zoomLow, zoomHigh;          // 42, 43: 0.4 and 1.0
  float pinchZoom;                  // 44: zoom when the pinch began
  float appliedZoom, appliedInvZoom;  // 45, 46
  int32_t thresholdX, thresholdY;   // 47, 48: drag start; 0 means 12
  int32_t lastActive;               // 49: the last gesture step was active
  int32_t busy;                     // 50: some phase is not idle
};
static_assert(sizeof(PanZoomState) == 51 * 4);

enum PanZoomOpId : int32_t {
  kCtlPanZoom = 2472,
  kOpScrollPanZoom = 2473,
  kOpPanZoomAnchor = 2474,
  kOpPanZoomRelease = 2475,
  kOpPanZoomStepZoom = 2476,
  kOpPanZoomStepX = 2477,
  kOpPanZoomStepY = 2478,
  kOpPanZoomGesture = 2483,
  kOpPanZoomCanStart = 2484,
  kOpPanZoomBounds = 2486,
  kOpPanZoomPivot = 2487,
};

void tvScroll_UpdatePanZoom(int32_t content, int32_t owner, PanZoomState* r, int32_t event);
// 1 when more than one touch is down or an enabled axis's drag passed its threshold;
// also left in HandlerResult.
int32_t tvPanZoom_CanStart(const PanZoomState& r);
// Works with the owner named by ElementOwner.
PanZoomState tvPanZoom_Gesture(int32_t content, PanZoomState r);
PanZoomState tvPanZoom_StepZoom(PanZoomState r);
// base + direction x zoom.
Vec3 tvPanZoom_PivotPosition(Vec3 base, Vec3 direction, float zoom);
PanZoomState tvPanZoom_Bounds(PanZoomState r);
PanZoomState tvPanZoom_StepX(PanZoomState r);
PanZoomState tvPanZoom_StepY(PanZoomState r);
// Pins the content point under (px, py) (world) so that zooming keeps it there.
PanZoomState tvPanZoom_Anchor(PanZoomState r, int32_t content, float px, float py);
// Caps the pan velocity at limit / zoom; zoom velocity 0.
PanZoomState tvPanZoom_Release(PanZoomState r, float limit);

// Object 2491: the state at (x, y, z): position, both targets, the applied position and
// the pivot base take it, both velocity triples become 0; nothing else changes. Callers
// copy the result back into the view's block; the view moves there on its next update.
constexpr int32_t kOpSetScrollPosition = 2491;
PanZoomState SetScrollPosition(PanZoomState r, float x, float y, float z);

// Controller 2472: a vertical pan view of its own object (words 3 on: PanZoomState) set
// up from its owner's size on the create event, content height 620, zoom 1.
void tvCtrl_PanZoom(int32_t id, const void* params);
