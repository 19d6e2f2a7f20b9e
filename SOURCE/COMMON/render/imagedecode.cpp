/*
 * Turns texture files held in memory into 32-bit RGBA blocks, and packs or unpacks 32-bit pixels
 * as run-length blocks. The byte decoder picks PNG, WebP or TGA where the bytes and name point to
 * one and otherwise reads the packed layout; a format decoder that fails frees its pixels and
 * leaves the output empty, and the fallback image takes its place. The file entry loads the bytes
 * and hands them to the packed entry, which finds the texture slot, decodes, and halves the result
 * if the slot asks for it. Finished pixels pass to the caller, while the working buffers are
 * released before return.
 */
#include "render/image.h"

#include "engine/cursor.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/pack.h"
#include "engine/xfile.h"
#include "render/tex.h"

#include <png.h>
#include <webp/decode.h>

#include <cstring>
#include <strings.h>

namespace {

// Takes 64-bit sides so that an unsigned header value above the int32 range stays large and is
// refused, and the product cannot overflow. 8192 x 2048 just meets the pixel limit; 8192 x 4096
// passes both side tests but fails it.
bool ImgSizeOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kImageMaxSide && h <= kImageMaxSide && w * h <= kImageMaxPixels;
}

// The range test must come before the cast: a larger size would wrap to a small block that the
// decoders then overrun.
uint8_t* ImgAlloc(int64_t bytes) {
  if (bytes <= 0 || bytes > UINT32_MAX) return nullptr;
  return static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)));
}

// Decodes one WebP into exactly w x h RGBA pixels at dst (row stride strideBytes),
// rescaling when the stream's own size differs: a file whose header disagrees with its
// payload still draws, and the line says which one to rebuild.
bool ImgWebpInto(const uint8_t* data, uint32_t size, int32_t w, int32_t h, uint8_t* dst, int32_t strideBytes,
                 const char* name) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK) return false;
  if (config.input.width != w || config.input.height != h) {
    tvLog_Printf("Texture %s: WebP of %dx%d rescaled to its header's %dx%d", name ? name : "?", config.input.width,
                 config.input.height, w, h);
    config.options.use_scaling = 1;
    config.options.scaled_width = w;
    config.options.scaled_height = h;
  }
  config.output.colorspace = MODE_RGBA;
  // The decoder writes straight into dst, so a stride wider than w * 4 places an image as one
  // column of a larger picture, as the cube faces need.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = dst;
  config.output.u.RGBA.stride = strideBytes;
  // The last row counts w * 4 bytes, not a full stride. For 8 x 8 faces in a 48-wide strip this is
  // 192 * 7 + 32 = 1376; the sixth face starts at byte 160 and ends at 1536, exactly the end of
  // the strip.
  config.output.u.RGBA.size = static_cast<size_t>(strideBytes) * (h - 1) + static_cast<size_t>(w) * 4;
  bool ok = WebPDecode(data, size, &config) == VP8_STATUS_OK;
  WebPFreeDecBuffer(&config.output);
  return ok;
}

// Returns false in each case, so callers can log and fail in one expression.
bool ImgFail(const char* name, const char* why) {
  tvLog_Printf("Texture %s: %s", name ? name : "?", why);
  return false;
}

