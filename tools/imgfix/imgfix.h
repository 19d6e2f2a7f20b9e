#pragma once
// Writers of texture files for tests, benchmarks and the fuzz corpus: the packed image
// format of every payload kind, plain TGA files, and test patterns. Header-only; needs
// libwebp's encoder, zlib and the LZMA SDK's encoder (through packfix).

#include "packfix/packfix.h"

#include <webp/encode.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace imgfix {

using Bytes = std::vector<uint8_t>;

enum : uint32_t {
  kAlpha = 0x80000000u, kColourAlphaWebp = 0x400000, kWebp = 0x100000, kCube = 0x1000, k8BitA = 0x200000,
  k8BitB = 0x80000, k8BitC = 0x20000,
};

inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline Bytes Header(uint32_t w, uint32_t h, uint32_t flags) {
  Bytes b;
  Put32(b, w);
  Put32(b, h);
  Put32(b, flags);
  Put32(b, 0);
  return b;
}

// RGBA pixels: a pattern that changes per pixel and channel.
inline Bytes Pattern(int w, int h, uint8_t alpha = 255) {
  Bytes p(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* o = &p[(static_cast<size_t>(y) * w + x) * 4];
      o[0] = static_cast<uint8_t>(x * 16 + y);
      o[1] = static_cast<uint8_t>(y * 16 + 3 * x);
      o[2] = static_cast<uint8_t>((x ^ y) * 8);
      o[3] = alpha;
    }
  return p;
}

// Lossless, so decoded pixels equal the input; lossy when quality >= 0.
inline Bytes Webp(const Bytes& rgba, int w, int h, float quality = -1) {
  uint8_t* out = nullptr;
  size_t n = quality < 0 ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out)
                         : WebPEncodeRGBA(rgba.data(), w, h, w * 4, quality, &out);
  Bytes b(out, out + n);
  WebPFree(out);
  return b;
}

inline Bytes Packed32(const Bytes& rgba, int w, int h, bool lzma = false, uint32_t flags = kAlpha) {
  Bytes b = Header(w, h, flags);
  Bytes block = lzma ? packfix::LzmaBlock(rgba) : packfix::ZlibBlock(rgba);
  b.insert(b.end(), block.begin(), block.end());
  return b;
}

// Indices then the 256-colour table.
inline Bytes Packed8(const Bytes& indices, const Bytes& palette, int w, int h, uint32_t flag8 = k8BitB,
                     bool lzma = false) {
  Bytes raw = indices;
  raw.insert(raw.end(), palette.begin(), palette.end());
  Bytes b = Header(w, h, flag8);
  Bytes block = lzma ? packfix::LzmaBlock(raw) : packfix::ZlibBlock(raw);
  b.insert(b.end(), block.begin(), block.end());
  return b;
}

inline Bytes PackedWebp(const Bytes& rgba, int w, int h, float quality = -1) {
  Bytes b = Header(w, h, kWebp | kAlpha);
  Bytes web = Webp(rgba, w, h, quality);
  b.insert(b.end(), web.begin(), web.end());
  return b;
}

// Six faces side by side in rgba (6 s x s); each face its own WebP, 4-byte aligned.
inline Bytes PackedCube(const Bytes& rgba, int side) {
  const int w = side * 6;
  std::vector<Bytes> faces;
  for (int k = 0; k < 6; ++k) {
    Bytes face(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
      memcpy(&face[static_cast<size_t>(y) * side * 4], &rgba[(static_cast<size_t>(y) * w + k * side) * 4],
             static_cast<size_t>(side) * 4);
    faces.push_back(Webp(face, side, side));
  }
  Bytes b = Header(w, side, kWebp | kCube);
  for (const Bytes& f : faces) Put32(b, static_cast<uint32_t>(f.size()));
  for (const Bytes& f : faces) {
    b.insert(b.end(), f.begin(), f.end());
    while ((b.size() - 16) % 4) b.push_back(0);
  }
  return b;
}

// Colour and alpha as two WebP images; the alpha image's red channel is the alpha.
inline Bytes PackedColourAlpha(const Bytes& rgba, int w, int h) {
  Bytes colour = rgba, alpha = rgba;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    colour[i + 3] = 255;
    alpha[i] = alpha[i + 1] = alpha[i + 2] = rgba[i + 3];
    alpha[i + 3] = 255;
  }
  Bytes c = Webp(colour, w, h), a = Webp(alpha, w, h);
  Bytes b = Header(w, h, kColourAlphaWebp | kAlpha);
  Put32(b, static_cast<uint32_t>(c.size()));
  b.insert(b.end(), c.begin(), c.end());
  b.insert(b.end(), a.begin(), a.end());
  return b;
}

// True-colour TGA, 32 bits, optionally run-length packed, bottom-up rows.
inline Bytes Tga(const Bytes& rgba, int w, int h, bool rle) {
  Bytes b(18, 0);
  b[2] = rle ? 10 : 2;
  b[12] = static_cast<uint8_t>(w), b[13] = static_cast<uint8_t>(w >> 8);
  b[14] = static_cast<uint8_t>(h), b[15] = static_cast<uint8_t>(h >> 8);
  b[16] = 32;
  b[17] = 8;
  for (int row = 0; row < h; ++row) {
    int y = h - 1 - row;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (rle) b.push_back(0);  // a raw packet of one pixel
      b.insert(b.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return b;
}

}  // namespace imgfix
