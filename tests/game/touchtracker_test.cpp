/*
 * Feeds scripted touches through the input layer and checks the words the tracker handler derives
 * from them. Each scripted frame records its events, updates the input once and runs the handler
 * once, so the differences between frames come from state kept in the handler's block. That block,
 * the input and the touch globals are shared, and every gesture has to start with them cleared.
 * The expected values are read from the block after the last frame.
 */
#include "gui/touchtracker.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The state size is in bytes, four for each word of the block.
const HandlerDecl kTrackerDecls[] = {{kTouchTrackerId, TouchTracker_Run, nullptr, kTouchTrackerWords * 4}};

struct TouchEvent {
  int32_t phase;  // 0 down, 1 move, 2 up (pixels; the canvas has no size, so canvas units too)
  int32_t x, y;
};
using Frame = std::vector<TouchEvent>;

struct WordWant {
  int32_t word;
  float value;
};

struct Gesture {
  const char* name;
  std::vector<Frame> frames;
  std::vector<WordWant> want;  // after the last frame; words 0 and 1 are ints
};

class TouchTracker : public ::testing::Test {
 protected:
  // The gesture test also calls this by hand between gestures, so it has to work repeatedly.
  // Zeroing the state region removes the previous gesture's counts and positions, which the next
  // first frame would otherwise be compared with.
  void SetUp() override {
    testkit::InitEngineServices();
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(kTrackerDecls, static_cast<int32_t>(std::size(kTrackerDecls)));
    tvHandler_InstallTables();
    std::memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    while (d.Count() <= kTouchTrackerId) d.Add(kObjScript, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvInput_Init();
    tvInput_ClearTouches();
    std::memset(&tvTouch, 0, sizeof tvTouch);
    tvInput_Update();
  }
  void TearDown() override {
    tvInput_ClearTouches();
    tvInput_Update();
    tvHandler_RemoveTables();
  }
  // The update has to come between recording and the handler call, as the tracker works on the
  // updated input. An empty frame still counts: fingers that are down stay down and the tracker
  // sees no movement.
  static void Run(const Frame& f) {
    for (const TouchEvent& e : f) tvInput_RecordTouch(e.x, e.y, e.phase);
    tvInput_Update();
    tvHandler_CallById(kTouchTrackerId);
  }
  // The block mixes types: words up to kTrkPrevDownCount are integers and are converted, the later
  // ones hold the bits of a float.
  static float Word(int32_t word) {
    const int32_t* w = tvHandler_StateById(kTouchTrackerId);
    return word <= kTrkPrevDownCount ? static_cast<float>(w[word]) : std::bit_cast<float>(w[word]);
  }
};

TEST_F(TouchTracker, TouchFramesBecomeGestureWords) {
  // In the spread, the distance goes from 100 to 150: pinch 150 / 100 = 1.5, change 50 / 100 =
  // 0.5, and the centre moves from 50 to 75. When the number of fingers changes, movement is 0 and
  // the pinch restarts at 1: with one of three lifted, the others at 20 and 320 give centre 170
  // and start distance 300.
  const Gesture gestures[] = {
      {"one finger held still",
       {{{0, 100, 100}}, {{1, 110, 100}}, {}},
       {{kTrkDownCount, 1}, {kTrkPrevDownCount, 1}, {kTrkMoveX, 0}, {kTrkDragX, 10}, {kTrkPinch, 1},
        {kTrkTwist, 0}, {kTrkCentreX, 110}, {kTrkCentreY, 100}, {kTrkDown, 1}, {kTrkBegan, 0}}},
      {"first frame of a touch",
       {{{0, 50, 60}}},
       {{kTrkDownCount, 1}, {kTrkPrevDownCount, 0}, {kTrkBegan, 1}, {kTrkSlotNow, 50}, {kTrkSlotNow + 1, 60},
        {kTrkSlotNow + 2, 1}, {kTrkMoveX, 0}, {kTrkDragX, 0}}},
      {"two fingers spread from 100 to 150",
       {{{0, 100, 0}}, {{0, 0, 0}}, {}, {{1, 150, 0}}},
       {{kTrkDownCount, 2}, {kTrkDistance, 150}, {kTrkDistanceChange, 0.5f}, {kTrkPinchStart, 100},
        {kTrkPinch, 1.5f}, {kTrkCentreX, 75}, {kTrkMoveX, 25}}},
      {"the second finger restarts the pinch",
       {{{0, 100, 0}}, {{0, 0, 0}}},
       {{kTrkDownCount, 2}, {kTrkPrevDownCount, 1}, {kTrkPinch, 1}, {kTrkDistanceChange, 0}, {kTrkMoveX, 0},
        {kTrkTwist, 0}}},
      // slot 0 - slot 1 = (-174, -985) reads as about 170 degrees, (174, -985) as about -170.
      {"a twist across 180 degrees",
       {{{0, 826, 15}}, {{0, 1000, 1000}}, {}, {{1, 1174, 15}}},
       {{kTrkDownCount, 2}, {kTrkTwist, 20}, {kTrkPinch, 1}}},
      {"lifting one of three fingers",
       {{{0, 0, 0}}, {{0, 300, 0}}, {{0, 600, 0}}, {{1, 10, 0}, {1, 310, 0}, {1, 610, 0}},
        {{2, 610, 0}, {1, 20, 0}, {1, 320, 0}}},
       {{kTrkDownCount, 2}, {kTrkPrevDownCount, 3}, {kTrkMoveX, 0}, {kTrkPinch, 1}, {kTrkPinchStart, 300},
        {kTrkEnded + 2, 1}, {kTrkReleaseDragX, 10}, {kTrkCentreX, 170}}},
      {"a finger lifted after dragging 40 to the right",
       {{{0, 100, 200}}, {{1, 120, 200}}, {{1, 140, 200}}, {{2, 140, 200}}},
       {{kTrkDownCount, 0}, {kTrkReleaseDragX, 40}, {kTrkReleaseDragY, 0}, {kTrkReleaseX, 140},
        {kTrkReleaseY, 200}, {kTrkEnded, 1}, {kTrkDown, 0}, {kTrkDragX, 0}, {kTrkSlotNow, 0}, {kTrkPinch, 1},
        {kTrkCentreX, 0}}},
  };
  for (const Gesture& g : gestures) {
    SetUp();
    for (const Frame& f : g.frames) Run(f);
    // The tolerance covers the twist, which comes to about 20.04 degrees.
    for (const WordWant& w : g.want) EXPECT_NEAR(Word(w.word), w.value, 0.2f) << g.name << ", word " << w.word;
    TearDown();
  }
}

// The ended word lasts for one frame: the tracker has to run again, even without events, to clear
// it.
TEST_F(TouchTracker, NextFrameAfterAReleaseClearsItsEdges) {
  Run({{0, 10, 10}});
  Run({{2, 10, 10}});
  EXPECT_EQ(Word(kTrkEnded), 1.0f);
  Run({});
  EXPECT_EQ(Word(kTrkEnded), 0.0f);
  EXPECT_EQ(Word(kTrkReleaseDragX), 0.0f);  // kept from the release
  EXPECT_EQ(TouchTracker_DownCount(), 0);
  EXPECT_EQ(TouchTracker_Float(kTouchTrackerWords), 0.0f);  // outside the block
}

}  // namespace
