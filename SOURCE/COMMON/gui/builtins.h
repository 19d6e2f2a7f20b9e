#pragma once
#include <cstdint>

struct Vec3;

// Small built-ins: the shared handler result, device strings, the elapsed time, touch
// slots, engine flags, and hooks that keep their call sites but do nothing here.

// The value a called handler hands back to its caller (integers as floats).
extern float HandlerResult;
// The global the match flow accumulates and reads (game code).
extern float tvSysMatchValue;
// Words nothing reads; their setters keep their call sites.
extern int32_t tvSysSpareWord;
extern float tvSysSpareFlag;

// Built-ins whose state the restart clears.
void tvSys_CloseScriptFiles();

// out = (x, y, state word) of the touch slot, as floats.
void tvInput_GetTouchVec(Vec3* out, int32_t slot);
// destination (512 bytes) = device string 0..3 (model, machine, system version, language);
// empty for any other type.
void tvSys_GetDeviceString(int32_t type, char* destination);
// Microseconds (not milliseconds: callers rely on it) since the engine clock's first reading.
int32_t tvSys_ElapsedMs();
void tvSys_SetResultWord(int32_t value);
int32_t tvSys_AndResultWord(int32_t value);
int32_t tvSys_OrResultWord(int32_t value);
void tvLoader_SetEnable(int32_t value);
void tvSys_SetMatchValue(float value);
// Cuts the path at its last '/' or '\\', in place.
void tvSys_StripFileName(char* path);
// The shared empty string.
const char* tvStr_Empty();

// Hooks that do nothing.
int32_t tvSys_ReturnZero(int32_t a = 0, int32_t b = 0);
int32_t tvSys_ReturnZero2(int32_t a = 0, int32_t b = 0);
int32_t tvSys_ReturnZero3(int32_t a = 0, int32_t b = 0, int32_t c = 0);
int32_t tvSys_Identity(int32_t value, int32_t unused = 0);
const char* tvSys_DebugPrint(const char* text);
int32_t tvSys_DebugMark(int32_t value);
const char* tvSys_DebugTrace(const char* text);
int32_t tvInput_TouchCallback(int32_t value);
void tvSys_SetSpareWord(int32_t value);
void tvSys_SetSpareFlag(int32_t value);
