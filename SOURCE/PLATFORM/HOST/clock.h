#pragma once
#include <cstdint>

// Clocks of the host: a monotonic microsecond clock and the wall clock in seconds since
// 1970. Tests swap either for a fake that they set and advance.
namespace host {

int64_t Clock_Micros();
void Clock_UseFake(int64_t startMicros);
void Clock_Advance(int64_t micros);
void Clock_UseReal();

int64_t WallClock_Seconds();
void WallClock_UseFake(int64_t secondsSince1970);
void WallClock_Advance(int64_t seconds);
void WallClock_UseReal();

}  // namespace host
