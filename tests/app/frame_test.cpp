/*
 * Drives the frame step with a fake microsecond clock and checks what it leaves in the global
 * tvFrame, the recorded platform calls and the log. A test moves the clock, calls tvFrame_Step and
 * then reads the step count, clock reference, flags or draws. The fixture restores the clock and
 * the timing fields before each test, because tvFrame outlives the fixture object. Draw counts
 * depend on when the call record was last cleared, so the order of clearing, advancing and
 * stepping matters.
 */
#include "app/frame.h"

#include "engine/frameprof.h"
#include "engine/settings.h"
#include "engine/sys.h"
#include "game/match/rewardburst.h"
#include "HOST/clock.h"
#include "HOST/recorder.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    host::Clock_UseFake(5'000'000);
    tvSys_ResetClock();
    tvSettings.renderingEnabled = 1;
    // One tick is 1/60 s, about 16,667 microseconds; the clock advances and expected step counts
    // in the tests are worked out from this value.
    tvSettings.frameTime = 1.0f / 60.0f;
    tvSys_Clock();  // the first reading is the clock's zero
    tvFrame.clockReference = 0;
    tvFrame.singleStepRequest = 0;
  }

  // Counts recorded calls that start with the begin-frame name, whatever follows it in the text.
  // The count runs from the last ClearRecordedCalls, so it can span several steps.
  int Draws() {
    auto calls = host::RecordedCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [](const std::string& c) { return c.rfind("Plat_BeginFrame", 0) == 0; }));
  }
};

// Times are in microseconds. rawSteps is the count before the upper limit of 10 and stepTime the
// value after it; referenceAfter is the distance the reference moves, not a clock reading.
struct StepCase {
  int64_t elapsed;
  int32_t rawSteps;
  float stepTime;
  int64_t referenceAfter;
};

TEST_F(FrameTest, ClockBecomesFixedTicks) {
  // In the last row 1,000,020 microseconds make 60 ticks, yet stepTime stops at 10 while the
  // reference still moves the full distance. The other 50 ticks are dropped, so a stall is not
  // caught up in later frames.
  const StepCase cases[] = {
      {16'666, 1, 1.0f, 8'333},         // less than a tick: one step, half a tick forward
      {16'667, 1, 1.0f, 16'667},        // exactly one tick
      {50'001, 3, 3.0f, 50'001},        // three ticks
      {60 * 16'667, 60, 10.0f, 60 * 16'667},  // a one-second stall: raw 60, clamped to 10
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.elapsed);
    // Starts each case from the present, so time left over from the previous row cannot add steps.
    tvFrame.clockReference = tvSys_Clock();
    int64_t start = tvFrame.clockReference;
    host::Clock_Advance(c.elapsed);
    tvFrame_Step(&tvSettings);
    EXPECT_EQ(tvFrame.stepCountRaw, static_cast<float>(c.rawSteps));
    EXPECT_EQ(tvFrame.stepTime, c.stepTime);
    EXPECT_EQ(tvFrame.clockReference - start, c.referenceAfter);
  }
}

