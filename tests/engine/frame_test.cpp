/*
 * Tests the once-per-tick network service on a fake clock, and the start-up and frame profiles on
 * real sleeps and spinning. The service tests share a global counter and the global tvFrame, which
 * the fixture resets before each test. The profile tests open nested stage scopes, some on a
 * second thread, then check both the numeric result and the logged lines. Profiling state is
 * global too, so each profile test resets it at its start or its end.
 */
#include "engine/frame.h"

#include "engine/frameprof.h"
#include "engine/startprof.h"
#include "engine/sys.h"
#include "HOST/clock.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

int g_serviced = 0;
void CountService() { ++g_serviced; }

// The network service's tick is the kernel's; what it runs is the app's door.
class FrameService : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // The fake clock must be in place before tvSys takes its first reading, or its zero would come
    // from real time.
    host::Clock_UseFake(5'000'000);
    tvSys_ResetClock();
    tvSys_Clock();  // the first reading is the clock's zero
    tvFrame = FrameState{};
    g_serviced = 0;
  }
  void TearDown() override {
    // The installed service outlives a test, so it is removed here and a later test cannot run
    // CountService by accident.
    tvFrame_SetNetworkService(nullptr);
    host::Clock_UseReal();
  }
};

TEST_F(FrameService, TheInstalledServiceRunsAtMostOncePerTick) {
  tvFrame_SetNetworkService(CountService);
  struct Step {
    // Microseconds since the previous step. 16,666 still falls in the first tick and one more
    // opens the second. The jump of 40,000 spans more than two ticks yet runs the service once, so
    // missed ticks are not made up.
    int64_t advance;
    int32_t serviced;  // times the door ran after the step
  } steps[] = {{0, 1}, {16'666, 1}, {1, 2}, {0, 2}, {40'000, 3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.advance);
    host::Clock_Advance(s.advance);
    tvFrame_ServiceNetwork();
    EXPECT_EQ(g_serviced, s.serviced);
    EXPECT_EQ(tvFrame.networkServiced, s.serviced);
  }
}

