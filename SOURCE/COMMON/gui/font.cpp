/*
 * Loads the build's font descriptions and draws single glyphs from the face files they name.
 * tvFont_LoadAll parses the descriptions into gFontDescs and links partners; tvFont_Get goes from
 * GUI font index to file-table entry to description. For a glyph, tvFont_RenderGlyph has
 * tvFont_SelectGlyph open a face, copies the bitmap out and closes the face. At most one face is
 * current, held in globals, so these calls must not overlap. tvFont_InitEngine has to succeed
 * first, and partners need tvGuiDefinition with resolved file indices.
 */
#include "gui/font.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "engine/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

float tvFontPartnerSwitch = 0.0f;
int32_t tvFontLanguage = 0;

namespace {

FT_Library gFontLibrary = nullptr;
FT_Face gFontFace = nullptr;
FT_GlyphSlot gFontSlot = nullptr;

// The file table keeps a 32-bit word per entry: descriptions sit in this table and the
// entry keeps its index + 1.
std::vector<FontDesc*> gFontDescs;
void (*gFontFreeHook)() = nullptr;

bool FontIsDescName(const char* name) {
  const char* dot = name ? strchr(name, '.') : nullptr;
  return dot && strcasecmp(dot, ".t3t") == 0;
}

unsigned long FontStreamReadCb(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                               unsigned long count) {
  auto* handle = static_cast<FileHandle*>(stream->descriptor.pointer);
  // FreeType treats a non-zero result of a zero-length read as a failed seek.
  if (tvXFile_Seek(handle, static_cast<uint32_t>(offset)) != 0 && count == 0) return 1;
  if (count == 0) return 0;
  return tvXFile_ReadAt(handle, buffer, static_cast<uint32_t>(count));
}

// FreeType calls this when a face is done. The handle stays open for the next glyph; tvFont_Free
// closes it.
void FontStreamCloseCb(FT_Stream) {}

// Opens the slot's stream on its first use; false when the font file is not in the build.
bool FontOpenSlot(FontFace* face) {
  // Also true for kFontFaceBroken, so the caller tests for that value first.
  if (face->opened) return true;
  // Left by an earlier attempt that failed: a face whose file is missing keeps opened at 0 and
  // comes through here again at the next glyph.
  if (face->stream) tvMem_Free(face->stream);
  face->stream = tvMem_Alloc(tvMem_MainPool(), sizeof(FT_StreamRec));
  if (!face->stream || !face->handle) return false;
  char path[kFontNameMax + 16];
  snprintf(path, sizeof path, "files/fnt/%s", face->file);
  int32_t index = tvXFile_FindIndex(path);
  if (index < 0) return false;
  if (!tvXFile_OpenRead(path, face->handle)) return false;
  tvXFile_Seek(face->handle, 0);
  auto* s = static_cast<FT_Stream>(face->stream);
  memset(s, 0, sizeof *s);
  s->descriptor.pointer = face->handle;
  s->size = tvFileTable.entries[index].size;
  s->read = FontStreamReadCb;
  s->close = FontStreamCloseCb;
  face->opened = 1;
  return true;
}

void FontCloseFace() {
  if (gFontFace) FT_Done_Face(gFontFace);
  gFontFace = nullptr;
  gFontSlot = nullptr;
}

// Box filter of a BGRA bitmap to w x h.
void FontResampleBgra(const uint8_t* src, int32_t sw, int32_t sh, int32_t pitch, uint8_t* dst, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) {
    // Source rows y0 to y1 - 1 feed row y: from 128 rows to 32, row 1 averages rows 4 to 7.
    int32_t y0 = static_cast<int32_t>(int64_t(y) * sh / h), y1 = static_cast<int32_t>(int64_t(y + 1) * sh / h);
    // When enlarging, a span can be empty; one source row is then taken, so there is something to
    // average.
    if (y1 <= y0) y1 = y0 + 1;
    for (int32_t x = 0; x < w; ++x) {
      int32_t x0 = static_cast<int32_t>(int64_t(x) * sw / w), x1 = static_cast<int32_t>(int64_t(x + 1) * sw / w);
      if (x1 <= x0) x1 = x0 + 1;
      uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
      for (int32_t yy = y0; yy < y1 && yy < sh; ++yy)
        for (int32_t xx = x0; xx < x1 && xx < sw; ++xx, ++n)
          for (int32_t k = 0; k < 4; ++k) sum[k] += src[yy * pitch + xx * 4 + k];
      for (int32_t k = 0; k < 4; ++k) dst[(y * w + x) * 4 + k] = static_cast<uint8_t>(n ? sum[k] / n : 0);
    }
  }
}

}  // namespace

