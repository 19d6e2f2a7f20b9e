#pragma once
#include <atomic>
#include <cstdint>

// Touch input. The platform reports touch events at once, in points, possibly from
// another thread; they land in eight raw slots (pixels) under the touch lock. Once per
// frame tvInput_Update takes a snapshot in canvas units, keeps a short history and a
// velocity per slot, and publishes slot 0 as the frame's touch state with its edges.

constexpr int32_t kTouchSlots = 8;
constexpr int32_t kTouchHistory = 8;

// Raw slots hold pixels; the snapshot holds canvas units.
struct TouchSlot {
  int32_t active;
  int32_t x, y;
  int32_t extra[2];
};

struct TouchSample {
  int32_t active;
  int32_t x, y;
};

struct TouchTrack {
  TouchSample history[kTouchHistory];  // newest first, one frame behind the snapshot
  float vx, vy;                        // canvas units per frame
};

struct TouchFrameRecord {
  int32_t rawX, rawY;  // slot 0 in pixels
  int32_t count;
  TouchSlot snapshot[kTouchSlots];
  TouchTrack tracks[kTouchSlots];
};

// Slot 0 as the rest of the engine and the game read it.
struct TouchFrameState {
  float x, y, down;  // down: slot 0 holds a touch, not the number of touches
  float prevX, prevY, prevDown;
  float dx, dy;
  float began, beganCopy, ended;  // 1.0 for exactly one frame
  float overlayTouched;           // 1.0 for the frame after a native overlay was touched
  // Further inputs that nothing here sets; cleared every frame for their readers.
  float reserved[3], prevReserved[3];
  float axis, prevAxis, axisDelta;
  // 1.0 in the frame in which one of the further inputs becomes non-zero (the celebration).
  float furtherRaised;
};

extern TouchFrameRecord tvTouchFrame;
extern TouchFrameState tvTouch;
// Set by the platform's overlay views from any thread; taken by the next update.
extern std::atomic<uint8_t> tvTouchOverlayByte;

// Creates the touch lock (once for the process).
void tvInput_Init();
void tvInput_Update();
// phase 0 began, 1 moved, 2 ended, 3 cancelled; other phases are ignored. Points.
void tvInput_OnTouch(int phase, float x, float y);
// Pixels.
void tvInput_RecordTouch(int32_t x, int32_t y, int32_t phase);
void tvInput_ClearTouches();
// Test entry: further input n (0..2) reads value in the next update's frame only. The
// game itself never raises them. Any thread.
void tvInput_TestRaiseFurther(int32_t n, float value);
// out = x, y, active of the snapshot slot; zeros for a slot outside 0..7.
void tvInput_GetTouch(float* out, int32_t slot);

float tvInput_ToCanvasX(float x);
float tvInput_ToCanvasY(float y);
float tvInput_FromCanvasX(float x);
float tvInput_FromCanvasY(float y);
