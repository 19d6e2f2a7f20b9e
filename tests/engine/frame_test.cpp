#include "engine/frame.h"

#include "engine/startprof.h"
#include "engine/sys.h"
#include "HOST/clock.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <chrono>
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
    host::Clock_UseFake(5'000'000);
    tvSys_ResetClock();
    tvSys_Clock();  // the first reading is the clock's zero
    tvFrame = FrameState{};
    g_serviced = 0;
  }
  void TearDown() override {
    tvFrame_SetNetworkService(nullptr);
    host::Clock_UseReal();
  }
};

TEST_F(FrameService, TheInstalledServiceRunsAtMostOncePerTick) {
  tvFrame_SetNetworkService(CountService);
  struct Step {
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
    StartStageScope tables(StartStage::kTables);
    std::this_thread::sleep_for(milliseconds(3));
  }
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
  ASSERT_EQ(block.size(), std::size(expected));
  for (size_t i = 0; i < block.size(); ++i) {
    SCOPED_TRACE(block[i]);
    EXPECT_NE(block[i].find(expected[i]), std::string::npos);
    EXPECT_EQ(block[i].find(" -"), std::string::npos);  // no negative time
  }
  tvStartProf_Reset();
}

TEST(StartProfile, OffRecordsAndLogsNothing) {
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

}  // namespace
