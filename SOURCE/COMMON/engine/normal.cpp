/*
 * Packs a normal into three 10-bit fields and back; -1 and 1 survive exactly, while 0 becomes 511
 * and returns as about -0.001.
 */
#include "engine/normal.h"

namespace {

uint32_t NormalField10(float c) {
  // Only NaN differs from itself; both clamps would let it through.
  if (!(c == c)) c = 0;
  if (c < -1) c = -1;
  if (c > 1) c = 1;
  return static_cast<uint32_t>((c + 1.0f) * 511.5f) & 1023u;
}

float NormalUnfield10(uint32_t f) { return static_cast<float>(f & 1023u) * 2.0f / 1023.0f - 1.0f; }

}  // namespace

uint32_t tvNormal_Pack10(float x, float y, float z) {
  return NormalField10(z) | (NormalField10(y) << 10) | (NormalField10(x) << 20);
}

void tvNormal_Unpack10(uint32_t packed, float* x, float* y, float* z) {
  *z = NormalUnfield10(packed);
  *y = NormalUnfield10(packed >> 10);
  *x = NormalUnfield10(packed >> 20);
}
