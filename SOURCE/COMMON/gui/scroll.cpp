/*
 * Scrolls a content object inside a touch owner, one axis at a time, with dragging, gliding, page
 * snapping and a spring at the edges. Event 0 first handles touches in ScrollUpdateAxis and then
 * advances the motion in ScrollStepFrame; event 1 moves the content object to the applied
 * position. Per axis, state 0 is rest, 1 held but not dragged, 2 dragged, 3 gliding after release
 * and 4 springing back. While dragging, position follows the finger without limit and applied is
 * the damped value that is shown; release makes the two equal again.
 */
#include "gui/scroll.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/motion.h"
#include "gui/touchtracker.h"
#include "gui/builtins.h"
#include "gui/button.h"
#include "gui/ctrl.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
constexpr float kScrollDragStart = 12.0f;
constexpr float kScrollMaxVelocity = 150.0f;
// Shared by the glide and by the forecast in ScrollRelease, which must use the same friction and
// rest limit for a fling to end on its page.
constexpr float kScrollFriction = 0.925f;
constexpr float kScrollRest = 0.1f;
constexpr float kScrollBand = 0.001f;
constexpr uint32_t kScrollAreaWidth = 76, kScrollAreaHeight = 80;

// The allowed range of an axis: [low, high] with high = 0, or, for a content smaller
// than its view, the single rest point low = d / 2.
struct ScrollRange {
  float low, high;
};

// A view of 300 over content of 1000 gives d = -700 and the range -700 to 0. Content of 100 gives
// d = 200 and the single point 100, which centres it.
ScrollRange ScrollRangeOf(const ScrollState& s, int a) {
  float d = s.view[a] - s.content[a];
  float low = std::min(d / 2.0f, d);
  return {low, std::max(low, 0.0f)};
}

// Lowered to high first, so that a single rest point wins.
float ScrollClampTo(float v, ScrollRange r) { return std::max(r.low, std::min(v, r.high)); }

// Shows less and less of the overshoot the further the drag goes: 100 past an edge appears as
// about 91, and the shown part stays below 1000.
float ScrollRubberBand(float p, ScrollRange r) {
  if (p > r.high) {
    float o = p - r.high;
    return r.high + o / (1.0f + kScrollBand * o);
  }
  if (p < r.low) {
    float o = p - r.low;
    return r.low + o / (1.0f + kScrollBand * std::fabs(o));
  }
  return p;
}

void ScrollSetInfo(int32_t op, int32_t word, int32_t value) {
  if (int32_t* w = tvHandler_StateById(op)) w[word] = value;
}

// Ends a touch and starts the glide, and with a page size also picks the page to land on. Example
// with page 300, position -400 and velocity -20: the nearest page is -1, the forecast end is about
// -645, so the target page is -2 at -600 and the correction is about +45.
void ScrollRelease(ScrollState& s, int a, int32_t* b, int32_t op) {
  b[kBtnChildrenDisabled] = 0;
  // Dropping the hidden overshoot lets the glide start from what is on screen.
  s.position[a] = s.applied[a];
  float v = std::clamp(s.velocity[a], -kScrollMaxVelocity, kScrollMaxVelocity);
  ScrollSetInfo(op, kPageInfoVelocity, std::bit_cast<int32_t>(v));
  s.velocity[a] = v;
  s.state[a] = 3.0f;
  float page = s.page[a];
  if (page == 0.0f) return;
  float pos = s.position[a];
  float releasePage = std::floor(pos / page + 0.5f);
  bool slow = std::fabs(v) < 10.0f;
  if (slow) {
    // States 0 and 1 clear the velocity before releasing, but lastVelocity still holds the
    // previous update's value, so a glide touched for a single update carries on. Otherwise a slow
    // release moves toward the nearest page.
    if (std::fabs(s.lastVelocity[a]) > 10.0f) s.velocity[a] = s.lastVelocity[a];
    else s.velocity[a] = (page * releasePage - pos) * 0.1f;
  }
  float e = pos;
  // Plays the glide ahead, with the same order of steps as state 3, to learn where it would stop.
  for (float u = s.velocity[a]; std::fabs(u) > kScrollRest;) {
    u *= kScrollFriction;
    e += u;
  }
  float targetPage = releasePage;
  if (!slow) {
    targetPage = std::floor(e / page + 0.5f);
    // A quick flick turns at least one page, even when its glide would end on the page it started
    // from.
    if (targetPage == releasePage) targetPage += s.velocity[a] < 0.0f ? -1.0f : 1.0f;
  }
  ScrollSetInfo(op, kPageInfoReleasePage, static_cast<int32_t>(releasePage));
  ScrollSetInfo(op, kPageInfoTargetPage, static_cast<int32_t>(targetPage));
  s.target[a] = page * targetPage;
  s.flingDistance[a] = e - pos;
  if (a < 2) s.flingCorrection[a] = s.target[a] - e;
}

