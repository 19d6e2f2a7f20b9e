/*
 * Serves two independent clocks, each with a flag that chooses between the system's time and a
 * stored fake value. All four variables are atomic, so any thread may read while a test moves the
 * time.
 */
#include "HOST/clock.h"

#include <atomic>
#include <ctime>

namespace host {
namespace {
std::atomic<bool> g_fakeMono{false};
std::atomic<int64_t> g_fakeMicros{0};
std::atomic<bool> g_fakeWall{false};
std::atomic<int64_t> g_fakeSeconds{0};
}  // namespace

int64_t Clock_Micros() {
  if (g_fakeMono.load()) return g_fakeMicros.load();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example, 5 s and 250999 ns give 5000250; the rest below a microsecond is cut off.
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

void Clock_UseFake(int64_t startMicros) {
  // The value goes in before the flag, so a reader that sees the fake clock on never gets the
  // earlier value.
  g_fakeMicros.store(startMicros);
  g_fakeMono.store(true);
}

void Clock_Advance(int64_t micros) { g_fakeMicros.fetch_add(micros); }
void Clock_UseReal() { g_fakeMono.store(false); }

int64_t WallClock_Seconds() {
  if (g_fakeWall.load()) return g_fakeSeconds.load();
  return static_cast<int64_t>(time(nullptr));
}

void WallClock_UseFake(int64_t secondsSince1970) {
  g_fakeSeconds.store(secondsSince1970);
  g_fakeWall.store(true);
}

// While the real clock is in use this changes no reading, and WallClock_UseFake later overwrites
// the sum.
void WallClock_Advance(int64_t seconds) { g_fakeSeconds.fetch_add(seconds); }
void WallClock_UseReal() { g_fakeWall.store(false); }

}  // namespace host
