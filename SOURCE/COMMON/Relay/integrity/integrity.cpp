#include "integrity.h"

#include <cstring>

namespace {
constexpr uint32_t kPrime = 16777619u;

void Mix(uint32_t& h, uint8_t b) {
  h ^= b;
  h *= kPrime;
}
template <typename T>
void MixLittle(uint32_t& h, T bits) {
  for (size_t i = 0; i < sizeof(T); ++i) Mix(h, static_cast<uint8_t>(bits >> (8 * i)));
}
}  // namespace

void EventIntegrity::Bytes(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count; ++i) Mix(value, p[i]);
}
void EventIntegrity::Int(int32_t v) {
  Mix(value, 1);
  MixLittle(value, static_cast<uint32_t>(v));
}
void EventIntegrity::Float(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  Mix(value, 2);
  MixLittle(value, bits);
}
void EventIntegrity::Text(const char* text, size_t length) {
  Mix(value, 3);
  if (text) Bytes(text, length);
}
void EventIntegrity::Int64(int64_t v) {
  Mix(value, 4);
  MixLittle(value, static_cast<uint64_t>(v));
}
void EventIntegrity::Double(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Mix(value, 5);
  MixLittle(value, bits);
}