TEST_F(FrameService, WithoutADoorTheTickIsStillCounted) {
  tvFrame_ServiceNetwork();
  // The test above shows this to be the smallest advance that opens a new tick, so the two calls
  // count two ticks.
  host::Clock_Advance(16'667);
  tvFrame_ServiceNetwork();
  EXPECT_EQ(tvFrame.networkServiced, 2);
  EXPECT_EQ(g_serviced, 0);
}

// The start-up profile: stages nest without counting twice, only the thread that turned
// it on records, and the block is logged once, every stage in order.
TEST(StartProfile, StagesNestAddUpAndAreLoggedOnceInOrder) {
  using std::chrono::milliseconds;
  testkit::LogCapture log;
  tvStartProf_Enable();
  {
    StartStageScope egl(StartStage::kEgl);
    std::this_thread::sleep_for(milliseconds(2));
  }
  {
    StartStageScope gui(StartStage::kGui);
    std::this_thread::sleep_for(milliseconds(1));
    // Opened inside the GUI stage and destroyed before it, as locals die in reverse order. The 3
    // ms sleep belongs to the tables, not to the GUI.
    StartStageScope tables(StartStage::kTables);
    std::this_thread::sleep_for(milliseconds(3));
  }
  // Neither the stage nor the drawn frame may register from this thread. The join comes before the
  // check below, so a missing result there proves the call was ignored.
  std::thread([] {
    StartStageScope shaders(StartStage::kShaders);
    std::this_thread::sleep_for(milliseconds(2));
    tvStartProf_FrameDrawn();
  }).join();
  StartProfile early{};
  EXPECT_FALSE(tvStartProf_Result(&early));
  tvStartProf_FrameDrawn();
  tvStartProf_FrameDrawn();  // only the first frame counts

  StartProfile r{};
  ASSERT_TRUE(tvStartProf_Result(&r));
  auto stage = [&r](StartStage s) { return r.stageMicros[static_cast<int32_t>(s)]; };
  EXPECT_GE(stage(StartStage::kEgl), 2000);
  EXPECT_GE(stage(StartStage::kGui), 1000);
  EXPECT_GE(stage(StartStage::kTables), 3000);
  EXPECT_EQ(stage(StartStage::kShaders), 0);
  // Stages and remainder must split the total exactly, so nested time may appear in one stage
  // only, and the remainder may not go negative to hide an overlap.
  int64_t sum = r.otherMicros;
  for (int64_t m : r.stageMicros) {
    EXPECT_GE(m, 0);
    sum += m;
  }
  EXPECT_GE(r.otherMicros, 0);
  EXPECT_EQ(sum, r.totalMicros);
  EXPECT_GE(r.eglReadyMicros, stage(StartStage::kEgl));
  EXPECT_LE(r.eglReadyMicros, r.totalMicros);

  std::vector<std::string> block;
  for (const std::string& line : log.Lines())
    if (line.rfind("startup profile:", 0) == 0) block.push_back(line);
  const char* const expected[] = {"first frame drawn", "EGL set-up", "engine set-up",  "bundle mount",
                                  "GUI load",          "game step",  "table load",     "shader warm-up",
                                  "first frame",       "other",      "after EGL was up"};
  // Eleven lines are expected. Had the second drawn frame logged again there would be 22. The
  // check must stop the test, since the loop indexes expected by the block's size.
  ASSERT_EQ(block.size(), std::size(expected));
  for (size_t i = 0; i < block.size(); ++i) {
    SCOPED_TRACE(block[i]);
    EXPECT_NE(block[i].find(expected[i]), std::string::npos);
    EXPECT_EQ(block[i].find(" -"), std::string::npos);  // no negative time
  }
  tvStartProf_Reset();
}

TEST(StartProfile, OffRecordsAndLogsNothing) {
  // Leaves recording off even if the previous test stopped at a failed ASSERT before its own
  // reset.
  tvStartProf_Reset();
  testkit::LogCapture log;
  EXPECT_FALSE(tvStartProf_Recording());
  {
    StartStageScope tables(StartStage::kTables);
  }
  tvStartProf_FrameDrawn();
  StartProfile r{};
  EXPECT_FALSE(tvStartProf_Result(&r));
  EXPECT_FALSE(log.Contains("startup profile"));
}

// Burns the calling thread's own CPU for about ms milliseconds.
void Spin(int64_t ms) {
  // The thread's CPU clock stands still while the thread is descheduled, so a busy machine cannot
  // shorten the work done.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  const int64_t end = static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec + ms * 1'000'000;
  // Being volatile keeps the compiler from removing the loop, which has no other effect.
  volatile uint64_t sink = 0;
  for (int64_t now = 0; now < end;) {
    for (int i = 0; i < 1000; ++i) sink = sink + static_cast<uint64_t>(i);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    now = static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  }
}

// The frame profile: a stage inside another is taken out of it, the driver's CPU stays out
// of the own stages while its wall time counts apart, time outside ticks and other threads
// count nowhere, and the block gives each stage in order.
TEST(FrameProfile, StagesNestTheDriverStandsApartAndTheBlockAddsUp) {
  testkit::LogCapture log;
  tvFrameProf_Enable();
  {
    FrameStageScope outside(FrameStage::kGui);  // before any tick
    Spin(3);
  }
  // With three ticks the median is the middle one, so a single slow tick cannot break the upper
  // bounds below.
  for (int tick = 0; tick < 3; ++tick) {
    tvFrameProf_BeginTick();
    {
      FrameStageScope gui(FrameStage::kGui);
      Spin(2);
      {
        // The GUI keeps its own 2 ms and the scene gets 1 ms. Left in the GUI, the scene would
        // push it to 3 ms and past its limit.
        FrameStageScope scene(FrameStage::kScene);
        Spin(1);
      }
    }
    {
      FrameStageScope driver(FrameStage::kDriver);
      Spin(4);  // a driver's own CPU: not the game's
      // Sleeping uses no CPU, so only a wall clock reaches 4 + 2 = 6 ms for this stage. If the 4
      // ms of CPU leaked into the engine stage, that would exceed its 2 ms limit.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Joined before the tick ends, so the stage lies wholly inside the tick and is left out only
    // because of its thread.
    std::thread([] {
      FrameStageScope other(FrameStage::kDraw);
      Spin(2);
    }).join();
    tvFrameProf_EndTick();
  }
  tvFrameProf_Log();
  FrameProfile r{};
  ASSERT_TRUE(tvFrameProf_Result(&r));
  EXPECT_EQ(r.ticks, 3);
  auto median = [&r](FrameStage s) { return r.medianNanos[static_cast<int32_t>(s)]; };
  EXPECT_GE(median(FrameStage::kGui), 2'000'000);
  EXPECT_LT(median(FrameStage::kGui), 3'000'000) << "the scene's millisecond is taken out";
  EXPECT_GE(median(FrameStage::kScene), 1'000'000);
  EXPECT_GE(median(FrameStage::kDriver), 6'000'000) << "wall: its CPU and its wait";
  EXPECT_LT(median(FrameStage::kEngine), 2'000'000) << "the driver's CPU went nowhere else";
  EXPECT_EQ(median(FrameStage::kDraw), 0) << "another thread's stage";
  int64_t own = 0;
  for (int32_t s = 0; s < kFrameStages; ++s) {
    EXPECT_LE(r.medianNanos[s], r.p95Nanos[s]);
    // The driver is measured in wall time and the other stages in CPU time, so it has no place in
    // the own total.
    if (s != static_cast<int32_t>(FrameStage::kDriver)) own += r.sumNanos[s];
  }
  EXPECT_EQ(own, r.ownSumNanos);
  EXPECT_LE(r.ownMedianNanos, r.ownP95Nanos);

  std::vector<std::string> block;
  for (const std::string& line : log.Lines())
    if (line.rfind("frame profile:", 0) == 0) block.push_back(line);
  const char* const expected[] = {"3 ticks; own CPU per tick", "median", "engine", "GUI walk", "scene",
                                  "drawing calls", "GL driver (wall)", "own total"};
  ASSERT_EQ(block.size(), std::size(expected));
  for (size_t i = 0; i < block.size(); ++i) EXPECT_NE(block[i].find(expected[i]), std::string::npos) << block[i];
  // The count must stay at the eight lines of the first block; a repeated block would make it 16.
  tvFrameProf_Log();  // no ticks since the block: no second one
  EXPECT_EQ(log.Count("frame profile:"), static_cast<int>(std::size(expected)));
  tvFrameProf_Reset();
}

TEST(FrameProfile, OffRecordsAndLogsNothing) {
  tvFrameProf_Reset();
  testkit::LogCapture log;
  tvFrameProf_BeginTick();
  {
    FrameStageScope gui(FrameStage::kGui);
    EXPECT_FALSE(gui.on);
  }
  tvFrameProf_EndTick();
  tvFrameProf_Log();
  FrameProfile r{};
  EXPECT_FALSE(tvFrameProf_Result(&r));
  EXPECT_FALSE(log.Contains("frame profile"));
}

}  // namespace
