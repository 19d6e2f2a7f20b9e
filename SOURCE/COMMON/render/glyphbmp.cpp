/*
 * Keeps finished glyph bitmaps in one append-only byte block, with an item array beside it and 256
 * hash chains that run through the items by index. Storing codes a bitmap, appends it and puts its
 * item at the head of a chain; finding forms the same key, walks the chain and returns a freshly
 * decoded copy. Both first bring the memory in line with the switch, so turning the store on or
 * off takes effect there. Single entries are not removed: space comes back only when the whole
 * store is freed.
 */
#include "render/glyphbmp.h"

#include "engine/settings.h"
#include "engine/loader.h"
#include "engine/mem.h"

#include <cmath>
#include <cstring>

float tvGlyphBmpSwitch = 0.0f;

namespace {

// A non-null data pointer marks the store as on. The used count is both the end of the last code
// and the offset at which the next one starts.
struct GlyphBmpStore {
  uint8_t* data;
  uint32_t capacity;
  uint32_t used;
  GlyphBitmapItem* items;
  int32_t count;
  int32_t heads[256];
};
GlyphBmpStore gGlyphBmp{};

// Rounds to hundredths so that sizes compare as integers: 12.5 and 12.504 both give 1250. NaN and
// values too big for the cast give 0.
int32_t GlyphBmpKey(float v) {
  float k = std::floor(v * 100.0f + 0.5f);
  return k > -2e9f && k < 2e9f ? static_cast<int32_t>(k) : 0;
}

// Works with either block missing, so a half-failed allocation can use it. The reset leaves the
// chain heads at 0, a valid index, which is why switching on must fill them again.
void GlyphBmpFree() {
  if (gGlyphBmp.data) tvMem_Free(gGlyphBmp.data);
  if (gGlyphBmp.items) tvMem_Free(gGlyphBmp.items);
  gGlyphBmp = GlyphBmpStore{};
}

uint8_t* GlyphBmpDecodeItem(int32_t index, uint32_t length) {
  const GlyphBitmapItem& it = gGlyphBmp.items[index];
  auto* out = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), length ? length : 1));
  if (!out) return nullptr;
  // Items are appended in order: one's code runs to the next one's start.
  uint32_t end = index + 1 < gGlyphBmp.count ? gGlyphBmp.items[index + 1].dataOffset : gGlyphBmp.used;
  if (!tvGlyphBmp_Decode(gGlyphBmp.data + it.dataOffset, end - it.dataOffset, out, length)) {
    tvMem_Free(out);
    return nullptr;
  }
  return out;
}

}  // namespace

// Width 10 and 12 rows take 120 bytes in grey and 480 in colour; with outline 1.5 the margin is 2,
// giving 14 x 30 = 420.
uint32_t tvGlyphBmp_BitmapBytes(int32_t width, int32_t rows, int32_t colour, float outline) {
  if (width <= 0 || rows <= 0) return 0;
  if (colour) return static_cast<uint32_t>(width) * rows * 4;
  if (outline > 0) {
    int32_t c = static_cast<int32_t>(std::ceil(outline));
    return static_cast<uint32_t>(width + 2 * c) * (2 * (rows + c) + 2);
  }
  return static_cast<uint32_t>(width) * rows;
}

void tvGlyphBmp_Update() {
  if (tvGlyphBmpSwitch != 0.0f && !gGlyphBmp.data) {
    uint32_t cap = tvSettings.glyphCacheSize ? tvSettings.glyphCacheSize : kGlyphBmpDefaultBytes;
    gGlyphBmp.data = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), cap));
    gGlyphBmp.items = static_cast<GlyphBitmapItem*>(tvMem_Alloc(tvMem_MainPool(), sizeof(GlyphBitmapItem) * kGlyphBmpItems));
    // Losing either block gives up both, so data stays null and the next call tries again.
    if (!gGlyphBmp.data || !gGlyphBmp.items) {
      GlyphBmpFree();
      return;
    }
    gGlyphBmp.capacity = cap;
    // Bytes of 0xFF make each head -1, the end of a chain.
    memset(gGlyphBmp.heads, 0xFF, sizeof gGlyphBmp.heads);
  } else if (tvGlyphBmpSwitch == 0.0f && gGlyphBmp.data) {
    GlyphBmpFree();
  }
}

void tvGlyphBmp_Off() {
  tvGlyphBmpSwitch = 0.0f;
  tvGlyphBmp_Update();
}

int32_t tvGlyphBmp_Count() { return gGlyphBmp.count; }

// Only 0 and 255 are followed by a run count; other values stand for themselves. So 0 0 0 128 255
// becomes 0 3 128 255 1. A lone 0 or 255 doubles in size, hence the buffer of twice the length.
uint8_t* tvGlyphBmp_Encode(const uint8_t* pixels, uint32_t length, uint32_t* codedLength) {
  auto* out = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), length * 2 + 8));
  *codedLength = 0;
  if (!out) return nullptr;
  uint32_t n = 0;
  for (uint32_t i = 0; i < length;) {
    uint8_t v = pixels[i];
    if (v != 0 && v != 255) {
      out[n++] = v;
      ++i;
      continue;
    }
    // The count must fit one byte, so 300 zeros are split into runs of 255 and 45.
    uint32_t run = 1;
    while (run < 255 && i + run < length && pixels[i + run] == v) ++run;
    out[n++] = v;
    out[n++] = static_cast<uint8_t>(run);
    i += run;
  }
  *codedLength = n;
  return out;
}

