#pragma once
#include <cstddef>
#include <cstdint>

// The 32-bit value that guards a match event record against change (field 255). It is
// taken over the fields of keys 0-254 in key order; each field adds its type number and
// its value bytes, least significant first. Byte blocks and empty keys add nothing.
// FNV-1a: the same on both ends, cheap at ten events a second.
struct EventIntegrity {
  uint32_t value = 2166136261u;

  void Bytes(const void* data, size_t count);
  // Ints and floats, nearly every field of an event, inline.
  void Int(int32_t v) { Word(1, static_cast<uint32_t>(v)); }  // type 1, 4 bytes
  void Float(float v) {                                        // type 2, the float's 4 bytes
    uint32_t bits;
    __builtin_memcpy(&bits, &v, 4);
    Word(2, bits);
  }
  void Text(const char* text, size_t length);  // type 3, the UTF-8 bytes without the NUL
  void Int64(int64_t v);      // type 4, 8 bytes (as received; the record keeps the low 32 bits)
  void Double(double v);      // type 5, the double's 8 bytes (the record keeps a float)

  static constexpr uint32_t kPrime = 16777619u;
  void Mix(uint8_t b) {
    value ^= b;
    value *= kPrime;
  }
  void Word(uint8_t type, uint32_t bits) {
    Mix(type);
    for (int i = 0; i < 4; ++i) Mix(static_cast<uint8_t>(bits >> (8 * i)));
  }
};
