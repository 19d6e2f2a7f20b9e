/*
 * Puts the text system's glyph records into their empty state and measures advances for line
 * breaking. tvGlyph_Acquire looks an advance up by font, character and size key, and renders the
 * glyph through the font engine when no record matches. tvGlyph_Reset has to run before the first
 * lookup, because zeroed chain heads would all point at record 0.
 */
#include "gui/glyphcache.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "engine/loader.h"
#include "gui/font.h"
#include "gui/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t tvGlyph_Key(float v) {
  // Hundredths, rounded: 12.5 gives 1250. NaN fails both comparisons below and becomes 0.
  float k = std::floor(v * 100.0f + 0.5f);
  // Sizes from bad element fields stay keys rather than undefined conversions.
  return k > -2e9f && k < 2e9f ? static_cast<int32_t>(k) : 0;
}

void tvGlyph_Reset(TextSystem* ts) {
  GlyphCache& g = ts->glyphs;
  memset(g.entries, 0, sizeof g.entries);
  memset(g.advances, 0, sizeof g.advances);
  for (int32_t i = 0; i < kGlyphEntries; ++i) {
    g.entries[i].next = static_cast<int16_t>(i + 1 < kGlyphEntries ? i + 1 : -1);
    g.entries[i].atlasRect = -1;
    g.advances[i].next = -1;
  }
  std::fill(std::begin(g.heads), std::end(g.heads), -1);
  std::fill(std::begin(g.advanceHeads), std::end(g.advanceHeads), -1);
  g.freeHead = 0;
  g.advanceRing = 0;
  g.kernelRadius = -1.0f;
  g.rasterized = 0;
}

void tvGlyph_Reset() {
  if (tvTextSys) tvGlyph_Reset(tvTextSys);
}

void tvGlyph_Acquire(TextSystem* ts, GlyphInfo* out, int32_t font, uint32_t code, float size, float scale) {
  GlyphCache& g = ts->glyphs;
  memset(out, 0, sizeof *out);
  // With measureAtScale 0 the glyph is measured unscaled and its advance scaled at the end: size
  // 30 at scale 1.5 uses the record for 20, and an advance of 11 becomes ceil(16.5) = 17.
  float s = ts->measureAtScale == 0 && scale != 0.0f ? size / scale : size;
  int32_t sk = tvGlyph_Key(s);
  uint32_t b = tvHash_Byte(code ^ static_cast<uint32_t>(font) ^ static_cast<uint32_t>(sk));
  int32_t found = -1;
  for (int32_t i = g.advanceHeads[b]; i >= 0; i = g.advances[i].next) {
    const AdvanceRecord& r = g.advances[i];
    if (r.font == static_cast<uint8_t>(font) && r.code == code && r.sizeKey == sk) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    found = g.advanceRing;
    AdvanceRecord& r = g.advances[found];
    // The ring reuses the oldest record. It has to leave its chain, found from its old key, before
    // the fields change, or that chain would run on into another bucket.
    if (r.inUse) {
      uint32_t ob = tvHash_Byte(r.code ^ r.font ^ static_cast<uint32_t>(r.sizeKey));
      int32_t prev = -1, at = g.advanceHeads[ob];
      while (at >= 0 && at != found) prev = at, at = g.advances[at].next;
      if (at != found) tvLog_Printf("FTChar Error B cant find %d\r\n", found);
      else if (prev < 0) g.advanceHeads[ob] = r.next;
      else g.advances[prev].next = r.next;
    }
    g.advanceRing = (g.advanceRing + 1) % kGlyphEntries;
    r.code = code;
    r.font = static_cast<uint8_t>(font);
    r.sizeKey = sk;
    r.inUse = 1;
    r.next = static_cast<int16_t>(g.advanceHeads[b]);
    g.advanceHeads[b] = found;
    GlyphBitmap bm;
    tvFont_RenderGlyph(&bm, tvFont_Get(font), code, s);
    if (bm.pixels) tvMem_Free(bm.pixels);
    r.advance = static_cast<float>(bm.advance);
  }
  float a = g.advances[found].advance;
  out->code = code;
  out->width = ts->measureAtScale == 0 ? std::ceil(a * scale) : std::ceil(a);
}