// Reads width, height, flags and one ignored word, then lets the flags choose the payload kind.
// The order of the tests matters: an 8-bit bit wins over the WebP bits, and the cube test must
// precede the plain WebP one because cubes carry both flags. Once dst exists, failures run on to
// the common exit, which frees it.
bool ImgDecodePackedPayload(const uint8_t* data, uint32_t size, ImageData* out, const char* name) {
  ByteCursor c{data, data + size};
  const uint32_t w = c.U32(), h = c.U32();
  const int32_t flags = static_cast<int32_t>(c.U32());
  c.U32();
  if (c.error) return ImgFail(name, "header cut short");
  if (!ImgSizeOk(w, h)) return ImgFail(name, "size out of range");
  const int64_t pixels = static_cast<int64_t>(w) * h;
  uint8_t* dst = ImgAlloc(pixels * 4);
  if (!dst) return ImgFail(name, "no memory for the pixels");
  // Fixed before the cursor moves on, since the cube offsets below count from the start of the
  // payload.
  const uint8_t* payload = c.p;
  const uint32_t payloadSize = c.Left();
  bool ok = false;
  if (flags & (kImg8BitA | kImg8BitB | kImg8BitC)) {
    // Indices then a 256-colour table; expanded here so every upload is 32-bit.
    const uint64_t want = static_cast<uint64_t>(pixels) + 1024;
    uint8_t* tmp = ImgAlloc(static_cast<int64_t>(want));
    // The exact size matters: it puts 256 entries of 4 bytes behind the indices, so no index value
    // from 0 to 255 can read past tmp.
    if (tmp && tvPack_UnpackSize(payload, tmp, want, payloadSize) == want) {
      const uint8_t* palette = tmp + pixels;
      for (int64_t i = 0; i < pixels; ++i) memcpy(dst + i * 4, palette + tmp[i] * 4, 4);
      ok = true;
    } else {
      ImgFail(name, "8-bit payload does not unpack to its size");
    }
    tvMem_Free(tmp);
  } else if ((flags & kImgWebp) && (flags & kImgCubeFaces)) {
    // The six faces lie side by side in one strip: w = 1536 gives faces 256 wide, and face k
    // starts k * face pixels into each row.
    const int32_t face = static_cast<int32_t>(w / 6);
    uint32_t sizes[6];
    for (uint32_t& s : sizes) s = c.U32();
    ok = !c.error;
    // The first face follows the six 4-byte sizes. Offsets are 64-bit so that adding a size from
    // the file cannot wrap past the bounds test.
    uint64_t at = 24;
    for (int32_t k = 0; ok && k < 6; ++k) {
      if (at + sizes[k] > payloadSize) ok = ImgFail(name, "cube face past the end");
      else if (face > 0 && !ImgWebpInto(payload + at, sizes[k], face, static_cast<int32_t>(h), dst + k * face * 4,
                                         static_cast<int32_t>(w) * 4, name))
        ok = ImgFail(name, "cube face does not decode");
      // Faces start on multiples of 4: one of 101 bytes at 24 ends at 125, and the next starts at
      // 128.
      at = (at + sizes[k] + 3) & ~uint64_t{3};
    }
    if (c.error) ImgFail(name, "cube sizes cut short");
  } else if (flags & kImgWebp) {
    ok = ImgWebpInto(payload, payloadSize, static_cast<int32_t>(w), static_cast<int32_t>(h), dst,
                     static_cast<int32_t>(w) * 4, name) ||
         ImgFail(name, "WebP payload does not decode");
  } else if (flags & kImgColourAlphaWebp) {
    const uint32_t s = c.U32();
    // The first word is the byte length of the colour image; what remains after it is the alpha
    // image, so this test also keeps the second length from going below zero.
    if (c.error || s > c.Left()) {
      ImgFail(name, "colour image past the end");
    } else {
      uint8_t* alpha = ImgAlloc(pixels * 4);
      ok = alpha &&
           ImgWebpInto(c.p, s, static_cast<int32_t>(w), static_cast<int32_t>(h), dst, static_cast<int32_t>(w) * 4, name) &&
           ImgWebpInto(c.p + s, c.Left() - s, static_cast<int32_t>(w), static_cast<int32_t>(h), alpha,
                       static_cast<int32_t>(w) * 4, name);
      // Transparency comes from the red channel of the second image and replaces whatever alpha
      // the colour image decoded to.
      if (ok)
        for (int64_t i = 0; i < pixels; ++i) dst[i * 4 + 3] = alpha[i * 4];
      else
        ImgFail(name, "colour or alpha image does not decode");
      tvMem_Free(alpha);
    }
  } else {
    const uint64_t want = static_cast<uint64_t>(pixels) * 4;
    ok = tvPack_UnpackSize(payload, dst, want, payloadSize) == want || ImgFail(name, "32-bit payload does not unpack to its size");
  }
  if (!ok) {
    tvMem_Free(dst);
    return false;
  }
  // The payload kinds all arrive as 32-bit pixels: the 8-bit bits no longer describe them.
  *out = ImageData{static_cast<int32_t>(w), static_cast<int32_t>(h), flags & ~(kImg8BitA | kImg8BitB | kImg8BitC), dst};
  return true;
}

// The length tests come first so that neither signature check reads past a short file.
bool ImgIsPng(const uint8_t* d, uint32_t n) { return n >= 8 && png_sig_cmp(d, 0, 8) == 0; }
bool ImgIsWebp(const uint8_t* d, uint32_t n) { return n >= 12 && !memcmp(d, "RIFF", 4) && !memcmp(d + 8, "WEBP", 4); }

