/*
 * Builds and takes down the fake device that the platform tests run on. SetUp loads the sample
 * settings, points documents at a new temporary directory and sets both clocks; Launch then gives
 * the host a new delegate and starts it, and Calls reads back what was recorded. The services are
 * process-wide, so TearDown resets them before it drops the delegate and deletes the directory.
 */
#include "platformfixture.h"

#include "HOST/camera.h"
#include "HOST/clock.h"
#include "HOST/gamecenter.h"
#include "HOST/screenrecorder.h"
#include "HOST/social.h"
#include "HOST/store.h"
#include "HOST/thread.h"
#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/AppStore.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "IPH/IOSClasses/GameCenterManager.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/Replay.h"
#include "IPH/IOSClasses/ScanController.h"
#include "IPH/IOSClasses/WebViewController.h"
#include "app/platdoor.h"

#include <cstdlib>
#include <filesystem>

namespace platformtest {

void PlatformTest::SetUp() {
  tvPlatDoor_Install();
  host::Settings_Reset();
  ASSERT_TRUE(host::Settings_LoadFile(TV_SAMPLE_SETTINGS));
  ASSERT_TRUE(host::Settings_TakeErrors().empty());
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/platform-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  documents = dir;
  host::Paths_SetDocuments(documents);
  ASSERT_TRUE(host::Defaults_Open(documents));
  host::Clock_UseFake(1'000'000);
  host::WallClock_UseFake(1'700'000'000);
  // Comes last so that nothing recorded during the setup shows up in a test's expected calls.
  host::ClearRecordedCalls();
}

void PlatformTest::TearDown() {
  ResetServices();
  delegate.reset();
  std::filesystem::remove_all(documents);
}

TovrinAppDelegate& PlatformTest::Launch(const host::LaunchOptions& options) {
  delegate = std::make_unique<TovrinAppDelegate>();
  // The host gets a raw pointer; the fixture keeps ownership.
  host::Application_SetDelegate(delegate.get());
  host::App_Launch(options);
  return *delegate;
}

// The platform's process-wide services start afresh for the next case.
void PlatformTest::ResetServices() {
  Scan_Close();
  for (int slot = 0; slot < kPlatWebSlots; slot++) Plat_CloseWebPage(slot);
  ClearImageDownloads();
  platformObjects.webTouched = 0;
  TextEntry_Reset();
  // Waiting comes before draining, so that anything the finished work left on the main queue runs
  // before the shared objects are reset.
  host::GameCenter::WaitIdle();
  host::MainQueue_Drain();
  GameCenter_ResetShared();
  Facebook_ResetShared();
  host::SocialNetwork::Reset();
  AppStore::ResetShared();
  host::Store::Reset();
  host::ScreenRecorder::Reset();
  Replay_Shared() = Replay{};
}

void PlatformTest::Kill() { delegate.reset(); }

std::vector<std::string> PlatformTest::Calls(const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  for (const std::string& call : host::RecordedCalls())
    for (const std::string& p : prefixes)
      if (call.rfind(p, 0) == 0) {
        out.push_back(call);
        // One match is enough: without the break, a call that starts with two of the prefixes
        // would be listed twice.
        break;
      }
  return out;
}

}  // namespace platformtest
