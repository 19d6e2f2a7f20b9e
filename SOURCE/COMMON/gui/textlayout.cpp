/*
 * Turns the text of a gui object into measured lines held in one shared TextSystem, which
 * tvText_InitLayoutDefaults has to make first. A query reads the object's record into a
 * TextElement, refreshes the pixel scale from screen height and settings, then lays the element
 * out: the text is copied, shaped when right-to-left, and broken into lines inside a pixel box,
 * and the breaking is repeated when lines are balanced or the text is shrunk to fit. Bracketed
 * tags change the shared state as they are met, in measuring and in drawing alike. A new layout
 * overwrites the lines of the one before, so read them before the next query.
 */
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "gui/text.h"
#include "engine/utf8.h"
#include "engine/settings.h"
#include "gui/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Null until tvText_InitLayoutDefaults has run; the width and height queries answer 0 while it is.
TextSystem* tvTextSys = nullptr;

// May be called again: the block is then kept and just the fields below go back to their defaults,
// except that a positive pixelsPerUnit survives. On the first call calloc has zeroed everything
// not set here.
void tvText_InitLayoutDefaults() {
  if (!tvTextSys) tvTextSys = static_cast<TextSystem*>(calloc(1, sizeof(TextSystem)));
  if (!tvTextSys) {
    tvLog_Printf("Text system could not be made\r\n");
    exit(999);
  }
  TextSystem* ts = tvTextSys;
  ts->measureAtScale = 1;
  ts->sizeFactor = 1.0f;
  ts->pixelsPerUnit = ts->pixelsPerUnit > 0 ? ts->pixelsPerUnit : 1.0f;
  ts->unitsPerPixel = 1.0f / ts->pixelsPerUnit;
  ts->rasterScale = 1.0f;
  ts->spaceFactor = 1.0f;
  ts->italicSlant = 0.2f;
  ts->balanceFactor = 0.35f;
  // Element ids start at 0, so the zero left by calloc would put the caret on element 0; -1
  // matches no element.
  ts->caretElement = -1;
  tvGlyph_Reset(ts);
  tvPlace_SetTextWidthQuery(tvText_LaidOutWidth);
}

int32_t tvText_TouchHook(TextSystem*, int32_t) { return 0; }

namespace {

// Characters that may not start a line, and that may not end one.
constexpr uint16_t kKinsokuNoStart[] = {
    0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D, 0x00A2, 0x00B0, 0x2019, 0x201D,
    0x2030, 0x2032, 0x2033, 0x2103, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3041,
    0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A1,
    0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD,
    0x30FE, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64,
    0xFF65, 0xFF67, 0xFF68, 0xFF69, 0xFF6A, 0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E, 0xFF6F, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0};
static_assert(sizeof kKinsokuNoStart / sizeof kKinsokuNoStart[0] == 84);
constexpr uint16_t kKinsokuNoEnd[] = {0x0024, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x2018,
                                      0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0xFF04,
                                      0xFF08, 0xFF3B, 0xFF5B, 0xFF62, 0xFFE1, 0xFFE5};
static_assert(sizeof kKinsokuNoEnd / sizeof kKinsokuNoEnd[0] == 22);

// Takes a codepoint, not the packed form the text reader returns. A codepoint above 0xFFFF matches
// nothing, as the table's 16-bit entries are widened for the comparison.
bool KinsokuIn(const uint16_t* table, size_t n, uint32_t cp) {
  for (size_t i = 0; i < n; ++i)
    if (table[i] == cp) return true;
  return false;
}
bool KinsokuNoStart(uint32_t cp) { return KinsokuIn(kKinsokuNoStart, std::size(kKinsokuNoStart), cp); }
bool KinsokuNoEnd(uint32_t cp) { return KinsokuIn(kKinsokuNoEnd, std::size(kKinsokuNoEnd), cp); }

bool LayoutIsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The length test comes first so that no byte past the tag is read. Further bytes may follow the
// eight digits: the stroke tag relies on that.
bool LayoutHex8(const char* s, int32_t avail) {
  if (avail < 8) return false;
  for (int32_t i = 0; i < 8; ++i)
    if (!LayoutIsHex(s[i])) return false;
  return true;
}

// Whole pixels of a width that tags may have made huge or not a number.
int32_t LayoutWholePixels(float v) {
  // Written as a negated range test so that a value that is not a number lands here too, since its
  // comparisons are all false. It gives 0, as do huge negative values; huge positive ones give
  // 1000000000. Converting them directly to an integer would be undefined.
  if (!(v > -1e9f && v < 1e9f)) return v > 0 ? 1000000000 : 0;
  return static_cast<int32_t>(v);
}

// A tag's decimal number: digits with at most one point and a leading minus.
bool LayoutIsNumber(const char* s, int32_t n) {
  int32_t digits = 0, points = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (s[i] >= '0' && s[i] <= '9') ++digits;
    else if (s[i] == '.') ++points;
    else if (!(s[i] == '-' && i == 0)) return false;
  }
  // "-.5" passes, while "-", "." and "1.2.3" do not. The limit of 31 bytes keeps an accepted
  // number well inside the buffer of LayoutNumber.
  return digits > 0 && points <= 1 && n < 32;
}

// A decimal number from a tag's bytes (not NUL-terminated).
float LayoutNumber(const char* s, int32_t n) {
  char buf[64];
  n = std::max(0, std::min(n, 63));
  // atof needs a terminator, and the tag's bytes run on into the closing bracket and the text
  // behind it, so the number is copied out first.
  memcpy(buf, s, static_cast<size_t>(n));
  buf[n] = 0;
  return static_cast<float>(atof(buf));
}

// Item of a line: a tag (bytes between and with its brackets) or one character.
struct LayoutItem {
  const char* at;
  int32_t length;
  uint32_t packed;  // 0 for a tag
};

