#pragma once
#include <cstdint>

#include "engine/xfile.h"

// Font descriptions (".t3t") and the font engine. A description names up to ten face
// files; a glyph comes from the first face that maps its character, rendered through
// FreeType reading the font file through the engine's own file handles.

constexpr int32_t kFontFaceSlots = 10;  // main, special 0-7, fallback
constexpr int32_t kFontNameMax = 256;

struct FontFace {
  char file[kFontNameMax];  // below "files/fnt/"; empty = slot unused
  float scalex, scaley;
  void* stream;        // FreeType stream record, made on first use
  FileHandle* handle;  // allocated with the description
  int32_t opened;  // 1 open, kFontFaceBroken when FreeType refused the file
};
constexpr int32_t kFontFaceBroken = 2;

struct FontDesc {
  float size;
  char name[kFontNameMax];
  float strength;
  float linespacing;
  float baselinefrac;
  FontFace faces[kFontFaceSlots];
  int32_t partner;  // GUI font index, -1 none
};

struct GlyphBitmap {
  uint8_t* pixels;  // main pool, the caller frees it
  int32_t width, rows, advance, left, top;
  int32_t colour;  // 1: 32-bit BGRA pixels, 0: 8-bit coverage
};

// The partner-font switch (1 while the game language wants partner fonts) and the game
// language index that picks the Turkish dotted capital.
extern float tvFontPartnerSwitch;
extern int32_t tvFontLanguage;
constexpr int32_t kFontLanguageTurkish = 8;
constexpr int32_t kFontLanguageJapanese = 9;

void tvFont_InitEngine();
void tvFont_LoadAll();
// A new description read from the build file name; null (logged) when it cannot be read.
FontDesc* tvFont_Load(const char* name);
void tvFont_FreeAll();
// Drawing's glyph data that lives as long as the fonts goes with them: the glyph pages
// install the free when they build it. Null: nothing to free.
void tvFont_SetFreeHook(void (*freeWithFonts)());
void tvFont_ClearPartnerSwitch();
// The description of a GUI font index (after partner resolution by the caller); null when
// the index, its file or its description is missing.
FontDesc* tvFont_Get(int32_t fontIndex);
// The font index an element draws with: its partner when the switch is on, the element
// needs one and the font has one.
int32_t tvFont_GetPartnerIndex(int32_t fontIndex, int32_t needsPartner);

// Makes the first face of desc that maps code (packed UTF-8) current, with the glyph
// loaded; false when no face holds it. tvFont_RenderGlyph closes the face again.
bool tvFont_SelectGlyph(FontDesc* desc, uint32_t code, float size);
// Zeroes out, then fills it for code at size; all zero when no face holds the character.
void tvFont_RenderGlyph(GlyphBitmap* out, FontDesc* desc, uint32_t code, float size);

// Test and tool access: frees one description made by tvFont_Load.
void tvFont_Free(FontDesc* desc);
