/*
 * Scales 32-bit images to a new size, either by blending four neighbouring pixels or by averaging
 * the covered source area. Both resamplers work on each byte alone, so the channel order does not
 * matter, and both expect tightly packed rows. Null pointers or sides below 1 leave the
 * destination untouched. The caller supplies a destination of dw * dh * 4 bytes that does not
 * overlap the source.
 */
#include "render/image.h"

#include <algorithm>
#include <cstring>

namespace {

bool ResizeArgsOk(const uint8_t* src, const uint8_t* dst, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  return src && dst && sw > 0 && sh > 0 && dw > 0 && dh > 0;
}

uint32_t ResizePixel(const uint8_t* src, int32_t sw, int32_t x, int32_t y) {
  uint32_t v;
  memcpy(&v, src + (static_cast<size_t>(y) * sw + x) * 4, 4);
  return v;
}

}  // namespace

// The weights add up to 256, so w = 0 returns a and w = 256 returns b exactly. For channels 100
// and 200 with w = 64 the result is (12800 + 19200) >> 8 = 125.
uint32_t tvImage_LerpArgb(uint32_t a, uint32_t b, int32_t w) {
  uint32_t out = 0;
  const uint32_t wb = static_cast<uint32_t>(w), wa = 256u - wb;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= (((wb * cb + wa * ca) >> 8) & 0xFF) << shift;
  }
  return out;
}

void tvImage_ResizeBilinear(const uint8_t* src, uint8_t* dst, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  if (!ResizeArgsOk(src, dst, sw, sh, dw, dh)) return;
  if (sw == dw && sh == dh) {
    memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
    return;
  }
  for (int32_t j = 0; j < dh; ++j) {
    // Positions are measured from the pixel's edge, without a half-pixel shift. Going from 4 to 8
    // columns, i = 3 falls at 1.5 and blends columns 1 and 2 with weight 128.
    const float fy = static_cast<float>(sh) * static_cast<float>(j) / static_cast<float>(dh);
    const int32_t y0 = std::min(static_cast<int32_t>(fy), sh - 1);
    // The last row has no successor and blends with itself.
    const int32_t y1 = y0 + 1 < sh ? y0 + 1 : y0;
    const int32_t wy = static_cast<int32_t>((fy - static_cast<float>(y0)) * 256.0f);
    for (int32_t i = 0; i < dw; ++i) {
      const float fx = static_cast<float>(sw) * static_cast<float>(i) / static_cast<float>(dw);
      const int32_t x0 = std::min(static_cast<int32_t>(fx), sw - 1);
      const int32_t x1 = x0 + 1 < sw ? x0 + 1 : x0;
      const int32_t wx = static_cast<int32_t>((fx - static_cast<float>(x0)) * 256.0f);
      const uint32_t top = tvImage_LerpArgb(ResizePixel(src, sw, x0, y0), ResizePixel(src, sw, x1, y0), wx);
      const uint32_t bottom = tvImage_LerpArgb(ResizePixel(src, sw, x0, y1), ResizePixel(src, sw, x1, y1), wx);
      const uint32_t v = tvImage_LerpArgb(top, bottom, wy);
      memcpy(dst + (static_cast<size_t>(j) * dw + i) * 4, &v, 4);
    }
  }
}

void tvImage_ResizeArea(const uint8_t* src, uint8_t* dst, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  if (!ResizeArgsOk(src, dst, sw, sh, dw, dh)) return;
  if (sw == dw && sh == dh) {
    memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
    return;
  }
  // Exact in units of 1/dw by 1/dh of a source pixel: float sums lose the last bit of a
  // channel that truncation then drops.
  for (int32_t j = 0; j < dh; ++j) {
    // Row j covers ay to by, with y1 rounded up and exclusive. For sh = 3, dh = 2, j = 1 that is 3
    // to 6, so y runs over rows 1 and 2 with weights 1 and 2 of 3.
    const int64_t ay = int64_t{sh} * j, by = int64_t{sh} * (j + 1);
    const int32_t y0 = static_cast<int32_t>(ay / dh), y1 = static_cast<int32_t>((by + dh - 1) / dh);
    for (int32_t i = 0; i < dw; ++i) {
      const int64_t ax = int64_t{sw} * i, bx = int64_t{sw} * (i + 1);
      const int32_t x0 = static_cast<int32_t>(ax / dw), x1 = static_cast<int32_t>((bx + dw - 1) / dw);
      int64_t sum[4] = {}, total = 0;
      for (int32_t y = y0; y < y1 && y < sh; ++y) {
        const int64_t wy = std::min<int64_t>(int64_t{y + 1} * dh, by) - std::max<int64_t>(int64_t{y} * dh, ay);
        if (wy <= 0) continue;
        for (int32_t x = x0; x < x1 && x < sw; ++x) {
          const int64_t wx = std::min<int64_t>(int64_t{x + 1} * dw, bx) - std::max<int64_t>(int64_t{x} * dw, ax);
          if (wx <= 0) continue;
          const uint8_t* p = src + (static_cast<size_t>(y) * sw + x) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += p[c] * wx * wy;
          // Over the whole covered area this adds up to sw * sh, also when enlarging, where a
          // destination pixel covers less than one source pixel.
          total += wx * wy;
        }
      }
      uint8_t* out = dst + (static_cast<size_t>(j) * dw + i) * 4;
      for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(total > 0 ? std::min<int64_t>(sum[c] / total, 255) : 0);
    }
  }
}
