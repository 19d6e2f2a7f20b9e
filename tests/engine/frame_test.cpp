#include "engine/frame.h"

#include "engine/sys.h"
#include "HOST/clock.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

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

}  // namespace
