/*
 * Pans and zooms a content object inside its owner button. On event 0 tvScroll_UpdatePanZoom lets
 * the gesture set velocities, phases and zoom, steps the zoom, derives the position from a pinned
 * point, refreshes the bounds and only then steps each axis; on event 1 it writes the applied
 * values to the object. The tvPanZoom_ steps that change a PanZoomState take it by value and
 * return the changed copy, so a caller must assign the result.
 */
#include "gui/panzoom.h"

#include "engine/settings.h"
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
#include "gui/scroll.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr float kPzZoomLow = 0.4f, kPzZoomHigh = 1.0f;
constexpr float kPzFriction = 0.925f;
constexpr float kPzPanRest = 0.1f;
constexpr float kPzZoomRest = 0.001f;
constexpr float kPzReleaseLimit = 64.0f;

struct PzAxis {
  int32_t PanZoomState::*enabled;
  int32_t PanZoomState::*phase;
  int pos;  // index into position, velocity, base, applied
  float PanZoomState::*target;
  float PanZoomState::*lowest;
  float PanZoomState::*highest;
};
constexpr PzAxis kPzAxisX{&PanZoomState::panX, &PanZoomState::phaseX, 0, &PanZoomState::targetX,
                          &PanZoomState::lowestX, &PanZoomState::highestX};
constexpr PzAxis kPzAxisY{&PanZoomState::panY, &PanZoomState::phaseY, 1, &PanZoomState::targetY,
                          &PanZoomState::lowestY, &PanZoomState::highestY};

// Lowered to the highest first; Bounds keeps lowest <= highest.
float PzClamp(float v, float low, float high) { return std::max(low, std::min(v, high)); }

bool PzTransform(int32_t content) {
  const GuiObject* o = tvGui_Object(content);
  return o && o->type == kObjTransform;
}

// Phases are 0 at rest, 2 held, 3 coasting and 4 springing to the target. Each movement is added
// to base as well as to the position, because tvScroll_UpdatePanZoom rebuilds the position from
// base on event 0 and would otherwise lose the pan.
PanZoomState PzStepAxis(PanZoomState r, const PzAxis& a) {
  int32_t& phase = r.*a.phase;
  float& target = r.*a.target;
  float& pos = r.position[a.pos];
  float& vel = r.velocity[a.pos];
  float& base = r.base[a.pos];
  const float low = r.*a.lowest, high = r.*a.highest;
  // New bounds, for example after a zoom, can push the target away from a resting position; that
  // alone starts the spring.
  if (phase == 0) {
    target = PzClamp(target, low, high);
    if (pos != target || vel != 0.0f) phase = 4;
  }
  if (phase == 2) {
    // A held axis moves once per call, not once per step, since its velocity is already the
    // finger's movement. The position may leave the bounds; only the target is clamped.
    pos += vel;
    base += vel;
    target = PzClamp(pos, low, high);
  } else {
    // A stepTime of 2.5 runs three steps.
    for (int32_t n = 0; static_cast<float>(n) < tvFrame.stepTime; ++n) {
      if (phase == 3) {
        target = PzClamp(pos, low, high);
        if (target == low || target == high) {
          phase = 4;
        } else if (std::fabs(vel) > kPzPanRest) {
          vel *= kPzFriction;
          pos += vel;
          base += vel;
        } else {
          phase = 0;
          vel = 0.0f;
        }
      }
      // A coast that reaches a bound springs in the same step: the released gesture
      // restarts the coast every frame, so a deferred spring would never run.
      if (phase == 4) {
        target = PzClamp(target, low, high);
        vel = StepSpringVelocity(pos, target, 0.2f, 0.5f, vel, kPzPanRest);
        pos += vel;
        base += vel;
        if (pos == target && std::fabs(vel) < kPzPanRest) phase = 0;
      }
    }
  }
  r.applied[a.pos] = pos;
  return r;
}

// Rubber band about the bound the target sits on; k grows as the view zooms out.
float PzBand(float pos, float target, float low, float high, float appliedZoom) {
  if (target > low && target < high) return pos;
  // At zoom 1, k is 0.01 and an overshoot of 100 shows as 50; at zoom 0.5, k is 0.02 and it shows
  // as about 33.
  float k = 0.01f / appliedZoom;
  float o = pos - target;
  return o < 0.0f ? target + o / (1.0f - o * k) : target + o / (1.0f + o * k);
}
}  // namespace

