#pragma once
#include <cstdint>

#include "HOST/clock.h"

namespace testkit {

// The host's wall clock held at the second it read when made (so a case that reads "now"
// twice reads the same second however slow the run), moved on only by Advance; the real
// clock again when it goes. For programs that link the host layer.
class HeldWallClock {
 public:
  HeldWallClock() { host::WallClock_UseFake(host::WallClock_Seconds()); }
  ~HeldWallClock() { host::WallClock_UseReal(); }
  HeldWallClock(const HeldWallClock&) = delete;
  HeldWallClock& operator=(const HeldWallClock&) = delete;
  static void Advance(int64_t seconds) { host::WallClock_Advance(seconds); }
};

}  // namespace testkit
