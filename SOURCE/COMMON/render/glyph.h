#pragma once
#include <cstdint>

#include "gui/glyphcache.h"

struct TextSystem;
struct RectPacker;

// The glyph pages that fill the glyph cache (gui/glyphcache.h) and the two atlas pages:
// dynamic texture 32 (small GUI images) and 33 (glyphs). Main thread only.

constexpr int32_t kAtlasImagePage = 32;
constexpr int32_t kAtlasGlyphPage = 33;
constexpr int32_t kAtlasRects = 16384;
enum : int32_t { kAtlasOwnerImage = 1, kAtlasOwnerGlyph = 2 };

// The atlas pages and their packers. Rect records of the packers keep geometry and age;
// the owner of each rect is kept here beside them.
// A page starts low and doubles in height, up to half its width, when a rectangle finds
// no room: rectangles keep their places, so only texture coordinates change.
constexpr int32_t kAtlasFirstHeight = 128;
struct AtlasPages {
  RectPacker* packers[2];  // 0: image page 32, 1: glyph page 33
  int32_t width, height;   // the glyph page's size now
  int32_t pageHeight[2];   // each page's height now
  int32_t fullHeight;      // the height the pages may grow to
  uint8_t ownerKind[2][kAtlasRects];
  int32_t owner[2][kAtlasRects];
  int32_t flushRequested;
};
extern AtlasPages tvAtlas;

int32_t tvGlyph_Find(TextSystem* ts, int32_t font, uint32_t code, float size, float outline);
void tvGlyph_GetInfo(TextSystem* ts, GlyphInfo* out, int32_t entry);
int32_t tvGlyph_AllocEntry(TextSystem* ts);
void tvGlyph_Release(TextSystem* ts, int32_t entry);
void tvGlyph_Rasterize(TextSystem* ts, int32_t entry, int32_t font, uint32_t code, float size, float outline);
// A new (width + 2c) x (rows + 2c) main-pool coverage bitmap, c = ceil(radius).
uint8_t* tvGlyph_MakeOutline(TextSystem* ts, int32_t width, int32_t rows, const uint8_t* coverage, float radius);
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

// Where an ordinary texture slot's image lies in the image page (ImageAtlasPlace): the
// texels of the image itself, inside the rectangle's gap and repeated border, the page's
// size and its texture id.
struct ImageAtlasPlace {
  int32_t x0, y0, x1, y1;  // x1 and y1 exclusive
  float width, height;     // of the page
  int32_t textureId;       // kDynTexIdBase | kAtlasImagePage
};
// True when the image atlas is in use and the slot (not a dynamic texture) has a place.
bool tvAtlas_ImagePlace(int32_t slot, ImageAtlasPlace* out);
// Sets the flag on which the frame step reloads every texture before its next draw.
void tvTex_RequestReload();