// The next item at p; tags only when markup is read. An unrecognised or unclosed tag
// is a '[' character.
LayoutItem LayoutNext(TextSystem* ts, TextElement* e, const FontDesc* desc, const char* p, bool markup,
                      float* tagAdvance, int32_t drawing) {
  LayoutItem it{p, 0, 0};
  *tagAdvance = 0;
  if (markup && *p == '[') {
    const char* close = strchr(p + 1, ']');
    if (close) {
      // The tag acts on ts at once, so reading an item has side effects and items must be read
      // once and in order. tagApplied tells whether it was known: "[x]" is not, so the '[' is
      // returned as a character and "x]" is read as ordinary text after it.
      float adv = tvText_ApplyTag(ts, e, desc, p + 1, static_cast<int32_t>(close - p - 1), drawing);
      if (ts->tagApplied) {
        it.length = static_cast<int32_t>(close - p) + 1;
        *tagAdvance = adv;
        return it;
      }
    }
  }
  int32_t len = 0;
  it.packed = tvUtf8_Next(p, &len);
  it.length = len;
  return it;
}

bool LayoutMarkup(const TextElement* e) { return !e->markupAsText; }

// The outline width is dropped here, but the call also refreshes ts->unitsPerPixel.
float LayoutPixelGlyph(TextSystem* ts, const TextElement* e, const FontDesc* desc) {
  float outline = 0;
  return tvText_FontPixelSize(ts, e, desc->size, &outline);
}

// Width in pixels that one character moves the pen. A fixed advance replaces the glyph's width and
// skips the space factor. The current tag size scales the width and the letter spacing, while the
// extra for weight is added in whole pixels: width 10, size 1.5, spacing 1 and no weight give 15 +
// 0 + 1.5 = 16.5.
float LayoutAdvance(TextSystem* ts, TextElement* e, const FontDesc* desc, int32_t font, uint32_t packed,
                    float glyphSize) {
  float base;
  if (e->fixedAdvance > 0) {
    base = e->fixedAdvance;
  } else {
    GlyphInfo gi;
    tvGlyph_Acquire(ts, &gi, font, packed, glyphSize, e->scale);
    base = gi.width * (packed == ' ' ? ts->spaceFactor : 1.0f);
  }
  float sf = ts->sizeFactor;
  float adv = base * sf + std::ceil(ts->weight * e->glyphFactor * e->sizeFactor * e->scale * ts->pixelsPerUnit);
  return adv + (e->letterSpacing + ts->letterSpacingAdjust) * sf;
}

// Puts back the tag state that affects measuring. It runs before and after line breaking, so that
// a tag left open in one pass does not change the next. Colours are not part of it.
void LayoutResetState(TextSystem* ts) {
  ts->italic = 0;
  ts->sizeFactor = 1.0f;
  ts->vplace = 0;
  ts->weight = 0;
}

}  // namespace

// Reads up to eight hex digits, the first ending up highest, and stops early at a NUL: "12" gives
// 0x12. Other characters count as 0, so the tag code checks the digits with LayoutHex8 beforehand.
uint32_t tvText_ParseColour(const char* text) {
  uint32_t v = 0;
  for (int32_t i = 0; i < 8 && text[i]; ++i) {
    char c = text[i];
    uint32_t d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
    v = v << 4 | d;
  }
  return v;
}

// Size in pixels of the font and, through outlineWidth, of its outline, neither below 0. The glyph
// factor applies to the font alone: size 20 with scale 0.5 and 1.5 pixels per unit gives 15. Also
// brings unitsPerPixel in line with pixelsPerUnit.
float tvText_FontPixelSize(TextSystem* ts, const TextElement* e, float descSize, float* outlineWidth) {
  float glyph = descSize * e->glyphFactor * e->sizeFactor * e->scale * ts->pixelsPerUnit;
  float outline = e->outlineFactor * e->sizeFactor * e->scale * ts->pixelsPerUnit;
  if (ts->pixelsPerUnit > 0) ts->unitsPerPixel = 1.0f / ts->pixelsPerUnit;
  *outlineWidth = std::max(0.0f, outline);
  return std::max(0.0f, glyph);
}

// Rounded to a whole pixel. With all factors 1, line spacing 20 and 1.5 pixels per unit: (1 + 20)
// * 1.5 = 31.5, which becomes 32. Sizes set by tags are not in it; LayoutBreakLine applies them
// per line.
float tvText_LineHeight(TextSystem* ts, const TextElement* e, float linespacing) {
  float s = e->sizeFactor * e->scale * e->glyphFactor;
  return std::floor(0.5f + ts->pixelsPerUnit * (e->sizeFactor * e->scale * e->lineFactor + s * linespacing));
}

// In UTF-8 a byte of 0x80 or more belongs to a character outside ASCII, so one such byte is enough
// to ask for the partner font. A switch of 0 turns this off.
int32_t tvText_NeedsPartner(const char* text) {
  if (tvFontPartnerSwitch == 0.0f || !text) return 0;
  for (const char* q = text; *q; ++q)
    if (static_cast<uint8_t>(*q) >= 0x80) return 1;
  return 0;
}

// Direction 0 follows the language flag ts->arabic, 2 is right-to-left whatever the language, and
// other values are left-to-right.
bool tvText_IsRtl(const TextSystem* ts, const TextElement* e) {
  return (ts->arabic && e->direction == 0) || e->direction == 2;
}

