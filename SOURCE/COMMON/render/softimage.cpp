/*
 * Composes 32-bit images on the CPU in a fixed array of slots: create, copy, blend, tint, blur and
 * resize, then upload to a dynamic texture or save through the platform. The operations first
 * resolve the slot number to a record and give up when the slot is out of range or, where they
 * need pixels, empty. A slot owns its pixel block from the main pool. Operations that change the
 * size fill a new block before they free the old one, so a failed allocation leaves the old image
 * in place.
 */
#include "render/softimage.h"

#include "engine/plat.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "render/gl.h"
#include "render/image.h"
#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

ImageSlot tvImageSlots[kImageSlots];

namespace {

constexpr int32_t kSoftErrEmpty = 34;
constexpr int32_t kSoftErrSourceEmpty = 35;
constexpr int32_t kSoftMaxSide = 2047;

ImageSlot* SoftSlot(int32_t slot) { return tvObj_CheckRange8(slot) ? &tvImageSlots[slot] : nullptr; }

// An error of 0 makes an empty slot a silent refusal; any other number is raised with the slot as
// its argument.
ImageSlot* SoftFilled(int32_t slot, int32_t error) {
  ImageSlot* s = SoftSlot(slot);
  if (!s) return nullptr;
  if (!s->pixels) {
    if (error) tvHandler_RaiseError(error, slot, 0);
    return nullptr;
  }
  return s;
}

// The product is taken in 64 bits and checked because the allocator takes a 32-bit size. The
// largest side allowed to callers, 2047 by 2047, needs 16,760,836 bytes.
uint8_t* SoftAlloc(int64_t w, int64_t h) {
  int64_t bytes = w * h * 4;
  if (w <= 0 || h <= 0 || bytes > UINT32_MAX) return nullptr;
  return static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)));
}

// New block of the new size with the old image centred on each axis.
void SoftCanvasResize(ImageSlot* s, int32_t w, int32_t h) {
  uint8_t* out = SoftAlloc(w, h);
  if (!out) return;
  // On each axis either the destination offset or the source offset is non-zero, not both.
  // Cropping 110 columns to 100 gives sx = 5, dx = 0 and cw = 100.
  const int32_t dx = w > s->width ? (w - s->width) / 2 : 0, sx = s->width > w ? (s->width - w) / 2 : 0;
  const int32_t dy = h > s->height ? (h - s->height) / 2 : 0, sy = s->height > h ? (s->height - h) / 2 : 0;
  const int32_t cw = std::min(w - dx, s->width - sx), ch = std::min(h - dy, s->height - sy);
  for (int32_t y = 0; y < ch; ++y)
    memcpy(out + (static_cast<size_t>(y + dy) * w + dx) * 4, s->pixels + (static_cast<size_t>(y + sy) * s->width + sx) * 4,
           static_cast<size_t>(cw) * 4);
  tvMem_Free(s->pixels);
  s->pixels = out;
  s->width = w;
  s->height = h;
}

}  // namespace

void tvImage_Create(int32_t slot, int32_t width, int32_t height) {
  ImageSlot* s = SoftSlot(slot);
  if (!s) return;
  // An occupied slot is not replaced: the caller must free it first.
  if (s->pixels) return tvHandler_RaiseError(kSoftErrEmpty, slot, 0);
  if (width < 1 || height < 1 || width > kSoftMaxSide || height > kSoftMaxSide) {
    tvLog_Printf("Image slot %d: no image of %dx%d", slot, width, height);
    return;
  }
  s->pixels = SoftAlloc(width, height);
  // The size is set only with pixels behind it, so a failed allocation leaves the slot empty.
  if (s->pixels) s->width = width, s->height = height;
}

void tvImage_Free(int32_t slot) {
  ImageSlot* s = SoftSlot(slot);
  if (!s) return;
  // The whole record is reset after the free, so the size goes to zero with the pointer and the
  // slot can be created again.
  tvMem_Free(s->pixels);
  *s = ImageSlot{};
}

void tvImage_FreeAll() {
  for (ImageSlot& s : tvImageSlots) {
    tvMem_Free(s.pixels);
    s = ImageSlot{};
  }
}

void tvSoftImage_FreeAll() { tvImage_FreeAll(); }

void tvImage_Clear(int32_t slot) {
  // Zero bytes mean transparent black, since alpha is cleared with the colours.
  if (ImageSlot* s = SoftFilled(slot, kSoftErrEmpty)) memset(s->pixels, 0, static_cast<size_t>(s->width) * s->height * 4);
}