int32_t tvPanZoom_CanStart(const PanZoomState& r) {
  HandlerScope scope(kOpPanZoomCanStart);
  // The drag must exceed the threshold: with the default, exactly 12 does not start a pan.
  auto past = [](float drag, int32_t threshold) {
    return std::fabs(drag) > static_cast<float>(threshold != 0 ? threshold : 12);
  };
  int32_t result = TouchTracker_DownCount() > 1 || (r.panX && past(TouchTracker_Float(kTrkDragX), r.thresholdX)) ||
                           (r.panY && past(TouchTracker_Float(kTrkDragY), r.thresholdY))
                       ? 1
                       : 0;
  HandlerResult = static_cast<float>(result);
  return result;
}

// Pins a point of the content: direction is the position's offset from it at zoom 1, so base +
// direction * zoom gives the present position and nothing jumps. With position 100, pinned point
// 300 and zoom 0.5, direction is -400; at zoom 1 the position then becomes -100.
PanZoomState tvPanZoom_Anchor(PanZoomState r, int32_t content, float px, float py) {
  HandlerScope scope(kOpPanZoomAnchor);
  // The origin of the content's parent frame: the content's position moves inside it,
  // so the pinned point must be measured from there, not from the content itself.
  float tx = 0.0f, ty = 0.0f;
  if (PzTransform(content)) {
    Mat44 m{};
    tvObj_GetWorldMatrix(&m, content);
    const GuiObject* o = tvGui_Object(content);
    tx = m.m[12] - tvObj_Field<float>(o, objfield::kXformPosition);
    ty = m.m[13] - tvObj_Field<float>(o, objfield::kXformPosition + 4);
  }
  r.base[0] = px - tx;
  r.base[1] = py - ty;
  r.base[2] = 0.0f;
  r.pinchZoom = r.zoom;
  float z = r.zoom != 0.0f ? r.zoom : 1.0f;
  r.direction[0] = (r.position[0] - r.base[0]) / z;
  r.direction[1] = (r.position[1] - r.base[1]) / z;
  r.direction[2] = 0.0f;
  return r;
}

PanZoomState tvPanZoom_Release(PanZoomState r, float limit) {
  HandlerScope scope(kOpPanZoomRelease);
  float length = std::hypot(r.velocity[0], r.velocity[1]);
  // The cap grows as the view zooms out: limit 64 at zoom 0.5 allows 128, so a velocity of (120,
  // 160), length 200, is scaled by 0.64 to (76.8, 102.4) and keeps its direction.
  float cap = limit * (r.zoom != 0.0f ? 1.0f / r.zoom : 1.0f);
  if (length > cap && length > 0.0f) {
    r.velocity[0] *= cap / length;
    r.velocity[1] *= cap / length;
  }
  r.zoomVelocity = 0.0f;
  return r;
}

PanZoomState tvPanZoom_Gesture(int32_t content, PanZoomState r) {
  HandlerScope scope(kOpPanZoomGesture);
  r.lastActive = 0;
  const int32_t* b = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  if (!b) return r;
  const float aux = tvTouch.axisDelta;
  const int32_t down = TouchTracker_DownCount();
  const int32_t* trk = tvHandler_StateById(kTouchTrackerId);
  const int32_t previous = trk ? trk[kTrkPrevDownCount] : 0;
  const bool touching = b[kBtnTreeArmed] && !b[kBtnEffDisabled];
  bool held = (touching && down >= 1) || (aux != 0.0f && b[kBtnTreeHits] && !b[kBtnEffDisabled]);
  if (!held) {
    // Runs again on each gesture pass without a hold, which sets the enabled axes back to coasting
    // every time.
    r = tvPanZoom_Release(r, kPzReleaseLimit);
    if (r.panX) r.phaseX = 3;
    if (r.panY) r.phaseY = 3;
    if (r.zoomEnabled) r.zoomPhase = 4;
  } else {
    if (down > previous)
      r = tvPanZoom_Anchor(r, content, TouchTracker_Float(kTrkCentreX), TouchTracker_Float(kTrkCentreY));
    float sx = 1.0f, sy = 1.0f;
    if (PzTransform(content)) {
      Mat44 m{};
      tvObj_GetWorldMatrix(&m, content);
      // The lengths of the first two matrix rows are the world scale. A move of 10 at scale 0.5
      // becomes a velocity of 20, and a scale of 0 gives no movement.
      sx = std::hypot(m.m[0], m.m[1], m.m[2]);
      sy = std::hypot(m.m[4], m.m[5], m.m[6]);
    }
    if (r.panX) {
      r.phaseX = 2;
      r.velocity[0] = sx != 0.0f ? TouchTracker_Float(kTrkMoveX) / sx : 0.0f;
    }
    if (r.panY) {
      if (aux != 0.0f) {
        r.phaseY = 3;
        float v = 16.0f * aux;
        // An impulse in the direction of travel adds up, one against it takes over: 16 on a
        // velocity of 20 gives 36, on -20 it gives 16.
        r.velocity[1] = (v > 0.0f) == (r.velocity[1] > 0.0f) ? r.velocity[1] + v : v;
      } else {
        r.phaseY = 2;
        r.velocity[1] = sy != 0.0f ? TouchTracker_Float(kTrkMoveY) / sy : 0.0f;
      }
    }
    r.lastActive = 1;
  }
  if (r.zoomEnabled && touching) {
    if (down >= 2) {
      r.zoomPhase = 2;
      r.zoom = r.pinchZoom * TouchTracker_Float(kTrkPinch);
    } else if (down != previous) {
      r.zoomPhase = 4;
    }
  }
  if (tvSettings.debugFlag != 0.0f && aux != 0.0f && down == 1) {
    // A wheel on a desktop build zooms about the touch.
    r = tvPanZoom_Anchor(r, content, TouchTracker_Float(kTrkCentreX), TouchTracker_Float(kTrkCentreY));
    r.phaseX = r.phaseY = 3;
    r.zoomPhase = 4;
    r.lastActive = 1;
    // Comes after the anchoring, which needs the old zoom to work out direction; the point under
    // the touch then stays put.
    r.zoom += 0.1f * aux;
  }
  return r;
}

