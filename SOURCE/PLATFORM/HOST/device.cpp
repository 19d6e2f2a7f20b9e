/*
 * Answers device questions from the settings at each call, so a changed setting shows at once.
 * Only the idle-timer flag is held here, as an atomic that is stored and read back.
 */
#include "HOST/device.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <atomic>
#include <cstdlib>

namespace host {
namespace {
std::atomic<bool> g_idleTimerDisabled{false};
}

int Device_Orientation() { return static_cast<int>(Settings_GetInt("device.orientation", 0)); }
void Device_BeginOrientationNotifications() { Record("Device.beginOrientationNotifications()"); }
std::string Device_Model() { return Settings_Get("device.model"); }
std::string Device_ModelName() { return Settings_Get("device.model_name"); }
std::string Device_SystemVersion() { return Settings_Get("device.system_version", "16.0"); }
// atoi stops at the first dot, so "16.4.1" gives 16; text that does not begin with a number gives
// 0.
int Device_SystemMajor() { return atoi(Device_SystemVersion().c_str()); }
std::string Device_Language() { return Settings_Get("device.language", "en"); }

uint64_t Device_PhysicalMemory() {
  int64_t bytes = Settings_GetInt("device.physical_memory", 0);
  // A negative setting becomes 0 here; cast directly it would turn into an enormous size.
  return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

void Device_SetIdleTimerDisabled(bool disabled) { g_idleTimerDisabled.store(disabled); }
bool Device_IdleTimerDisabled() { return g_idleTimerDisabled.load(); }

}  // namespace host
