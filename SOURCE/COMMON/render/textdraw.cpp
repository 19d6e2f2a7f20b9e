#include "render/textdraw.h"

#include "engine/frame.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/text.h"
#include "engine/utf8.h"
#include "render/glyph.h"
#include "render/rectpack.h"
#include "render/render.h"
#include "render/textbuf.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace {

TextBufBuilder gTextDrawBuilder;

// Whole steps keep float noise in a still element's matrices from rebuilding it, and let a
// canvas view, whose scale differs from the pixel scale by the canvas size's rounding (parts
// in ten thousand), draw at the layout's own size.
constexpr float kTextRasterSteps = 256.0f;
constexpr float kTextRasterMin = 1.0f / 16, kTextRasterMax = 16.0f;
// Pixels a glyph is not rasterised beyond unless the layout's own size is larger: a text
// zoomed far up would take the glyph page for itself.
constexpr float kTextRasterMaxGlyph = 256.0f;
// A quarter octave: a moving scale that strays this far from the kept one is followed at once.
constexpr int32_t kTextRasterJump = 64;
constexpr int32_t kTextRasterIds = 1 << 20;

// The steps an element measured in its last two frames drawn, by id.
struct TextRasterSeen {
  uint32_t frame;
  int32_t step, before;
};
std::vector<TextRasterSeen> gTextRasterSeen;

// Walks a text item by item the way layout reads it: tags applied, characters returned.
// Returns the packed character (0 at the end); an inline image's advance comes back as
// *image set and the character 0x20.
uint32_t TextDrawNextChar(TextSystem* ts, TextElement* e, const FontDesc* desc, const char*& p, const char* end,
                          int32_t drawing, float* tagAdvance, bool* image) {
  *tagAdvance = 0;
  *image = false;
  while (p < end && *p) {
    if (!e->markupAsText && *p == '[') {
      const char* close = static_cast<const char*>(memchr(p + 1, ']', static_cast<size_t>(end - p - 1)));
      if (close) {
        float adv = tvText_ApplyTag(ts, e, desc, p + 1, static_cast<int32_t>(close - p - 1), drawing);
        if (ts->tagApplied) {
          p = close + 1;
          *tagAdvance += adv;
          if (adv != 0) {
            *image = true;
            return ' ';
          }
          continue;
        }
      }
    }
    int32_t len = 0;
    uint32_t packed = tvUtf8_Next(p, &len);
    if (len <= 0) break;
    p += std::min<ptrdiff_t>(len, end - p);
    return packed;
  }
  return 0;
}

void TextDrawAddQuad(TextSystem* ts, const TextQuad& q) {
  if (ts->glyphCount < kTextMaxGlyphQuads) ts->glyphQuads[ts->glyphCount++] = q;
}

float TextRasterScale(const TextSystem* ts) {
  return ts->rasterScale > 0 && std::isfinite(ts->rasterScale) ? ts->rasterScale : 1.0f;
}

// The pen's step over a glyph: its advance at the layout's size, as line breaking measured it.
float TextDrawAdvance(TextSystem* ts, const TextElement* e, int32_t font, uint32_t code, float size) {
  GlyphInfo gi;
  tvGlyph_Acquire(ts, &gi, font, code, size, e->scale);
  return gi.width;
}

}  // namespace

