/*
 * Turns touches on the owner button into a page position per axis: a press may become a drag, a
 * release picks a page, and a spring brings the offset onto it. tvPager_Update works on a copy of
 * the controller's state and stores it back at the end. Event 0 takes the mode from idle through
 * dragging to settling, and event 1 runs the spring. Either way the pass ends by deriving the
 * displayed offset, the target page and the floor that a later release reads.
 */
#include "gui/pager.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/motion.h"
#include "gui/touchtracker.h"
#include "gui/builtins.h"
#include "gui/button.h"
#include "gui/calc.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kPagerBand = 0.0025f;
constexpr float kPagerFlick = 6.0f;

// Names the members of one axis, so that the same loops serve x and y.
struct PagerAxis {
  int32_t PagerState::*enabled;
  int32_t PagerState::*page;
  int32_t PagerState::*target;
  int32_t PagerState::*count;
  int32_t PagerState::*floor;
  float PagerState::*offset;
  float PagerState::*velocity;
  float PagerState::*displayed;
  int32_t PagerState::*threshold;
  int32_t dragWord, moveWord;
};
constexpr PagerAxis kPagerAxes[2] = {
    {&PagerState::enabledX, &PagerState::pageW, &PagerState::targetX, &PagerState::countX, &PagerState::floorX,
     &PagerState::offsetX, &PagerState::velocityX, &PagerState::displayedX, &PagerState::thresholdX, kTrkDragX,
     kTrkMoveX},
    {&PagerState::enabledY, &PagerState::pageH, &PagerState::targetY, &PagerState::countY, &PagerState::floorY,
     &PagerState::offsetY, &PagerState::velocityY, &PagerState::displayedY, &PagerState::thresholdY, kTrkDragY,
     kTrkMoveY},
};

// Integer products as the handlers' words hold them; 64-bit so that stray words cannot
// overflow.
float PagerProduct(int32_t a, int32_t b) { return static_cast<float>(int64_t{a} * int64_t{b}); }

// A page number from a float that may be far out of range.
int32_t PagerPageOf(float v, int32_t count) {
  // Clamping comes before the cast because converting an out-of-range float to an integer is
  // undefined; the negated test also sends NaN to 0. With count 5, 7.0 gives 4.
  float high = static_cast<float>(count > 1 ? count - 1 : 0);
  if (!(v >= 0.0f)) return 0;
  return static_cast<int32_t>(v > high ? high : v);
}
}  // namespace

void tvCtrl_Pager(int32_t id, const void*) {
  HandlerScope scope(id);
  tvPager_Update();
}

