#pragma once
#include <cstdint>

#include "gui/text.h"

struct Mat43;

// Drawing of text elements into the glyph page and the quad tables of the text system.

// Puts every glyph of e into the glyph page; 0 when a glyph entry could not be had.
int32_t tvText_CacheGlyphs(TextSystem* ts, TextElement* e);
int32_t tvText_PrepareGlyphs(TextSystem* ts, TextElement* e);
// Lays out and draws e into the glyph and inline quad tables.
void tvText_DrawElement(TextSystem* ts, TextElement* e);
void tvText_DrawObject(TextSystem* ts, int32_t id);

// The raster scale of e placed by world in the view being drawn (the pixels it covers per
// layout pixel, tvView_DrawnScale over the pixel scale), as a whole number of steps of 1/256
// octave; 0 (scale 1) outside a view pass. A still element keeps its step, so its cache
// entry is rebuilt only when the step moves.
int32_t tvText_RasterStep(TextSystem* ts, const TextElement* e, const Mat43* world);
float tvText_RasterScaleOfStep(int32_t step);
// The step element id draws at this frame, from the one measured and the one its cache slot
// keeps (null: none). While its scale moves (a tween) by less than a quarter octave from the
// kept step, the kept one: its glyphs are not rasterised afresh every frame, only once the
// scale holds for a frame or jumps.
int32_t tvText_ChooseRasterStep(int32_t id, int32_t measured, const int32_t* kept);
