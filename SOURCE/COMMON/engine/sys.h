#pragma once
#include <cstddef>
#include <cstdint>

struct EngineSettings;

// Thin system shims: clock, sleep, console, random seed, system heap, shader sources,
// device probe.

// Engine clock: microseconds since the first reading, 64-bit.
int64_t tvSys_Micros();
// The frame step's and everyone else's clock (same source).
int64_t tvSys_Clock();
// Only for callers that need the old 32-bit view.
int32_t tvSys_Clock32();
// Forget the clock base (tests and a fresh engine start).
void tvSys_ResetClock();

void tvSys_SleepMs(int ms);
void tvSys_SleepMicros(int us);
void tvSys_Print(const char* text);
void tvSys_PrintText(const char* text);

// Device query at start-up: largest texture size, physical memory (stored as floats
// in the engine settings).
void tvSys_ProbeDevice(EngineSettings* settings);
int tvSys_DeviceQuery();
void tvSys_CloseNativeViews();

// Seeds the engine's generator (tvRand_Seed) from the platform clock.
void tvSys_SeedRandom();
// *size bytes from the system heap, not zeroed (a pool's storage); null when refused.
void* tvSys_SysAlloc(const size_t* size);
// A shader source text of the bundle by name and type, as a main-pool block the caller
// frees; null (with a log line) when missing or unreadable.
char* tvSys_LoadShaderSource(const char* name, const char* type);