bool ImgDecodePng(const uint8_t* data, uint32_t size, ImageData* out, const char* name) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return ImgFail(name, "PNG header does not read");
  // Set between the two read calls, this makes libpng convert palette, grey or 16-bit files to
  // 8-bit RGBA.
  img.format = PNG_FORMAT_RGBA;
  if (!ImgSizeOk(img.width, img.height)) {
    png_image_free(&img);
    return ImgFail(name, "PNG size out of range");
  }
  uint8_t* dst = ImgAlloc(static_cast<int64_t>(img.width) * img.height * 4);
  // A null dst skips the second read, leaving libpng's state open, so both failures go through
  // png_image_free. The row stride of 0 asks for tightly packed rows.
  if (!dst || !png_image_finish_read(&img, nullptr, dst, 0, nullptr)) {
    png_image_free(&img);
    tvMem_Free(dst);
    return ImgFail(name, "PNG data does not decode");
  }
  *out = ImageData{static_cast<int32_t>(img.width), static_cast<int32_t>(img.height), kImgAlpha, dst};
  return true;
}

bool ImgDecodeWebpFile(const uint8_t* data, uint32_t size, ImageData* out, const char* name) {
  int w = 0, h = 0;
  if (!WebPGetInfo(data, size, &w, &h) || !ImgSizeOk(w, h)) return ImgFail(name, "WebP header does not read");
  uint8_t* dst = ImgAlloc(static_cast<int64_t>(w) * h * 4);
  if (!dst || !ImgWebpInto(data, size, w, h, dst, w * 4, name)) {
    tvMem_Free(dst);
    return ImgFail(name, "WebP data does not decode");
  }
  *out = ImageData{w, h, kImgAlpha | kImgWebp, dst};
  return true;
}

// TGA: uncompressed or run-length true colour (types 2 and 10), 24 or 32 bits.
bool ImgTgaHeaderOk(const uint8_t* d, uint32_t n) {
  // The fixed header is 18 bytes long. Byte 1 must be 0 because a colour map would sit before the
  // pixels and the decoder does not skip one.
  if (n < 18) return false;
  const uint8_t type = d[2], bits = d[16];
  return (type == 2 || type == 10) && d[1] == 0 && (bits == 24 || bits == 32);
}

bool ImgDecodeTga(const uint8_t* d, uint32_t n, ImageData* out, const char* name) {
  if (!ImgTgaHeaderOk(d, n)) return ImgFail(name, "not a true-colour TGA");
  // Sides are stored low byte first: bytes 0x00 and 0x02 give 512.
  const int32_t w = d[12] | d[13] << 8, h = d[14] | d[15] << 8;
  const int32_t bpp = d[16] / 8;
  const bool rle = d[2] == 10, topDown = (d[17] & 0x20) != 0;
  if (!ImgSizeOk(w, h)) return ImgFail(name, "TGA size out of range");
  const uint8_t* p = d + 18 + d[0];  // after the image id
  const uint8_t* end = d + n;
  if (p > end) return ImgFail(name, "TGA id past the end");
  const int64_t count = static_cast<int64_t>(w) * h;
  // Raw pixels are measured once here, which is why their branch of the loop has no bounds test of
  // its own.
  if (!rle && (end - p) < count * bpp) return ImgFail(name, "TGA pixels cut short");
  uint8_t* dst = ImgAlloc(count * 4);
  if (!dst) return ImgFail(name, "no memory for the pixels");
  // Takes the pixel's index in file order. Without the top-down bit the first file row is the
  // bottom one, so with h = 4 row 0 lands in y = 3. The file's B, G, R order is swapped, and
  // 24-bit pixels become opaque.
  auto put = [&](int64_t i, const uint8_t* s) {
    int64_t row = i / w, col = i % w;
    int64_t y = topDown ? row : h - 1 - row;
    uint8_t* o = dst + (y * w + col) * 4;
    o[0] = s[2], o[1] = s[1], o[2] = s[0], o[3] = bpp == 4 ? s[3] : 255;
  };
  int64_t i = 0;
  bool ok = true;
  while (i < count && ok) {
    if (!rle) {
      put(i, p);
      p += bpp;
      ++i;
      continue;
    }
    if (p >= end) {
      ok = false;
      break;
    }
    const uint8_t head = *p++;
    // A head of 0x83 repeats the next pixel 4 times; 0x03 is followed by 4 separate pixels.
    const int64_t run = (head & 0x7F) + 1;
    // Checked before writing, as it keeps put inside dst. A run may cross the end of a row,
    // because put derives the row from the index.
    if (run > count - i) ok = false;
    else if (head & 0x80) {
      if (end - p < bpp) ok = false;
      else {
        for (int64_t k = 0; k < run; ++k) put(i++, p);
        p += bpp;
      }
    } else if (end - p < run * bpp) {
      ok = false;
    } else {
      for (int64_t k = 0; k < run; ++k, p += bpp) put(i++, p);
    }
  }
  if (!ok) {
    tvMem_Free(dst);
    return ImgFail(name, "TGA runs do not match its size");
  }
  *out = ImageData{w, h, bpp == 4 ? kImgAlpha : 0, dst};
  return true;
}