namespace {

// Resolves an inline image reference; -1 draws nothing and advances nothing, -2 draws
// nothing and counts as an 8 x 8 image.
int32_t LayoutImageRef(TextSystem* ts, const char* ref, int32_t n, int32_t* w, int32_t* h) {
  *w = *h = 8;
  // An installed resolver replaces the name rules below entirely. Its size is kept except for -2,
  // which is forced back to 8 x 8.
  if (ts->imageResolver) {
    int32_t id = ts->imageResolver(ref, n, w, h);
    if (id == -2) *w = *h = 8;
    return id;
  }
  char name[kTextImageTagMax + 1];
  memcpy(name, ref, static_cast<size_t>(n));
  name[n] = 0;
  auto number = [&](int32_t from, int32_t* out) {
    char* end = nullptr;
    // The rest of the name must be a number to its last character: "user12x" fails and is looked
    // up as a texture name instead. The value is clamped to -1 .. 2^30, so the cast is in range
    // and the limits below still reject it.
    long v = strtol(name + from, &end, 10);
    if (end == name + from || *end) return false;
    *out = static_cast<int32_t>(std::max(-1L, std::min(v, 1L << 30)));
    return true;
  };
  int32_t v = 0;
  if (strncasecmp(name, "user", 4) == 0 && number(4, &v)) {
    if (v < 0 || v > 127 || !tvCheck_DynTexSize(v, w, h)) return -1;
    // Dynamic textures get ids from 16384 upwards to keep them apart from the texture indexes
    // returned below: "user5" gives 16389.
    return v + 16384;
  }
  if (strncasecmp(name, "texcode", 7) == 0 && number(7, &v)) {
    // A code out of range answers -1 and takes no room, unlike an unknown name, which answers -2
    // and leaves an 8 x 8 gap.
    if (!tvGuiDefinition || v < 0 || v >= tvGuiDefinition->textureCount) return -1;
    *w = *h = 64;
    return v;
  }
  int32_t t = tvGuiDefinition ? tvGui_FindTexture(tvGuiDefinition, name) : -1;
  if (t < 0) return -2;
  *w = *h = 64;
  return t;
}

}  // namespace

