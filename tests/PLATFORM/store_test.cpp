/*
 * Checks the small persistent store behind the platform layer and the identifiers given to the
 * game. Texts are written and read through Plat_ calls, and the process test reopens the same
 * folder to prove that they reached the file. The install id is kept in that store under its own
 * key, while the advertising and vendor ids are driven by host settings.
 */
#include "platformfixture.h"

#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "engine/plat.h"
#include "testkit/logcapture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platformtest {
namespace {

using PlatformStore = PlatformTest;

TEST_F(PlatformStore, StoredTextsComeBackWholeOrNotAtAll) {
  // Opened before the first write, so the check that the code stays out of the log covers storing
  // as well as reading.
  testkit::LogCapture log;
  Plat_SetStoredString("StoredEmailCode", "K7Q-93\xC3\xA9");  // 8 bytes
  Plat_SetStoredString("Lang", "");
  // The capacity includes the terminator: the 8-byte code needs 9, and with 8 it is refused rather
  // than cut. A stored empty text is an answer, unlike a key that was never set.
  struct Case {
    const char* key;
    size_t capacity;
    const char* expected;  // null: no answer, and an empty buffer
  } cases[] = {
      {"StoredEmailCode", 9, "K7Q-93\xC3\xA9"},
      {"StoredEmailCode", 8, nullptr},
      {"Lang", 1, ""},
      {"never", 64, nullptr},
      {nullptr, 64, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key ? c.key : "(null)") + " in " + std::to_string(c.capacity));
    char buffer[64];
    // Filled with junk so that a refused read has to write the empty string itself.
    memset(buffer, 'x', sizeof buffer);
    const char* answer = Plat_GetStoredString(c.key, buffer, c.capacity);
    EXPECT_STREQ(buffer, c.expected ? c.expected : "");
    EXPECT_EQ(answer, c.expected ? buffer : nullptr);
  }
  EXPECT_TRUE(log.Contains("stored text StoredEmailCode needs 9 bytes, the buffer has 8"));
  EXPECT_EQ(log.Count("K7Q"), 0);  // the code itself never reaches the log
  // Null removes the entry, whereas the empty text stored earlier counted as present.
  Plat_SetStoredString("Lang", nullptr);
  char buffer[8];
  EXPECT_EQ(Plat_GetStoredString("Lang", buffer, sizeof buffer), nullptr);
}

// A second process sees what the first stored; the file is the user's alone and no
// temporary is left beside it.
TEST_F(PlatformStore, SettingsSurviveAnotherProcess) {
  // Made before the fork, so the child must find this same id instead of making its own.
  const std::string id = Plat_GetInstallId();
  Plat_SetStoredString("StoredSMSCode", "line1\nline2=%#");
  Plat_SetStoredString("roomname", "room 7");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The new process opens the documents folder afresh.
    bool ok = host::Defaults_Open(documents);
    char buffer[64];
    ok = ok && Plat_GetStoredString("StoredSMSCode", buffer, sizeof buffer) &&
         std::string(buffer) == "line1\nline2=%#" && id == Plat_GetInstallId();
    Plat_SetStoredString("roomname", "room 8");
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // inherited from the test program. The result travels in the exit status.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Opened again so that the parent reads the child's later write.
  ASSERT_TRUE(host::Defaults_Open(documents));
  char buffer[16];
  EXPECT_STREQ(Plat_GetStoredString("roomname", buffer, sizeof buffer), "room 8");

  struct stat st {};
  ASSERT_EQ(stat(host::Defaults_Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const auto& entry : std::filesystem::directory_iterator(documents))
    EXPECT_EQ(entry.path().filename(), host::kDefaultsFileName);
}

TEST_F(PlatformStore, InstallIdIsMadeOnceAsAnUpperCaseUuid) {
  std::string id = Plat_GetInstallId();
  ASSERT_EQ(id.size(), 36u);
  for (size_t i = 0; i < id.size(); ++i) {
    // Dashes split the 36 characters into groups of 8, 4, 4, 4 and 12.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    bool hex = isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F');
    EXPECT_TRUE(dash ? id[i] == '-' : hex) << id;
  }
  EXPECT_EQ(Plat_GetInstallId(), id);
  // A stored id is returned as it is, even when it does not have the form of a UUID.
  host::Defaults_Set("INSTALL_ID", "KEPT-BY-AN-EARLIER-VERSION");
  EXPECT_STREQ(Plat_GetInstallId(), "KEPT-BY-AN-EARLIER-VERSION");
}

TEST_F(PlatformStore, SystemIdentifiersAreWithheldWhenOffOrZero) {
  const std::string real = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
  struct Case {
    const char* what;
    const char* manager;
    const char* tracking;
    std::string id;
    bool given;
  } cases[] = {
      {"usable", "1", "1", real, true},        {"no manager", "0", "1", real, false},
      {"tracking off", "1", "0", real, false}, {"all zeros", "1", "1", "00000000-0000-0000-0000-000000000000", false},
      {"empty", "1", "1", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Settings_Set("identity.has_ad_manager", c.manager);
    host::Settings_Set("identity.ad_tracking", c.tracking);
    host::Settings_Set("identity.advertising_id", c.id);
    host::Settings_Set("identity.vendor_id", c.id);
    const char* ad = Plat_GetAdvertisingId();
    EXPECT_EQ(ad != nullptr, c.given);
    if (ad) {
      EXPECT_EQ(ad, c.id);
    }
    // The vendor id knows no manager and no tracking switch.
    const char* vendor = Plat_GetVendorId();
    // With "no manager" and "tracking off" the vendor id is still given although the advertising
    // id is withheld.
    EXPECT_EQ(vendor != nullptr, !c.id.empty() && c.id == real);
  }
}

}  // namespace
}  // namespace platformtest
