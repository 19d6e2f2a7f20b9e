#pragma once
// A fuzz input read from the front: bytes, big-endian words and floats, zeros past its end.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace testkit {

struct ByteCursor {
  const uint8_t* p;
  size_t left;
  uint8_t Byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
  uint32_t Bits() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return v;
  }
  int32_t Word() { return static_cast<int32_t>(Bits()); }
  float Float() { return std::bit_cast<float>(Bits()); }
  // Mostly small values, sometimes any word.
  int32_t Small() {
    uint8_t b = Byte();
    return b == 255 ? Word() : static_cast<int32_t>(b) - 8;
  }
  // A length byte (at most limit) and up to that many of the bytes that follow.
  std::string Text(size_t limit = 255) {
    size_t n = Byte();
    if (n > limit) n = limit;
    if (n > left) n = left;
    std::string out(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return out;
  }
};

// The next sizeof out bytes as they lie (host order) into out; false, and nothing taken,
// when fewer are left.
template <class T>
bool Take(const uint8_t*& data, size_t& size, T& out) {
  if (size < sizeof out) return false;
  std::memcpy(&out, data, sizeof out);
  data += sizeof out;
  size -= sizeof out;
  return true;
}

}  // namespace testkit