int32_t tvText_CacheGlyphs(TextSystem* ts, TextElement* e) {
  e->needsPartner = tvText_NeedsPartner(e->text);
  int32_t font = tvFont_GetPartnerIndex(e->font, e->needsPartner);
  FontDesc* desc = tvFont_Get(font);
  if (!desc) return 1;
  float outline = 0;
  float size = tvText_FontPixelSize(ts, e, desc->size, &outline);
  const float k = TextRasterScale(ts);
  size *= k, outline *= k;
  GuiObject* o = e->id >= 0 ? tvGui_Object(e->id) : nullptr;
  if (o && o->type == kObjText && tvTextBuf_Use(o)) return 1;
  if (o && o->type == kObjText) tvTextBuf_Free(o);
  tvTextBuf_Clear(&gTextDrawBuilder);
  ts->sizeFactor = 1.0f;
  const char* text = e->text ? e->text : "";
  if (strlen(text) > static_cast<size_t>(kTextMaxBytes)) text = "STRING TOO LONG";
  if (tvText_IsRtl(ts, e) && ts->shapingSwitch != 0.0f) text = tvText_ShapeText(ts, text);
  const char* end = text + strlen(text);
  // A glyph new to the atlas is not in this pass's list, whether its bitmap was rendered or
  // came from the bitmap cache: the list is kept only by a pass that found every glyph.
  bool added = false;
  bool ok = true;
  for (const char* p = text; ok;) {
    float adv = 0;
    bool image = false;
    uint32_t c = TextDrawNextChar(ts, e, desc, p, end, 0, &adv, &image);
    if (c == 0) break;
    if (image || c == '\n' || c == '\r') continue;
    float s = size * ts->sizeFactor, x = outline * ts->sizeFactor;
    int32_t entry = tvGlyph_Find(ts, font, c, s, x);
    if (entry < 0) {
      entry = tvGlyph_AllocEntry(ts);
      if (entry < 0) {
        ok = false;
        break;
      }
      GlyphEntry& g = ts->glyphs.entries[entry];
      g.code = c;
      g.font = static_cast<uint8_t>(font);
      g.sizeKey = tvGlyph_Key(s);
      g.outlineKey = tvGlyph_Key(x);
      uint32_t b = tvHash_Byte(c ^ static_cast<uint32_t>(font) ^ static_cast<uint32_t>(g.sizeKey) ^
                               static_cast<uint32_t>(g.outlineKey));
      g.next = static_cast<int16_t>(ts->glyphs.heads[b]);
      ts->glyphs.heads[b] = entry;
      g.inUse = 1;
      tvGlyph_Rasterize(ts, entry, font, c, s, x);
      added = true;
      continue;
    }
    int32_t rect = ts->glyphs.entries[entry].atlasRect;
    if (rect >= 0) {
      tvRectPack_Touch(tvAtlas_Packer(2), rect);
      tvTextBuf_Add(&gTextDrawBuilder, rect);
    }
  }
  ts->sizeFactor = 1.0f;
  ts->weight = 0;
  ts->italic = 0;
  ts->vplace = 0;
  if (!ok) return 0;
  if (added) return 1;
  if (o && o->type == kObjText && !tvTextBuf_Store(&gTextDrawBuilder, o)) return 0;
  return 1;
}

int32_t tvText_PrepareGlyphs(TextSystem* ts, TextElement* e) {
  e->needsPartner = tvText_NeedsPartner(e->text);
  if (!tvFont_Get(tvFont_GetPartnerIndex(e->font, e->needsPartner))) return 1;
  return tvText_CacheGlyphs(ts, e);
}

