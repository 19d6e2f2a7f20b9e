#pragma once
#include <cstdint>

struct TextSystem;
struct RectPacker;

// Glyph cache (which glyph of which font, size and outline sits where in the glyph page),
// advance cache (advances for line breaking, without pixels) and the two atlas pages:
// dynamic texture 32 (small GUI images) and 33 (glyphs). Main thread only.

constexpr int32_t kGlyphEntries = 2000;
constexpr int32_t kGlyphBuckets = 256;
constexpr int32_t kAtlasImagePage = 32;
constexpr int32_t kAtlasGlyphPage = 33;
constexpr int32_t kAtlasRects = 16384;
enum : int32_t { kAtlasOwnerImage = 1, kAtlasOwnerGlyph = 2 };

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

// The atlas pages and their packers. Rect records of the packers keep geometry and age;
// the owner of each rect is kept here beside them.
struct AtlasPages {
  RectPacker* packers[2];  // 0: image page 32, 1: glyph page 33
  int32_t width, height;
  uint8_t ownerKind[2][kAtlasRects];
  int32_t owner[2][kAtlasRects];
  int32_t flushRequested;
};
extern AtlasPages tvAtlas;

int32_t tvGlyph_Key(float v);  // floor(v x 100 + 0.5)
void tvGlyph_Reset(TextSystem* ts);
void tvGlyph_Reset();
int32_t tvGlyph_Find(TextSystem* ts, int32_t font, uint32_t code, float size, float outline);
void tvGlyph_GetInfo(TextSystem* ts, GlyphInfo* out, int32_t entry);
int32_t tvGlyph_AllocEntry(TextSystem* ts);
void tvGlyph_Release(TextSystem* ts, int32_t entry);
void tvGlyph_Rasterize(TextSystem* ts, int32_t entry, int32_t font, uint32_t code, float size, float outline);
// A new (width + 2c) x (rows + 2c) main-pool coverage bitmap, c = ceil(radius).
uint8_t* tvGlyph_MakeOutline(TextSystem* ts, int32_t width, int32_t rows, const uint8_t* coverage, float radius);
void tvGlyph_Acquire(TextSystem* ts, GlyphInfo* out, int32_t font, uint32_t code, float size, float scale);
void tvGlyph_FreeKernel();
// Grows a coverage bitmap by n columns, each pixel the maximum of n + 1 source pixels
// to its left; a new main-pool block.
uint8_t* tvGlyph_Embolden(const uint8_t* src, int32_t width, int32_t rows, int32_t n);

void tvGlyph_CreateAtlases();
void tvGlyph_FreeAtlases();
void tvGlyph_Flush();
void tvGlyph_ClearAtlasGlyphs();
void tvGlyph_RequestFlush();

// kind 1 image page, 2 glyph page; the rect index (used, stamped) or -1.
int32_t tvAtlas_AllocRect(int32_t w, int32_t h, int32_t kind);
void tvAtlas_FreeRect(RectPacker* packer, int32_t rect);
int32_t tvAtlas_EvictOne(RectPacker* packer);
void tvAtlas_EvictAll(RectPacker* packer);
RectPacker* tvAtlas_Packer(int32_t kind);
// Puts texture slot's decoded 32-bit image into rect of the image page: the slot's pixels
// become a copy with a one-pixel border repeating the edges, uploaded at (x + 1, y + 1).
void tvAtlas_PlaceImage(int32_t slot, int32_t rect);
void tvAtlas_RemoveImage(int32_t slot);
// Sets the flag on which the frame step reloads every texture before its next draw.
void tvTex_RequestReload();
