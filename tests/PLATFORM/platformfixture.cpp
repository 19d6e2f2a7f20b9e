#include "platformfixture.h"

#include "HOST/clock.h"
#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"

#include <cstdlib>
#include <filesystem>

namespace platformtest {

void PlatformTest::SetUp() {
  host::Settings_Reset();
  ASSERT_TRUE(host::Settings_LoadFile(TV_SAMPLE_SETTINGS));
  ASSERT_TRUE(host::Settings_TakeErrors().empty());
  char dir[] = "/tmp/platform-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  documents = dir;
  host::Paths_SetDocuments(documents);
  ASSERT_TRUE(host::Defaults_Open(documents));
  host::Clock_UseFake(1'000'000);
  host::WallClock_UseFake(1'700'000'000);
  host::ClearRecordedCalls();
}

void PlatformTest::TearDown() {
  delegate.reset();
  std::filesystem::remove_all(documents);
}

TovrinAppDelegate& PlatformTest::Launch(const host::LaunchOptions& options) {
  delegate = std::make_unique<TovrinAppDelegate>();
  host::Application_SetDelegate(delegate.get());
  host::App_Launch(options);
  return *delegate;
}

void PlatformTest::Kill() { delegate.reset(); }

std::vector<std::string> PlatformTest::Calls(const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  for (const std::string& call : host::RecordedCalls())
    for (const std::string& p : prefixes)
      if (call.rfind(p, 0) == 0) {
        out.push_back(call);
        break;
      }
  return out;
}

}  // namespace platformtest