bool tvGlyphBmp_Decode(const uint8_t* coded, uint32_t codedLength, uint8_t* out, uint32_t length) {
  uint32_t o = 0, i = 0;
  for (; i < codedLength && o < length; ++i) {
    uint8_t v = coded[i];
    if (v != 0 && v != 255) {
      out[o++] = v;
      continue;
    }
    if (++i >= codedLength) return false;
    uint32_t run = coded[i];
    // Checked before the fill, so a bad count can't write past the output.
    if (run == 0 || o + run > length) return false;
    memset(out + o, v, run);
    o += run;
  }
  return o == length && i == codedLength;
}

uint8_t* tvGlyphBmp_Find(int32_t font, uint32_t code, float size, float outline, GlyphBitmapItem* out) {
  tvGlyphBmp_Update();
  if (!gGlyphBmp.data) return nullptr;
  int32_t sk = GlyphBmpKey(size), ok = GlyphBmpKey(outline);
  uint8_t f = static_cast<uint8_t>(font);
  // The outline key is narrowed to 16 bits and widened again as in the stored item, so both sides
  // hash alike.
  uint32_t b = tvHash_Byte(code ^ f ^ static_cast<uint32_t>(sk) ^ static_cast<uint32_t>(static_cast<int16_t>(ok)));
  for (int32_t i = gGlyphBmp.heads[b]; i >= 0; i = gGlyphBmp.items[i].next) {
    const GlyphBitmapItem& it = gGlyphBmp.items[i];
    if (it.font == f && it.code == code && it.sizeKey == sk && it.outlineKey == static_cast<int16_t>(ok)) {
      uint8_t* px = GlyphBmpDecodeItem(i, tvGlyphBmp_BitmapBytes(it.width, it.rows, it.colour, outline));
      if (px) *out = it;
      return px;
    }
  }
  // Colour glyphs have no outline: any outline finds them.
  b = tvHash_Byte(code ^ f ^ static_cast<uint32_t>(sk));
  for (int32_t i = gGlyphBmp.heads[b]; i >= 0; i = gGlyphBmp.items[i].next) {
    const GlyphBitmapItem& it = gGlyphBmp.items[i];
    if (it.font == f && it.code == code && it.sizeKey == sk && it.colour) {
      uint8_t* px = GlyphBmpDecodeItem(i, tvGlyphBmp_BitmapBytes(it.width, it.rows, 1, 0));
      if (px) *out = it;
      return px;
    }
  }
  return nullptr;
}

void tvGlyphBmp_Store(GlyphBitmapItem* item, float size, float outline, const uint8_t* pixels) {
  tvGlyphBmp_Update();
  if (!gGlyphBmp.data || gGlyphBmp.count >= kGlyphBmpItems) return;
  // A colour bitmap has no outline margin, so its size and key are worked out with outline 0.
  float keyOutline = item->colour ? 0.0f : outline;
  uint32_t bytes = tvGlyphBmp_BitmapBytes(item->width, item->rows, item->colour, keyOutline);
  // Tests the uncoded size plus a margin before any coding work; the coded size, which can be
  // larger, is tested again below.
  if (!pixels || bytes == 0 || gGlyphBmp.used + bytes + 1024 > gGlyphBmp.capacity) return;
  uint32_t coded = 0;
  uint8_t* code = tvGlyphBmp_Encode(pixels, bytes, &coded);
  if (!code) return;
  if (gGlyphBmp.used + coded > gGlyphBmp.capacity) {
    tvMem_Free(code);
    return;
  }
  item->sizeKey = GlyphBmpKey(size);
  item->outlineKey = static_cast<int16_t>(GlyphBmpKey(keyOutline));
  // Colour glyphs go in the bucket that the outline-free lookup searches.
  uint32_t b = item->colour ? tvHash_Byte(item->code ^ item->font ^ static_cast<uint32_t>(item->sizeKey))
                            : tvHash_Byte(item->code ^ item->font ^ static_cast<uint32_t>(item->sizeKey) ^
                                          static_cast<uint32_t>(item->outlineKey));
  // The new item goes in front of the chain. Indices stay below kGlyphBmpItems, 4096, so they fit
  // the 16-bit link.
  item->next = static_cast<int16_t>(gGlyphBmp.heads[b]);
  item->dataOffset = gGlyphBmp.used;
  memcpy(gGlyphBmp.data + gGlyphBmp.used, code, coded);
  tvMem_Free(code);
  gGlyphBmp.used += coded;
  gGlyphBmp.items[gGlyphBmp.count] = *item;
  gGlyphBmp.heads[b] = gGlyphBmp.count++;
}
