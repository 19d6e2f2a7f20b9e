#pragma once

// Glyph cache and atlases.
void tvGlyph_Flush();
void tvGlyph_Reset();
void tvGlyph_CreateAtlases();
void tvGlyph_FreeAtlases();
