#pragma once
#include <cstdint>

// Scroll panels and pagers: a content object dragged with rubber-band edges, flung with
// friction, optionally snapped to pages, and sprung back into range. One axis is advanced
// per call: the input pass (event 0) computes, the update pass (event 1) moves the
// content. Positions are the content's offset: 0 shows its start, the lowest allowed
// position is min(d / 2, d) with d = view - content (a smaller content rests centred).

// A scroller kept in a handler's state block (35 words, floats; index 0 x, 1 y, 2 z).
struct ScrollState {
  float enable[3];           // 0, 1: non-zero, the reset clears this axis
  float state[3];            // 3, 4: 0 idle, 1 touched, 2 dragging, 3 flinging, 4 springing back
  float view[3];             // 6, 7: view width, height
  float content[3];          // 9, 10: content width, height
  float page[3];             // 12, 13: page width, height; 0 no paging
  float lastVelocity[3];     // 15, 16: velocity at the end of the previous input pass
  float velocity[3];         // 18..20: per engine step
  float position[3];         // 21..23
  float target[3];           // 24..26
  float applied[3];          // 27..29: what the content is given
  float flingDistance[3];    // 30, 31: predicted travel of a fling
  float flingCorrection[2];  // 33, 34: page position minus predicted end
};
static_assert(sizeof(ScrollState) == 35 * 4);
constexpr int32_t kScrollStateWords = 35;

// Handler slots; 2512 and 2514 keep a ScrollPageInfo in their own state blocks.
enum ScrollOpId : int32_t {
  kOpTouchDraggingX = 2493,
  kOpTouchDraggingY = 2494,
  kCtlScrollX = 2511,
  kOpScrollUpdateX = 2512,
  kOpScrollInit = 2513,
  kOpScrollUpdateY = 2514,
};

// Words 0, 2, 3 of the block of 2512 (x) or 2514 (y), for handlers that follow the page.
enum ScrollPageInfoWord : int32_t { kPageInfoVelocity = 0, kPageInfoReleasePage = 2, kPageInfoTargetPage = 3 };
constexpr uint32_t kScrollPageInfoBytes = 4 * 4;

// Velocities 0; position, target and applied = (x, y, z).
void tvScroll_Init(ScrollState* s, float x, float y, float z);
// The scroller of a scroll panel, kept in its block after the controller's own words;
// null when the block is too short for one.
ScrollState* tvScroll_OfPanel(int32_t panel);
// held: tvButton_HasDragTouch (owner, 0); moved: tvTouch_IsDraggingX (0) (or the y twin).
void tvScroll_UpdateX(int32_t content, int32_t owner, ScrollState* s, int32_t held, int32_t moved, int32_t event);
void tvScroll_UpdateY(int32_t content, int32_t owner, ScrollState* s, int32_t held, int32_t moved, int32_t event);
// 1 when the first touch's drag offset exceeds 12 in absolute value, else held and a
// non-zero auxiliary movement value.
int32_t tvTouch_IsDraggingX(int32_t held);
int32_t tvTouch_IsDraggingY(int32_t held);

// Controller 2511: a horizontal scroller of its own object (words 3 on: ScrollState) set
// up from its owner's size on the create event, content width 4000.
void tvCtrl_ScrollX(int32_t id, const void* params);

// The owner button's touch-area width (axis 0) or height (axis 1) that the view
// controllers size themselves from; 0 for an owner that is not a touch area.
float tvScroll_OwnerExtent(int32_t owner, int32_t axis);