PanZoomState tvPanZoom_StepZoom(PanZoomState r) {
  HandlerScope scope(kOpPanZoomStepZoom);
  if (r.zoomPhase == 0 && (r.zoom != r.zoomTarget || r.zoomVelocity != 0.0f)) r.zoomPhase = 4;
  // Keeps the addition at the end of each step from altering a pinched zoom.
  if (r.zoomPhase == 2) r.zoomVelocity = 0.0f;
  for (int32_t n = 0; static_cast<float>(n) < tvFrame.stepTime; ++n) {
    if (r.zoomPhase == 3) {
      if (r.zoomTarget == r.zoomLow || r.zoomTarget == r.zoomHigh) {
        r.zoomPhase = 4;
      } else if (std::fabs(r.zoomVelocity) > kPzZoomRest) {
        r.zoomVelocity *= kPzFriction;
      } else {
        r.zoomPhase = 0;
      }
    }
    if (r.zoomPhase == 4) {
      r.zoomVelocity = StepSpringVelocity(r.zoom, r.zoomTarget, 0.2f, 0.65f, r.zoomVelocity, kPzZoomRest);
      if (r.zoom == r.zoomTarget && std::fabs(r.zoomVelocity) < kPzZoomRest) {
        r.zoomPhase = 0;
        r.zoomVelocity = 0.0f;
      }
    }
    r.zoom += r.zoomVelocity;
  }
  r.appliedZoom = r.zoom;
  r.invZoom = r.zoom != 0.0f ? 1.0f / r.zoom : 0.0f;
  return r;
}

Vec3 tvPanZoom_PivotPosition(Vec3 base, Vec3 direction, float zoom) {
  HandlerScope scope(kOpPanZoomPivot);
  return {base.x + direction.x * zoom, base.y + direction.y * zoom, base.z + direction.z * zoom};
}

PanZoomState tvPanZoom_Bounds(PanZoomState r) {
  HandlerScope scope(kOpPanZoomBounds);
  float z = r.appliedZoom;
  // The gap is negative when the content is larger than the view. View 640 and content 1000 at
  // zoom 1 give bounds of -360 and 0; content 400 gives 120 for both, which centres it.
  float gx = r.viewW - r.contentW * z, gy = r.viewH - r.contentH * z;
  r.lowestX = std::min(gx / 2.0f, gx);
  r.highestX = r.lowestX < 0.0f ? 0.0f : r.lowestX;
  r.lowestY = std::min(gy / 2.0f, gy);
  r.highestY = r.lowestY < 0.0f ? 0.0f : r.lowestY;
  r.zero34 = r.zero37 = 0.0f;
  return r;
}

PanZoomState tvPanZoom_StepX(PanZoomState r) {
  HandlerScope scope(kOpPanZoomStepX);
  return PzStepAxis(r, kPzAxisX);
}

PanZoomState tvPanZoom_StepY(PanZoomState r) {
  HandlerScope scope(kOpPanZoomStepY);
  return PzStepAxis(r, kPzAxisY);
}