// Applies one tag, given without its brackets, to the state in ts. Image tags return the distance
// the pen moves, the others 0. With drawing set, images, underlines and strokes also add quads at
// the pen; without it they are just measured, so both passes advance alike. tagApplied starts as 1
// and is cleared for anything not recognised, which the caller then shows as text.
float tvText_ApplyTag(TextSystem* ts, TextElement* e, const FontDesc* desc, const char* tag, int32_t length,
                      int32_t drawing) {
  ts->tagApplied = 1;
  if (length <= 0) {
    ts->tagApplied = 0;
    return 0;
  }
  char c = static_cast<char>(tolower(static_cast<unsigned char>(tag[0])));
  float V = e->glyphFactor * e->sizeFactor * e->scale * ts->pixelsPerUnit * ts->sizeFactor;
  if (c == '/') {
    char k = length >= 2 ? static_cast<char>(tolower(static_cast<unsigned char>(tag[1]))) : 0;
    // A closing tag is the slash and one letter; anything longer, such as "/bold", falls to the
    // default case and stays text.
    if (length != 2) k = 0;
    switch (k) {
      case 'b': ts->weight = 0; break;
      case 'i': ts->italic = 0; break;
      case 'z': ts->sizeFactor = 1.0f; break;
      case 'y': ts->vplace = 0; break;
      case 'u':
        if (drawing && ts->inlineCount < kTextMaxInlineQuads) {
          TextQuad& q = ts->inlineQuads[ts->inlineCount++];
          q = TextQuad{-1, ts->colour, ts->colour, {}, {}, 0, 0, 1, 1};
          // The underline runs from the pen position kept by the opening tag to the present one.
          // It is a tenth of V thick: with the pen at y 100 and V 20 it covers 120 to 122.
          float top = ts->penY + V, bottom = ts->penY + 1.1f * V;
          float xs[4] = {ts->underlineStart, ts->penX, ts->penX, ts->underlineStart};
          float ys[4] = {top, top, bottom, bottom};
          memcpy(q.x, xs, sizeof xs);
          memcpy(q.y, ys, sizeof ys);
          ts->underlineDrawn = 1;
        }
        break;
      case 's':
        if (drawing) {
          float x0 = ts->strokeStart, x1 = ts->penX, y0 = ts->penY, y1 = ts->penY + V;
          float half = ts->strokeWidth * V * 0.5f;
          auto band = [&](float ax, float ay, float bx, float by) {
            if (ts->inlineCount >= kTextMaxInlineQuads) return;
            float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
            // (nx, ny) is the normal of the line at half the band's thickness; adding and
            // subtracting it at both ends gives the four corners. From (0, 0) to (3, 4) with half
            // 5 it is (-4, 3). The test on len avoids dividing by 0 when both ends coincide.
            float nx = len > 0 ? -dy / len * half : 0, ny = len > 0 ? dx / len * half : half;
            TextQuad& q = ts->inlineQuads[ts->inlineCount++];
            q = TextQuad{-1, ts->strokeColour, ts->strokeColour, {}, {}, 0, 0, 1, 1};
            float xs[4] = {ax - nx, ax + nx, bx + nx, bx - nx};
            float ys[4] = {ay - ny, ay + ny, by + ny, by - ny};
            memcpy(q.x, xs, sizeof xs);
            memcpy(q.y, ys, sizeof ys);
          };
          // One diagonal, from top right to bottom left; the crossing one is added when the
          // opening tag had '#'.
          band(x1, y0, x0, y1);
          if (ts->strokeCross) band(x0, y0, x1, y1);
          ts->strikeDrawn = 1;
        }
        break;
      default: ts->tagApplied = 0; break;
    }
    return 0;
  }
  switch (c) {
    case '#':
    case '^': {
      // The sign and exactly eight hex digits make nine characters. The text colour is changed in
      // measuring as well as in drawing, and LayoutResetState does not restore it.
      if (length != 9 || !LayoutHex8(tag + 1, 8)) break;
      uint32_t col = tvText_ParseColour(tag + 1);
      if (c == '#') ts->colour = ts->colour2 = col;
      // The outline pass draws in its own colours: an outline tag sets those only while
      // drawing the outline.
      else if (drawing && ts->outlinePass) ts->colour = ts->colour2 = col;
      if (c == '^') ts->outlineColour = ts->outlineColour2 = col;
      return 0;
    }
    case 'b':
      if (!LayoutIsNumber(tag + 1, length - 1)) break;
      // Bounded so that the extra copies of a glyph stay countable.
      ts->weight = std::clamp(LayoutNumber(tag + 1, length - 1), -64.0f, 64.0f);
      return 0;
    case 'i':
      // The bare letter is required, so that a bracketed word starting with i is still shown as
      // text.
      if (length != 1) break;
      ts->italic = 1;
      return 0;
    case 'z': {
      if (!LayoutIsNumber(tag + 1, length - 1)) break;
      float z = LayoutNumber(tag + 1, length - 1);
      // Zero and negative sizes mean normal size. The value replaces the current one, it does not
      // multiply it: "[z2][z3]" gives 3.
      ts->sizeFactor = z > 0 ? std::min(z, 64.0f) : 1.0f;
      return 0;
    }
    case 'y':
      if (length != 2) break;
      // The first letter of a tag may be upper case, but this second one is compared as written:
      // "[Yb]" is a tag and "[yB]" is text.
      if (tag[1] == 'b') ts->vplace = 1;
      else if (tag[1] == 'c') ts->vplace = 0;
      else if (tag[1] == 't') ts->vplace = -1;
      else break;
      return 0;
    case 'u':
      if (length != 1) break;
      ts->underlineStart = ts->penX;
      return 0;
    case 's':
      // Layout by position: 's', a mark, eight hex digits, one separator that is not checked, then
      // the width from position 11. "s#FF0000FF,0.1" reads as colour FF0000FF, width 0.1, both
      // diagonals; a mark other than '#' gives one diagonal.
      if (length < 12 || !LayoutHex8(tag + 2, length - 2) || !LayoutIsNumber(tag + 11, length - 11)) break;
      ts->strokeColour = tvText_ParseColour(tag + 2);
      ts->strokeWidth = LayoutNumber(tag + 11, length - 11);
      ts->strokeCross = tag[1] == '#';
      ts->strokeStart = ts->penX;
      return 0;
    case '!': {
      char copy[kTextImageTagMax + 1];
      int32_t n = length;
      if (length > kTextImageTagMax) {
        // The copy holds 1,023 characters: a longer tag is read cut at a whole character.
        tvLog_Printf("Font tag too big\r\n%.*s\r\n", std::min(length, 4096), tag);
        n = static_cast<int32_t>(tvUtf8_WholePrefix(tag, kTextImageTagMax));
      }
      // The copy leaves out the '!' and gets a terminator, because the string searches below would
      // otherwise run past the tag into the text.
      memcpy(copy, tag + 1, static_cast<size_t>(n - 1));
      copy[n - 1] = 0;
      char* opts = strchr(copy, ',');
      int32_t refLen = opts ? static_cast<int32_t>(opts - copy) : n - 1;
      int32_t iw = 8, ih = 8;
      int32_t id = LayoutImageRef(ts, copy, refLen, &iw, &ih);
      // Leaves here without any advance, whereas -2 goes on so that the options still decide how
      // wide the gap is.
      if (id == -1) return 0;
      float jy = 0, dx = 0, dy = 0, dk = 0;
      bool haveOpts = opts != nullptr;
      float sx = 64, sy = 64, u1 = 0, u2 = 1, v1 = 0, v2 = 1;
      // Each comma starts an option with a two-letter key and '='; unknown keys are ignored and a
      // repeated key takes its last value. s1, s2, t1 and t2 are positions in image pixels,
      // divided by the image size into the same range as u and v: s1=16 on an image 64 wide gives
      // u1 = 0.25.
      for (char* o = opts; o; o = strchr(o + 1, ',')) {
        const char* k = o + 1;
        float val = static_cast<float>(atof(k + 3));
        if (strncasecmp(k, "jy=", 3) == 0) jy = std::trunc(val);
        else if (strncasecmp(k, "dx=", 3) == 0) dx = std::trunc(val);
        else if (strncasecmp(k, "dy=", 3) == 0) dy = std::trunc(val);
        else if (strncasecmp(k, "dk=", 3) == 0) dk = std::trunc(val);
        else if (strncasecmp(k, "sx=", 3) == 0) sx = static_cast<float>(atoi(k + 3));
        else if (strncasecmp(k, "sy=", 3) == 0) sy = static_cast<float>(atoi(k + 3));
        else if (strncasecmp(k, "u1=", 3) == 0) u1 = val;
        else if (strncasecmp(k, "u2=", 3) == 0) u2 = val;
        else if (strncasecmp(k, "v1=", 3) == 0) v1 = val;
        else if (strncasecmp(k, "v2=", 3) == 0) v2 = val;
        else if (strncasecmp(k, "s1=", 3) == 0) u1 = iw > 0 ? val / iw : 0;
        else if (strncasecmp(k, "s2=", 3) == 0) u2 = iw > 0 ? val / iw : 0;
        else if (strncasecmp(k, "t1=", 3) == 0) v1 = ih > 0 ? val / ih : 0;
        else if (strncasecmp(k, "t2=", 3) == 0) v2 = ih > 0 ? val / ih : 0;
      }
      float k = e->sizeFactor * e->scale;
      float ppu = ts->pixelsPerUnit;
      float w, h;
      // With options the size is in layout units: sx=32 at 1.5 pixels per unit and factor 1 is 48
      // pixels. Without any option the image takes its own pixel size and ignores the scale.
      // unscaledImages drops the element's factors but keeps the pixel scale.
      if (haveOpts) {
        float f = e->unscaledImages ? 1.0f : k;
        w = sx * f * ppu;
        h = sy * f * ppu;
      } else {
        w = static_cast<float>(iw);
        h = static_cast<float>(ih);
      }
      // dk changes how far the pen moves without changing the width of the image itself.
      float adv = (w + dk * k * ppu) * ts->sizeFactor;
      if (id < 0) return adv;  // not found: an 8 x 8 space, nothing drawn
      if (!drawing) {
        // Measuring gathers the ids of the images the text uses. Fitting and balancing measure the
        // same text many times, so an id already listed is not added again. Ids beyond the list's
        // room are left out, though the images still take their space.
        if (e->imageCount < kTextImageList) {
          bool known = false;
          for (int32_t i = 0; i < e->imageCount; ++i) known |= e->images[i] == id;
          if (!known) e->images[e->imageCount++] = id;
        }
        return adv;
      }
      // Images are left out of the outline pass, so that they are not drawn twice; the advance is
      // still returned to keep both passes in step.
      if (ts->outlinePass || ts->inlineCount >= kTextMaxInlineQuads) return adv;
      float lh = ts->lineHeight;
      float x = ts->penX + dx * k * ppu + (haveOpts ? 0 : 0);
      float y = ts->penY + dy * e->scale * ppu;
      if (!haveOpts || jy == 1) y += (lh - h) * 0.5f;
      else if (jy == 2) y += lh - h;
      TextQuad& q = ts->inlineQuads[ts->inlineCount++];
      // White instead of the current text colour, so colour tags do not reach the image.
      q = TextQuad{id, 0xFFFFFFFFu, 0xFFFFFFFFu, {x, x + w, x + w, x}, {y, y, y + h, y + h}, u1, v1, u2, v2};
      return adv;
    }
    default:
      break;
  }
  ts->tagApplied = 0;
  return 0;
}