void tvFont_InitEngine() {
  if (!gFontLibrary && FT_Init_FreeType(&gFontLibrary) != 0) {
    gFontLibrary = nullptr;
    tvLog_Printf("Font engine could not start\r\n");
  }
}

void tvFont_ClearPartnerSwitch() { tvFontPartnerSwitch = 0.0f; }

FontDesc* tvFont_Load(const char* name) {
  // stream and opened are not set below, yet FontOpenSlot and tvFont_Free read them, so the block
  // has to come zeroed from tvMem_Alloc.
  auto* desc = static_cast<FontDesc*>(tvMem_Alloc(tvMem_MainPool(), sizeof(FontDesc)));
  if (!desc) return nullptr;
  snprintf(desc->name, sizeof desc->name, "%s", name);
  desc->partner = -1;
  uint32_t size = 0;
  char* text = static_cast<char*>(tvXFile_NewAlloc(name, &size));
  if (!text) tvLog_Printf("Font description %s cannot be read\r\n", name);
  // A missing or broken description still makes a description: every key reads as its
  // default and the faces stay empty, so its text falls back to nothing drawn.
  bool parsed = text && tvDoc_LoadText(0, text) == 1;
  if (text && !parsed) tvLog_Printf("Font description %s does not parse\r\n", name);
  auto num = [&](const char* key) { return parsed ? tvDoc_GetChildFloat(0, 0, key) : 0.0f; };
  auto str = [&](const char* key, char* dest) {
    if (parsed) tvDoc_GetChildText(0, 0, key, std::span<char>(dest, kFontNameMax));
  };
  // A missing key and a written 0 both read as 1, since a zero scale would flatten the glyphs to
  // nothing.
  auto scale = [&](const char* key) {
    float v = num(key);
    return v == 0.0f ? 1.0f : v;
  };
  desc->size = num("size");
  desc->strength = num("strength");
  desc->linespacing = num("linespacing");
  desc->baselinefrac = num("baselinefrac");
  str("font", desc->faces[0].file);
  for (FontFace& f : desc->faces) f.handle = static_cast<FileHandle*>(tvMem_Alloc(tvMem_MainPool(), sizeof(FileHandle)));
  desc->faces[0].scalex = scale("fontscalex");
  desc->faces[0].scaley = scale("fontscaley");
  char key[32];
  // special0 to special7 fill faces 1 to 8. The slot order is the search order of
  // tvFont_SelectGlyph: main font, specials, fallback.
  for (int32_t n = 0; n < 8; ++n) {
    FontFace& f = desc->faces[n + 1];
    snprintf(key, sizeof key, "special%d", n);
    str(key, f.file);
    snprintf(key, sizeof key, "special%dscalex", n);
    f.scalex = scale(key);
    snprintf(key, sizeof key, "special%dscaley", n);
    f.scaley = scale(key);
  }
  str("fallback", desc->faces[9].file);
  desc->faces[9].scalex = scale("fallbackscalex");
  desc->faces[9].scaley = scale("fallbackscaley");
  tvDoc_Close(0);
  if (text) tvMem_Free(text);
  return desc;
}

// Null is accepted. A description listed in gFontDescs is left to tvFont_FreeAll, which would
// otherwise free it a second time.
void tvFont_Free(FontDesc* desc) {
  if (!desc) return;
  for (FontFace& f : desc->faces) {
    if (f.handle) {
      if (f.opened) tvXFile_Close(f.handle);
      tvMem_Free(f.handle);
    }
    if (f.stream) tvMem_Free(f.stream);
  }
  tvMem_Free(desc);
}

