#pragma once
#include <cstdint>

// CPU images of the renderer: mip chains, decoders, resamplers and the software image slots.

constexpr int32_t kMipMaxLevels = 16;
struct MipChain {
  int32_t count;
  int32_t width, height;
  int32_t bytesPerPixel;  // 4 for pixel formats 0 and 1, else 2
  struct {
    int32_t width, height;
    uint8_t* pixels;  // level 0 is the caller's pixels; levels 1 and up are the chain's
  } levels[kMipMaxLevels];
};

// Fills the chain: level 0 the given pixels (may be null: sizes only), then each level
// halves width and height (1 stays 1) down to 1 x 1, or levelLimit levels (0 = all); an
// empty image has no level. A level's pixel is the channel-wise 2 x 2 average, rounded
// down, of the level above: bytes for 4-byte pixels, 4-bit channels (4-4-4-4) for 2-byte.
void tvTex_BuildMipChain(MipChain* chain, int32_t levelLimit, const uint8_t* pixels, int32_t width, int32_t height,
                         int32_t format);
// Frees the pixels of levels 1 and up and sets the count to 0.
void tvTex_FreeMipChain(MipChain* chain);

// ---- Decoders ----

// A decoded image: width x height 32-bit pixels (bytes R, G, B, A), flags of the file.
struct ImageData {
  int32_t width, height, flags;
  uint8_t* pixels;  // main-pool block; the caller frees it
};

constexpr int32_t kImageMaxSide = 8192;
constexpr int64_t kImageMaxPixels = 4096 * 4096;

// Packed image flags.
enum : int32_t {
  kImgAlpha = static_cast<int32_t>(0x80000000u), kImgHeaderFlag = 0x10000000, kImgColourAlphaWebp = 0x400000,
  kImgWebp = 0x100000, kImgCubeFaces = 0x1000, kImg8BitA = 0x200000, kImg8BitB = 0x80000, kImg8BitC = 0x20000,
};

// Decodes the bytes of a texture file. The packed format (16-byte header, then a
// compressed 8-bit or 32-bit payload, one WebP, six WebP cube faces, or colour and alpha
// WebP images) is the build's; a plain PNG, WebP or TGA file is taken too. Every size,
// offset and count is checked against the bytes first; a file that fails is logged and
// gives the 8 x 8 fallback image with 0 returned. 1 on success.
int32_t tvImage_DecodeBytes(const uint8_t* data, uint32_t size, ImageData* out, const char* name);
// tvImage_DecodeBytes after the name checks of the texture table ("ugh fi=-1", "ugh ti=-1")
// and with the slot's halve flag applied; null data gives the 8 x 8 fallback.
int32_t tvImage_DecodePacked(const uint8_t* data, uint32_t size, ImageData* out, const char* name);
// tvImage_DecodePacked of a file of the mounted containers, read into a scratch block of
// the pools and released again.
int32_t tvImage_DecodeFile(const char* name, ImageData* out);
// The 8 x 8 fallback image (256 zero bytes).
void tvImage_Fallback(ImageData* out);
// Halves width and height (integer) with a 2 x 2 box average per channel.
void tvImage_HalveBox(ImageData* image);
// Run-length packing of the prefetched blocks and its unpacker (false on a bad block).
void tvImage_PackRle(const uint32_t* pixels, int32_t count, uint8_t** block, uint32_t* size);
bool tvImage_UnpackRle(const uint8_t* block, uint32_t size, uint32_t* pixels, int32_t count);

// ---- Resamplers of 32-bit pixels (rows of width pixels; the same size copies) ----

// Per channel (w x b + (256 - w) x a) >> 8, w in 0..256.
uint32_t tvImage_LerpArgb(uint32_t a, uint32_t b, int32_t w);
// Bilinear: each destination pixel blends the four source pixels around its position.
void tvImage_ResizeBilinear(const uint8_t* source, uint8_t* destination, int32_t sourceWidth, int32_t sourceHeight,
                            int32_t destinationWidth, int32_t destinationHeight);
// Area average: each destination pixel averages the source area it covers, partly covered
// columns and rows by their share.
void tvImage_ResizeArea(const uint8_t* source, uint8_t* destination, int32_t sourceWidth, int32_t sourceHeight,
                        int32_t destinationWidth, int32_t destinationHeight);