namespace {

// What stays the same for all lines of one tvText_BreakLines run. lineHeight is the height before
// tag sizes, and maxAllowed is the number of whole lines the box holds.
struct BreakState {
  TextSystem* ts;
  TextElement* e;
  const FontDesc* desc;
  int32_t font;
  float glyphSize;
  float lineHeight;
  int32_t maxAllowed;
};

// One line from p; returns where the next line starts (null at the end of the text).
const char* LayoutBreakLine(BreakState& b, const char* p, TextLine* line, int32_t index) {
  // Reads items one at a time, notes each in seen with the state before it, and adds up the width.
  // The first character that passes the box width triggers the choice of a break: after a hyphen
  // later than the last space, else at the last space, else between characters. The notes allow
  // going back to that point without measuring again.
  TextSystem* ts = b.ts;
  TextElement* e = b.e;
  bool markup = LayoutMarkup(e);
  line->start = p;
  line->newline = 0;
  line->spaces = 0;
  // Starts from the size carried over from the line before, since a size tag stays in force across
  // a break. The largest size met sets the line's height.
  float width = 0, maxSf = ts->sizeFactor;
  // Mode 0 breaks at spaces and hyphens, and between characters when there are none. Mode 1 does
  // not break between characters, so a long word may pass the box. Mode 2 gives spaces no special
  // role and breaks between characters, or after a hyphen.
  bool wrap2 = e->wrapMode == 2, wrap1 = e->wrapMode == 1;
  // The ellipsis is considered on the last line that fits the box. When maxAllowed is 0 no index
  // matches and the text is not cut.
  bool lastAllowed = e->ellipsis && index == b.maxAllowed - 1;
  // Positions of the items of this line: for stepping back and for the break candidates.
  struct Seen {
    const char* at;
    int32_t length;
    uint32_t cp;
    float widthBefore;
    int32_t spacesBefore;
    bool tag;
    float sizeFactor, weight;  // tag state before the item
    int32_t italic, vplace;
  };
  // Static because of its size, so line breaking must not run twice at the same time. Each item
  // takes at least one byte of a text of at most kTextMaxBytes, so one entry per byte is enough.
  static Seen seen[kTextMaxBytes + 2];
  int32_t n = 0;
  int32_t lastSpace = -1, lastHyphen = -1;
  // With endItem equal to n the line keeps everything read so far and the next one starts at p.
  // dropItem is for the space at a break, which then belongs to neither line.
  auto finish = [&](int32_t endItem, bool dropItem) -> const char* {
    // Ends the line before item endItem (dropping it when asked).
    const char* end = endItem < n ? seen[endItem].at : p;
    line->length = static_cast<int32_t>(end - line->start);
    line->width = endItem < n ? seen[endItem].widthBefore : width;
    line->spaces = endItem < n ? seen[endItem].spacesBefore : line->spaces;
    line->height = std::floor(b.lineHeight * maxSf + 0.5f);
    // The next line reads again the tags after the break: start it from their state.
    if (endItem < n) {
      ts->sizeFactor = seen[endItem].sizeFactor;
      ts->weight = seen[endItem].weight;
      ts->italic = seen[endItem].italic;
      ts->vplace = seen[endItem].vplace;
    }
    const char* next = endItem < n ? seen[endItem].at + (dropItem ? seen[endItem].length : 0) : p;
    return next;
  };
  while (*p) {
    float tagAdv = 0;
    float sfBefore = ts->sizeFactor, weightBefore = ts->weight;
    int32_t italicBefore = ts->italic, vplaceBefore = ts->vplace;
    float penBefore = ts->penX;
    // Underline and stroke tags store the pen position, so the pen is set to where this item
    // stands and put back afterwards.
    ts->penX = ts->boxLeft + width;
    LayoutItem it = LayoutNext(ts, e, b.desc, p, markup, &tagAdv, 0);
    ts->penX = penBefore;
    if (n > kTextMaxBytes) break;
    Seen& s = seen[n];
    s.at = p;
    s.length = it.length;
    s.widthBefore = width;
    s.spacesBefore = line->spaces;
    s.tag = it.packed == 0;
    // The kinsoku tables hold codepoints, so the packed form is converted once here.
    s.cp = it.packed ? tvUtf8_ToCodepoint(it.packed) : 0;
    s.sizeFactor = sfBefore, s.weight = weightBefore, s.italic = italicBefore, s.vplace = vplaceBefore;
    ++n;
    p += it.length;
    if (s.tag) {
      // An image tag adds its width but is not itself tested against the box; the next character
      // finds the line full and breaks in front of itself.
      width += tagAdv;
      maxSf = std::max(maxSf, ts->sizeFactor);
      continue;
    }
    // Takes no width and does not end the line; in a "\r\n" pair the line feed does that.
    if (it.packed == '\r') continue;
    if (it.packed == '\n') {
      line->newline = 1;
      line->length = static_cast<int32_t>(s.at - line->start);
      line->width = width;
      line->height = std::floor(b.lineHeight * maxSf + 0.5f);
      return p;
    }
    maxSf = std::max(maxSf, ts->sizeFactor);
    float adv = LayoutAdvance(ts, e, b.desc, b.font, it.packed, b.glyphSize);
    if (lastAllowed) {
      float spacing = 2 * (e->letterSpacing + ts->letterSpacingAdjust);
      bool lastOfText = *p == 0;
      // Cuts before a character that would not leave room for two letter spacings after it. In a
      // box of 100 with width 90, advance 8 and spacing 4, 102 is too much and the line is cut,
      // unless this is the last character of the text, as 98 fits. Returning null makes
      // tvText_BreakLines stop here.
      if (width + adv + spacing > ts->boxWidth && !(lastOfText && width + adv <= ts->boxWidth)) {
        ts->ellipsisWanted = 1;
        ts->ellipsisLine = index;
        finish(n - 1, false);
        return nullptr;
      }
    }
    bool isSpace = it.packed == ' ';
    if (isSpace && !wrap2) ++line->spaces;
    width += adv;
    if (e->singleLine || width <= ts->boxWidth) {
      if (isSpace && !wrap2) lastSpace = n - 1;
      if (it.packed == '-') lastHyphen = n - 1;
      continue;
    }
    // Over the box width.
    int32_t at = n - 1;  // the character that did not fit
    if (!wrap1) {
      auto prevChar = [&](int32_t k) {
        for (int32_t j = k - 1; j >= 0; --j)
          if (!seen[j].tag) return j;
        return -1;
      };
      // Moves the break back while it would leave an opening character at the end of the line or
      // put a closing one at the start of the next. If 0x3002 does not fit, the break goes before
      // the character in front of it, and both move down together. Tags are skipped over when
      // looking for neighbours.
      for (;;) {
        int32_t pc = prevChar(at);
        if (pc < 0) break;
        if (!(KinsokuNoEnd(seen[pc].cp) || KinsokuNoStart(seen[at].cp))) break;
        at = pc;
      }
      if (prevChar(at) < 0) at = n - 1;  // nothing left on the line: no stepping back
    }
    // The hyphen stays on its line: "well-known" becomes "well-" and "known". It must lie before
    // the break found above, or the line would still be too wide.
    if (lastHyphen >= 0 && lastHyphen > lastSpace && lastHyphen < at) return finish(lastHyphen + 1, false);
    if (lastSpace >= 0 && lastSpace < at) {
      const char* r = finish(lastSpace, true);
      --line->spaces;
      if (line->spaces < 0) line->spaces = 0;
      return r;
    }
    // The character that did not fit is itself a space: the line ends before it and the next one
    // starts after it.
    if (seen[at].cp == ' ' && !wrap2) {
      const char* r = finish(at, true);
      return r;
    }
    if (!wrap1) {
      // At least one character per line, so that breaking always moves on.
      bool anyChar = false;
      for (int32_t j = 0; j < at; ++j) anyChar |= !seen[j].tag;
      if (!anyChar) return finish(n, false);
      return finish(at, false);
    }
    if (isSpace && !wrap2) lastSpace = n - 1;
    // Reached in wrap mode 1, when a word without a break is wider than the box. The line runs on,
    // and a hyphen noted here lets the next character break behind it.
    if (it.packed == '-') lastHyphen = n - 1;
  }
  line->length = static_cast<int32_t>(p - line->start);
  line->width = width;
  line->height = std::floor(b.lineHeight * maxSf + 0.5f);
  return nullptr;
}

}  // namespace