void tvFont_LoadAll() {
  // Loading again without a free in between (a restart) replaces the descriptions.
  if (!gFontDescs.empty()) tvFont_FreeAll();
  for (int32_t i = 0; i < tvFileTable.count; ++i) {
    FileEntry& e = tvFileTable.entries[i];
    if (!FontIsDescName(e.name)) continue;
    FontDesc* desc = tvFont_Load(e.name);
    if (!desc) continue;
    gFontDescs.push_back(desc);
    // The first description gets 1, which leaves 0 for "not loaded"; tvFont_Get subtracts the 1
    // again.
    e.loadedData = static_cast<uint32_t>(gFontDescs.size());
  }
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->fonts) return;
  // Cuts an entry name at its first dot and adds the suffix: "files/fnt/a.t3t" with "unify" gives
  // "files/fnt/aunify", the bare stem of "files/fnt/aunify.t3t", which is thus the partner of the
  // first.
  auto stem = [](int32_t fileIndex, char* out, size_t cap, const char* suffix) {
    const char* n = tvXFile_EntryName(fileIndex);
    if (!n) n = "";
    size_t len = strcspn(n, ".");
    snprintf(out, cap, "%.*s%s", static_cast<int>(len), n, suffix);
  };
  char mine[600], other[600];
  for (int32_t i = 0; i < g->fontCount; ++i) {
    int32_t fi = g->fonts[i].fileIndex;
    FontDesc* desc = tvFont_Get(i);
    if (fi < 0 || !desc) continue;
    stem(fi, mine, sizeof mine, "unify");
    for (int32_t j = 0; j < g->fontCount; ++j) {
      int32_t fj = g->fonts[j].fileIndex;
      if (i == j || fj < 0) continue;
      stem(fj, other, sizeof other, "");
      if (strcasecmp(mine, other) == 0) desc->partner = j;
    }
  }
}

// Clears the table words before the descriptions go, so tvFont_Get gives null rather than freed
// memory. The hook runs last, even with no fonts loaded, and stays installed.
void tvFont_FreeAll() {
  for (int32_t i = 0; i < tvFileTable.count; ++i) {
    FileEntry& e = tvFileTable.entries[i];
    if (FontIsDescName(e.name) && e.loadedData) e.loadedData = 0;
  }
  for (FontDesc* d : gFontDescs) tvFont_Free(d);
  gFontDescs.clear();
  if (gFontFreeHook) gFontFreeHook();
}

void tvFont_SetFreeHook(void (*freeWithFonts)()) { gFontFreeHook = freeWithFonts; }

FontDesc* tvFont_Get(int32_t fontIndex) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->fonts || fontIndex < 0 || fontIndex >= g->fontCount) return nullptr;
  int32_t fi = g->fonts[fontIndex].fileIndex;
  if (fi < 0 || fi >= tvFileTable.count) return nullptr;
  uint32_t slot = tvFileTable.entries[fi].loadedData;
  if (!FontIsDescName(tvFileTable.entries[fi].name) || slot == 0 || slot > gFontDescs.size()) return nullptr;
  return gFontDescs[slot - 1];
}

int32_t tvFont_GetPartnerIndex(int32_t fontIndex, int32_t needsPartner) {
  if (tvFontPartnerSwitch != 0.0f && needsPartner) {
    FontDesc* d = tvFont_Get(fontIndex);
    if (d && d->partner >= 0) return d->partner;
  }
  return fontIndex;
}

