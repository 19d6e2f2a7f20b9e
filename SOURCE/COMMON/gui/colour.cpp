/*
 * Works on packed colours one byte at a time: PerChannel splits both operands, applies an
 * operation to each pair of bytes and packs the results again.
 */
#include "gui/colour.h"

namespace {

// op must return at most 255, or its result spills into the next channel.
template <typename Op>
uint32_t PerChannel(uint32_t a, uint32_t b, Op op) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= op((a >> shift) & 0xFFu, (b >> shift) & 0xFFu) << shift;
  return out;
}

}  // namespace

uint32_t tvColour_Multiply(uint32_t a, uint32_t b) {
  return PerChannel(a, b, [](uint32_t x, uint32_t y) { return (x * y) >> 8; });
}

uint32_t tvColour_MultiplyExact(uint32_t a, uint32_t b) {
  return PerChannel(a, b, [](uint32_t x, uint32_t y) { return x * y / 255u; });
}

uint32_t tvColour_AddSaturate(uint32_t a, uint32_t b) {
  return PerChannel(a, b, [](uint32_t x, uint32_t y) { return x + y > 255u ? 255u : x + y; });
}

// Alpha is scaled too: 0xFF804020 at 0.5 gives 0x7F402010, since 127.5 is cut to 127.
uint32_t tvColour_Scale(uint32_t colour, float factor) {
  if (factor == 1.0f) return colour;
  if (factor == 0.0f) return 0;
  return PerChannel(colour, 0, [factor](uint32_t x, uint32_t) {
    float v = static_cast<float>(x) * factor;
    // Compared before converting: an out-of-range or NaN float has no int value.
    if (!(v > 0.0f)) return 0u;
    if (v >= 255.0f) return 255u;
    return static_cast<uint32_t>(v);
  });
}
