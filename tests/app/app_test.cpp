/*
 * Exercises the application layer: default settings, start-up on the frame tick, numbered commands
 * and the age of the last event. The tests drive it through global state and replace the host's
 * clock and settings, so inputs such as the memory size or the background flag must be set before
 * the call that uses them.
 */
#include "app/app.h"

#include "engine/frame.h"
#include "engine/sys.h"
#include "gui/gui.h"
#include "HOST/clock.h"
#include "HOST/settings.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t MiB = 1024u * 1024u;

// One device size and the budgets expected for it, all in bytes.
struct MemoryCase {
  uint64_t physical;
  uint32_t mainPool, sound, fbImage, texture, preload, glyphs;
};

TEST(AppDefaults, BudgetsFollowPhysicalMemory) {
  const MemoryCase cases[] = {
      {512ull * MiB, 12 * MiB, 2 * MiB, 2 * MiB, 40 * MiB, 0, 2 * MiB},
      {1024ull * MiB, 16 * MiB, 4 * MiB, 4 * MiB, 80 * MiB, 240 * MiB, 4 * MiB},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.physical);
    host::Settings_Set("device.physical_memory", std::to_string(c.physical));
    EngineSettings s;
    tvApp_SetDefaults(&s);
    EXPECT_EQ(s.mainPoolSize, c.mainPool);
    EXPECT_EQ(s.mainPoolHeaders, 16384u);
    EXPECT_EQ(s.soundBudget, c.sound);
    EXPECT_EQ(s.fbImagePoolSize, c.fbImage);
    EXPECT_EQ(s.textureBudget, c.texture);
    EXPECT_EQ(s.texturePreloadBudget, c.preload);
    EXPECT_EQ(s.glyphCacheSize, c.glyphs);
    EXPECT_EQ(s.canvasWidth, 1920.0f);
    EXPECT_EQ(s.canvasHeight, 1024.0f);
    EXPECT_EQ(s.vec4[3], 1.0f);
    EXPECT_NE(std::string(s.cdnPrimary).find("/assets/v228/"), std::string::npos);
  }
}

TEST(AppStartUp, WaitsWhileBackgroundedThenStartsInOrder) {
  testkit::LogCapture log;
  host::Clock_UseFake(1'000'000);
  tvPlatformWords.backgrounded = 1;
  tvApp_SetScreenSize(640, 1136);
  tvApp_Frame();
  // Nothing here sets started back to 0, so this check needs a process in which no earlier tick
  // has started the app.
  EXPECT_EQ(tvAppState.started, 0);
  EXPECT_FALSE(log.Contains("GameStartUp"));

  tvPlatformWords.backgrounded = 0;
  tvApp_Frame();
  EXPECT_EQ(tvAppState.started, 1);
  auto lines = log.Lines();
  // Index of the first captured line holding the fragment, or -1. A missing line would sort before
  // all others, hence the check for initmem= before the comparison.
  auto at = [&](const std::string& fragment) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  // Start-up message, then the device probe of the defaults, then the packfile.
  ASSERT_GE(at("initmem="), 0);
  EXPECT_LT(at("initmem="), at("data.tcf"));
  EXPECT_EQ(tvGuiDefinition, nullptr);
  EXPECT_EQ(tvSettings.renderingEnabled, 1);
  EXPECT_EQ(tvSettings.presetRegion, -1);
  EXPECT_STREQ(tvSettings.deviceIdText, "abc");
  EXPECT_EQ(tvPlatformWords.screenWidthWord, 320);  // points at scale 2
  // Started once: later ticks only step.
  host::Clock_Advance(16'667);
  tvApp_Frame();
  EXPECT_EQ(log.Count("initmem="), 1);
}

TEST(AppCommands, UnknownAndEarlyCommandsDoNothing) {
  uint32_t steps = tvFrame.gameStepCounter;
  tvApp_Command(&tvSettings, 0);
  tvApp_Command(&tvSettings, 5);
  tvApp_Command(&tvSettings, 2);  // no GUI loaded: nothing to draw
  // Compared with the value on entry, because the counter is global and other tests advance it.
  EXPECT_EQ(tvFrame.gameStepCounter, steps);
  tvApp_Command(&tvSettings, 1);
  EXPECT_EQ(tvFrame.gameStepCounter, steps + 1);
}

TEST(AppEventAge, ClockGoingBackwardsGivesZeroAndMovesTheReference) {
  host::Clock_UseFake(10'000'000);
  tvSys_ResetClock();
  host::Clock_Advance(3'000'000);
  tvFrame_MarkEventTime();
  host::Clock_Advance(1'500'000);
  tvFrame_UpdateEventAge();
  // The mark was set at 3 s and the clock now stands at 4.5 s, both counted from the reset.
  EXPECT_FLOAT_EQ(tvAppState.eventAge, 1.5f);
  tvAppState.eventReference += 10'000'000;  // as if the clock had gone back
  tvFrame_UpdateEventAge();
  EXPECT_EQ(tvAppState.eventAge, 0.0f);
  // The reference is pulled back to the present, so later ages count from here instead of staying
  // at zero until the clock catches up.
  EXPECT_EQ(tvAppState.eventReference, tvSys_Clock());
}

}  // namespace