TEST_F(FrameTest, ASingleStepRequestRunsOneStepWhateverTheTimeAndIsCleared) {
  // Elapsed time of the requested frame, then of the frame after it (counted again).
  const struct {
    int64_t elapsed;
    float after;
  } cases[] = {{8'000, 1.0f}, {50'001, 3.0f}, {60 * 16'667, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elapsed);
    tvFrame.clockReference = tvSys_Clock();
    tvFrame_RequestSingleStep();
    host::Clock_Advance(c.elapsed);
    tvFrame_Step(&tvSettings);
    EXPECT_EQ(tvFrame.stepTime, 1.0f);
    EXPECT_EQ(tvFrame.singleStepRequest, 0);
    // Measures the second frame from now, so it sees just c.elapsed again: 50,001 gives 3 steps
    // here where the requested frame gave 1, which shows the request lasted for one frame.
    tvFrame.clockReference = tvSys_Clock();
    host::Clock_Advance(c.elapsed);
    tvFrame_Step(&tvSettings);
    EXPECT_EQ(tvFrame.stepTime, c.after);
  }
}

TEST_F(FrameTest, ClockGoingBackwardsCountsOneStep) {
  // Puts the reference a second ahead of the clock, so the elapsed time is negative.
  tvFrame.clockReference = tvSys_Clock() + 1'000'000;
  tvFrame_Step(&tvSettings);
  EXPECT_EQ(tvFrame.stepTime, 1.0f);
  // The reference must come back to at most half a tick past the present; left a second ahead, it
  // would keep later frames behind it.
  EXPECT_LE(tvFrame.clockReference, tvSys_Clock() + 8'333);
}

TEST_F(FrameTest, DrawsOnRequestAndOnceMoreThenIdles) {
  // Clears the record before stepping, so the returned count belongs to this one step.
  auto tick = [&] {
    host::ClearRecordedCalls();
    host::Clock_Advance(16'667);
    tvFrame_Step(&tvSettings);
    return Draws();
  };
  tick();  // settle the start-up frames
  tick();
  EXPECT_EQ(tick(), 0);
  EXPECT_EQ(tick(), 0);
  tvFrame_RequestRedraw();
  EXPECT_EQ(tick(), 1);
  EXPECT_EQ(tick(), 1);  // once more on the next tick
  EXPECT_EQ(tick(), 0);
  EXPECT_EQ(tick(), 0);
}

TEST_F(FrameTest, NoDrawingWhileInactiveOrAdPausedButTheRequestSurvives) {
  // Two steps use up the start-up draws, which would otherwise be mistaken for the requested one.
  host::Clock_Advance(16'667);
  tvFrame_Step(&tvSettings);
  host::Clock_Advance(16'667);
  tvFrame_Step(&tvSettings);
  tvPlatformWords.inactive = 1;
  tvFrame_RequestRedraw();
  host::ClearRecordedCalls();
  host::Clock_Advance(16'667);
  tvFrame_Step(&tvSettings);
  EXPECT_EQ(Draws(), 0);
  tvPlatformWords.inactive = 0;
  tvPlatformWords.adPaused = 1;
  // Three ticks pass, which would normally give a stepTime of 3; the pause holds it to 1.
  host::Clock_Advance(50'001);
  tvFrame_Step(&tvSettings);
  EXPECT_EQ(Draws(), 0);
  EXPECT_EQ(tvFrame.stepTime, 1.0f);  // one step per tick while an advertisement shows
  tvPlatformWords.adPaused = 0;
  host::Clock_Advance(16'667);
  tvFrame_Step(&tvSettings);
  // The record was last cleared before the inactive step, so this 1 covers all three steps: the
  // request made while inactive is drawn here for the first time.
  EXPECT_EQ(Draws(), 1);
}

TEST_F(FrameTest, RedrawRequestDuringDrawingIsIgnored) {
  tvFrame.drawing = 1;
  tvFrame_RequestRedraw();
  EXPECT_EQ(tvFrame.redrawRequested, 0);
  tvFrame.drawing = 0;
  tvFrame_RequestRedraw();
  EXPECT_EQ(tvFrame.redrawRequested, 1);
}

TEST_F(FrameTest, NetworkIsServicedAtMostOncePerTick) {
  tvFrame_ServiceNetwork();
  int32_t before = tvFrame.networkServiced;
  host::Clock_Advance(16'666);
  tvFrame_ServiceNetwork();
  EXPECT_EQ(tvFrame.networkServiced, before);
  // Completes 16,667 microseconds since the first call. The refused call in between must not
  // restart the wait, or this single microsecond would not be enough.
  host::Clock_Advance(1);
  tvFrame_ServiceNetwork();
  EXPECT_EQ(tvFrame.networkServiced, before + 1);
}

// The first step turns the request into reloadPending and leaves the game step counter alone; the
// second clears reloadPending and counts one game step.
TEST_F(FrameTest, ReloadRequestIdlesOneTickThenRebuildsInOne) {
  tvFrame.reloadRequest = 1.0f;
  uint32_t steps = tvFrame.gameStepCounter;
  host::Clock_Advance(16'667);
  tvFrame_Step(&tvSettings);
  EXPECT_EQ(tvFrame.gameStepCounter, steps);  // no handlers this tick
  EXPECT_EQ(tvFrame.reloadPending, 1.0f);
  host::Clock_Advance(16'667);
  tvFrame_Step(&tvSettings);
  EXPECT_EQ(tvFrame.reloadPending, 0.0f);
  EXPECT_EQ(tvFrame.gameStepCounter, steps + 1);
  EXPECT_EQ(tvFrame.startFlag, 0.0f);
}

TEST_F(FrameTest, AReloadDropsThePiecesInFlightFromTheRewardCounters) {
  // Every counter starts above zero, so a zero after the reload shows that it was cleared.
  tvRewardCounters = {3, {4, 5}, 6};  // the reload frees the pieces without their last run
  tvFrame.reloadRequest = 1.0f;
  // Two steps are needed: the idle one, then the one that rebuilds.
  for (int i = 0; i < 2; ++i) {
    host::Clock_Advance(16'667);
    tvFrame_Step(&tvSettings);
  }
  EXPECT_EQ(tvFrame.reloadPending, 0.0f);
  EXPECT_EQ(tvRewardCounters.coinsInFlight, 0);
  EXPECT_EQ(tvRewardCounters.pendingCoins[0] + tvRewardCounters.pendingCoins[1], 0);
  EXPECT_EQ(tvRewardCounters.pendingGems, 0);
}

// The frame step with the profile on: every tick is one sample, the drawn ones charge the
// draw walk, and the own stages add up to the own total.
TEST_F(FrameTest, TheFrameProfileTakesEveryTickAndItsStagesAddUp) {
  testkit::LogCapture log;
  tvFrameProf_Enable();
  constexpr int kTicks = 8;
  for (int i = 0; i < kTicks; ++i) {
    // Requests fall on ticks 0 and 4, and each also draws on the tick after it, so the sample
    // mixes drawn and idle ticks.
    if (i % 4 == 0) tvFrame_RequestRedraw();
    host::Clock_Advance(16'667);
    tvFrame_Step(&tvSettings);
  }
  tvFrameProf_Log();
  FrameProfile r{};
  ASSERT_TRUE(tvFrameProf_Result(&r));
  // The result is taken into r before the profile is reset; the checks below read r.
  tvFrameProf_Reset();
  EXPECT_EQ(r.ticks, kTicks);
  EXPECT_GT(r.sumNanos[static_cast<int32_t>(FrameStage::kEngine)], 0);
  EXPECT_GT(r.sumNanos[static_cast<int32_t>(FrameStage::kDraw)], 0);
  // The driver stage is left out because ownSumNanos does not include it. The sums are integers,
  // so the totals must match exactly.
  int64_t own = 0;
  for (int32_t s = 0; s < kFrameStages; ++s)
    if (s != static_cast<int32_t>(FrameStage::kDriver)) own += r.sumNanos[s];
  EXPECT_EQ(own, r.ownSumNanos);
  EXPECT_GT(r.ownSumNanos, 0);
  EXPECT_EQ(log.Count("frame profile:"), 8);
  EXPECT_TRUE(log.Contains("frame profile: 8 ticks; own CPU per tick"));
}

}  // namespace