namespace {

void TextEmitGlyph(TextSystem* ts, TextElement* e, int32_t entry, float x0, float y0, float x1, float y1,
                   float u0, float u1, float v0, float v1) {
  const GlyphEntry& g = ts->glyphs.entries[entry];
  float pageW = static_cast<float>(std::max(1, tvAtlas.width)), pageH = static_cast<float>(std::max(1, tvAtlas.height));
  if (g.colour) {
    if (ts->outlinePass || ts->inlineCount >= kTextMaxInlineQuads) return;
    ts->inlineQuads[ts->inlineCount++] =
        TextQuad{kAtlasGlyphPage | 0x4000, 0xFFFFFFFFu, 0xFFFFFFFFu, {x0, x1, x1, x0}, {y0, y0, y1, y1},
                 u0 / pageW, v0 / pageH, u1 / pageW, v1 / pageH};
    return;
  }
  // The copies stand one raster pixel apart.
  const float k = TextRasterScale(ts);
  float extra = ts->weight != 0 ? std::ceil(ts->weight * e->glyphFactor * e->sizeFactor * e->scale * ts->sizeFactor *
                                            ts->pixelsPerUnit * k)
                                 : 0.0f;
  int32_t copies = 1 + (extra > 0 ? static_cast<int32_t>(std::min(extra, 63.0f)) : 0);
  float slant = ts->italic ? (y1 - y0) * ts->italicSlant : 0;
  for (int32_t n = 0; n < copies; ++n) {
    float dx = static_cast<float>(n) / k;
    TextDrawAddQuad(ts, TextQuad{kAtlasGlyphPage | 0x4000, ts->colour, ts->colour2,
                                 {x0 + dx + slant, x1 + dx + slant, x1 + dx, x0 + dx},
                                 {y0, y0, y1, y1},
                                 u0 / pageW, v0 / pageH, u1 / pageW, v1 / pageH});
  }
}

void TextDrawLine(TextSystem* ts, TextElement* e, const FontDesc* desc, int32_t index, int32_t font) {
  const TextLine& line = ts->lines[index];
  float glyphSize = ts->glyphSize, outline = ts->outlineWidth;
  // Glyphs come from the page at the raster size: their metrics are raster pixels, each
  // 1 / k of a layout pixel. The sizes are multiplied in the order the glyphs were cached
  // in, so that their keys agree.
  const float k = TextRasterScale(ts), px = 1.0f / k;
  const float rasterGlyph = glyphSize * k, rasterOutline = outline * k;
  float justify = 0;
  if (e->alignH == 3 && index != ts->lineCount - 1 && line.spaces > 0)
    justify = std::max(0.0f, (ts->boxWidth - line.width) / static_cast<float>(line.spaces));
  float elementLine = std::max(1.0f, ts->lineHeight);
  float lineH = line.height + (index == ts->lineCount - 1 ? ts->pixelsPerUnit * e->scale * e->sizeFactor * e->lineFactor : 0);
  float D = lineH / elementLine;
  float lineTop = ts->penY;
  const char* p = line.start;
  const char* end = line.start + line.length;
  RectPacker* packer = tvAtlas_Packer(2);
  for (;;) {
    float tagAdv = 0;
    bool image = false;
    ts->penY = lineTop;
    uint32_t c = TextDrawNextChar(ts, e, desc, p, end, 1, &tagAdv, &image);
    if (c == 0) break;
    if (image) {
      ts->penX += tagAdv;
      continue;
    }
    if (c == '\n' || c == '\r') continue;
    float S = ts->sizeFactor;
    float spacing = e->letterSpacing + ts->letterSpacingAdjust;
    if (c == ' ') {
      float adv = e->fixedAdvance > 0 ? e->fixedAdvance * S : 0;
      if (adv == 0) {
        GlyphInfo gi;
        tvGlyph_Acquire(ts, &gi, font, ' ', glyphSize, e->scale);
        adv = gi.width * ts->spaceFactor * S;
      }
      ts->penX += adv + spacing * S + justify;
      continue;
    }
    int32_t entry = tvGlyph_Find(ts, font, c, rasterGlyph * S, rasterOutline * S);
    if (entry < 0 || ts->glyphs.entries[entry].atlasRect < 0 || !packer) {
      ts->missingGlyph = 1;
      e->changed = 1;
      if (e->fixedAdvance > 0) ts->penX += e->fixedAdvance * S + spacing * S;
      continue;
    }
    const GlyphEntry& g = ts->glyphs.entries[entry];
    float x = ts->penX + g.left * px;
    float y = lineTop + g.baseline[0] * px;
    if (S != 1.0f) y += (S - 1.0f) * glyphSize * (1.0f - desc->baselinefrac);
    float shift = (D - S) * e->scale * e->sizeFactor * e->glyphFactor;
    if (ts->vplace == 1) y += shift;
    else if (ts->vplace == 0) y += shift * 0.5f;
    const PackRect& r = packer->rects[g.atlasRect];
    int32_t cc = g.outlinedWidth ? (g.outlinedWidth - g.width) / 2 : 0;
    if (ts->outlinePass) {
      x += e->outlineDx * ts->pixelsPerUnit * e->sizeFactor * e->scale;
      y += e->outlineDy * ts->pixelsPerUnit * e->sizeFactor * e->scale;
    }
    if (ts->outlinePass && ts->trueOutline && !g.colour) {
      x -= outline * S;
      y -= outline * S;
      float w = g.outlinedWidth + 2.0f, h = g.outlinedRows + 2.0f;
      float u0 = r.x0 + 1.0f, v0 = r.y0 + 1.0f;
      TextEmitGlyph(ts, e, entry, x - px, y - px, x + (w - 1) * px, y + (h - 1) * px, u0, u0 + w, v0, v0 + h);
    } else {
      float w = g.bodyWidth + 2.0f, h = g.rows + 2.0f;
      float u0 = r.x0 + 1.0f + cc, v0 = r.y0 + 1.0f + cc;
      TextEmitGlyph(ts, e, entry, x - px, y - px, x + (w - 1) * px, y + (h - 1) * px, u0, u0 + w, v0, v0 + h);
    }
    float adv = e->fixedAdvance > 0 ? e->fixedAdvance * S : TextDrawAdvance(ts, e, font, c, glyphSize * S);
    ts->penX += adv + spacing * S;
  }
  ts->penY = lineTop;
  if (ts->ellipsisWanted && ts->ellipsisLine == index) {
    const float S = ts->sizeFactor;
    int32_t entry = tvGlyph_Find(ts, font, '.', rasterGlyph * S, rasterOutline * S);
    const float adv = TextDrawAdvance(ts, e, font, '.', glyphSize * S);
    for (int32_t n = 0; n < 3 && entry >= 0 && packer; ++n) {
      const GlyphEntry& g = ts->glyphs.entries[entry];
      if (g.atlasRect < 0) break;
      const PackRect& r = packer->rects[g.atlasRect];
      float x = ts->penX + g.left * px, y = lineTop + g.baseline[0] * px;
      float w = g.bodyWidth + 2.0f, h = g.rows + 2.0f;
      int32_t cc = g.outlinedWidth ? (g.outlinedWidth - g.width) / 2 : 0;
      float u0 = r.x0 + 1.0f + cc, v0 = r.y0 + 1.0f + cc;
      TextEmitGlyph(ts, e, entry, x - px, y - px, x + (w - 1) * px, y + (h - 1) * px, u0, u0 + w, v0, v0 + h);
      ts->penX += adv;
    }
  }
}

void TextDrawLines(TextSystem* ts, TextElement* e, const FontDesc* desc, int32_t font, float top) {
  if (ts->outlinePass) {
    ts->colour = e->outlineColour;
    ts->colour2 = e->gradient ? e->outlineColour2 : e->outlineColour;
  } else {
    ts->colour = e->colour;
    ts->colour2 = e->gradient ? e->colour2 : e->colour;
  }
  ts->sizeFactor = 1.0f;
  ts->vplace = 0;
  ts->weight = 0;
  ts->italic = 0;
  ts->penY = top;
  for (int32_t i = 0; i < ts->lineCount; ++i) {
    const TextLine& l = ts->lines[i];
    ts->penX = e->alignH == 2 ? ts->startX - l.width : e->alignH == 1 ? ts->startX - l.width * 0.5f : ts->startX;
    TextDrawLine(ts, e, desc, i, font);
    ts->penY += l.height;
  }
}

}  // namespace

