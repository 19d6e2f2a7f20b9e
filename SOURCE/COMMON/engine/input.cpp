#include "engine/input.h"

#include "engine/maths.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/log.h"
#include "engine/sys.h"
#include "engine/thread.h"

#include <climits>
#include <cmath>
#include <cstring>

TouchFrameRecord tvTouchFrame;
TouchFrameState tvTouch;
std::atomic<uint8_t> tvTouchOverlayByte{0};

namespace {
// Written by the platform's thread, read by the frame: only under the lock.
struct RawTouches {
  TouchSlot slots[kTouchSlots];
  int32_t count;
  bool cancelled;  // a cancel arrived since the last update
  bool flooded;    // a touch was refused since a slot last came free (logged once)
};
RawTouches g_raw;
LockHandle* g_touchLock = nullptr;
// Values the test entry raises, taken by the next snapshot.
std::atomic<float> g_testFurther[3] = {0.0f, 0.0f, 0.0f};

// Squared distances at or beyond this do not count as near.
constexpr int64_t kNearLimit = 9999999;


int32_t Nearest(int32_t x, int32_t y) {
  int32_t best = -1;
  int64_t bestDistance = kNearLimit;
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    const TouchSlot& s = g_raw.slots[i];
    if (!s.active) continue;
    int64_t dx = int64_t{s.x} - x, dy = int64_t{s.y} - y;
    int64_t d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// v x to / from, multiplied first; unchanged while a size is not yet known.
float Convert(float v, float to, float from) { return from > 0.0f ? v * to / from : v; }

// On the screen: a finite point on the drawable's pixels once their size is known, and
// before that at least one an int holds.
bool TouchOnScreen(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const float w = tvAppState.pixelWidth, h = tvAppState.pixelHeight;
  if (w > 0.0f && (x < 0.0f || x >= w)) return false;
  if (h > 0.0f && (y < 0.0f || y >= h)) return false;
  return std::fabs(x) < 1e9f && std::fabs(y) < 1e9f;
}

// A dropped touch is logged at most once a second of the engine clock, with the count
// since the last line, so that a flood cannot fill the log.
std::atomic<int64_t> g_dropLogAt{INT64_MIN};
std::atomic<int32_t> g_dropsUnlogged{0};
void DropTouch(int32_t phase, float x, float y) {
  g_dropsUnlogged.fetch_add(1);
  const int64_t now = tvSys_Clock();
  int64_t last = g_dropLogAt.load();
  if (last != INT64_MIN && now - last < 1000000) return;
  if (!g_dropLogAt.compare_exchange_strong(last, now)) return;
  tvLog_Printf("touch dropped: phase %d at (%g, %g) pixels, off the %.0f x %.0f screen (%d dropped)",
               static_cast<int>(phase), static_cast<double>(x), static_cast<double>(y),
               static_cast<double>(tvAppState.pixelWidth), static_cast<double>(tvAppState.pixelHeight),
               static_cast<int>(g_dropsUnlogged.exchange(0)));
}

void ShiftHistory() {
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    TouchTrack& t = tvTouchFrame.tracks[i];
    const TouchSlot& s = tvTouchFrame.snapshot[i];
    memmove(&t.history[1], &t.history[0], sizeof(TouchSample) * (kTouchHistory - 1));
    t.history[0] = {s.active, s.x, s.y};
    t.vx = t.vy = 0.0f;
    if (!t.history[0].active) continue;
    int32_t k = 0;
    while (k + 1 < kTouchHistory && t.history[k + 1].active) ++k;
    if (k == 0) continue;
    t.vx = static_cast<float>((t.history[0].x - t.history[k].x) / k);
    t.vy = static_cast<float>((t.history[0].y - t.history[k].y) / k);
  }
}

void Snapshot() {
  TouchSlot raw[kTouchSlots];
  int32_t count;
  bool cancelled;
  {
    LockGuard guard(g_touchLock);
    memcpy(raw, g_raw.slots, sizeof raw);
    count = g_raw.count;
    cancelled = g_raw.cancelled;
    g_raw.cancelled = false;
  }
  TouchFrameRecord& f = tvTouchFrame;
  f.count = count;
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    f.snapshot[i] = raw[i];
    // A raw slot names the pixel touched: its centre is where the canvas is drawn on it.
    f.snapshot[i].x = tvMath_Truncate(tvInput_ToCanvasX(static_cast<float>(raw[i].x) + 0.5f));
    f.snapshot[i].y = tvMath_Truncate(tvInput_ToCanvasY(static_cast<float>(raw[i].y) + 0.5f));
  }
  // Set on this thread so that the frame's readers never race the platform's thread.
  if (cancelled) tvPlatformWords.touchCancel = 1.0f;
  if (tvTouchOverlayByte.exchange(0) != 0) tvTouch.overlayTouched = 1.0f;
  memset(tvTouch.reserved, 0, sizeof tvTouch.reserved);
  for (int32_t n = 0; n < 3; ++n) tvTouch.reserved[n] = g_testFurther[n].exchange(0.0f);
  tvTouch.axis = tvTouch.axisDelta = 0.0f;
  f.rawX = raw[0].x;
  f.rawY = raw[0].y;
  tvTouch.x = static_cast<float>(f.snapshot[0].x);
  tvTouch.y = static_cast<float>(f.snapshot[0].y);
  tvTouch.down = raw[0].active ? 1.0f : 0.0f;
}
}  // namespace

