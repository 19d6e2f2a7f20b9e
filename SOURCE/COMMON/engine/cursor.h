#pragma once
#include <cstdint>

// Bounded little-endian reader over outside bytes: reading past the end sets the error,
// moves to the end and yields 0, so a parser checks the flag once per record.
struct ByteCursor {
  const uint8_t* p;
  const uint8_t* end;
  bool error = false;

  uint32_t U32() {
    if (end - p < 4) {
      error = true;
      p = end;
      return 0;
    }
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    p += 4;
    return v;
  }
  uint32_t Left() const { return static_cast<uint32_t>(end - p); }
};
