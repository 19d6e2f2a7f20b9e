#pragma once
#include <cstdint>

struct GuiObject;

// Glyph lists of text elements: the glyph-page rectangles an element's glyphs occupy, kept
// in the small "nod" pool. A list that was used in this or the previous frame lets the
// element keep its glyphs by stamping those rectangles instead of looking each glyph up.
// The element keeps the list's handle (+216), its count (+224) and last-used frame (+228).

constexpr int32_t kTextBufMax = 1024;

struct TextBufBuilder {
  int16_t ids[kTextBufMax];
  int32_t count;
};

void tvTextBuf_CreatePool();
void tvTextBuf_Clear(TextBufBuilder* b);
void tvTextBuf_Add(TextBufBuilder* b, int32_t id);
// True when the element keeps the builder's list.
bool tvTextBuf_Store(TextBufBuilder* b, GuiObject* element);
// 1 when the element's fresh list stamped its rectangles for this frame.
int32_t tvTextBuf_Use(GuiObject* element);
void tvTextBuf_Free(GuiObject* element);
void tvTextBuf_FreeAt(int32_t id);
void tvTextBuf_DropStale();
// Every text element's list (atlas contents moved).
void tvTextBuf_DropAll();
void tvTextBuf_FreeAll();
void tvTextBuf_ClearFrameCounters();
// The element's list and its count (null when none).
const int16_t* tvTextBuf_List(const GuiObject* element, int32_t* count);
