// The QR scanner: codes of the listed kinds only, reads cut to the buffer, and camera
// frames handed to the renderer from the camera's own queue.
#include "platformfixture.h"

#include "HOST/camera.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/ScanController.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <atomic>
#include <string>
#include <thread>

namespace platformtest {
namespace {

using host::Camera::MetadataObject;

class PlatformScanner : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testkit::InitEngineServices();
  }
};

TEST_F(PlatformScanner, CodesOfTheListedKindsAreRead) {
  Scan_Open(0, 0, 100, 100);
  char text[64];
  struct Case {
    std::vector<MetadataObject> batch;
    int read;
    const char* expected;
  } cases[] = {
      {{{"face", "someone"}}, 0, ""},
      {{{"face", "x"}, {"org.gs1.EAN-13", "4006381333931"}, {"org.iso.QRCode", "second"}}, 1, "4006381333931"},
      {{{"org.iso.QRCode", "gift:ABCDEFGHIJKLMNOPQRSTUVWXYZ"}}, 1, "gift:ABCDEFGHIJ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    host::Camera::InjectMetadata(c.batch);
    host::Camera::Flush();
    text[0] = 0;
    EXPECT_EQ(Plat_GetScanResult(0, text, 16), c.read);
    EXPECT_STREQ(text, c.expected);
  }
  // Size 0 empties the text but keeps the flag until a new code or a new scanner.
  EXPECT_EQ(Plat_GetScanResult(0, text, 0), 0);
  EXPECT_EQ(Plat_GetScanResult(0, text, sizeof text), 1);
  EXPECT_STREQ(text, "");
  testkit::LogCapture log;
  host::Camera::InjectMetadata({{"org.iso.QRCode", std::string(1024, 'q')}});
  host::Camera::Flush();
  EXPECT_TRUE(log.Contains("scanned code of 1024 bytes ignored"));
  Scan_Open(0, 0, 100, 100);
  EXPECT_EQ(Plat_GetScanResult(0, text, sizeof text), 0);
}

TEST_F(PlatformScanner, NoCameraLogsAndReadsNothing) {
  host::Settings_Set("camera.present", "0");
  testkit::LogCapture log;
  Scan_Open(0, 0, 100, 100);
  EXPECT_TRUE(log.Contains("Error Getting Camera Input,Cannot use the camera"));
  host::Camera::InjectMetadata({{"org.iso.QRCode", "x"}});
  char text[8];
  EXPECT_EQ(Plat_GetScanResult(0, text, sizeof text), 0);
  host::Settings_Set("camera.authorization", "2");
  EXPECT_EQ(Plat_GetCameraPermission(), 2);
}

// Codes and frames arrive on their own queues while the game reads every frame; the
// result is never seen half-written (run under ThreadSanitizer too).
TEST_F(PlatformScanner, ReadsRaceTheCameraQueuesSafely) {
  Scan_Open(0, 0, 640, 480);
  ASSERT_NE(Scan_Controller(), nullptr);
  const std::string a(200, 'a'), b(300, 'b');
  std::atomic<bool> done{false};
  std::thread camera([&] {
    for (int i = 0; i < 300; i++) {
      host::Camera::InjectMetadata({{"org.iso.QRCode", i % 2 ? a : b}});
      host::Camera::InjectFrame(8, 8, static_cast<uint8_t>(i));
    }
    host::Camera::Flush();
    done = true;
  });
  char text[512];
  int reads = 0;
  while (!done) {
    if (Plat_GetScanResult(0, text, sizeof text)) {
      std::string got = text;
      EXPECT_TRUE(got == a || got == b) << got.size();
      reads++;
    }
  }
  camera.join();
  EXPECT_EQ(Plat_GetScanResult(0, text, sizeof text), 1);
  Scan_Close();
  (void)reads;
}

}  // namespace
}  // namespace platformtest
