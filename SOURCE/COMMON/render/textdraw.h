#pragma once
#include <cstdint>

#include "gui/text.h"

// Drawing of text elements into the glyph page and the quad tables of the text system.

// Puts every glyph of e into the glyph page; 0 when a glyph entry could not be had.
int32_t tvText_CacheGlyphs(TextSystem* ts, TextElement* e);
int32_t tvText_PrepareGlyphs(TextSystem* ts, TextElement* e);
// Lays out and draws e into the glyph and inline quad tables.
void tvText_DrawElement(TextSystem* ts, TextElement* e);
void tvText_DrawObject(TextSystem* ts, int32_t id);
