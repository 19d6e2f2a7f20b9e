#pragma once
#include <cstdint>

struct TextSystem;

// Glyph cache records of the text system (which glyph of which font, size and outline
// sits where in the glyph page) and the advance cache (advances for line breaking,
// without pixels) that layout measures with. The glyph pages that fill the entries are
// drawing's (render/glyph.h). Main thread only.

constexpr int32_t kGlyphEntries = 2000;
constexpr int32_t kGlyphBuckets = 256;

struct GlyphEntry {
  uint32_t code;
  int32_t sizeKey;
  int32_t outlineKey;
  uint8_t font;
  uint8_t inUse;
  int16_t next;
  int32_t atlasRect;
  int32_t colour;
  int16_t left, right, width;
  int16_t bodyX, bodyY, bodyWidth;
  int16_t outlinedWidth, rows, outlinedRows;
  int16_t baseline[2];
};

struct GlyphInfo {
  uint32_t code;
  float left, right, width;
  int32_t bodyX, bodyY, bodyWidth, outlinedWidth, rows, outlinedRows;
  int32_t baseline[2];
};

struct AdvanceRecord {
  uint32_t code;
  uint8_t font;
  uint8_t inUse;
  int16_t next;
  int32_t sizeKey;
  float advance;
};

struct GlyphCache {
  GlyphEntry entries[kGlyphEntries];
  int32_t heads[kGlyphBuckets];
  int32_t freeHead;
  AdvanceRecord advances[kGlyphEntries];
  int32_t advanceHeads[kGlyphBuckets];
  int32_t advanceRing;
  float kernelRadius;  // -1: no kernel
  uint16_t* kernel;    // (2c + 1)^2 weights
  int32_t kernelSide;
  int32_t rasterized;  // glyphs rendered since the last reset (statistics for tests)
};

int32_t tvGlyph_Key(float v);  // floor(v x 100 + 0.5)
void tvGlyph_Reset(TextSystem* ts);
void tvGlyph_Reset();
// The advance of a glyph for layout (out->width), measured once per font, size and code.
void tvGlyph_Acquire(TextSystem* ts, GlyphInfo* out, int32_t font, uint32_t code, float size, float scale);
