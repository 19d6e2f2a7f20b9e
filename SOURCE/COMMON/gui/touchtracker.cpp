#include "gui/touchtracker.h"

#include "engine/settings.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/calc.h"

#include <bit>

namespace {
int32_t* TrackerBlock() { return tvStateTable ? tvHandler_StateById(kTouchTrackerId) : nullptr; }
void TrkSet(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
float TrkGet(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }

// A pointer device's state, where one drives the game. The engine's frame touch state
// carries these in its further input words, which nothing on a touch screen sets.
struct TrkPointer {
  float x, y, down;
  bool press, secondary;
  float wheel, moveX;
};

TrkPointer TrkReadPointer() {
  const TouchFrameState& t = tvTouch;
  return {t.x, t.y, t.down, t.reserved[0] != 0.0f, t.reserved[1] != 0.0f, t.reserved[2], t.axisDelta};
}

// Slot i's values this frame: the touch slot, unless the pointer stands in for it.
void TrkReadSlot(int32_t i, const TrkPointer& p, float out[3]) {
  const float cx = tvSettings.canvasWidth * 0.5f, cy = tvSettings.canvasHeight * 0.5f;
  auto put = [out](float x, float y) { out[0] = x, out[1] = y, out[2] = 1.0f; };
  // With the secondary flag set, slot 0 is held down at the canvas centre, and slot 1 joins it
  // only while the wheel turns. A wheel alone puts slots 0 and 1 at the pointer, so two touches
  // are counted and the pinch part of the run is reached.
  if (p.secondary) {
    if (i == 0) return put(cx, cy);
    if (i == 1 && p.wheel != 0.0f) return put(cx, cy);
  } else if (p.wheel != 0.0f && i < 2) {
    return put(p.x, p.y);
  }
  tvInput_GetTouch(out, i);
}
}  // namespace

void TouchTracker_Run(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  const TrkPointer p = TrkReadPointer();
  w[kTrkPrevDownCount] = w[kTrkDownCount];
  int32_t count = 0;
  float sumX = 0, sumY = 0, moveX = 0, moveY = 0;
  TrkSet(w, kTrkPointerDown, p.down);

  for (int32_t i = 0; i < kTouchSlots; ++i) {
    const int32_t now = kTrkSlotNow + 3 * i, prev = kTrkSlotPrev + 3 * i;
    const int32_t mv = kTrkSlotMove + 3 * i, tot = kTrkSlotTotal + 3 * i;
    TrkSet(w, kTrkBegan + i, 0.0f);
    TrkSet(w, kTrkEnded + i, 0.0f);
    // The old values must be saved before the new read overwrites them, since begin, end and move
    // all come from comparing the two.
    for (int32_t k = 0; k < 3; ++k) w[prev + k] = w[now + k];
    float cur[3];
    TrkReadSlot(i, p, cur);
    for (int32_t k = 0; k < 3; ++k) TrkSet(w, now + k, cur[k]);
    const float prevDown = TrkGet(w, prev + 2);
    if (cur[2] != 0.0f) {
      // A move needs the same down value on both runs, so a touch that has just landed gets no
      // jump from the zeros stored while its slot was up.
      if (cur[2] == prevDown) {
        TrkSet(w, mv, cur[0] - TrkGet(w, prev));
        TrkSet(w, mv + 1, cur[1] - TrkGet(w, prev + 1));
      } else {
        TrkSet(w, kTrkBegan + i, 1.0f);
      }
      TrkSet(w, tot, TrkGet(w, tot) + TrkGet(w, mv));
      TrkSet(w, tot + 1, TrkGet(w, tot + 1) + TrkGet(w, mv + 1));
      sumX += cur[0], sumY += cur[1];
      moveX += TrkGet(w, mv), moveY += TrkGet(w, mv + 1);
      ++count;
      TrkSet(w, kTrkDown + i, 1.0f);
      continue;
    }
    if (prevDown != 0.0f) {
      TrkSet(w, kTrkEnded + i, 1.0f);
      TrkSet(w, kTrkReleaseX, cur[0]);
      TrkSet(w, kTrkReleaseY, cur[1]);
      TrkSet(w, kTrkReleaseDown, cur[2]);
      // The drag total is copied out before the clearing below wipes it, so it can still be read
      // after the release.
      w[kTrkReleaseDragX] = w[tot];
      w[kTrkReleaseDragY] = w[tot + 1];
    }
    for (int32_t k : {now, now + 1, prev, prev + 1, mv, mv + 1, tot, tot + 1}) TrkSet(w, k, 0.0f);
    TrkSet(w, kTrkDown + i, 0.0f);
  }

  w[kTrkDownCount] = count;
  const float n = static_cast<float>(count);
  // With no touches the sum is 0, which also keeps n = 0 out of the division. Touches at x 100 and
  // 300 give 400 / 2 = 200.
  TrkSet(w, kTrkCentreX, sumX != 0.0f ? sumX / n : 0.0f);
  TrkSet(w, kTrkCentreY, sumY != 0.0f ? sumY / n : 0.0f);
  // The group move is 0 on a run where the number of touches changes. Otherwise it is the mean:
  // one of two touches moving by 6 gives 3.
  const bool sameCount = count == w[kTrkPrevDownCount];
  TrkSet(w, kTrkMoveX, sameCount && moveX != 0.0f ? moveX / n : 0.0f);
  TrkSet(w, kTrkMoveY, sameCount && moveY != 0.0f ? moveY / n : 0.0f);

  // Clearing the distance here makes the first paired run report a distance change of 0, as there
  // is nothing earlier to compare with.
  if (count < 2 && !p.secondary) {
    for (int32_t k : {kTrkAngleStart, kTrkAngle, kTrkTwist, kTrkPinchStart, kTrkDistance, kTrkDistanceChange})
      TrkSet(w, k, 0.0f);
    TrkSet(w, kTrkPinch, 1.0f);
    return;
  }
  const float dx = TrkGet(w, kTrkSlotNow) - TrkGet(w, kTrkSlotNow + 3);
  const float dy = TrkGet(w, kTrkSlotNow + 1) - TrkGet(w, kTrkSlotNow + 4);
  const float before = TrkGet(w, kTrkDistance);
  const float dist = tvCalc_Sqrt(dx * dx + dy * dy);
  TrkSet(w, kTrkDistance, dist);
  // With the secondary flag the angle builds up from its last value, so a pointer move of 40
  // lowers it by 10; otherwise it is the direction between slots 0 and 1.
  const float angle = p.secondary ? TrkGet(w, kTrkAngle) - 0.25f * p.moveX : tvCalc_Atan2Deg(dx, dy);
  TrkSet(w, kTrkAngle, angle);
  TrkSet(w, kTrkDistanceChange, before != 0.0f ? dist / before - 1.0f : 0.0f);
  // A new number of touches makes the present angle and distance the reference for twist and
  // pinch.
  if (!sameCount) {
    TrkSet(w, kTrkAngleStart, angle);
    TrkSet(w, kTrkPinchStart, dist);
  }
  const float start = TrkGet(w, kTrkPinchStart);
  // The wheel takes precedence over the distance: a wheel value of 2 gives 1.5, as does a spread
  // from 100 to 150. A zero start distance gives the neutral 1.
  TrkSet(w, kTrkPinch, p.wheel != 0.0f ? 1.0f + 0.25f * p.wheel : start != 0.0f ? dist / start : 1.0f);
  float twist = angle - TrkGet(w, kTrkAngleStart);
  // Takes the short way round: from -170 to 170 is 340, which becomes -20.
  if (twist > 180.0f) twist -= 360.0f;
  if (twist < -180.0f) twist += 360.0f;
  TrkSet(w, kTrkTwist, twist);
}

int32_t TouchTracker_DownCount() {
  const int32_t* w = TrackerBlock();
  return w ? w[kTrkDownCount] : 0;
}

// Words outside the block read as 0. The down count is stored as an integer, so it has to be read
// through TouchTracker_DownCount instead.
float TouchTracker_Float(int32_t word) {
  const int32_t* w = TrackerBlock();
  return w && word >= 0 && word < kTouchTrackerWords ? TrkGet(w, word) : 0.0f;
}