void tvScroll_UpdatePanZoom(int32_t content, int32_t owner, PanZoomState* r, int32_t event) {
  HandlerScope scope(kOpScrollPanZoom);
  int32_t* b = owner >= 1 ? tvButton_Words(owner) : nullptr;
  if (!b || !r) return;
  if (b[kBtnChanged] == 1) {
    r->velocity[0] = r->velocity[1] = r->velocity[2] = 0.0f;
    r->zoomVelocity = 0.0f;
    r->zoom = 1.0f;
    b[kBtnClickSound] = -1;
  }
  if (event == 1) {
    tvObj_SetPosition(content, r->applied[0], r->applied[1], r->applied[2]);
    tvObj_SetScaleX(content, r->appliedZoom);
    tvObj_SetScaleY(content, r->appliedZoom);
    return;
  }
  if (event != 0) return;
  if (r->viewState == 0 && tvButton_HasDragTouch(owner, 1) && tvPanZoom_CanStart(*r)) {
    b[kBtnChildrenDisabled] = 1;
    // The test for state 2 below is a separate if, so the gesture already runs in the pass that
    // starts it.
    r->viewState = 2;
  }
  if (r->viewState == 2) {
    *r = tvPanZoom_Gesture(content, *r);
    if (r->lastActive) {
      if (tvPanZoom_CanStart(*r)) b[kBtnChildrenDisabled] = 1;
    } else {
      // busy still holds the result of the previous event 0, since it is worked out last.
      r->viewState = r->busy ? 3 : 0;
      b[kBtnChildrenDisabled] = 0;
    }
  } else if (r->viewState == 3) {
    *r = tvPanZoom_Gesture(content, *r);
    if (r->lastActive) {
      r->viewState = 2;
    } else if (!r->busy) {
      b[kBtnChildrenDisabled] = 0;
      r->viewState = 0;
    }
  }
  r->zoomTarget = std::clamp(r->zoomTarget, kPzZoomLow, kPzZoomHigh);
  r->zoomLow = kPzZoomLow;
  r->zoomHigh = kPzZoomHigh;
  *r = tvPanZoom_StepZoom(*r);
  float z = r->zoom;
  if (r->zoomTarget == r->zoomLow || r->zoomTarget == r->zoomHigh) {
    float o = z - r->zoomTarget;
    // Zoom is damped on both sides of the target, more strongly below it: with target 1, a zoom of
    // 1.2 shows as about 1.11 and 0.7 as about 0.95.
    float k = z < r->zoomTarget ? -16.0f : 4.0f;
    z = r->zoomTarget + o / (1.0f + o * k);
  }
  // Replaces the undamped value from tvPanZoom_StepZoom. It must come before the position and the
  // bounds, which both have to match the zoom that is drawn.
  r->appliedZoom = z;
  r->appliedInvZoom = z != 0.0f ? 1.0f / z : 0.0f;
  Vec3 p = tvPanZoom_PivotPosition({r->base[0], r->base[1], r->base[2]},
                                   {r->direction[0], r->direction[1], r->direction[2]}, z);
  r->position[0] = p.x;
  r->position[1] = p.y;
  r->position[2] = p.z;
  *r = tvPanZoom_Bounds(*r);
  *r = tvPanZoom_StepX(*r);
  *r = tvPanZoom_StepY(*r);
  // Only x and y are banded; applied[2] keeps its earlier value.
  r->applied[0] = PzBand(r->position[0], r->targetX, r->lowestX, r->highestX, z);
  r->applied[1] = PzBand(r->position[1], r->targetY, r->lowestY, r->highestY, z);
  r->busy = r->phaseX || r->phaseY || r->zoomPhase ? 1 : 0;
}

void tvCtrl_PanZoom(int32_t id, const void*) {
  tvCtrl_RunOwn<PanZoomState>(id, [](int32_t self, int32_t*, PanZoomState& r) {
    int32_t owner = ElementOwner;
    if (ElementEvent == -1) {
      // Event -1 fills in the starting state: vertical panning only, with content as wide as the
      // view, so at zoom 1 both x bounds are 0.
      r.panX = 0;
      r.panY = 1;
      r.viewW = tvScroll_OwnerExtent(owner, 0);
      r.viewH = tvScroll_OwnerExtent(owner, 1);
      r.contentW = r.viewW;
      r.contentH = 620.0f;
      r.zoom = r.zoomTarget = 1.0f;
    } else {
      tvScroll_UpdatePanZoom(self, owner, &r, ElementEvent);
    }
  });
}

PanZoomState SetScrollPosition(PanZoomState r, float x, float y, float z) {
  const float at[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    // With base at the position and direction 0, the pivot formula gives this same position at
    // every zoom, and zero velocity leaves nothing to coast.
    r.position[i] = r.applied[i] = r.base[i] = at[i];
    r.velocity[i] = r.direction[i] = 0.0f;
  }
  // Words 17-19: both targets and the spare word between them and the applied position.
  r.targetX = x;
  r.targetY = y;
  r.unused19 = z;
  return r;
}