// Fills ts->lines from ts->text for the current box, so the box and the text must be set first. It
// starts afresh on each call, which lets the caller repeat it with another width. Lines beyond
// kTextMaxLines are not made.
int32_t tvText_BreakLines(TextSystem* ts, TextElement* e, const FontDesc* desc) {
  BreakState b{ts, e, desc, tvFont_GetPartnerIndex(e->font, e->needsPartner), 0, 0, 0};
  b.glyphSize = LayoutPixelGlyph(ts, e, desc);
  b.lineHeight = tvText_LineHeight(ts, e, desc->linespacing);
  ts->lineHeight = b.lineHeight;
  // A box 100 high with lines of 32 allows 3 lines. A line height of 0 would divide by zero, so it
  // gives 0 instead.
  b.maxAllowed = e->singleLine ? 1 : b.lineHeight > 0 ? LayoutWholePixels(ts->boxHeight / b.lineHeight) : 0;
  LayoutResetState(ts);
  ts->lineCount = 0;
  ts->ellipsisWanted = 0;
  ts->ellipsisLine = -1;
  const char* p = ts->text;
  while (p && ts->lineCount < kTextMaxLines) {
    TextLine& line = ts->lines[ts->lineCount];
    const char* next = LayoutBreakLine(b, p, &line, ts->lineCount);
    ++ts->lineCount;
    // A next line that would start at the end of the text is not made, for instance after a space
    // dropped at the break.
    if (!next || !*next) {
      // A text ending in a line break still has its empty last line.
      if (next && !*next && line.newline && ts->lineCount < kTextMaxLines) {
        TextLine& last = ts->lines[ts->lineCount++];
        last = TextLine{next, b.lineHeight, 0, 0, 0, 0};
      }
      break;
    }
    p = next;
  }
  LayoutResetState(ts);
  return ts->lineCount;
}

