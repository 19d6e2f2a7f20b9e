// Clock, device and screen answers.
#include "PayloadText.h"
#include "TovrinAppDelegate.h"

#include "HOST/bundle.h"
#include "HOST/clock.h"
#include "HOST/device.h"
#include "HOST/disk.h"
#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/screen.h"
#include "HOST/settings.h"
#include "engine/plat.h"

namespace {
// All zeros until Plat_RecordDeviceInfo fills it, so a Plat_GetDeviceInfo call before that sees
// empty texts and a version number of 0.
DeviceInfo g_deviceInfo = {};
}

int64_t Plat_GetTimeMicroseconds() { return host::Clock_Micros(); }
uint64_t Plat_GetPhysicalMemory() { return host::Device_PhysicalMemory(); }
float Plat_GetScreenScale() { return host::Screen_Scale(); }

// The text sits in one static buffer: callers must not free it, and the next call writes over it.
const char* Plat_GetDeviceModel() {
  static char model[512];
  CopyUtf8Field(model, sizeof model, host::Device_Model());
  return model;
}

int Plat_GetPlatformLetter() { return 'i'; }
void Plat_DisableIdleTimer() { host::Device_SetIdleTimerDisabled(true); }
int Plat_GetUnixTime() { return static_cast<int>(host::WallClock_Seconds()); }

// The caller provides room for four floats. Without a delegate all four become 0, so the array is
// filled either way.
void Plat_GetSafeAreaInsets(float out[4]) {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  for (int i = 0; i < 4; ++i) out[i] = delegate ? delegate->screenInsets[i] : 0.0f;
}

void Plat_RecordDeviceInfo() {
  host::Record("Plat_RecordDeviceInfo()");
  CopyUtf8Field(g_deviceInfo.model, sizeof g_deviceInfo.model, host::Device_ModelName());
  CopyUtf8Field(g_deviceInfo.machine, sizeof g_deviceInfo.machine, host::Device_Model());
  CopyUtf8Field(g_deviceInfo.systemVersion, sizeof g_deviceInfo.systemVersion, host::Device_SystemVersion());
  CopyUtf8Field(g_deviceInfo.language, sizeof g_deviceInfo.language, host::Device_Language());
  // Read once and used twice, so the text field and the number come from the same version string.
  // A float holds whole numbers exactly only up to 16777216.
  std::string version = host::Bundle_InfoString("CFBundleVersion");
  CopyUtf8Field(g_deviceInfo.bundleVersion, sizeof g_deviceInfo.bundleVersion, version);
  g_deviceInfo.bundleVersionNumber = static_cast<float>(IntegerValue(version));
  CopyUtf8Field(g_deviceInfo.shortVersion, sizeof g_deviceInfo.shortVersion,
                host::Bundle_InfoString("CFBundleShortVersionString"));
}

const DeviceInfo& Plat_GetDeviceInfo() { return g_deviceInfo; }

// A failed query also gives 0, so callers cannot tell it from a full disk.
uint64_t Plat_GetFreeDiskSpace() {
  uint64_t bytes = 0;
  return host::Disk_FreeBytes(host::Paths_Documents(), &bytes) ? bytes : 0;
}

