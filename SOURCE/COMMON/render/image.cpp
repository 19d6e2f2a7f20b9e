/*
 * Builds and releases chains of successively halved images in CPU memory. Level 0 borrows the
 * caller's pixels, and each further level is averaged from the one just finished, so levels come
 * into being strictly in order. Reduced levels are allocated by the builder and stay with the
 * chain until the free function returns them.
 */
#include "render/image.h"

#include "engine/mem.h"

#include <cstring>

namespace {
// One level from the one above (w x h from pw x ph); a side of 1 repeats its row or column.
void MipReduce(const uint8_t* prev, int32_t pw, int32_t ph, uint8_t* out, int32_t w, int32_t h, int32_t bpp) {
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // With pw = 5 and w = 2, x = 1 reads columns 2 and 3, so an odd last column is dropped. With
      // pw = 1 both columns are 0 and the clamp keeps the read inside the row.
      const int32_t x0 = x * 2 < pw ? x * 2 : pw - 1, y0 = y * 2 < ph ? y * 2 : ph - 1;
      const int32_t x1 = x0 + 1 < pw ? x0 + 1 : x0, y1 = y0 + 1 < ph ? y0 + 1 : y0;
      const size_t at[4] = {(static_cast<size_t>(y0) * pw + x0) * bpp, (static_cast<size_t>(y0) * pw + x1) * bpp,
                            (static_cast<size_t>(y1) * pw + x0) * bpp, (static_cast<size_t>(y1) * pw + x1) * bpp};
      uint8_t* o = out + (static_cast<size_t>(y) * w + x) * bpp;
      if (bpp == 4) {
        for (int32_t c = 0; c < 4; ++c)
          o[c] = static_cast<uint8_t>((prev[at[0] + c] + prev[at[1] + c] + prev[at[2] + c] + prev[at[3] + c]) >> 2);
        continue;
      }
      // 16-bit pixels average per 4-bit channel; bytes would mix neighbouring channels.
      uint16_t p[4], r = 0;
      for (int32_t k = 0; k < 4; ++k) memcpy(&p[k], prev + at[k], 2);
      for (int32_t shift = 0; shift < 16; shift += 4) {
        int32_t sum = 0;
        for (uint16_t v : p) sum += (v >> shift) & 0xF;
        r = static_cast<uint16_t>(r | ((sum >> 2) << shift));
      }
      memcpy(o, &r, 2);
    }
}
}  // namespace

void tvTex_BuildMipChain(MipChain* chain, int32_t levelLimit, const uint8_t* pixels, int32_t width, int32_t height,
                         int32_t format) {
  *chain = MipChain{};
  chain->width = width;
  chain->height = height;
  chain->bytesPerPixel = (format == 0 || format == 1) ? 4 : 2;
  chain->levels[0] = {width, height, const_cast<uint8_t*>(pixels)};
  int32_t full = 0;
  // Counts the sides down to 1: an 8 x 2 image passes 8, 4, 2 and 1, giving 4 levels.
  for (int32_t side = width > height ? width : height; side > 0; side /= 2) ++full;
  int32_t count = levelLimit > 0 && levelLimit < full ? levelLimit : full;
  if (count > kMipMaxLevels) count = kMipMaxLevels;
  chain->count = count > 0 ? 1 : 0;
  const int32_t bpp = chain->bytesPerPixel;
  while (chain->count < count) {
    const auto& prev = chain->levels[chain->count - 1];
    int32_t w = prev.width > 1 ? prev.width / 2 : prev.width, h = prev.height > 1 ? prev.height / 2 : prev.height;
    uint8_t* out = nullptr;
    // Null pixels pass from level to level, so a sizes-only chain allocates nothing.
    if (prev.pixels) {
      out = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * bpp));
      // Running out of memory ends the chain early; count then covers just the finished levels, so
      // freeing still works.
      if (!out) break;
      MipReduce(prev.pixels, prev.width, prev.height, out, w, h, bpp);
    }
    chain->levels[chain->count++] = {w, h, out};
  }
}

void tvTex_FreeMipChain(MipChain* chain) {
  for (int32_t i = 1; i < chain->count; ++i) {
    tvMem_Free(chain->levels[i].pixels);
    chain->levels[i].pixels = nullptr;
  }
  chain->count = 0;
}