void tvPager_Update() {
  HandlerScope scope(kOpPagerUpdate);
  int32_t* w = CurrentController >= 1 ? tvButton_BlockOf(CurrentController) : nullptr;
  int32_t* b = ElementOwner >= 1 ? tvButton_Words(ElementOwner) : nullptr;
  if (!w || !b) return;
  PagerState s;
  memcpy(&s, w + kCtlOwnWords, sizeof s);
  float targetOffset[2], lowest[2];
  for (int k = 0; k < 2; ++k) {
    // With pages of 640, target 2 and count 4, the target offset is -1280 and the lowest -1920.
    // The target is read on entry, so a page chosen below pulls the spring only from the next
    // call.
    const PagerAxis& a = kPagerAxes[k];
    targetOffset[k] = -PagerProduct(s.*a.page, s.*a.target);
    lowest[k] = -PagerProduct(s.*a.count - 1, s.*a.page);
  }
  auto enabled = [&s](int k) { return s.*kPagerAxes[k].enabled != 0; };
  auto away = [&](int k) {
    const PagerAxis& a = kPagerAxes[k];
    return s.*a.offset != targetOffset[k] || s.*a.velocity != 0.0f;
  };

  if (b[kBtnChanged] || tvFrame.startFlag != 0.0f) {
    for (int k = 0; k < 2; ++k) {
      if (!enabled(k)) continue;
      s.*kPagerAxes[k].velocity = 0.0f;
      s.*kPagerAxes[k].offset = targetOffset[k];
    }
    s.mode = 0;
  }

  const bool pressed = b[kBtnPressed] != 0;
  if (ElementEvent == 0) {
    // Being off the target wins over a press: the mode becomes 3, and event 1 turns it into 2 if
    // the button is still pressed.
    if (s.mode == 0) {
      if (pressed) s.mode = 1;
      for (int k = 0; k < 2; ++k)
        if (enabled(k) && away(k)) s.mode = 3;
    }
    if (s.mode == 1) {
      if (!pressed) {
        b[kBtnChildrenDisabled] = 0;
        s.mode = 0;
      } else {
        int32_t start = TouchTracker_DownCount() > 1 ? 1 : 0;
        for (int k = 0; k < 2; ++k) {
          const PagerAxis& a = kPagerAxes[k];
          int32_t t = s.*a.threshold != 0 ? s.*a.threshold : 12;
          if (enabled(k) && std::fabs(TouchTracker_Float(a.dragWord)) > static_cast<float>(t)) start = 1;
        }
        HandlerResult = static_cast<float>(start);
        if (start) {
          b[kBtnChildrenDisabled] = 1;
          s.mode = 2;
        }
      }
    }
    if (s.mode == 2) {
      for (int k = 0; k < 2; ++k) {
        if (!enabled(k)) continue;
        const PagerAxis& a = kPagerAxes[k];
        if (pressed) {
          // Release tests the velocity of the last pressed pass. With floor 1, a velocity of -10
          // picks page 2 and +10 picks page 1; at 6 or less the target rounded during the drag
          // stands.
          s.*a.velocity = TouchTracker_Float(a.moveWord);
          s.*a.offset += s.*a.velocity;
        } else {
          // A flick turns the page it left: forward when moving toward lower offsets.
          if (std::fabs(s.*a.velocity) > kPagerFlick) s.*a.target = s.*a.floor + (s.*a.velocity <= 0.0f ? 1 : 0);
          s.*a.velocity = 0.0f;
        }
      }
      if (!pressed) s.mode = 3;
    }
  } else if (ElementEvent == 1 && s.mode == 3) {
    bool moving = false;
    for (int k = 0; k < 2; ++k) {
      if (!enabled(k) || !away(k)) continue;
      const PagerAxis& a = kPagerAxes[k];
      for (int32_t n = 0; static_cast<float>(n) < tvFrame.stepTime; ++n) {
        s.*a.velocity = StepSpringVelocity(s.*a.offset, targetOffset[k], 0.2f, 0.6f, s.*a.velocity, 0.4f);
        s.*a.offset += s.*a.velocity;
      }
      // Set even by the step that arrives, so the children are enabled again only on a later pass
      // that finds the offset exactly on target with no velocity.
      moving = true;
    }
    if (pressed) {
      s.mode = 2;
    } else if (!moving) {
      b[kBtnChildrenDisabled] = 0;
      s.mode = 0;
    }
  }

  float page[2];
  for (int k = 0; k < 2; ++k) {
    const PagerAxis& a = kPagerAxes[k];
    // Rubber band measured from the end the offset passed (0 or the last page).
    float o = s.*a.offset;
    // An overshoot of 100 shows as 100 / 1.25 = 80; however far the drag goes, the shown value
    // only approaches 400.
    if (o > 0.0f) s.*a.displayed = o / (1.0f + kPagerBand * o);
    else if (o < lowest[k]) {
      float d = o - lowest[k];
      s.*a.displayed = lowest[k] + d / (1.0f - kPagerBand * d);
    } else {
      s.*a.displayed = o;
    }
    page[k] = s.*a.count != 0 && s.*a.page != 0 ? -(s.*a.displayed) / static_cast<float>(s.*a.page) : 0.0f;
    if (s.mode == 2 && enabled(k)) s.*a.target = PagerPageOf(tvCalc_Round(page[k]), s.*a.count);
    s.*a.target = PagerPageOf(static_cast<float>(s.*a.target), s.*a.count);
    float f = std::floor(page[k]);
    // NaN and values too large for int32_t become 0 instead of reaching the cast.
    s.*a.floor = f >= -2.0e9f && f <= 2.0e9f ? static_cast<int32_t>(f) : 0;
  }
  memcpy(w + kCtlOwnWords, &s, sizeof s);
}
