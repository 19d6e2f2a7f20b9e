/*
 * Exercises the host services under the app: the settings text, the user defaults file, file
 * look-up, thread start and what the call recorder writes down about keys. Most tests feed in
 * awkward input and then check both what was kept and how many errors were reported. Taking the
 * errors also empties the list, so each count covers only what happened since the previous take.
 * The fixture's documents directory is the shared ground: the defaults file is written there, and
 * file look-up ends there. Tests that need an app delegate call Launch() themselves; the others
 * work without one.
 */
#include "platformfixture.h"

#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "engine/plat.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace platformtest {
namespace {

using PlatformHost = PlatformTest;

TEST_F(PlatformHost, SettingsSkipBadLinesAndKeepTheRest) {
  host::Settings_Reset();
  // The value alone fills the limit, so the eleven bytes of key and separator push the whole line
  // over it.
  const std::string longLine = "long.key = " + std::string(host::kSettingsMaxLineBytes, 'x');
  host::Settings_LoadText("# comment\n"
                          "  good.one =  spaced value  \n"
                          "no equals sign\n"
                          "bad key! = 1\n"
                          " = empty key\n" +
                              longLine + "\n"
                              "empty.value =\n"
                              "good.two=2\r\n",
                          "test");
  // The four are the line without an equals sign, the key with a space and an exclamation mark,
  // the empty key and the overlong line. The comment and the empty value are accepted in silence.
  EXPECT_EQ(host::Settings_TakeErrors().size(), 4u);
  EXPECT_EQ(host::Settings_Get("good.one"), "spaced value");
  // The line ends in a carriage return and a line feed, and neither may end up in the number.
  EXPECT_EQ(host::Settings_GetInt("good.two", 0), 2);
  // A key set to nothing counts as set and gives the empty text, while the dropped long.key below
  // gives the fallback.
  EXPECT_EQ(host::Settings_Get("empty.value", "fallback"), "");
  EXPECT_EQ(host::Settings_Get("long.key", "none"), "none");
  EXPECT_EQ(host::Settings_GetInt("good.one", 9), 9);  // not a number: the fallback, reported
  EXPECT_EQ(host::Settings_TakeErrors().size(), 1u);
}

// Shape letters: h lowercase hex, d digit, a lowercase letter, n lowercase letter or
// digit; anything else stands for itself.
bool HasShape(const std::string& value, const std::string& shape) {
  // Equal lengths make every index below valid for both strings, and they also stop a value that
  // merely begins with the shape from passing.
  if (value.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = value[i];
    bool digit = c >= '0' && c <= '9', lower = c >= 'a' && c <= 'z';
    switch (shape[i]) {
      case 'h': if (!digit && !(c >= 'a' && c <= 'f')) return false; break;
      case 'd': if (!digit) return false; break;
      case 'a': if (!lower) return false; break;
      case 'n': if (!digit && !lower) return false; break;
      default: if (c != shape[i]) return false;
    }
  }
  return true;
}

TEST_F(PlatformHost, SampleSettingsGiveKeysOfTheRightShape) {
  const std::pair<const char*, std::string> shapes[] = {
      {"log_shipping.access_token", "hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh"},
      {"support_desk.api_key", std::string(32, 'h')},
      {"crash_report.app_id", std::string(32, 'h')},
      {"attribution.app_token", std::string(12, 'n')},
      {"attribution.logon_event_token", std::string(6, 'a')},
  };
  // A failure prints the key's name and not its value.
  for (const auto& [key, shape] : shapes) EXPECT_TRUE(HasShape(host::Settings_Get(key), shape)) << key;
  // The maker word, "_platform_", 17 digits, a hyphen and 15 hex characters.
  std::string appId = host::Settings_Get("support_desk.app_id");
  // The word before the marker may have any length, so the marker is found first and the rest is
  // measured from it.
  size_t at = appId.find("_platform_");
  ASSERT_NE(at, std::string::npos);
  // Requiring at to be above zero rejects an empty word, which would otherwise match an empty
  // shape.
  EXPECT_TRUE(at > 0 && HasShape(appId.substr(0, at), std::string(at, 'a')));
  // The marker is ten characters long, so at + 10 is the first of the digits.
  EXPECT_TRUE(HasShape(appId.substr(at + 10), std::string(17, 'd') + "-" + std::string(15, 'h')));
}

TEST_F(PlatformHost, LaunchRecordsKeysOnlyAsSetOrEmpty) {
  Launch();
  Plat_InitAttribution("7", nullptr);
  Plat_TrackAttributionLogin();
  const char* keys[] = {"support_desk.api_key", "support_desk.app_id", "crash_report.app_id",
                        "attribution.app_token", "attribution.logon_event_token"};
  // An empty text is found in every string, so this loop also needs all five keys to have a value
  // in the settings.
  for (const std::string& call : host::RecordedCalls())
    for (const char* key : keys) EXPECT_EQ(call.find(host::Settings_Get(key)), std::string::npos) << call;
  EXPECT_EQ(Calls({"CrashReport.start("}), std::vector<std::string>{"CrashReport.start(appId=<set>)"});
  EXPECT_EQ(Calls({"Attribution.trackEvent"}),
            std::vector<std::string>{"Attribution.trackEvent(token=<set>, user_id=707)"});

  // The launch reads the key, so the setting is changed between two launches. The record is
  // cleared too, or the first launch's start would be counted again.
  Kill();
  host::Settings_Set("crash_report.app_id", "");
  host::ClearRecordedCalls();
  Launch();
  EXPECT_EQ(Calls({"CrashReport.start("}), std::vector<std::string>{"CrashReport.start(appId=<empty>)"});
}

TEST_F(PlatformHost, AttributionUserIdGetsTwoDigitsOfItsRemainder) {
  TovrinAppDelegate& app = Launch();
  // The suffix is the number's remainder printed at least two wide: 7 gives 07, 64 leaves nothing
  // and gives 00, and -3 keeps its sign and already fills two places. Text that is no number
  // counts as zero.
  const std::pair<const char*, const char*> cases[] = {{"7", "707"}, {"64", "6400"}, {"-3", "-3-3"}, {"abc", "abc00"}};
  for (const auto& [id, suffixed] : cases) {
    Plat_InitAttribution(id, "1");
    EXPECT_EQ(app.attributionUserId, suffixed);
  }
}

TEST_F(PlatformHost, UserDefaultsSurviveReopenWithAnyText) {
  // Keys and values hold the characters that a file of key=value lines could trip over: equals
  // signs, percent signs, line ends and a leading hash.
  const std::pair<std::string, std::string> values[] = {
      {"PAUSE_TIME", "1700000000"}, {"a=b", "x=y%z"}, {"lines", "one\ntwo\r\n"}, {"#hash", "#not a comment"},
      {"utf8", "caf\xC3\xA9 \xF0\x9F\x98\x80"},  {"empty", ""},
  };
  for (const auto& [key, value] : values) host::Defaults_Set(key, value);
  // Opening again reads the file back, so the comparison is with what reached the disk.
  ASSERT_TRUE(host::Defaults_Open(documents));
  for (const auto& [key, value] : values) {
    std::string got;
    ASSERT_TRUE(host::Defaults_Get(key, &got)) << key;
    EXPECT_EQ(got, value) << key;
  }
  struct stat st {};
  ASSERT_EQ(stat(host::Defaults_Path().c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(documents)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

TEST_F(PlatformHost, UserDefaultsFileWithBadLinesKeepsTheGoodOnes) {
  std::ofstream(host::Paths_Join(documents, host::kDefaultsFileName))
      << "good=1\n"
         "no separator\n"
         "=no key\n"
         "bad%zzescape=2\n"
         "cut%4=3\n"
         "also.good=caf%C3%A9\n";
  ASSERT_TRUE(host::Defaults_Open(documents));
  // The four are the line without a separator, the one without a key, the escape whose digits are
  // not hexadecimal and the escape cut after one digit. A bad escape drops its whole line.
  EXPECT_EQ(host::Defaults_TakeErrors().size(), 4u);
  EXPECT_EQ(host::Defaults_GetInt("good"), 1);
  std::string text;
  ASSERT_TRUE(host::Defaults_Get("also.good", &text));
  EXPECT_EQ(text, "caf\xC3\xA9");
  EXPECT_EQ(host::Defaults_GetInt("also.good"), 0);  // not a number reads 0
}

TEST_F(PlatformHost, ThreadsStartedBackToBackEachRunTheirOwnEntry) {
  constexpr int kThreads = 16;
  // Static storage lets the lambda use the arrays without capturing them, and only a lambda
  // without captures converts to a plain function pointer. It also stays valid for a thread that
  // outlasts the wait.
  static std::atomic<int> seen[kThreads];
  static std::atomic<int> ids[kThreads];
  for (auto& s : seen) s = 0;
  auto body = [](void* p) {
    // The index travels inside the pointer itself, so no argument storage is shared between
    // threads started in quick succession.
    auto i = reinterpret_cast<intptr_t>(p);
    ids[i] = Plat_GetCurrentThreadId();
    // Counted last: once the waiting loop has seen this increment, the thread's id is already
    // stored.
    seen[i].fetch_add(1);
  };
  for (int pass = 0; pass < 2; ++pass) {  // without, then with, a delegate
    SCOPED_TRACE(pass);
    if (pass == 1) Launch();
    for (auto& s : seen) s = 0;
    for (intptr_t i = 0; i < kThreads; ++i) ASSERT_NE(Plat_CreateThread(body, reinterpret_cast<void*>(i)), nullptr);
    // Gives the threads about a second, 500 waits of 2 ms. The sum could also reach 16 with one
    // entry run twice and another not at all, so each slot is checked afterwards.
    for (int wait = 0; wait < 500; ++wait) {
      int done = 0;
      for (auto& s : seen) done += s.load();
      if (done == kThreads) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < kThreads; ++i) {
      EXPECT_EQ(seen[i].load(), 1) << i;
      // Every started thread answers 1; the main thread answers 0, as checked at the end.
      EXPECT_EQ(ids[i].load(), 1) << i;
    }
  }
  EXPECT_EQ(Plat_GetCurrentThreadId(), 0);
}

TEST_F(PlatformHost, FileExistsLooksAsGivenThenInBundleThenInDocuments) {
  std::string bundle = documents + "/bundle";
  std::filesystem::create_directories(bundle);
  host::Paths_SetBundle(bundle);
  std::ofstream(bundle + "/data.tcf") << "x";
  std::ofstream(documents + "/saved.txt") << "x";
  // In order: found in the bundle, found in documents, found as given, found nowhere, a directory,
  // and an empty name. The bundle sits inside documents, so "bundle" does exist there but is not a
  // file.
  const std::pair<std::string, int> cases[] = {
      {"data.tcf", 1}, {"saved.txt", 1}, {bundle + "/data.tcf", 1}, {"missing.txt", 0}, {"bundle", 0}, {"", 0},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(Plat_FileExists(name.c_str()), expected) << name;
  EXPECT_EQ(Plat_FileExists(nullptr), 0);
}

}  // namespace
}  // namespace platformtest
