/*
 * Gives the engine its own names for clock, sleep, console, heap and device calls. The clock
 * readings share one base that is set on first use, so they count from that reading until a reset
 * forgets it. The device probe fills in the caller's settings record; the other calls pass
 * straight on.
 */
#include "engine/sys.h"

#include "engine/settings.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/plat.h"

#include <GLES2/gl2.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
// INT64_MIN stands for "no base yet", which leaves 0 free to be a real reading.
std::atomic<int64_t> g_clockBase{INT64_MIN};
}

int64_t tvSys_Micros() {
  int64_t now = Plat_GetTimeMicroseconds();
  int64_t base = g_clockBase.load();
  if (base == INT64_MIN) {
    // The first reading is the base; a racing thread keeps whichever base won.
    g_clockBase.compare_exchange_strong(base, now);
    // After a successful exchange base still holds INT64_MIN, so it is read again before the
    // subtraction.
    base = g_clockBase.load();
  }
  return now - base;
}

int64_t tvSys_Clock() { return tvSys_Micros(); }
// Keeps the low 32 bits, so the value turns negative after about 35.8 minutes and repeats after
// about 71.6.
int32_t tvSys_Clock32() { return static_cast<int32_t>(static_cast<uint32_t>(tvSys_Micros())); }
void tvSys_ResetClock() { g_clockBase.store(INT64_MIN); }

void tvSys_SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000u); }
void tvSys_SleepMicros(int us) { usleep(static_cast<useconds_t>(us)); }

void tvSys_Print(const char* text) {
  fputs(text, stdout);
  fflush(stdout);
}

void tvSys_PrintText(const char* text) { tvSys_Print(text); }

void tvSys_ProbeDevice(EngineSettings* settings) {
  settings->configFloat = 1.0f;
  GLint maxTexture = 0;
  // Without a GL context the query is skipped and the size is stored as 0.
  if (Plat_HasGLContext()) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  settings->maxTextureSize = static_cast<float>(maxTexture);
  double mem = static_cast<double>(Plat_GetPhysicalMemory());
  settings->physicalMemory = static_cast<float>(mem);
  tvLog_Printf("initmem=%dMb", static_cast<int>(mem / (1024.0 * 1024.0)));
  tvLog_Printf("no 64 bit");
}

int tvSys_DeviceQuery() { return 1; }

void tvSys_CloseNativeViews() { Plat_CloseNativeViews(); }

// The low 32 bits of the clock; a zero seed is taken as -1 by the seeding.
void tvSys_SeedRandom() { tvRand_Seed(static_cast<int32_t>(static_cast<uint32_t>(Plat_GetTimeMicroseconds()))); }

void* tvSys_SysAlloc(const size_t* size) { return size ? malloc(*size) : nullptr; }

char* tvSys_LoadShaderSource(const char* name, const char* type) { return Plat_LoadShaderSource(name, type); }