void ScrollDrag(ScrollState& s, int a, ScrollRange r) {
  float before = s.applied[a];
  float aux = tvTouch.axisDelta;
  if (a == 1 && aux != 0.0f) {
    // A wheel-like axis drives the y scroller by velocity instead of by the touches.
    s.velocity[1] += 16.0f * aux;
    s.position[1] = s.velocity[1] + s.position[1];
  } else {
    s.position[a] += TouchTracker_Float(a == 0 ? kTrkMoveX : kTrkMoveY);
  }
  s.target[a] = ScrollClampTo(s.position[a], r);
  // Damping is taken from the raw position each time, so it does not build up from frame to frame.
  s.applied[a] = ScrollRubberBand(s.position[a], r);
  // Measured from the shown movement, so a drag past an edge releases with a damped speed. On the
  // wheel path velocity is the drive itself and must not be overwritten.
  if (!(a == 1 && aux != 0.0f)) s.velocity[a] = s.applied[a] - before;
}

void ScrollStepFrame(ScrollState& s, int a, int32_t* b, int32_t held, ScrollRange r) {
  // Runs once per started unit of step time, so 1 gives one pass, 2.5 gives three and 0 gives
  // none; friction and spring therefore follow game time instead of the frame count.
  for (int32_t n = 0; static_cast<float>(n) < tvFrame.stepTime; ++n) {
    if (s.state[a] == 3.0f) {
      // Replaces the page target with the clamped position. The page is still reached, because the
      // correction is added to position along the way.
      s.target[a] = ScrollClampTo(s.position[a], r);
      b[kBtnChildrenDisabled] = 0;
      // A touch during the glide catches the content and goes back to the held state.
      if (held) {
        s.state[a] = 1.0f;
      } else if (s.target[a] > r.low && s.target[a] < r.high) {
        if (std::fabs(s.velocity[a]) > kScrollRest) {
          s.velocity[a] *= kScrollFriction;
          s.position[a] += s.velocity[a];
          // Spreads the page correction over the fling so that it ends on the page.
          if (s.flingDistance[a] != 0.0f && a < 2)
            s.position[a] += s.velocity[a] / s.flingDistance[a] * s.flingCorrection[a];
        } else {
          s.velocity[a] = 0.0f;
          s.state[a] = 0.0f;
          s.position[a] = s.target[a];
        }
      } else {
        // Reached at or beyond an edge, and always when the range is a single point. The target
        // stays at that edge for the spring in state 4.
        s.state[a] = 4.0f;
      }
      s.applied[a] = s.position[a];
    } else if (s.state[a] == 4.0f) {
      b[kBtnChildrenDisabled] = 0;
      if (held) {
        s.state[a] = 1.0f;
      } else {
        s.velocity[a] = StepSpringVelocity(s.position[a], s.target[a], 0.1f, 0.3f, s.velocity[a], kScrollRest);
        s.position[a] += s.velocity[a];
        // Rest needs the position to equal the target exactly; a mere pass through it at speed
        // does not end the spring.
        if (s.position[a] == s.target[a] && std::fabs(s.velocity[a]) < kScrollRest) {
          s.state[a] = 0.0f;
          s.velocity[a] = 0.0f;
        }
      }
      s.applied[a] = s.position[a];
    }
  }
}

