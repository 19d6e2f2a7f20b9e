#include "engine/input.h"

#include "HOST/clock.h"
#include "HOST/settings.h"
#include "engine/settings.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

enum Phase : int32_t { kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3 };

struct Event {
  int32_t phase, x, y;  // pixels
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvInput_Init();
    // Canvas x runs across the screen's pixels (x2), y down them (x3). A raw slot's pixel
    // maps from its centre: pixel p is canvas x 2 p + 1, canvas y 3 p + 1.
    tvSettings.canvasWidth = 1920;
    tvSettings.canvasHeight = 1080;
    tvAppState.pixelWidth = 960;
    tvAppState.pixelHeight = 360;
  }

  static void Send(const std::vector<Event>& events) {
    for (const Event& e : events) tvInput_RecordTouch(e.x, e.y, e.phase);
  }

  // (active, canvas x, canvas y) of every snapshot slot.
  static std::vector<std::vector<int32_t>> Slots() {
    std::vector<std::vector<int32_t>> out;
    for (const TouchSlot& s : tvTouchFrame.snapshot) out.push_back({s.active, s.x, s.y});
    return out;
  }
};

using Slot = std::vector<int32_t>;
const Slot kFree{0, 0, 0};

TEST_F(InputTest, CanvasConversionFollowsTheScreensAxes) {
  struct Case {
    float pixels;
    float canvasX, canvasY;
  };
  const Case cases[] = {{0, 0, 0}, {10, 20, 30}, {360, 720, 1080}, {960, 1920, 2880}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(tvInput_ToCanvasX(c.pixels), c.canvasX) << c.pixels;
    EXPECT_FLOAT_EQ(tvInput_ToCanvasY(c.pixels), c.canvasY) << c.pixels;
    EXPECT_FLOAT_EQ(tvInput_FromCanvasX(c.canvasX), c.pixels) << c.pixels;
    EXPECT_FLOAT_EQ(tvInput_FromCanvasY(c.canvasY), c.pixels) << c.pixels;
  }
  // Points from the game view become pixels by the screen scale first.
  host::Settings_Set("screen.scale", "2");
  tvInput_OnTouch(kBegan, 5, 7);
  tvInput_OnTouch(9, 1, 1);  // unknown phase: ignored
  tvInput_Update();
  EXPECT_EQ(tvTouchFrame.rawX, 10);
  EXPECT_EQ(tvTouchFrame.rawY, 14);
  EXPECT_EQ(tvTouch.x, 21.0f);  // pixel 10's centre, x2
  EXPECT_EQ(tvTouch.y, 43.0f);  // pixel 14's centre, x3
  EXPECT_EQ(tvTouchFrame.count, 1);
  float out[3];
  tvInput_GetTouch(out, 0);
  EXPECT_EQ((std::vector<float>{out[0], out[1], out[2]}), (std::vector<float>{21, 43, 1}));
  tvInput_GetTouch(out, 8);
  EXPECT_EQ((std::vector<float>{out[0], out[1], out[2]}), (std::vector<float>{0, 0, 0}));
}

// Outside input: a touch off the screen or not a number never takes or moves a slot, and
// is logged at most once a second with the count since the last line.
TEST_F(InputTest, TouchesOffTheScreenAreDroppedWithALogLine) {
  host::Settings_Set("screen.scale", "2");  // points: the screen is 480 x 180
  host::Clock_UseFake(5'000'000);
  testkit::LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    int phase;
    float x, y;
    bool kept;
  } cases[] = {
      {"inside", kBegan, 100, 50, true},
      {"the last pixel column and row", kBegan, 479.5f, 179.5f, true},
      {"left of the screen", kBegan, -0.5f, 50, false},
      {"right of it", kBegan, 480, 50, false},
      {"below it", kBegan, 100, 180, false},
      {"above it", kBegan, 100, -3, false},
      {"not a number", kBegan, nan, 50, false},
      {"infinite", kBegan, 100, inf, false},
      {"a move off the screen", kMoved, 100, 1e30f, false},
      {"an end off the screen", kEnded, -inf, 0, false},
  };
  for (const Case& c : cases) {
    tvInput_ClearTouches();
    tvInput_RecordTouch(20, 20, kBegan);  // a finger already down, which moves and ends must not touch
    tvInput_OnTouch(c.phase, c.x, c.y);
    tvInput_Update();
    const int32_t expected = c.phase == kBegan && c.kept ? 2 : 1;
    EXPECT_EQ(tvTouchFrame.count, expected) << c.what;
    EXPECT_EQ(tvTouchFrame.snapshot[0].x, 41) << c.what;  // pixel 20's centre, x2
    EXPECT_EQ(tvTouchFrame.snapshot[0].y, 61) << c.what;
  }
  // Eight dropped touches in one second: one line for the first; the next line, a second
  // later, counts the seven held back and itself.
  EXPECT_EQ(log.Count("touch dropped"), 1);
  host::Clock_Advance(1'000'000);
  tvInput_OnTouch(kBegan, -1, -1);
  EXPECT_EQ(log.Count("touch dropped"), 2);
  EXPECT_TRUE(log.Contains("(8 dropped)")) << log.Lines().back();
  // A cancel carries no point and is never dropped.
  tvPlatformWords.touchCancel = 0;
  tvInput_OnTouch(kCancelled, nan, nan);
  EXPECT_EQ(tvPlatformWords.touchCancel, 0.0f);
  tvInput_Update();
  EXPECT_EQ(tvPlatformWords.touchCancel, 1.0f);
  host::Clock_UseReal();
}