void tvInput_Init() {
  if (!g_touchLock) g_touchLock = tvThread_CreateLock();
}

void tvInput_OnTouch(int phase, float x, float y) {
  if (phase < 0 || phase > 3) return;
  float scale = Plat_GetScreenScale();
  if (scale > 0.0f) {
    x *= scale;
    y *= scale;
  }
  // A cancel carries no point (the system reports (0, 0)); any other touch must lie on the
  // screen, or it would steer the nearest finger or press what is drawn at a clamped edge.
  if (phase != 3 && !TouchOnScreen(x, y)) {
    DropTouch(phase, x, y);
    return;
  }
  tvInput_RecordTouch(tvMath_Truncate(x), tvMath_Truncate(y), phase);
}

void tvInput_RecordTouch(int32_t x, int32_t y, int32_t phase) {
  LockGuard guard(g_touchLock);
  RawTouches& r = g_raw;
  switch (phase) {
    case 0:
      for (TouchSlot& s : r.slots) {
        if (s.active) continue;
        s.active = 1;
        s.x = x;
        s.y = y;
        ++r.count;
        r.flooded = false;
        return;
      }
      // All eight held: the new touch is ignored, and a flood logs once.
      if (!r.flooded) tvLog_Printf("touch ignored: all %d touch slots are held", kTouchSlots);
      r.flooded = true;
      return;
    case 1:
      if (int32_t i = Nearest(x, y); i >= 0) {
        r.slots[i].x = x;
        r.slots[i].y = y;
      }
      return;
    case 2:
      if (int32_t i = Nearest(x, y); i >= 0) {
        r.slots[i].active = 0;
        --r.count;
      }
      return;
    case 3:
      for (int32_t i = kTouchSlots - 1; i >= 0; --i) {
        if (!r.slots[i].active) continue;
        r.slots[i].active = 0;
        --r.count;
        break;
      }
      r.cancelled = true;
      return;
    default:
      return;
  }
}

void tvInput_ClearTouches() {
  LockGuard guard(g_touchLock);
  for (TouchSlot& s : g_raw.slots) s.active = 0;
  g_raw.count = 0;
  tvTouchOverlayByte.store(0);
}

void tvInput_TestRaiseFurther(int32_t n, float value) {
  if (n >= 0 && n < 3) g_testFurther[n].store(value);
}

void tvInput_Update() {
  TouchFrameState& t = tvTouch;
  t.prevX = t.x;
  t.prevY = t.y;
  t.prevDown = t.down;
  memcpy(t.prevReserved, t.reserved, sizeof t.reserved);
  t.prevAxis = t.axis;
  // The history takes last frame's snapshot before the new one replaces it.
  ShiftHistory();
  t.overlayTouched = 0.0f;
  Snapshot();
  t.dx = t.x - t.prevX;
  t.dy = t.y - t.prevY;
  bool began = t.prevDown == 0.0f && t.down != 0.0f;
  bool ended = t.prevDown != 0.0f && t.down == 0.0f;
  t.began = t.beganCopy = began ? 1.0f : 0.0f;
  t.ended = ended ? 1.0f : 0.0f;
  t.furtherRaised = 0.0f;
  for (int32_t n = 0; n < 3; ++n)
    if (t.reserved[n] != 0.0f && t.prevReserved[n] == 0.0f) t.furtherRaised = 1.0f;
}

void tvInput_GetTouch(float* out, int32_t slot) {
  if (slot < 0 || slot >= kTouchSlots) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  const TouchSlot& s = tvTouchFrame.snapshot[slot];
  out[0] = static_cast<float>(s.x);
  out[1] = static_cast<float>(s.y);
  out[2] = static_cast<float>(s.active);
}

// Canvas x runs across the screen's pixels and y down them, as the views draw it.
float tvInput_ToCanvasX(float x) { return Convert(x, tvSettings.canvasWidth, tvAppState.pixelWidth); }
float tvInput_ToCanvasY(float y) { return Convert(y, tvSettings.canvasHeight, tvAppState.pixelHeight); }
float tvInput_FromCanvasX(float x) { return Convert(x, tvAppState.pixelWidth, tvSettings.canvasWidth); }
float tvInput_FromCanvasY(float y) { return Convert(y, tvAppState.pixelHeight, tvSettings.canvasHeight); }
