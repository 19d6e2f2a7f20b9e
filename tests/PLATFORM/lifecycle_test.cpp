/*
 * Drives the app through resigning and becoming active and checks what the engine is told, what is
 * saved and what is asked of the store. Resigning stores a pause time in the user defaults;
 * becoming active compares it with the clock, clears it and keeps a long pause for a single
 * reading. Launch() already includes the first activation, so the tests clear the recorded calls
 * before the change they want to observe. Time is moved by the host's wall clock and not by
 * waiting.
 */
#include "platformfixture.h"

#include "HOST/clock.h"
#include "HOST/displaylink.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/store.h"
#include "HOST/userdefaults.h"
#include "engine/plat.h"
#include "app/app.h"

namespace platformtest {
namespace {

using PlatformLifecycle = PlatformTest;

TEST_F(PlatformLifecycle, LongPauseIsAboveTenMinutesOrBackwardsAndReportedOnce) {
  struct Case {
    int64_t breakSeconds;
    // A pause counts only above 600 seconds, so 601 is reported in full and 600 is not. A clock
    // that went backwards is reported as 1, whatever the distance; a break of 0 gives nothing.
    int expected;
  } cases[] = {{601, 601}, {600, 0}, {-5, 1}, {0, 0}, {1, 0}, {86400, 86400}};
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.breakSeconds);
    host::App_ResignActive();
    host::App_BecomeActive(c.breakSeconds);
    EXPECT_EQ(Plat_TakeLongPauseSeconds(), c.expected);
    // Reading the pause also clears it, so a second reading gives 0.
    EXPECT_EQ(Plat_TakeLongPauseSeconds(), 0);
    // The stored time is gone after the activation, so the next resign starts a new pause.
    EXPECT_EQ(host::Defaults_GetInt("PAUSE_TIME"), 0);
  }
}

TEST_F(PlatformLifecycle, PauseTimeOutlivesTheProcessAndCountsFromTheFirstResign) {
  Launch();
  host::App_ResignActive();
  host::WallClock_Advance(50);
  host::App_ResignActive();  // a second resign keeps the first time
  Kill();

  host::WallClock_Advance(650);
  ASSERT_TRUE(host::Defaults_Open(documents));  // the next process reads the file
  Launch();
  // 50 seconds before the kill and 650 after it make 700. Had the second resign replaced the
  // stored time, the answer would be 650.
  EXPECT_EQ(Plat_TakeLongPauseSeconds(), 700);
  EXPECT_EQ(Plat_TakeLongPauseSeconds(), 0);
}

TEST_F(PlatformLifecycle, ResignAndBecomeActiveSetTheEngineWordsInOrder) {
  Launch();
  host::ClearRecordedCalls();
  host::App_ResignActive();
  EXPECT_EQ(tvPlatformWords.inactive, 1);
  EXPECT_EQ(tvPlatformWords.backgrounded, 1);
  EXPECT_EQ(tvPlatformWords.touchCancel, 1.0f);
  EXPECT_EQ(tvAppState.lastAppEvent, 0);
  // The engine hears of the event first, and only then is the loader flushed and are textures
  // evicted.
  EXPECT_EQ(Calls({"tv"}), (std::vector<std::string>{"tvApp_OnAppEvent(0)", "tvLoader_Flush()",
                                                      "tvTex_EvictUnflagged()"}));

  host::ClearRecordedCalls();
  host::App_BecomeActive();
  EXPECT_EQ(tvPlatformWords.inactive, 0);
  EXPECT_EQ(tvPlatformWords.backgrounded, 0);
  EXPECT_EQ(tvAppState.lastAppEvent, 1);
  // The request is recorded with an empty list because this test has added no product.
  EXPECT_EQ(Calls({"tv", "Store."}),
            (std::vector<std::string>{"Store.productsRequest()", "tvMusic_Resume()", "tvApp_OnAppEvent(1)",
                                      "tvTex_RequestRefresh(5)"}));
}

TEST_F(PlatformLifecycle, StoreProductsAreAskedAgainOnlyAfterTheFirstActivation) {
  Launch();  // includes the first activation
  EXPECT_TRUE(Calls({"Store.productsRequest"}).empty());
  Plat_StoreAddProduct(nullptr, "gems1");
  Plat_StoreRequestProducts(nullptr);
  // Once answered, the product is no longer outstanding, so the next activation has nothing to ask
  // for.
  host::Store::AnswerProducts({{"gems1", "$1.99", 1.99}});
  host::ClearRecordedCalls();
  host::App_ResignActive();
  host::App_BecomeActive();
  EXPECT_TRUE(Calls({"Store.productsRequest"}).empty());
  Plat_StoreRequestProducts(nullptr);  // asked again, still unanswered
  host::ClearRecordedCalls();
  host::App_ResignActive();
  host::App_BecomeActive();
  EXPECT_EQ(Calls({"Store.productsRequest"}), (std::vector<std::string>{"Store.productsRequest(gems1)"}));
}

TEST_F(PlatformLifecycle, OtherAudioStopsMusicAndItsEndRestartsIt) {
  Launch();
  // The setting is changed before the resign, because the activation after it is what notices the
  // other audio.
  host::Settings_Set("audio.other_audio_playing", "1");
  host::ClearRecordedCalls();
  host::App_ResignActive();
  host::App_BecomeActive();
  EXPECT_EQ(tvPlatformWords.otherAudio, 1);
  EXPECT_EQ(Calls({"tvMusic_Stop", "tvAudio_Restart"}), std::vector<std::string>{"tvMusic_Stop()"});

  host::Settings_Set("audio.other_audio_playing", "0");
  host::ClearRecordedCalls();
  host::App_ResignActive();
  host::App_BecomeActive();
  EXPECT_EQ(tvPlatformWords.otherAudio, 0);
  EXPECT_EQ(Calls({"tvMusic_Stop", "tvAudio_Restart"}),
            std::vector<std::string>{"tvAudio_RestartAfterOtherAudio()"});
}

TEST_F(PlatformLifecycle, NoStartUpWhileBackgrounded) {
  Launch();
  host::App_ResignActive();
  // Ticks alone must not start the game while the app is in the background; one tick after the
  // activation is enough, and it starts once.
  for (int i = 0; i < 3; ++i) host::RunLoop_Tick();
  EXPECT_EQ(tvAppState.started, 0);
  host::App_BecomeActive();
  host::RunLoop_Tick();
  EXPECT_EQ(tvAppState.started, 1);
  // The view's backing size reached the engine as the portrait screen shows it.
  EXPECT_EQ(tvAppState.pixelWidth, 640.0f);
  EXPECT_EQ(tvAppState.pixelHeight, 1136.0f);
}

TEST_F(PlatformLifecycle, MemoryWarningReachesTheEngine) {
  Launch();
  host::App_MemoryWarning();
  EXPECT_EQ(tvPlatformWords.memoryWarning, 1);
}

}  // namespace
}  // namespace platformtest
