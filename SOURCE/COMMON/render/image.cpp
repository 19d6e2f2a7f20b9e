#include "render/image.h"

#include "engine/mem.h"

#include <cstring>

void tvImage_BuildMipChain(void*, MipChain* chain, int32_t levelLimit, const uint8_t* pixels, int32_t width,
                           int32_t height, int32_t format) {
  *chain = MipChain{};
  const int32_t bpp = (format == 0 || format == 1) ? 4 : 2;
  chain->levels[0] = {width, height, const_cast<uint8_t*>(pixels)};
  chain->count = 1;
  int32_t limit = levelLimit <= 0 || levelLimit > kMipMaxLevels ? kMipMaxLevels : levelLimit;
  while (chain->count < limit) {
    const auto& prev = chain->levels[chain->count - 1];
    if (prev.width <= 1 && prev.height <= 1) break;
    int32_t w = prev.width > 1 ? prev.width / 2 : 1, h = prev.height > 1 ? prev.height / 2 : 1;
    uint8_t* out = nullptr;
    if (prev.pixels) {
      out = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(w) * h * bpp));
      if (!out) break;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          int32_t x0 = x * 2, y0 = y * 2;
          int32_t x1 = x0 + 1 < prev.width ? x0 + 1 : x0, y1 = y0 + 1 < prev.height ? y0 + 1 : y0;
          for (int32_t c = 0; c < bpp; ++c) {
            auto at = [&](int32_t px, int32_t py) { return prev.pixels[(static_cast<size_t>(py) * prev.width + px) * bpp + c]; };
            out[(static_cast<size_t>(y) * w + x) * bpp + c] =
                static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1)) >> 2);
          }
        }
    }
    chain->levels[chain->count++] = {w, h, out};
  }
}

void tvImage_FreeMipChain(MipChain* chain) {
  for (int32_t i = 1; i < chain->count; ++i) {
    tvMem_Free(chain->levels[i].pixels);
    chain->levels[i].pixels = nullptr;
  }
}