void tvText_DrawElement(TextSystem* ts, TextElement* e) {
  ts->glyphCount = ts->outlineCount = 0;
  ts->inlineCount = 0;
  ts->underlineDrawn = ts->strikeDrawn = 0;
  ts->missingGlyph = 0;
  e->fit = 0;
  if (!tvText_LayoutElement(ts, e)) return;
  int32_t font = tvFont_GetPartnerIndex(e->font, e->needsPartner);
  FontDesc* desc = tvFont_Get(font);
  if (!desc) return;
  ts->glyphSize = tvText_FontPixelSize(ts, e, desc->size, &ts->outlineWidth);
  float top = ts->penY;
  if (e->alignV == 1) top -= ts->blockHeight * 0.5f;
  else if (e->alignV == 2) top -= ts->blockHeight;
  float s = e->sizeFactor * e->scale * e->glyphFactor;
  top += 0.5f * ts->pixelsPerUnit * s * (desc->linespacing - desc->size);
  ts->inlineCount = 0;
  if (tvText_IsRtl(ts, e)) tvText_ReorderRtl(ts, e);
  if (e->shadow || ts->outlineWidth > 0) {
    ts->outlinePass = 1;
    ts->trueOutline = !e->shadow;
    TextDrawLines(ts, e, desc, font, top);
    ts->outlineCount = ts->glyphCount;
    ts->inlineCount = 0;  // inline quads belong to the main pass
  }
  ts->outlinePass = 0;
  ts->trueOutline = 0;
  TextDrawLines(ts, e, desc, font, top);
  ts->outlineBlend = e->outlineBlend;
  ts->outlineShader = 7;
  ts->mainBlend = e->mainBlend;
  ts->mainShader = e->fillImage >= 0 ? 16 : 6;
  if (ts->glyphCount < ts->outlineCount) tvLog_Printf("ugh\r\n");
  ts->sizeFactor = 1.0f;
  ts->weight = 0;
  ts->italic = 0;
  ts->vplace = 0;
}