// Ignores case. A null name counts as empty and so does not match a longer ending.
bool ImgNameEnds(const char* name, const char* ext) {
  size_t n = name ? strlen(name) : 0, e = strlen(ext);
  return n >= e && strcasecmp(name + n - e, ext) == 0;
}

// TGA has no signature at its start, so this test keeps packed data under a .tga name on the
// packed path. It wants a fourth word of 0, which the packed decoder itself reads and ignores.
bool ImgPackedHeaderPlausible(const uint8_t* d, uint32_t n) {
  if (n < 16) return false;
  ByteCursor c{d, d + n};
  uint32_t w = c.U32(), h = c.U32();
  c.U32();
  return c.U32() == 0 && ImgSizeOk(w, h);
}

}  // namespace

void tvImage_Fallback(ImageData* out) {
  *out = ImageData{8, 8, 0, static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 256))};
}

int32_t tvImage_DecodeBytes(const uint8_t* data, uint32_t size, ImageData* out, const char* name) {
  *out = ImageData{};
  bool ok;
  if (!data) ok = false;
  else if (ImgIsPng(data, size)) ok = ImgDecodePng(data, size, out, name);
  else if (ImgIsWebp(data, size)) ok = ImgDecodeWebpFile(data, size, out, name);
  else if (ImgNameEnds(name, ".tga") && !ImgPackedHeaderPlausible(data, size) && ImgTgaHeaderOk(data, size))
    ok = ImgDecodeTga(data, size, out, name);
  else ok = ImgDecodePackedPayload(data, size, out, name);
  if (ok) return 1;
  // The decoders fill out just before they succeed, so no pixels are lost by overwriting it here.
  tvImage_Fallback(out);
  return 0;
}

int32_t tvImage_DecodeFile(const char* name, ImageData* out) {
  MemScratch scratch;
  uint32_t size = 0;
  auto* data = static_cast<uint8_t*>(tvXFile_NewAlloc(name, &size));
  // Also called when data is null, so that the lookup messages and the fallback image still
  // happen.
  const int32_t ok = tvImage_DecodePacked(data, size, out, name);
  tvMem_Free(data);
  return ok;
}

int32_t tvImage_DecodePacked(const uint8_t* data, uint32_t size, ImageData* out, const char* name) {
  // The lookup serves the log and the halve flag; a name without a slot is still decoded, at full
  // size.
  int32_t file = name ? tvXFile_FindIndex(name) : -1;
  TextureSlot* slot = nullptr;
  if (file < 0) tvLog_Printf("ugh fi=-1");
  else if (tvFileTable.entries[file].textureSlot < 0) tvLog_Printf("ugh ti=-1");
  else slot = tvTex_SlotRecord(tvFileTable.entries[file].textureSlot);
  if (!data) {
    tvImage_Fallback(out);
    return 0;
  }
  int32_t ok = tvImage_DecodeBytes(data, size, out, name);
  // A fallback image is not halved and stays 8 x 8.
  if (ok && slot && slot->halve) tvImage_HalveBox(out);
  return ok;
}

// Replaces the pixel block, so pointers into the old one die on success. A side of 1, which would
// halve to 0, or a failed allocation leaves the image as it was. Odd sides lose their last row or
// column: 5 x 5 becomes 2 x 2.
void tvImage_HalveBox(ImageData* image) {
  if (!image || !image->pixels) return;
  const int32_t w = image->width / 2, h = image->height / 2;
  if (w <= 0 || h <= 0) return;
  uint8_t* dst = ImgAlloc(static_cast<int64_t>(w) * h * 4);
  if (!dst) return;
  const int32_t sw = image->width;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t ch = 0; ch < 4; ++ch) {
        auto at = [&](int32_t px, int32_t py) { return image->pixels[(static_cast<size_t>(py) * sw + px) * 4 + ch]; };
        dst[(static_cast<size_t>(y) * w + x) * 4 + ch] = static_cast<uint8_t>(
            (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 2);
      }
  tvMem_Free(image->pixels);
  image->pixels = dst;
  image->width = w;
  image->height = h;
}