// Tries the faces in slot order and keeps the first that maps the character open in gFontFace.
// That face reads through desc's stream and handle, so desc has to stay allocated until the face
// is closed.
bool tvFont_SelectGlyph(FontDesc* desc, uint32_t code, float size) {
  FontCloseFace();
  if (!desc || !gFontLibrary) return false;
  uint32_t cp = tvUtf8_ToCodepoint(code);
  if (tvFontLanguage == kFontLanguageTurkish && cp == 'i' &&
      (strncasecmp(desc->name, "files/fnt/luckiest", 18) == 0 ||
       strncasecmp(desc->name, "files/fnt/newluckiest", 21) == 0))
    cp = 0x130;
  // Emoji skin tone modifiers become a space instead of a separate colour patch.
  if (cp >= 0x1F3FB && cp <= 0x1F3FF) cp = 32;
  for (FontFace& f : desc->faces) {
    if (!f.file[0] || f.opened == kFontFaceBroken || !FontOpenSlot(&f)) continue;
    auto* s = static_cast<FT_Stream>(f.stream);
    s->pos = 0;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = s;
    FT_Face face = nullptr;
    if (FT_Open_Face(gFontLibrary, &args, 0, &face) != 0) {
      // A broken font file is skipped from now on, with one log line.
      tvLog_Printf("Font face %s cannot be opened\r\n", f.file);
      f.opened = kFontFaceBroken;
      continue;
    }
    if (FT_Get_Char_Index(face, cp) == 0) {
      FT_Done_Face(face);
      continue;
    }
    gFontFace = face;
    FT_Matrix m{static_cast<FT_Fixed>(f.scalex * 65536.0f), 0, 0, static_cast<FT_Fixed>(f.scaley * 65536.0f)};
    FT_Vector delta{0, 0};
    FT_ULong cbdt = 0;
    FT_Error err;
    // With no buffer and length 0 the call only reports the table's size. A CBDT font holds colour
    // bitmaps in fixed sizes, so one of those is chosen instead of setting a pixel size.
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'B', 'D', 'T'), 0, nullptr, &cbdt) == 0 && cbdt > 0 &&
        face->num_fixed_sizes > 0) {
      int32_t best = 0, bestDiff = 99999999;
      // Picks the strike whose width is nearest to size: for 100, a 109 strike beats a 136 one (9
      // against 36). A tie keeps the earlier strike.
      for (int32_t k = 0; k < face->num_fixed_sizes; ++k) {
        float diff = std::fabs(face->available_sizes[k].width - size);
        int32_t d = diff < 99999999.0f ? static_cast<int32_t>(diff) : 99999999;
        if (d < bestDiff) best = k, bestDiff = d;
      }
      FT_Select_Size(face, best);
      FT_Set_Transform(face, &m, &delta);
      err = FT_Load_Char(face, cp, FT_LOAD_COLOR);
    } else {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size > 0 ? std::min(size, 4096.0f) : 0));
      FT_Set_Transform(face, &m, &delta);
      // NO_BITMAP ignores embedded bitmaps, so the outline is rendered and the scale matrix takes
      // effect.
      err = FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
    }
    // A face that maps the character but cannot load it ends the search; later faces are not
    // tried.
    if (err != 0) {
      tvLog_Printf("Font face %s cannot draw %u\r\n", f.file, static_cast<unsigned>(cp));
      FontCloseFace();
      return false;
    }
    gFontSlot = face->glyph;
    return true;
  }
  return false;
}

void tvFont_RenderGlyph(GlyphBitmap* out, FontDesc* desc, uint32_t code, float size) {
  memset(out, 0, sizeof *out);
  if (!tvFont_SelectGlyph(desc, code, size) || !gFontSlot) {
    FontCloseFace();
    return;
  }
  const FT_Bitmap& bm = gFontSlot->bitmap;
  int32_t width = static_cast<int32_t>(bm.width), rows = static_cast<int32_t>(bm.rows);
  // Advances come in 1/64 pixels and are rounded up: 650 / 64 = 10.2 becomes 11.
  out->advance = static_cast<int32_t>(std::ceil(gFontSlot->advance.x / 64.0));
  out->left = gFontSlot->bitmap_left;
  out->top = gFontSlot->bitmap_top;
  if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
    out->colour = 1;
    // The height is 90% of size and the width keeps the strike's proportions: size 45 gives s =
    // 40, and a 136 x 128 strike then gives w = 136 * 40 / 128 = 42.
    float target = size * 0.9f;
    int32_t s = target > 0 ? static_cast<int32_t>(std::min(target, 4096.0f)) : 0;
    // A strike without rows has nothing to scale: an empty colour glyph.
    if (rows <= 0 || width <= 0 || s <= 0) {
      out->left = out->top = 0;
      out->advance = 0;
      FontCloseFace();
      return;
    }
    int32_t w = static_cast<int32_t>(int64_t(width) * s / rows);
    if (w > 0) {
      out->pixels = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(w * s * 4)));
      if (out->pixels) FontResampleBgra(bm.buffer, width, rows, bm.pitch, out->pixels, w, s);
    }
    out->width = out->pixels ? w : 0;
    out->rows = out->pixels ? s : 0;
    // The strike's own advance is not scaled to s, so the new width replaces it; a failed
    // allocation gives 0. A top of s puts the whole glyph above the baseline.
    out->advance = out->width;
    out->left = 0;
    out->top = s;
  } else if (width > 0 && rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    out->pixels = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(width * rows)));
    if (out->pixels) {
      // Copied row by row because pitch can be wider than width; the result is tightly packed.
      for (int32_t y = 0; y < rows; ++y) memcpy(out->pixels + y * width, bm.buffer + y * bm.pitch, width);
      out->width = width;
      out->rows = rows;
    }
  }
  // Closed only now, because the bitmap copied above belongs to the face.
  FontCloseFace();
}
