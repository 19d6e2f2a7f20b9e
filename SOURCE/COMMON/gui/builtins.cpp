/*
 * Small functions that pass values between handlers and the engine. The result word is a float
 * global that integer operations read, change and write back, so a later caller sees what the last
 * one left. The rest copy touch and device data out, set engine flags, or return a fixed value or
 * their argument.
 */
#include "gui/builtins.h"

#include "engine/plat.h"
#include "engine/input.h"
#include "engine/loader.h"
#include "engine/maths.h"
#include "engine/sys.h"
#include "engine/util.h"

#include <cstdio>

float HandlerResult = 0;
float tvSysMatchValue = 0;
int32_t tvSysSpareWord = -1;
float tvSysSpareFlag = 0;

namespace {
char g_sharedEmpty[16] = {};
constexpr size_t kDeviceStringBytes = 512;
}  // namespace

void tvSys_CloseScriptFiles() {}

void tvInput_GetTouchVec(Vec3* out, int32_t slot) {
  float v[3];
  tvInput_GetTouch(v, slot);
  *out = Vec3{v[0], v[1], v[2]};
}

void tvSys_GetDeviceString(int32_t type, char* destination) {
  // Ended first, so an unknown type or a null source leaves an empty string.
  destination[0] = 0;
  const DeviceInfo& d = Plat_GetDeviceInfo();
  const char* source = type == 0 ? d.model : type == 1 ? d.machine : type == 2 ? d.systemVersion
                       : type == 3 ? d.language : nullptr;
  // Longer text is cut to 511 characters and the terminator; the destination must have room for
  // all 512 bytes.
  if (source) snprintf(destination, kDeviceStringBytes, "%s", source);
}

// An int32 holds about 2147 seconds of microseconds.
int32_t tvSys_ElapsedMs() { return static_cast<int32_t>(tvSys_Micros()); }

void tvSys_SetResultWord(int32_t value) { HandlerResult = static_cast<float>(value); }

int32_t tvSys_AndResultWord(int32_t value) {
  // The float is truncated to an integer for the bit operation: 6.0 with value 3 gives 2, stored
  // as 2.0. Floats hold whole numbers exactly only up to 16777216.
  int32_t r = static_cast<int32_t>(HandlerResult) & value;
  HandlerResult = static_cast<float>(r);
  return r;
}

int32_t tvSys_OrResultWord(int32_t value) {
  int32_t r = static_cast<int32_t>(HandlerResult) | value;
  HandlerResult = static_cast<float>(r);
  return r;
}

void tvLoader_SetEnable(int32_t value) { tvLoader.enable.store(static_cast<float>(value)); }
void tvSys_SetMatchValue(float value) { tvSysMatchValue = value; }
void tvSys_StripFileName(char* path) {
  if (path) tvPath_StripFileName(path);
}
const char* tvStr_Empty() { return g_sharedEmpty; }

int32_t tvSys_ReturnZero(int32_t, int32_t) { return 0; }
int32_t tvSys_ReturnZero2(int32_t, int32_t) { return 0; }
int32_t tvSys_ReturnZero3(int32_t, int32_t, int32_t) { return 0; }
int32_t tvSys_Identity(int32_t value, int32_t) { return value; }
const char* tvSys_DebugPrint(const char* text) { return text; }
int32_t tvSys_DebugMark(int32_t value) { return value; }
const char* tvSys_DebugTrace(const char* text) { return text; }
int32_t tvInput_TouchCallback(int32_t) { return 0; }
void tvSys_SetSpareWord(int32_t value) { tvSysSpareWord = value; }
void tvSys_SetSpareFlag(int32_t value) { tvSysSpareFlag = static_cast<float>(value); }
