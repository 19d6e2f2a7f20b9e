// Fuzzes the touch path from the game view's points to the frame's canvas snapshot, on a
// landscape and a portrait screen: any phase, any float (non-finite, huge, off the screen),
// any number of fingers. Every held slot must stay on the canvas, the count must match the
// held slots, and the snapshot must be the raw pixel's centre through the one
// screen-to-canvas transform. Each input starts from cleared touches and its own screen, so no state
// carries over from the last.
//
// Input (testkit::ByteCursor): a byte choosing the screen (bit 0 portrait, bits 1-2 one of
// four sizes), then per event a phase byte and two 32-bit float bit patterns (big-endian);
// every fourth event is followed by a frame update. Past its end the input reads zeros.
#include "engine/input.h"

#include "engine/settings.h"
#include "game/data/rootstate.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

void TouchCheck(bool ok) {
  if (!ok) __builtin_trap();
}

// Points of four phones' screens, portrait; a landscape screen swaps them.
constexpr float kTouchScreens[4][2] = {{320, 568}, {375, 667}, {375, 812}, {414, 896}};

void TouchFrameChecks() {
  tvInput_Update();
  int32_t held = 0;
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    const TouchSlot& s = tvTouchFrame.snapshot[i];
    if (!s.active) continue;
    ++held;
    TouchCheck(s.x >= 0 && static_cast<float>(s.x) <= tvSettings.canvasWidth);
    TouchCheck(s.y >= 0 && static_cast<float>(s.y) <= tvSettings.canvasHeight);
  }
  TouchCheck(held == tvTouchFrame.count);
  TouchCheck(tvTouchFrame.count >= 0 && tvTouchFrame.count <= kTouchSlots);
  TouchCheck(std::isfinite(tvTouch.x) && std::isfinite(tvTouch.y));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(16u << 20);
  tvInput_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testkit::ByteCursor in{data, size};
  const uint8_t screen = in.Byte();
  const float* points = kTouchScreens[(screen >> 1) & 3];
  const bool portrait = (screen & 1) != 0;
  // Scale 1: the game view's points are the drawable's pixels.
  tvAppState.pixelWidth = portrait ? points[0] : points[1];
  tvAppState.pixelHeight = portrait ? points[1] : points[0];
  tvAppState.pointWidth = tvAppState.pixelWidth;
  tvAppState.pointHeight = tvAppState.pixelHeight;
  const CanvasFit fit = FitCanvasToScreen(tvAppState.pixelWidth, tvAppState.pixelHeight, tvAppState.pointHeight, 0, 0,
                                          false);
  tvSettings.canvasWidth = fit.width;
  tvSettings.canvasHeight = fit.height;
  // The canvas keeps the screen's shape: one canvas unit is as many pixels on both axes.
  const float sx = tvAppState.pixelWidth / fit.width, sy = tvAppState.pixelHeight / fit.height;
  TouchCheck(std::fabs(sx - sy) < sx * 0.01f);
  TouchCheck((fit.width > fit.height) == !portrait);

  tvInput_ClearTouches();
  std::memset(&tvTouchFrame, 0, sizeof tvTouchFrame);
  std::memset(&tvTouch, 0, sizeof tvTouch);
  for (int32_t event = 0; in.left > 0; ++event) {
    const int phase = in.Byte() % 5;  // 4: not a phase, ignored
    const float x = in.Float(), y = in.Float();
    tvInput_OnTouch(phase, x, y);
    if (event % 4 == 3) TouchFrameChecks();
  }
  TouchFrameChecks();
  // Slot 0's snapshot is its raw pixel's centre through the transform (truncated).
  if (tvTouchFrame.snapshot[0].active) {
    const float cx = tvInput_ToCanvasX(static_cast<float>(tvTouchFrame.rawX) + 0.5f);
    const float cy = tvInput_ToCanvasY(static_cast<float>(tvTouchFrame.rawY) + 0.5f);
    TouchCheck(tvTouchFrame.snapshot[0].x == static_cast<int32_t>(cx));
    TouchCheck(tvTouchFrame.snapshot[0].y == static_cast<int32_t>(cy));
  }
  return 0;
}