void tvImage_CopyInto(int32_t sw, int32_t sh, const uint8_t* src, int32_t slot, int32_t x, int32_t y) {
  ImageSlot* d = SoftSlot(slot);
  if (!d || !d->pixels || !src || sw <= 0 || sh <= 0) return;
  int32_t sx = 0, sy = 0;
  // A negative position skips source columns or rows instead: x = -3 starts at source column 3 and
  // destination column 0.
  if (x < 0) sx = -x, x = 0;
  if (y < 0) sy = -y, y = 0;
  if (sx >= sw || sy >= sh || x >= d->width || y >= d->height) return;
  // The width is the same for each row, so it is clipped once; the row loop tests both images'
  // heights itself.
  const int32_t cols = std::min(sw - sx, d->width - x);
  for (int32_t row = 0; sy + row < sh && y + row < d->height; ++row)
    memcpy(d->pixels + (static_cast<size_t>(y + row) * d->width + x) * 4,
           src + (static_cast<size_t>(sy + row) * sw + sx) * 4, static_cast<size_t>(cols) * 4);
}

// The destination must already hold an image; it keeps its size and takes the source unscaled at
// its top left corner. An empty source is refused by tvImage_CopyInto through its null pixels.
void tvImage_Copy(int32_t destination, int32_t source) {
  ImageSlot* s = SoftSlot(source);
  if (!s || !SoftSlot(destination)) return;
  tvImage_CopyInto(s->width, s->height, s->pixels, destination, 0, 0);
}

void tvImage_LoadFile(int32_t slot, int32_t textureId, int32_t x, int32_t y) {
  // Dynamic texture ids are refused because the file name below comes from the GUI texture table.
  if (!SoftFilled(slot, kSoftErrEmpty) || !tvTex_CheckId(textureId) || (textureId & kDynTexIdBase)) return;
  const GuiTableEntry& entry = tvGuiDefinition->textures[textureId];
  const char* name = tvXFile_EntryName(entry.fileIndex);
  if (!name) {
    tvLog_Printf("Asking for file %s, not in build", entry.name ? entry.name : "");
    return;
  }
  // The record starts zeroed, so if decoding yields no pixels the copy does nothing.
  ImageData img{};
  tvImage_DecodeFile(name, &img);
  tvImage_CopyInto(img.width, img.height, img.pixels, slot, x, y);
  tvMem_Free(img.pixels);
}

// Draws the source over the destination with straight, not premultiplied, alpha. Pixels outside
// the destination are skipped one by one, so x and y may be negative.
void tvImage_BlendInto(int32_t destination, int32_t source, int32_t x, int32_t y, float opacity) {
  ImageSlot* d = SoftFilled(destination, kSoftErrEmpty);
  if (!d) return;
  ImageSlot* s = SoftFilled(source, kSoftErrSourceEmpty);
  if (!s) return;
  for (int32_t sy = 0; sy < s->height; ++sy) {
    const int32_t dy = y + sy;
    if (dy < 0 || dy >= d->height) continue;
    for (int32_t sx = 0; sx < s->width; ++sx) {
      const int32_t dx = x + sx;
      if (dx < 0 || dx >= d->width) continue;
      const uint8_t* sp = s->pixels + (static_cast<size_t>(sy) * s->width + sx) * 4;
      uint8_t* dp = d->pixels + (static_cast<size_t>(dy) * d->width + dx) * 4;
      // The source alpha scaled by opacity, back in 0 to 255: alpha 200 at opacity 0.5 gives about
      // 100.
      const int32_t t8 = static_cast<int32_t>(sp[3] / 255.0f * opacity * 255.0f);
      if (t8 > 254) {
        memcpy(dp, sp, 3);
        dp[3] = 255;
      } else if (t8 <= 0) {
      } else if (dp[3] == 0) {
        // The colour under a fully transparent pixel carries no meaning, so it is replaced, not
        // mixed in.
        memcpy(dp, sp, 3);
        dp[3] = static_cast<uint8_t>(t8);
      } else if (dp[3] == 255) {
        // An opaque destination stays opaque, so integers suffice. Source 200 over 100 at t8 = 128
        // gives 38,300 / 256 = 149.
        for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>((t8 * sp[c] + (255 - t8) * dp[c]) / 256);
      } else {
        // The colours are weighted by coverage and divided by the joint alpha. With a = b = 0.5,
        // outA is 0.75 and the source weighs 0.5 against 0.25 for the destination. The division is
        // defined because t8 is at least 1 here.
        const float a = t8 / 255.0f, b = dp[3] / 255.0f, outA = a + b - a * b;
        for (int c = 0; c < 3; ++c) {
          const float sc = sp[c] / 255.0f, dc = dp[c] / 255.0f;
          dp[c] = static_cast<uint8_t>((sc * a + dc * b - dc * a * b) / outA * 255.0f);
        }
        dp[3] = static_cast<uint8_t>(outA * 255.0f);
      }
    }
  }
}

