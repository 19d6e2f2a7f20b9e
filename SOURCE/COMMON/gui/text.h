#pragma once
#include <cstdint>
#include <span>

#include "gui/str.h"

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