// Works out the box and the pen in pixels, breaks the lines and sums up their sizes. The anchor
// shifts the box and the alignment places the pen within it: boxX 100, width 200, both centred, at
// 1.5 pixels per unit give a left edge of 150 - 150 = 0 and a start of 150.
void tvText_LayoutBox(TextSystem* ts, TextElement* e, const FontDesc* desc) {
  float ppu = ts->pixelsPerUnit;
  float w = e->boxW * ppu, h = e->boxH * ppu;
  ts->boxWidth = w;
  ts->boxHeight = h;
  ts->boxLeft = e->boxX * ppu - (e->anchorX == 1 ? w * 0.5f : e->anchorX == 2 ? w : 0);
  ts->boxTop = e->boxY * ppu - (e->anchorY == 1 ? h * 0.5f : e->anchorY == 2 ? h : 0);
  ts->startX = e->alignH == 1 ? ts->boxLeft + w * 0.5f : e->alignH == 2 ? ts->boxLeft + w : ts->boxLeft;
  ts->penX = ts->startX;
  ts->penY = e->alignV == 1 ? ts->boxTop + h * 0.5f : e->alignV == 2 ? ts->boxTop + h : ts->boxTop;
  LayoutResetState(ts);
  ts->inlineCount = 0;
  tvText_BreakLines(ts, e, desc);
  auto lastHasSpace = [&] {
    const TextLine& l = ts->lines[ts->lineCount - 1];
    return memchr(l.start, ' ', static_cast<size_t>(l.length)) != nullptr;
  };
  // Balancing applies when wrapping, not a line feed, left a last line without a space, such as a
  // lone word. The test for two lines must stay first, because the others index from the end of
  // the list.
  if (ts->lineCount >= 2 && !e->noBalance && !ts->lines[ts->lineCount - 2].newline && !lastHasSpace()) {
    float initial = ts->boxWidth;
    int32_t floorWidth = LayoutWholePixels(initial * 3 / 4);
    // Narrows the box by 8 pixels at a time to push more text onto the last line, until that line
    // is wide enough or holds a space. With width 400 and factor 0.35 a last line under 140 starts
    // this. The limit is three quarters, here 300, so 304 is the narrowest width tried. boxWidth
    // keeps the narrowed value until the next tvText_LayoutBox.
    while (ts->lineCount >= 2 && ts->boxWidth * ts->balanceFactor >
                                     static_cast<float>(LayoutWholePixels(ts->lines[ts->lineCount - 1].width))) {
      ts->boxWidth -= 8;
      if (ts->boxWidth < static_cast<float>(floorWidth)) {
        ts->boxWidth += 8;  // the lines are those of the last width tried
        break;
      }
      tvText_BreakLines(ts, e, desc);
      if (lastHasSpace()) break;
    }
  }
  float height = 0, widest = 0;
  for (int32_t i = 0; i < ts->lineCount; ++i) {
    height += ts->lines[i].height;
    widest = std::max(widest, ts->lines[i].width);
  }
  ts->blockHeight = height;
  e->height = height;
  e->widest = widest;
  e->lineCount = ts->lineCount;
}

// Prepares the text in ts->text and lays it out, leaving the lines in ts and the totals in e.
// Returns 0 when the font cannot be had; laidOut already names the element by then, but no new
// lines were made.
int32_t tvText_LayoutElement(TextSystem* ts, TextElement* e) {
  const char* text = e->text ? e->text : "";
  size_t len = strlen(text);
  if (len > static_cast<size_t>(kTextMaxBytes)) {
    text = "STRING TOO LONG";
    len = strlen(text);
  }
  // Shaping has to come before breaking, because joined forms and ligatures have other widths than
  // the plain letters. tvText_ReorderRtl, in contrast, works on finished lines.
  if (tvText_IsRtl(ts, e) && ts->shapingSwitch != 0.0f) {
    text = tvText_ShapeText(ts, text);
    len = strlen(text);
    if (len > static_cast<size_t>(kTextMaxBytes)) {
      // Shaping can lengthen the text: the Arabic letters take two bytes in UTF-8 and their joined
      // forms three. The cut falls between characters, not inside one.
      len = tvUtf8_WholePrefix(text, kTextMaxBytes);
      tvLog_Printf("Shaped text cut at %d bytes\r\n", kTextMaxBytes);
    }
  }
  memcpy(ts->text, text, len);
  ts->text[len] = 0;
  // The caret of the native text entry counts as the text's last character.
  if (ts->caretElement == e->id && e->id >= 0 && ts->caretOn && ts->caretPhase > 0.5f && len < kTextMaxBytes) {
    ts->text[len] = '|';
    ts->text[len + 1] = 0;
  }
  // Decided on the final text, after shaping and the caret. It is kept in e because
  // tvText_BreakLines picks its font from it again and must get the same one.
  e->needsPartner = tvText_NeedsPartner(ts->text);
  FontDesc* desc = tvFont_Get(tvFont_GetPartnerIndex(e->font, e->needsPartner));
  ts->laidOut = e->id;
  if (!desc) return 0;
  e->imageCount = 0;
  if (!e->fit) {
    tvText_LayoutBox(ts, e, desc);
  } else {
    e->scale = 1.0f;
    auto fits = [&] {
      // A maxLines of 0 sets no limit on the number of lines.
      return e->widest <= ts->boxWidth && e->height <= ts->boxHeight && (e->maxLines == 0 || e->lineCount <= e->maxLines);
    };
    if (!e->shrinkToFit) {
      tvText_LayoutBox(ts, e, desc);
    } else {
      int32_t passes = 0;
      // The scale is searched twice, first with measureAtScale off and then on. The second search
      // starts one step of 0.05 larger than the first ended, so a result of 0.80 is tried again
      // from 0.85, and it can only go down from there. Both stop at 0.25 even if the text still
      // does not fit.
      ts->measureAtScale = 0;
      for (;;) {
        tvText_LayoutBox(ts, e, desc);
        ++passes;
        if (fits() || e->scale <= 0.25f) break;
        e->scale = std::max(0.25f, e->scale - 0.05f);
      }
      ts->measureAtScale = 1;
      if (e->scale < 1.0f) e->scale = std::min(1.0f, e->scale + 0.05f);
      for (;;) {
        tvText_LayoutBox(ts, e, desc);
        ++passes;
        if (fits() || e->scale <= 0.25f) break;
        e->scale = std::max(0.25f, e->scale - 0.05f);
      }
      e->fitPasses = passes;
    }
  }
  e->appliedScale = e->scale;
  e->finalSize = e->sizeFactor * e->glyphFactor * (e->fit ? e->scale : 1.0f);
  return 1;
}

