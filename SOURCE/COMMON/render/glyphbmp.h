#pragma once
#include <cstdint>

// Glyph bitmap cache: finished glyph bitmaps (emboldened, with their outline) kept
// run-length coded, so a glyph that comes back to the atlas is decoded instead of
// rendered again. It only grows; when full, new glyphs are not kept. Main thread only.

struct GlyphBitmapItem {
  uint32_t code;       // packed UTF-8
  int32_t sizeKey;     // floor(size x 100 + 0.5)
  int16_t outlineKey;  // floor(outline x 100 + 0.5)
  uint8_t font;
  uint8_t colour;
  uint32_t dataOffset;
  int16_t width, rows;
  int16_t advance, left, top;
  int16_t next;
};

constexpr int32_t kGlyphBmpItems = 4096;
constexpr uint32_t kGlyphBmpDefaultBytes = 4u << 20;

// The server's switch; 0 turns the store off and frees it at the next use.
extern float tvGlyphBmpSwitch;

void tvGlyphBmp_Update();
// Switch off and free (restart).
void tvGlyphBmp_Off();
// A new main-pool bitmap (the caller frees it) and its item, or null.
uint8_t* tvGlyphBmp_Find(int32_t font, uint32_t code, float size, float outline, GlyphBitmapItem* out);
// Keys item (code, font, colour, width, rows, advance, left, top set by the caller) and
// keeps a coded copy of pixels; nothing when off or full.
void tvGlyphBmp_Store(GlyphBitmapItem* item, float size, float outline, const uint8_t* pixels);
// A new main-pool coded copy of pixels and its length.
uint8_t* tvGlyphBmp_Encode(const uint8_t* pixels, uint32_t length, uint32_t* codedLength);
// Decodes exactly length bytes from coded (of codedLength); false when the code runs short
// or long.
bool tvGlyphBmp_Decode(const uint8_t* coded, uint32_t codedLength, uint8_t* out, uint32_t length);
// Bytes of a stored bitmap: outlined grey (w + 2c) x (2 (rows + c) + 2), colour w x rows x 4.
uint32_t tvGlyphBmp_BitmapBytes(int32_t width, int32_t rows, int32_t colour, float outline);
int32_t tvGlyphBmp_Count();