TEST_F(InputTest, SlotRules) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<Slot> slots;  // the first slots; the rest are free
    int32_t count;
    float cancelled;
  };
  std::vector<Event> eight;
  for (int32_t i = 0; i < 8; ++i) eight.push_back({kBegan, 10 * i, 0});
  auto plus = [&eight](std::vector<Event> more) {
    std::vector<Event> all = eight;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  std::vector<Slot> eightSlots;
  for (int32_t i = 0; i < 8; ++i) eightSlots.push_back({1, 20 * i + 1, 1});
  std::vector<Slot> freedThenTaken = eightSlots;
  freedThenTaken[3] = {1, 3, 4};
  const Case cases[] = {
      {"a ninth touch is ignored", plus({{kBegan, 5, 5}}), eightSlots, 8, 0},
      {"a freed slot takes the next touch", plus({{kEnded, 31, 0}, {kBegan, 1, 1}}), freedThenTaken, 8, 0},
      {"a far move still moves the nearest", {{kBegan, 0, 0}, {kBegan, 100, 0}, {kMoved, 3000, 0}},
       {{1, 1, 1}, {1, 6001, 1}}, 2, 0},
      {"beyond the near limit nothing moves", {{kBegan, 0, 0}, {kMoved, 4000, 0}}, {{1, 1, 1}}, 1, 0},
      {"equal distances take the first", {{kBegan, 0, 0}, {kBegan, 20, 0}, {kMoved, 10, 1}},
       {{1, 21, 4}, {1, 41, 1}}, 2, 0},
      {"moves and ends without touches do nothing", {{kMoved, 1, 1}, {kEnded, 1, 1}}, {}, 0, 0},
      {"cancel frees only the highest slot", {{kBegan, 0, 0}, {kBegan, 50, 50}, {kCancelled, 0, 0}},
       {{1, 1, 1}, kFree}, 1, 1},
      {"cancel without touches only sets the flag", {{kCancelled, 0, 0}}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    tvInput_ClearTouches();
    tvPlatformWords.touchCancel = 0;
    Send(c.events);
    tvInput_Update();
    std::vector<Slot> expected = c.slots;
    expected.resize(kTouchSlots, kFree);
    std::vector<Slot> got = Slots();
    for (Slot& s : got)
      if (!s[0]) s = kFree;  // a freed slot keeps its last position
    EXPECT_EQ(got, expected) << c.name;
    EXPECT_EQ(tvTouchFrame.count, c.count) << c.name;
    EXPECT_EQ(tvPlatformWords.touchCancel, c.cancelled) << c.name;
  }
}

// Frame by frame: the events before a frame's update and slot 0's state after it.
TEST_F(InputTest, FrameStateAndEdges) {
  struct Frame {
    const char* name;
    std::vector<Event> events;
    float down, began, ended, x, dx;
    bool slot1;
  };
  const Frame frames[] = {
      {"nothing: pixel (0, 0)'s centre", {}, 0, 0, 0, 1, 0, false},
      // Slot 0 keeps its last position while free; x follows it.
      {"tap inside one frame is never seen", {{kBegan, 5, 5}, {kEnded, 5, 5}}, 0, 0, 0, 11, 10, false},
      {"first finger down", {{kBegan, 10, 0}}, 1, 1, 0, 21, 10, false},
      {"second finger, first moves", {{kBegan, 300, 0}, {kMoved, 15, 0}}, 1, 0, 0, 31, 10, true},
      {"first finger lifts; second stays in slot 1", {{kEnded, 15, 0}}, 0, 0, 1, 31, 0, true},
      {"held", {}, 0, 0, 0, 31, 0, true},
      {"a new touch takes slot 0", {{kBegan, 40, 0}}, 1, 1, 0, 81, 50, true},
      {"held again", {}, 1, 0, 0, 81, 0, true},
  };
  for (const Frame& f : frames) {
    Send(f.events);
    tvInput_Update();
    EXPECT_EQ(tvTouch.down, f.down) << f.name;
    EXPECT_EQ(tvTouch.began, f.began) << f.name;
    EXPECT_EQ(tvTouch.beganCopy, f.began) << f.name;
    EXPECT_EQ(tvTouch.ended, f.ended) << f.name;
    EXPECT_EQ(tvTouch.x, f.x) << f.name;
    EXPECT_EQ(tvTouch.dx, f.dx) << f.name;
    EXPECT_EQ(tvTouchFrame.snapshot[1].active != 0, f.slot1) << f.name;
  }
  // The overlay mark shows for one frame.
  tvTouchOverlayByte = 1;
  tvInput_Update();
  EXPECT_EQ(tvTouch.overlayTouched, 1.0f);
  tvInput_Update();
  EXPECT_EQ(tvTouch.overlayTouched, 0.0f);
}

TEST_F(InputTest, HistoryAndVelocity) {
  struct Case {
    const char* name;
    int32_t stepPixels;  // x per frame; canvas x is twice that
    int32_t frames;
    float vx;
  };
  const Case cases[] = {
      {"held still for eight frames", 0, 8, 0},
      {"14 canvas units a frame", 7, 8, 14},
      {"just begun: no earlier sample", 7, 1, 0},
      {"three samples", 7, 3, 14},
      {"a long drag averages the last seven steps", 3, 20, 6},
  };
  for (const Case& c : cases) {
    tvInput_ClearTouches();
    for (int i = 0; i < kTouchHistory + 1; ++i) tvInput_Update();  // empty history
    tvInput_RecordTouch(100, 50, kBegan);
    for (int32_t f = 0; f < c.frames; ++f) {
      tvInput_Update();
      tvInput_RecordTouch(100 + c.stepPixels * (f + 1), 50, kMoved);
    }
    tvInput_Update();
    const TouchTrack& t = tvTouchFrame.tracks[0];
    EXPECT_EQ(t.vx, c.vx) << c.name;
    EXPECT_EQ(t.vy, 0.0f) << c.name;
    // The history lags the snapshot by one frame.
    EXPECT_EQ(t.history[0].x, 2 * (100 + c.stepPixels * (c.frames - 1)) + 1) << c.name;
    EXPECT_EQ(t.history[0].active, 1) << c.name;
  }
  tvInput_ClearTouches();
  tvInput_Update();
  tvInput_Update();
  EXPECT_EQ(tvTouchFrame.tracks[0].vx, 0.0f);  // an inactive slot has no velocity
}

// Events pour in from another thread while frames run: every snapshot is whole
// (count equals the active slots), extra touches are ignored, and each touch ends
// where its newest move put it.
TEST_F(InputTest, FloodFromAnotherThread) {
  constexpr int32_t kMoves = 20000;
  auto spot = [](int32_t slot) { return 1000 * slot; };
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int32_t i = 0; i < kTouchSlots; ++i) tvInput_RecordTouch(spot(i), 10, kBegan);
    for (int32_t m = 0; m < kMoves; ++m) {
      int32_t slot = m % kTouchSlots;
      tvInput_RecordTouch(spot(slot) + m % 7, 10 + m % 5, kMoved);
      if (m % 100 == 0) tvInput_RecordTouch(spot(slot) + 500, 10, kBegan);  // a ninth: ignored
    }
    for (int32_t i = 0; i < kTouchSlots / 2; ++i) tvInput_RecordTouch(spot(i), 10, kEnded);
    done = true;
  });
  int32_t frames = 0;
  bool whole = true;
  while (!done || frames == 0) {
    tvInput_Update();
    int32_t active = 0;
    for (const TouchSlot& s : tvTouchFrame.snapshot) active += s.active;
    whole = whole && active == tvTouchFrame.count && active <= kTouchSlots;
    ++frames;
  }
  host.join();
  tvInput_Update();
  EXPECT_TRUE(whole);
  EXPECT_EQ(tvTouchFrame.count, kTouchSlots / 2);
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    // The newest move of slot i was the last m below kMoves with m % 8 == i.
    int32_t m = kMoves - kTouchSlots + i;
    Slot expected = i < kTouchSlots / 2 ? Slot{0} : Slot{1, 2 * (spot(i) + m % 7) + 1, 3 * (10 + m % 5) + 1};
    Slot got = i < kTouchSlots / 2 ? Slot{tvTouchFrame.snapshot[i].active}
                                   : Slot{tvTouchFrame.snapshot[i].active, tvTouchFrame.snapshot[i].x,
                                          tvTouchFrame.snapshot[i].y};
    EXPECT_EQ(got, expected) << "slot " << i;
  }
}

}  // namespace
