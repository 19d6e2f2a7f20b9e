/*
 * Adds the less frequent field kinds to an event's integrity value, byte by byte, after a type
 * number.
 */
#include "integrity.h"

#include <cstring>

namespace {
// Shifts give the same byte order on every machine: 258 is mixed as 2, 1 and six zeros.
template <typename T>
void MixLittle(EventIntegrity& sum, T bits) {
  for (size_t i = 0; i < sizeof(T); ++i) sum.Mix(static_cast<uint8_t>(bits >> (8 * i)));
}
}  // namespace

void EventIntegrity::Bytes(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count; ++i) Mix(p[i]);
}
void EventIntegrity::Text(const char* text, size_t length) {
  Mix(3);
  if (text) Bytes(text, length);
}
void EventIntegrity::Int64(int64_t v) {
  Mix(4);
  MixLittle(*this, static_cast<uint64_t>(v));
}
void EventIntegrity::Double(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Mix(5);
  MixLittle(*this, bits);
}