namespace {
// Tint colours are 0xAARRGGBB words; a pixel's bytes are red, green, blue, alpha.
uint32_t ColourChannel(uint32_t colour, int byteInPixel) {
  // Red, byte 0, sits at bit 16 of the word, so the order is reversed: 0xFF102030 yields 0x10,
  // 0x20, 0x30 for bytes 0 to 2.
  return byteInPixel == 3 ? colour >> 24 : (colour >> (16 - 8 * byteInPixel)) & 0xFF;
}
}  // namespace

// The colour's alpha is the strength of the tint; the pixels' own alpha is left alone.
void tvImage_TintOverlay(int32_t slot, uint32_t colour) {
  ImageSlot* s = SoftFilled(slot, kSoftErrEmpty);
  if (!s) return;
  const float w = static_cast<float>(colour >> 24) / 255.0f;
  float k[3];
  for (int c = 0; c < 3; ++c) k[c] = static_cast<float>(ColourChannel(colour, c)) / 255.0f;
  const size_t n = static_cast<size_t>(s->width) * s->height;
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      uint8_t& p = s->pixels[i * 4 + c];
      const float x = p / 255.0f;
      // Dark values are multiplied and bright ones screened, both doubled so the halves meet at
      // 0.5. A tint channel of 0.5 is neutral: x = 0.25 gives 0.25 and x = 0.75 gives 0.75.
      const float o = x > 0.5f ? 1.0f - (1.0f - k[c]) * (1.0f - 2.0f * (x - 0.5f)) : 2.0f * x * k[c];
      p = static_cast<uint8_t>(std::clamp(x + (o - x) * w, 0.0f, 1.0f) * 255.0f);
    }
}

// Works on alpha as well as colour, and leaves an empty slot without raising an error. A byte of
// 200 under a channel of 128 becomes 100.
void tvImage_TintMultiply(int32_t slot, uint32_t colour) {
  ImageSlot* s = SoftFilled(slot, 0);
  if (!s) return;
  const size_t n = static_cast<size_t>(s->width) * s->height * 4;
  for (size_t i = 0; i < n; ++i) s->pixels[i] = static_cast<uint8_t>(s->pixels[i] * ColourChannel(colour, static_cast<int>(i % 4)) / 256);
}

// A Gaussian blur in two one-dimensional passes over a float copy padded by the radius on each
// side, then cropped back to the slot's size.
void tvImage_Blur(int32_t slot, float r) {
  ImageSlot* s = SoftFilled(slot, kSoftErrEmpty);
  if (!s) return;
  // The kernel reaches whole pixels only. A radius of zero or less leaves a kernel of the single
  // weight 1.
  const int32_t ri = r > 0 ? static_cast<int32_t>(r) : 0;
  const int32_t w = s->width, h = s->height, gw = w + 2 * ri, gh = h + 2 * ri;
  std::vector<float> kernel(static_cast<size_t>(2 * ri + 1), 1.0f);
  if (r > 0) {
    float sum = 0;
    for (int32_t i = 0; i <= 2 * ri; ++i) {
      const float d = static_cast<float>(i) - r;
      kernel[i] = std::exp(-d * d / (2 * r * r)) / (r * 2.5066283f);
      sum += kernel[i];
    }
    // The cut-off tails would otherwise darken the image; dividing by the sum brings the weights
    // to a total of 1.
    for (float& k : kernel) k /= sum;
  }
  std::vector<float> a(static_cast<size_t>(gw) * gh * 4, 0.0f), b(a.size(), 0.0f);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c)
        a[((static_cast<size_t>(y + ri)) * gw + x + ri) * 4 + c] = s->pixels[(static_cast<size_t>(y) * w + x) * 4 + c] / 255.0f;
  // Input and output must be different arrays, because later pixels still need their unblurred
  // neighbours.
  auto pass = [&](const std::vector<float>& in, std::vector<float>& out, int32_t stepX, int32_t stepY) {
    for (int32_t y = 0; y < gh; ++y)
      for (int32_t x = 0; x < gw; ++x)
        for (int c = 0; c < 4; ++c) {
          float acc = 0;
          for (int32_t t = -ri; t <= ri; ++t) {
            const int32_t sx = x + t * stepX, sy = y + t * stepY;
            if (sx < 0 || sy < 0 || sx >= gw || sy >= gh) continue;  // transparent black outside
            acc += in[(static_cast<size_t>(sy) * gw + sx) * 4 + c] * kernel[t + ri];
          }
          out[(static_cast<size_t>(y) * gw + x) * 4 + c] = acc;
        }
  };
  // Along x, then along y, with the result back in a. At ri = 4 this reads 18 samples a pixel
  // where a square kernel would read 81.
  pass(a, b, 1, 0);
  pass(b, a, 0, 1);
  uint8_t* grown = SoftAlloc(gw, gh);
  if (!grown) return;
  for (size_t i = 0; i < a.size(); ++i) grown[i] = static_cast<uint8_t>(std::clamp(a[i], 0.0f, 1.0f) * 255.0f);
  tvMem_Free(s->pixels);
  s->pixels = grown;
  s->width = gw;
  s->height = gh;
  SoftCanvasResize(s, w, h);
}

