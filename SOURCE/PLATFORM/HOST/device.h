#pragma once
#include <cstdint>
#include <string>

// The device: orientation, model texts, system version, memory, idle timer.
namespace host {

// 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 face up,
// 6 face down.
int Device_Orientation();
void Device_BeginOrientationNotifications();
std::string Device_Model();      // machine identifier, e.g. "iPhone10,4"
std::string Device_ModelName();  // e.g. "iPhone"
std::string Device_SystemVersion();
int Device_SystemMajor();
std::string Device_Language();
uint64_t Device_PhysicalMemory();
void Device_SetIdleTimerDisabled(bool disabled);
bool Device_IdleTimerDisabled();

}  // namespace host