void ScrollUpdateAxis(int a, int32_t op, int32_t content, int32_t owner, ScrollState* s, int32_t held, int32_t moved,
                      int32_t event) {
  HandlerScope scope(op);
  int32_t* b = owner >= 1 ? tvButton_Words(owner) : nullptr;
  if (!b || !s) return;
  // A changed button or the start flag returns both axes to rest, but clears the velocities only
  // of enabled axes.
  if (b[kBtnChanged] || tvFrame.startFlag != 0.0f) {
    for (int k = 0; k < 2; ++k) {
      if (s->enable[k] != 0.0f) s->velocity[k] = s->lastVelocity[k] = 0.0f;
      s->state[k] = 0.0f;
    }
    b[kBtnClickSound] = -1;
  }
  if (event == 1) {
    // Writes all three coordinates, so the axis that is not being scrolled keeps its own applied
    // value.
    tvObj_SetPosition(content, s->applied[0], s->applied[1], s->applied[2]);
    return;
  }
  if (event != 0) return;
  ScrollRange r = ScrollRangeOf(*s, a);
  // A reference into the state array, so the 3 that ScrollRelease stores replaces the 2 set just
  // before the call.
  float& state = s->state[a];
  if (state == 0.0f) {
    b[kBtnChildrenDisabled] = 0;
    s->velocity[a] = 0.0f;
    if (held) {
      // Someone moved position or target while at rest; this is treated as a release, which also
      // snaps to a page.
      state = 1.0f;
    } else if (s->position[a] != s->target[a]) {
      state = 2.0f;
      ScrollRelease(*s, a, b, op);
    }
  } else if (state == 1.0f) {
    b[kBtnChildrenDisabled] = 0;
    s->velocity[a] = 0.0f;
    if (!held) {
      state = 2.0f;
      ScrollRelease(*s, a, b, op);
    } else if (moved) {
      state = 2.0f;
      ScrollDrag(*s, a, r);
    }
  } else if (state == 2.0f) {
    // Children are disabled from the update after the drag began and enabled again by
    // ScrollRelease.
    b[kBtnChildrenDisabled] = 1;
    if (held) ScrollDrag(*s, a, r);
    else ScrollRelease(*s, a, b, op);
  }
  // Runs after the touch handling, so a release already glides in the same update.
  ScrollStepFrame(*s, a, b, held, r);
  s->lastVelocity[a] = s->velocity[a];
}

// A distance of exactly 12 is not yet a drag. The wheel-like axis counts only when held is
// nonzero.
int32_t ScrollIsDragging(int32_t held, int32_t word) {
  if (std::fabs(TouchTracker_Float(word)) > kScrollDragStart) return 1;
  return held && tvTouch.axisDelta != 0.0f ? 1 : 0;
}
}  // namespace

void tvScroll_Init(ScrollState* s, float x, float y, float z) {
  HandlerScope scope(kOpScrollInit);
  if (!s) return;
  const float p[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    s->velocity[k] = 0.0f;
    // Equal position and target keep state 0 from seeing a difference and starting a release.
    s->position[k] = s->target[k] = s->applied[k] = p[k];
  }
}

void tvScroll_UpdateX(int32_t content, int32_t owner, ScrollState* s, int32_t held, int32_t moved, int32_t event) {
  ScrollUpdateAxis(0, kOpScrollUpdateX, content, owner, s, held, moved, event);
}

void tvScroll_UpdateY(int32_t content, int32_t owner, ScrollState* s, int32_t held, int32_t moved, int32_t event) {
  ScrollUpdateAxis(1, kOpScrollUpdateY, content, owner, s, held, moved, event);
}

int32_t tvTouch_IsDraggingX(int32_t held) {
  HandlerScope scope(kOpTouchDraggingX);
  return ScrollIsDragging(held, kTrkDragX);
}

int32_t tvTouch_IsDraggingY(int32_t held) {
  HandlerScope scope(kOpTouchDraggingY);
  return ScrollIsDragging(held, kTrkDragY);
}

// Any axis other than 0 reads the height; an object that is not a touch area has extent 0.
float tvScroll_OwnerExtent(int32_t owner, int32_t axis) {
  const GuiObject* o = tvGui_Object(owner);
  if (!o || o->type != kObjTouch) return 0.0f;
  return tvObj_Field<float>(o, axis == 0 ? kScrollAreaWidth : kScrollAreaHeight);
}

void tvCtrl_ScrollX(int32_t id, const void*) {
  tvCtrl_RunOwn<ScrollState>(id, [](int32_t self, int32_t*, ScrollState& s) {
    int32_t owner = ElementOwner;
    if (ElementEvent == -1) {
      s.enable[0] = 1.0f;
      s.enable[1] = 0.0f;
      s.view[0] = tvScroll_OwnerExtent(owner, 0);
      s.view[1] = tvScroll_OwnerExtent(owner, 1);
      s.content[0] = 4000.0f;
      // Content as high as the view gives y the single allowed position 0.
      s.content[1] = s.view[1];
    } else {
      int32_t held = tvButton_HasDragTouch(owner, 0);
      // Passing 0 for held leaves the wheel-like axis out, so only touch distance starts this
      // drag.
      int32_t moved = tvTouch_IsDraggingX(0);
      tvScroll_UpdateX(self, owner, &s, held, moved, ElementEvent);
    }
  });
}

// The scroll state lies behind the first kCtlOwnWords words of the panel's handler state, so the
// size asked for covers both parts.
ScrollState* tvScroll_OfPanel(int32_t panel) {
  int32_t* b = tvHandler_StateAtLeast(panel, static_cast<uint32_t>(kCtlOwnWords + kScrollStateWords));
  return b ? reinterpret_cast<ScrollState*>(b + kCtlOwnWords) : nullptr;
}