void tvText_DrawObject(TextSystem* ts, int32_t id) {
  TextElement e;
  if (!ts || !tvText_ReadElement(id, &e)) return;
  tvText_SetScreenHeightQuery(tvRender_ScreenHeight);
  tvText_UpdatePixelScale(ts);
  tvText_DrawElement(ts, &e);
  bool changed = e.changed != 0;
  GuiObject* o = tvGui_Object(id);
  int32_t listed = 0;
  if (ts->missingGlyph && o && tvTextBuf_List(o, &listed)) {
    // The glyph list kept the glyphs of another font or size, so preparing stopped at it:
    // prepared from the characters, the text is drawn again.
    tvTextBuf_Free(o);
    TextElement again;
    if (tvText_ReadElement(id, &again) && tvText_PrepareGlyphs(ts, &again)) {
      tvText_DrawElement(ts, &again);
      changed = again.changed != 0;
    }
  }
  if (changed && o) tvObj_SetChangedFlag(o, 1);
}

int32_t tvText_RasterStep(TextSystem* ts, const TextElement* e, const Mat43* world) {
  tvText_SetScreenHeightQuery(tvRender_ScreenHeight);
  tvText_UpdatePixelScale(ts);
  // Sampled at the box's centre (a perspective view scales the box unevenly).
  const float cx = e->boxX + e->boxW * (1 - e->anchorX) * 0.5f, cy = e->boxY + e->boxH * (1 - e->anchorY) * 0.5f;
  const float drawn = tvView_DrawnScale(world, cx, cy);
  if (!(drawn > 0) || !(ts->pixelsPerUnit > 0)) return 0;
  float k = drawn / ts->pixelsPerUnit;
  if (const FontDesc* desc = tvFont_Get(tvFont_GetPartnerIndex(e->font, tvText_NeedsPartner(e->text)))) {
    float outline = 0;
    const float size = tvText_FontPixelSize(ts, e, desc->size, &outline);
    if (size > 0 && size * k > kTextRasterMaxGlyph) k = std::max(1.0f, kTextRasterMaxGlyph / size);
  }
  k = std::clamp(k, kTextRasterMin, kTextRasterMax);
  return static_cast<int32_t>(std::lround(std::log2(k) * kTextRasterSteps));
}

float tvText_RasterScaleOfStep(int32_t step) { return std::exp2(static_cast<float>(step) / kTextRasterSteps); }

int32_t tvText_ChooseRasterStep(int32_t id, int32_t measured, const int32_t* kept) {
  bool moving = true;
  if (id >= 0 && id < kTextRasterIds) {
    const uint32_t frame = tvFrame.renderFrame;
    // A new id's frame is one still to come: not seen.
    if (gTextRasterSeen.size() <= static_cast<size_t>(id))
      gTextRasterSeen.resize(static_cast<size_t>(id) + 1, TextRasterSeen{frame + 2, 0, 0});
    TextRasterSeen& seen = gTextRasterSeen[id];
    // The check and the recording of one frame measure twice: the first sets the frame apart.
    if (seen.frame != frame) {
      seen.before = seen.frame == frame - 1 ? seen.step : measured + 1;
      seen.frame = frame;
    }
    seen.step = measured;
    moving = seen.before != measured;
  }
  if (!kept || *kept == measured || !moving || std::abs(measured - *kept) >= kTextRasterJump) return measured;
  return *kept;
}
