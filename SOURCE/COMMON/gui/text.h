#pragma once
#include <cstdint>
#include <span>

#include "gui/glyphcache.h"
#include "engine/str.h"

// Text system set-up and the small text converters of game texts and typed text.

void tvText_InitRanges();
void tvText_InitLayoutDefaults();

// Inclusive code-point ranges.
struct TextRange {
  uint32_t low, high;
};
constexpr int32_t kTextRangeMax = 256;
struct TextRangeList {
  TextRange ranges[kTextRangeMax];
  int32_t count;
};

// Characters the fonts cannot draw, and emoji (allowed only where a text entry says so).
extern TextRangeList tvTextUndrawable;
extern TextRangeList tvTextEmoji;

extern const char* const kTextUndrawableDefault;
extern const char* const kTextEmojiDefault;

// Entries of twelve characters "lllll-hhhhh," (five hex digits, a separator, five hex
// digits, a separator); a non-hex character counts as 0. Stops after 256 entries, at a
// NUL in a separator's place, or at an entry cut short by the NUL (which is not counted).
void tvText_ParseRanges(TextRangeList* list, const char* text);
// Null leaves that list as it is (the server may send only one).
void tvText_SetRanges(const char* undrawable, const char* emoji);
bool tvText_InRanges(const TextRangeList& list, uint32_t codepoint);

// Bit of the native text entry's flags that lets emoji through.
constexpr uint32_t kTextEntryAllowEmoji = 1u << 3;
// Filters typed text in place: drops '[', '\', ']' and '"' (markup and JSON quoting),
// drops characters of an undrawable range, and of an emoji range unless allowed.
void tvText_StripUndrawable(const TextRangeList& undrawable, const TextRangeList& emoji, char* text,
                            uint32_t entryFlags);

// Game-text unescape: "&amp;" (any case) gives '&', a backslash and 'n' or U+00A6 give a
// line feed. dest may be src itself; strlen(src) + 1 bytes always suffice.
TextWriteResult tvText_Unescape(std::span<char> dest, const char* src);
// Writes base letter + combining mark pairs of the composition table as the precomposed
// letter. dest may be src itself; strlen(src) + 1 bytes always suffice.
TextWriteResult tvText_ComposeMarks(std::span<char> dest, const char* src);
// The precomposed letter for base + mark, 0 when the table has none.
uint32_t tvText_ComposePair(uint32_t base, uint32_t mark);

// ---- Layout, markup, shaping and right-to-left reordering of text elements (their
// drawing: render/textdraw.h).

constexpr int32_t kTextMaxBytes = 4096;
constexpr int32_t kTextMaxLines = 256;
constexpr int32_t kTextMaxInlineQuads = 256;
constexpr int32_t kTextMaxGlyphQuads = 8192;
constexpr int32_t kTextShapeMax = 2048;
constexpr int32_t kTextRtlLineMax = 960;
constexpr int32_t kTextImageTagMax = 1023;
constexpr int32_t kTextReorderBytes = 64 * 1024;
constexpr int32_t kTextImageList = 4;

struct TextLine {
  const char* start;  // into the text system's copy of the text or its reorder buffer
  float height, width;
  int32_t length;     // bytes from start
  int32_t spaces;
  int32_t newline;    // ended by '\n'
};

// A quad of the text: corners top-left, top-right, bottom-right, bottom-left in pixels.
struct TextQuad {
  int32_t texture;  // -1 none
  uint32_t colourTop, colourBottom;
  float x[4], y[4];
  float u0, v0, u1, v1;
};

// The fields of a text element that layout and drawing read and write, by role.
struct TextElement {
  int32_t id;
  const char* text;
  int32_t font;  // GUI font index, -1 none
  int32_t needsPartner;
  float scale;   // fit scale
  float sizeFactor, outlineFactor, glyphFactor, lineFactor;
  float letterSpacing;
  float fixedAdvance;  // 0: glyph advances
  uint8_t alignH, alignV;  // 0 left/top, 1 centre, 2 right/bottom, 3 justified
  uint8_t singleLine, noBalance, wrapMode, shrinkToFit, fit;
  int32_t maxLines;
  uint8_t direction;  // 0 language, 1 left-to-right, 2 right-to-left
  uint8_t ellipsis, markupAsText, unscaledImages;
  int32_t images[kTextImageList];
  int32_t imageCount;
  int32_t fillImage;
  uint32_t colour, colour2, outlineColour, outlineColour2;
  uint8_t gradient, shadow;
  uint8_t mainBlend, outlineBlend;
  float outlineDx, outlineDy;
  float boxX, boxY, boxW, boxH;  // canvas units
  uint8_t anchorX, anchorY;
  // Results.
  float widest, height;
  int32_t lineCount;
  float appliedScale, finalSize;
  int32_t fitPasses;
  int32_t changed;
};

// Host of inline images: the image id of a reference and its size in pixels; -1 when it
// cannot be resolved. Null: every reference counts as not found.
using TextImageResolver = int32_t (*)(const char* reference, int32_t length, int32_t* width, int32_t* height);

