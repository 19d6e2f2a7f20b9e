#pragma once
#include <cstdint>

struct EngineSettings;

// Thin system shims: clock, sleep, console, device probe.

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