void tvImage_ResizeSparse(const uint8_t* src, uint8_t* dst, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sw == dw && sh == dh) {
    memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
    return;
  }
  int32_t k = std::min(sw / dw, sh / dh);
  // The step is the square root of the smaller shrink ratio. From 1024 to 64 the ratio is 16 and k
  // is 4, so a destination pixel reads 16 source pixels instead of 256.
  k = k < 3 ? 1 : static_cast<int32_t>(std::sqrt(static_cast<double>(k)));
  for (int32_t j = 0; j < dh; ++j)
    for (int32_t i = 0; i < dw; ++i) {
      const int32_t x0 = static_cast<int32_t>(static_cast<int64_t>(sw) * i / dw);
      // At least one source column is covered, so enlarging repeats pixels instead of finding an
      // empty area.
      const int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(static_cast<int64_t>(sw) * (i + 1) / dw));
      const int32_t y0 = static_cast<int32_t>(static_cast<int64_t>(sh) * j / dh);
      const int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(static_cast<int64_t>(sh) * (j + 1) / dh));
      uint32_t sum[4] = {}, count = 0;
      // Starting on a multiple of k at or before y0 guarantees a sample, so count is not zero in
      // the division below.
      for (int32_t y = (y0 / k) * k; y < y1; y += k)
        for (int32_t x = (x0 / k) * k; x < x1; x += k) {
          const uint8_t* p = src + (static_cast<size_t>(y) * sw + x) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
          ++count;
        }
      for (int c = 0; c < 4; ++c)
        dst[(static_cast<size_t>(j) * dw + i) * 4 + c] = static_cast<uint8_t>(std::min<uint32_t>(sum[c] / count, 255));
    }
}

void tvImage_Resize(int32_t slot, int32_t width, int32_t height) {
  ImageSlot* s = SoftFilled(slot, kSoftErrEmpty);
  if (!s) return;
  if (width < 1 || height < 1 || width > kSoftMaxSide || height > kSoftMaxSide)
    return tvHandler_RaiseError(kSoftErrEmpty, width, height);
  uint8_t* out = SoftAlloc(width, height);
  if (!out) return;
  tvImage_ResizeSparse(s->pixels, out, s->width, s->height, width, height);
  tvMem_Free(s->pixels);
  s->pixels = out;
  s->width = width;
  s->height = height;
}

void tvImage_UploadToTexture(int32_t slot, int32_t textureId) {
  ImageSlot* s = SoftSlot(slot);
  if (!s || !s->pixels || !tvTex_CheckTargetId(textureId)) return;
  // The base bit marks the id as dynamic; the rest is the index into the texture table.
  const int32_t n = textureId & ~kDynTexIdBase;
  const DynTexture& d = tvDynTextures[n];
  if (!d.live) return;
  // Clipped to the texture: GL refuses a rectangle that leaves it.
  const int32_t w = std::min<int32_t>(s->width, d.tex.width), h = std::min<int32_t>(s->height, d.tex.height);
  // With equal widths the slot's rows are already contiguous and can be passed as they are.
  // Otherwise the clipped rows are packed into a temporary block first.
  if (w == s->width) return tvGL_UpdateTextureRect(&tvGlDevice, n, 0, 0, s->pixels, w, h);
  uint8_t* rows = SoftAlloc(w, h);
  if (!rows) return;
  for (int32_t y = 0; y < h; ++y)
    memcpy(rows + static_cast<size_t>(y) * w * 4, s->pixels + static_cast<size_t>(y) * s->width * 4,
           static_cast<size_t>(w) * 4);
  tvGL_UpdateTextureRect(&tvGlDevice, n, 0, 0, rows, w, h);
  tvMem_Free(rows);
}

int32_t tvImage_SaveFile(int32_t slot, const char* name) {
  ImageSlot* s = SoftSlot(slot);
  if (!s || !s->pixels) return 0;
  return Plat_SaveSharedImage(name, s->pixels, s->width, s->height);
}