struct TextSystem {
  uint32_t colour, colour2, outlineColour, outlineColour2;
  float underlineStart;
  float strokeStart;
  uint32_t strokeColour;
  float strokeWidth;
  int32_t strokeCross;
  float penX, penY;
  float boxWidth, boxHeight, boxLeft, boxTop;
  float startX;
  float weight;
  float sizeFactor;
  int32_t vplace;  // 1 bottom, 0 centre, -1 top
  int32_t italic;
  int32_t measureAtScale;
  int32_t tagApplied;
  TextLine lines[kTextMaxLines];
  int32_t lineCount;
  int32_t laidOut;
  int32_t ellipsisWanted, ellipsisLine;
  float lineHeight;
  float blockHeight;
  TextQuad inlineQuads[kTextMaxInlineQuads];
  int32_t inlineCount;
  int32_t underlineDrawn, strikeDrawn;
  TextQuad glyphQuads[kTextMaxGlyphQuads];
  int32_t glyphCount, outlineCount;  // the outline pass's quads come first
  // The split draw command of the last drawn element: the outline pass's quads
  // [0, outlineCount) and the main pass's [outlineCount, glyphCount), each with its blend
  // mode and shader kind (7 outline; 6 main, 16 with a fill image).
  uint8_t outlineBlend, outlineShader, mainBlend, mainShader;
  int32_t missingGlyph;
  // Global settings read here.
  float pixelsPerUnit, unitsPerPixel;
  int32_t arabic;
  float shapingSwitch;
  float spaceFactor;
  float letterSpacingAdjust;
  float italicSlant, balanceFactor;
  int32_t caretElement, caretOn;
  float caretPhase;
  int32_t frame;  // render frame counter
  TextImageResolver imageResolver;
  // Buffers.
  char text[kTextMaxBytes + 8];
  uint32_t shapeIn[kTextShapeMax + 1], shapeOut[kTextShapeMax + 1];
  char shaped[kTextShapeMax * 4 + 1];
  char reorder[kTextReorderBytes];
  int32_t reorderUsed;
  // Drawing-pass state.
  float glyphSize, outlineWidth;
  // Pixels the drawing view gives one layout pixel of the element being drawn: glyphs are
  // rasterised that much larger than the layout's sizes and their quads that much smaller,
  // so a texel lands on a pixel while lines, breaks and pens stay where the layout put them.
  // 1 outside the element pass; 0 counts as 1.
  float rasterScale;
  int32_t outlinePass, trueOutline;
  GlyphCache glyphs;
};

extern TextSystem* tvTextSys;  // the engine's text system (created by tvText_InitLayoutDefaults)

// Shaping of Arabic letters into presentation forms; returns the output length (out
// holds count + 1 characters at most, terminated by 0).
int32_t tvText_ShapeArabic(uint32_t* out, const uint32_t* text, int32_t count);
// Shapes UTF-8 text into the text system's buffer and returns it. Text beyond the
// buffer is cut at a whole character with a log line.
const char* tvText_ShapeText(TextSystem* ts, const char* utf8);
// Rewrites every laid-out line in visual order.
void tvText_ReorderRtl(TextSystem* ts, const TextElement* e);

uint32_t tvText_ParseColour(const char* text);
float tvText_FontPixelSize(TextSystem* ts, const TextElement* e, float descSize, float* outlineWidth);
float tvText_LineHeight(TextSystem* ts, const TextElement* e, float linespacing);
float tvText_ApplyTag(TextSystem* ts, TextElement* e, const struct FontDesc* desc, const char* tag, int32_t length,
                      int32_t drawing);
void tvText_LayoutBox(TextSystem* ts, TextElement* e, const struct FontDesc* desc);
int32_t tvText_BreakLines(TextSystem* ts, TextElement* e, const struct FontDesc* desc);
// Lays e out; e->fit asks for fitting. Returns 0 when the element has no description.
int32_t tvText_LayoutElement(TextSystem* ts, TextElement* e);
// The same for a GUI text element.
void tvText_LayoutObject(TextSystem* ts, int32_t id, int32_t fit);
// Widest laid-out line of a GUI text element in canvas units (0 when it has no font);
// the placement helpers read it.
float tvText_LaidOutWidth(int32_t id);
// Height of the laid-out lines of a GUI text element in canvas units (0 without a font).
float tvText_LaidOutHeight(int32_t id);
// Reads a GUI text element's fields; false when id is not a text element.
bool tvText_ReadElement(int32_t id, TextElement* e);
int32_t tvText_TouchHook(TextSystem* ts, int32_t value);
// Pixels per canvas unit from the screen height and the canvas height, and the space
// factor, balance factor and italic slant of the engine settings.
void tvText_UpdatePixelScale(TextSystem* ts);
// The screen's height in pixels for the pixel scale; drawing installs it at its start-up.
// Until then there is no screen and the pixel scale stays as it is.
void tvText_SetScreenHeightQuery(int32_t (*screenHeight)());
// 1 when the partner-font switch is on and text holds a character outside ASCII.
int32_t tvText_NeedsPartner(const char* text);
// True when the element's text runs right to left.
bool tvText_IsRtl(const TextSystem* ts, const TextElement* e);
