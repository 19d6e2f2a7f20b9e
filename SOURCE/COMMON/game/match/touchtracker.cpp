/*
 * Condenses the frame's touch slots into group values kept in the tracker's state block: finger
 * count, centre, mean movement, drag and pinch ratio. TouchTracker_Run takes the group values from
 * the per-slot snapshot and the drag from the single-pointer state. Several words carry over
 * between passes, so each is read or moved on before it is overwritten. The two readers look into
 * the same block and give 0 when there is none.
 */
#include "game/match/touchtracker.h"

#include "engine/handler.h"
#include "engine/input.h"

#include <bit>
#include <cmath>

namespace {
int32_t* TrackerBlock() { return tvStateTable ? tvHandler_StateById(kTouchTrackerId) : nullptr; }
void TrkSet(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
float TrkGet(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
}  // namespace

void TouchTracker_Run(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  const TouchFrameRecord& f = tvTouchFrame;
  int32_t count = 0;
  float sx = 0, sy = 0, mx = 0, my = 0;
  const TouchSlot* firstTwo[2] = {};
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    const TouchSlot& s = f.snapshot[i];
    if (!s.active) continue;
    sx += static_cast<float>(s.x), sy += static_cast<float>(s.y);
    const TouchSample& before = f.tracks[i].history[0];
    if (before.active) mx += static_cast<float>(s.x - before.x), my += static_cast<float>(s.y - before.y);
    if (count < 2) firstTwo[count] = &s;
    ++count;
  }
  // The old count moves over first; the pinch needs both counts to notice the frame in which a
  // second finger arrived.
  w[kTrkPrevDownCount] = w[kTrkDownCount];
  w[kTrkDownCount] = count;
  TrkSet(w, kTrkCentreX, count ? sx / static_cast<float>(count) : 0.0f);
  TrkSet(w, kTrkCentreY, count ? sy / static_cast<float>(count) : 0.0f);
  TrkSet(w, kTrkMoveX, count ? mx / static_cast<float>(count) : 0.0f);
  TrkSet(w, kTrkMoveY, count ? my / static_cast<float>(count) : 0.0f);

  const TouchFrameState& t = tvTouch;
  if (t.began != 0.0f) {
    TrkSet(w, kTrkStartX, t.x);
    TrkSet(w, kTrkStartY, t.y);
  }
  if (t.down != 0.0f) {
    TrkSet(w, kTrkDragX, t.x - TrkGet(w, kTrkStartX));
    TrkSet(w, kTrkDragY, t.y - TrkGet(w, kTrkStartY));
  }
  // The drag word is kept rather than cleared, so a release frame without a down value still
  // copies the last drag.
  if (t.ended != 0.0f) {
    TrkSet(w, kTrkReleaseDragX, TrkGet(w, kTrkDragX));
    TrkSet(w, kTrkReleaseDragY, TrkGet(w, kTrkDragY));
  }

  float pinch = 1.0f;
  if (count >= 2) {
    float d = std::hypot(static_cast<float>(firstTwo[0]->x - firstTwo[1]->x),
                         static_cast<float>(firstTwo[0]->y - firstTwo[1]->y));
    // Two fingers landing 100 apart store 100, and spreading them to 150 gives 1.5. A starting
    // distance of 0 keeps the ratio at 1 instead of dividing by it.
    if (w[kTrkPrevDownCount] < 2) TrkSet(w, kTrkPinchStart, d);
    float start = TrkGet(w, kTrkPinchStart);
    pinch = start != 0.0f ? d / start : 1.0f;
  }
  TrkSet(w, kTrkPinch, pinch);
}

int32_t TouchTracker_DownCount() {
  const int32_t* w = TrackerBlock();
  return w ? w[kTrkDownCount] : 0;
}

float TouchTracker_Float(int32_t word) {
  const int32_t* w = TrackerBlock();
  return w && word >= 0 && word < kTouchTrackerWords ? TrkGet(w, word) : 0.0f;
}
