/*
 * Exercises the platform calls that deal with the device and the app bundle: launch-time device
 * strings, free disk space, shader text and shared pictures. The fixture creates a bundle folder
 * under the test's documents folder and points the host at it. Test bodies then feed input through
 * host settings or files on disk and compare what the Plat calls return. Device settings are
 * written before Launch and read back after it.
 */
#include "platformfixture.h"

#include "HOST/image.h"
#include "HOST/paths.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "engine/mem.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace platformtest {
namespace {

namespace fs = std::filesystem;

class PlatformDevice : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testkit::InitEngineServices();
    bundle = documents + "/bundle";
    fs::create_directories(bundle);
    host::Paths_SetBundle(bundle);
  }
  std::string bundle;
};

TEST_F(PlatformDevice, DeviceStringsAndBundleVersionsAreRecordedAtLaunch) {
  host::Settings_Set("device.model_name", "iPad");
  host::Settings_Set("device.language", std::string(600, 'e'));  // cut to its 512-byte slot
  host::Settings_Set("bundle.CFBundleVersion", "1274 (nightly)");
  host::Settings_Set("bundle.CFBundleShortVersionString", "3.9.1");
  Launch();
  const DeviceInfo& info = Plat_GetDeviceInfo();
  EXPECT_STREQ(info.model, "iPad");
  EXPECT_STREQ(info.machine, "iPhone10,4");
  EXPECT_STREQ(info.systemVersion, "16.4");
  // The slot holds 511 characters and a terminator, so 89 of the 600 are dropped.
  EXPECT_EQ(std::string(info.language), std::string(511, 'e'));
  EXPECT_STREQ(info.bundleVersion, "1274 (nightly)");
  // The number is read from the leading digits, and the text after them does not spoil it. The
  // string above keeps the whole value.
  EXPECT_EQ(info.bundleVersionNumber, 1274.0f);
  EXPECT_STREQ(info.shortVersion, "3.9.1");
}

TEST_F(PlatformDevice, FreeDiskSpaceIsTheDocumentsVolumesOrZero) {
  EXPECT_GT(Plat_GetFreeDiskSpace(), 0u);
  // A folder that does not exist makes the query fail, which is reported as 0.
  host::Paths_SetDocuments(documents + "/not-there");
  EXPECT_EQ(Plat_GetFreeDiskSpace(), 0u);
}

TEST_F(PlatformDevice, ShaderSourcesComeFromTheBundleAsText) {
  std::ofstream(bundle + "/ui.vsh") << "attribute vec4 p; // \xC3\xA9";
  // The last byte starts a two-byte UTF-8 character that never ends, so the file exists but is not
  // valid text.
  std::ofstream(bundle + "/bad.fsh", std::ios::binary) << "void main() {}\xC3";
  struct Case {
    const char* name;
    const char* type;
    const char* text;  // null: no source
    const char* log;
  } cases[] = {
      {"ui", "vsh", "attribute vec4 p; // \xC3\xA9", nullptr},
      {"ui", "fsh", nullptr, "Shader not found ui"},
      {"bad", "fsh", nullptr, "Failed to load shader source"},
      {"../bundle/ui", "vsh", nullptr, "name refused"},
      {"ui", "/vsh", nullptr, "name refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "." + c.type);
    testkit::LogCapture log;
    char* text = Plat_LoadShaderSource(c.name, c.type);
    EXPECT_EQ(text != nullptr, c.text != nullptr);
    if (text && c.text) {
      EXPECT_STREQ(text, c.text);
      // The block must be at least four bytes longer than the text: the 23 bytes of ui.vsh need 27
      // or more.
      EXPECT_GE(tvMem_BlockSize(text), strlen(c.text) + 4);
    }
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log));
    }
    // Refused cases get here with a null text, so tvMem_Free has to accept null.
    tvMem_Free(text);
  }
}

TEST_F(PlatformDevice, SharedPicturesAreWrittenWholeIntoTheContainerOnly) {
  const std::string container = documents + "/group";
  // The half-transparent and fully transparent pixels show that colour values survive the PNG
  // unchanged whatever their alpha.
  const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 9, 9, 9, 0};
  struct Case {
    const char* what;
    const char* container;
    const char* name;
    int width;
    int result;
  } cases[] = {
      {"written", container.c_str(), "match42", 2, 1},
      {"no container", "", "match42", 2, 0},
      {"a path for a name", container.c_str(), "../escaped", 2, 0},
      {"a folder in the name", container.c_str(), "a/b", 2, 0},
      {"no size", container.c_str(), "match42", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Settings_Set("app_group.container", c.container);
    EXPECT_EQ(Plat_SaveSharedImage(c.name, pixels, c.width, 2), c.result);
  }
  int width = 0, height = 0;
  std::vector<uint8_t> back;
  // Read back after every case has run, so the failed zero-width save under the same name must
  // have left the picture intact.
  ASSERT_TRUE(host::Image_ReadPng(container + "/match42.png", &width, &height, &back));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + sizeof pixels), back);
  EXPECT_FALSE(fs::exists(documents + "/escaped.png"));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(container)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);  // no temporaries left beside it
}

}  // namespace
}  // namespace platformtest