// The block holds the packet count, one head byte per packet, padding to a multiple of 4, then the
// pixel words. Pixels A A A B C give heads 2 (repeat 3) and 129 (2 literals), words A, B, C, and 8
// + 12 = 20 bytes. The caller owns the block; a null block with size 0 means empty input or no
// memory.
void tvImage_PackRle(const uint32_t* pixels, int32_t count, uint8_t** block, uint32_t* size) {
  *block = nullptr;
  *size = 0;
  if (!pixels || count <= 0) return;
  // Worst case: one header byte a pixel.
  const uint64_t cap = 4 + static_cast<uint64_t>(count) + 3 + static_cast<uint64_t>(count) * 4;
  // Each packet covers at least one pixel and stores no more words than pixels, so count entries
  // suffice for both arrays.
  uint8_t* heads = ImgAlloc(count);
  uint32_t* words = reinterpret_cast<uint32_t*>(ImgAlloc(static_cast<int64_t>(count) * 4));
  if (!heads || !words || cap > UINT32_MAX) {
    tvMem_Free(heads);
    tvMem_Free(words);
    return;
  }
  uint32_t packets = 0, nWords = 0;
  for (int32_t i = 0; i < count;) {
    int32_t run = 1;
    while (i + run < count && run < 128 && pixels[i + run] == pixels[i]) ++run;
    if (run >= 2) {
      heads[packets++] = static_cast<uint8_t>(run - 1);
      words[nWords++] = pixels[i];
      i += run;
      continue;
    }
    // A literal run stops before a pixel that equals its successor, leaving the pair to a repeat
    // packet: A B B C packs as literal A, repeat B, literal C.
    int32_t lit = 1;
    while (i + lit < count && lit < 128 && !(i + lit + 1 < count && pixels[i + lit] == pixels[i + lit + 1])) ++lit;
    heads[packets++] = static_cast<uint8_t>(127 + lit);
    for (int32_t k = 0; k < lit; ++k) words[nWords++] = pixels[i + k];
    i += lit;
  }
  const uint32_t headBytes = (4 + packets + 3) & ~3u;
  const uint32_t total = headBytes + nWords * 4;
  uint8_t* out = ImgAlloc(total);
  if (out) {
    memcpy(out, &packets, 4);
    memcpy(out + 4, heads, packets);
    memcpy(out + headBytes, words, static_cast<size_t>(nWords) * 4);
    *block = out;
    *size = total;
  }
  tvMem_Free(heads);
  tvMem_Free(words);
}

// Checks each packet against both the output room and the words left before copying. A false
// return can leave pixels partly written.
bool tvImage_UnpackRle(const uint8_t* block, uint32_t size, uint32_t* pixels, int32_t count) {
  if (!block || size < 4 || !pixels) return false;
  uint32_t packets;
  memcpy(&packets, block, 4);
  if (packets > size - 4) return false;
  const uint64_t headBytes = (4 + static_cast<uint64_t>(packets) + 3) & ~uint64_t{3};
  if (headBytes > size) return false;
  const uint8_t* word = block + headBytes;
  const uint8_t* end = block + size;
  int64_t at = 0;
  for (uint32_t k = 0; k < packets; ++k) {
    const uint8_t h = block[4 + k];
    // Heads below 128 repeat one word head + 1 times; the others copy head - 127 words, so either
    // kind spans 1 to 128 pixels.
    const int64_t n = h < 128 ? h + 1 : h - 127;
    if (at + n > count) return false;
    if (h < 128) {
      if (end - word < 4) return false;
      uint32_t v;
      memcpy(&v, word, 4);
      word += 4;
      for (int64_t i = 0; i < n; ++i) pixels[at++] = v;
    } else {
      if (end - word < n * 4) return false;
      memcpy(pixels + at, word, static_cast<size_t>(n) * 4);
      word += n * 4;
      at += n;
    }
  }
  // Packets that stop short of count also make the block bad.
  return at == count;
}