// Fills e from the object's record, or returns false and leaves e alone when the id is not a text
// object. Bytes and numbers out of range are brought to known values here, so that layout need not
// check them.
bool tvText_ReadElement(int32_t id, TextElement* e) {
  GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjText) return false;
  *e = TextElement{};
  e->id = id;
  e->text = tvObj_Text(o);
  uint8_t font = tvObj_Field<uint8_t>(o, objfield::kTextFont);
  e->font = font == 255 ? -1 : font;
  // These factors are multiplied into every size, so the zeros of an empty element would make the
  // text vanish.
  e->scale = e->sizeFactor = e->glyphFactor = e->lineFactor = 1.0f;
  // Style words: the outline factor at +144 (0: no outline), the outline offsets at
  // +184/+188 and the shadow flag at byte +176, all 0 in a new element.
  e->outlineFactor = tvObj_Field<float>(o, 144);
  // The negated test also turns a value that is not a number into 0, which means no outline.
  if (!(e->outlineFactor > 0 && e->outlineFactor < 64)) e->outlineFactor = 0;
  e->outlineDx = tvObj_Field<float>(o, 184);
  e->outlineDy = tvObj_Field<float>(o, 188);
  if (!std::isfinite(e->outlineDx) || std::fabs(e->outlineDx) > 64) e->outlineDx = 0;
  if (!std::isfinite(e->outlineDy) || std::fabs(e->outlineDy) > 64) e->outlineDy = 0;
  e->shadow = tvObj_Field<uint8_t>(o, 176) != 0;
  e->alignH = static_cast<uint8_t>(std::min<int32_t>(3, tvObj_Field<uint8_t>(o, 162)));
  e->alignV = static_cast<uint8_t>(std::min<int32_t>(2, tvObj_Field<uint8_t>(o, 163)));
  e->gradient = tvObj_Field<uint8_t>(o, 174);
  e->colour = tvObj_Field<uint32_t>(o, 192);
  e->outlineColour = tvObj_Field<uint32_t>(o, 196);
  // Without a gradient the second colour repeats the first, so both can be used without asking for
  // the flag.
  e->colour2 = e->gradient ? tvObj_Field<uint32_t>(o, 200) : e->colour;
  e->outlineColour2 = e->gradient ? tvObj_Field<uint32_t>(o, 204) : e->outlineColour;
  e->boxX = tvObj_Field<float>(o, 120);
  e->boxY = tvObj_Field<float>(o, 124);
  e->boxW = tvObj_Field<float>(o, 128);
  e->boxH = tvObj_Field<float>(o, 132);
  e->anchorX = std::min<uint8_t>(2, tvObj_Field<uint8_t>(o, 136));
  e->anchorY = std::min<uint8_t>(2, tvObj_Field<uint8_t>(o, 137));
  // Set by the language after the texts load; an unknown mode breaks as mode 0 does.
  uint8_t wrap = tvObj_Field<uint8_t>(o, objfield::kTextWrapMode);
  e->wrapMode = wrap <= 2 ? wrap : 0;
  e->fillImage = -1;
  e->mainBlend = e->outlineBlend = 1;  // alpha blending: glyph coverage is the alpha
  e->changed = tvObj_IsChanged(o);
  return true;
}

namespace {
int32_t (*gTextScreenHeight)() = nullptr;
}  // namespace

void tvText_SetScreenHeightQuery(int32_t (*screenHeight)()) { gTextScreenHeight = screenHeight; }

// Has to run before a layout, as the box is turned into pixels with this scale. A screen height of
// 1080 on a canvas of 720 gives 1.5. Without a height query, or with sizes of 0, the old scale
// stays; the settings below likewise replace a value just when they are positive.
void tvText_UpdatePixelScale(TextSystem* ts) {
  const int32_t screenHeight = gTextScreenHeight ? gTextScreenHeight() : 0;
  if (screenHeight > 0 && tvSettings.canvasHeight > 0) {
    ts->pixelsPerUnit = static_cast<float>(screenHeight) / tvSettings.canvasHeight;
    ts->unitsPerPixel = 1.0f / ts->pixelsPerUnit;
  }
  // The language choice writes these into the engine settings.
  if (tvSettings.textSpaceFactor > 0) ts->spaceFactor = tvSettings.textSpaceFactor;
  if (tvSettings.textBalanceFactor > 0) ts->balanceFactor = tvSettings.textBalanceFactor;
  if (tvSettings.textFloats[0] > 0) ts->italicSlant = tvSettings.textFloats[0];
}

// Width of the widest line in layout units: 300 pixels at 1.5 pixels per unit give 200. It runs a
// whole layout without fitting and replaces the lines in the shared system. An id that is not a
// text gives 0.
float tvText_LaidOutWidth(int32_t id) {
  TextElement e;
  TextSystem* ts = tvTextSys;
  if (!ts || !tvText_ReadElement(id, &e)) return 0.0f;
  tvText_UpdatePixelScale(ts);
  if (!tvText_LayoutElement(ts, &e)) return 0.0f;
  return ts->pixelsPerUnit > 0 ? e.widest / ts->pixelsPerUnit : e.widest;
}

// Sum of the line heights in layout units, found by a layout of its own, so asking for width and
// height lays the text out twice.
float tvText_LaidOutHeight(int32_t id) {
  TextElement e;
  TextSystem* ts = tvTextSys;
  if (!ts || !tvText_ReadElement(id, &e)) return 0.0f;
  tvText_UpdatePixelScale(ts);
  if (!tvText_LayoutElement(ts, &e)) return 0.0f;
  return ts->pixelsPerUnit > 0 ? e.height / ts->pixelsPerUnit : e.height;
}

// Leaves the lines in ts for the caller; the element is local, so its totals and the scale found
// are gone on return.
void tvText_LayoutObject(TextSystem* ts, int32_t id, int32_t fit) {
  TextElement e;
  if (!ts || !tvText_ReadElement(id, &e)) return;
  tvText_UpdatePixelScale(ts);
  e.fit = static_cast<uint8_t>(fit != 0);
  tvText_LayoutElement(ts, &e);
}
