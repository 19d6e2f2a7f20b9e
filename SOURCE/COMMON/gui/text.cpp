/*
 * Filters and rewrites UTF-8 game texts and typed text one character at a time. Two shared range
 * lists are filled from the defaults by tvText_InitRanges and can be replaced singly through
 * tvText_SetRanges; the strip function takes its lists as arguments instead of reading the shared
 * ones. Unescaping and mark composition both write through Put, so a full destination cuts the
 * result between whole units and reports it as truncated. Both can run in place because no
 * replacement is longer than what it replaces.
 */
#include "gui/text.h"

#include "engine/utf8.h"

#include <cstring>
#include <strings.h>

TextRangeList tvTextUndrawable;
TextRangeList tvTextEmoji;

// Bounds are padded to five digits because the parser reads fixed columns; a shorter one would
// shift every entry after it.
const char* const kTextUndrawableDefault = "01d00-01dbf,02100-02c5f,0ff21-0ff3a,0ff41-0ff5a,1d400-1d7ff,1f100-1f1ff";
const char* const kTextEmojiDefault = "1f000-1ffff";

void tvText_InitRanges() {
  tvText_ParseRanges(&tvTextUndrawable, kTextUndrawableDefault);
  tvText_ParseRanges(&tvTextEmoji, kTextEmojiDefault);
}


namespace {

uint32_t HexOrZero(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  return 0;
}

// Base letter, combining mark, precomposed letter: the canonical compositions of the
// Vietnamese letters with grave, acute, tilde, hook above and dot below.
struct Composition {
  uint16_t base, mark, composed;
};
// A base may already carry a circumflex, breve or horn: 0x00E2 with 0x0301 gives 0x1EA5. Pairs are
// looked up in this one order only, base first and mark second.
constexpr Composition kCompositions[] = {
    {0x0041, 0x0300, 0x00C0}, {0x0041, 0x0301, 0x00C1}, {0x0041, 0x0303, 0x00C3}, {0x0041, 0x0309, 0x1EA2}, {0x0041, 0x0323, 0x1EA0},
    {0x0045, 0x0301, 0x00C9},
    {0x0049, 0x0301, 0x00CD}, {0x0049, 0x0323, 0x1ECA},
    {0x004F, 0x0301, 0x00D3}, {0x004F, 0x0309, 0x1ECE}, {0x004F, 0x0323, 0x1ECC},
    {0x0055, 0x0309, 0x1EE6},
    {0x0061, 0x0300, 0x00E0}, {0x0061, 0x0301, 0x00E1}, {0x0061, 0x0303, 0x00E3}, {0x0061, 0x0309, 0x1EA3}, {0x0061, 0x0323, 0x1EA1},
    {0x0065, 0x0300, 0x00E8}, {0x0065, 0x0301, 0x00E9}, {0x0065, 0x0303, 0x1EBD}, {0x0065, 0x0309, 0x1EBB}, {0x0065, 0x0323, 0x1EB9},
    {0x0069, 0x0300, 0x00EC}, {0x0069, 0x0301, 0x00ED}, {0x0069, 0x0303, 0x0129}, {0x0069, 0x0309, 0x1EC9}, {0x0069, 0x0323, 0x1ECB},
    {0x006F, 0x0300, 0x00F2}, {0x006F, 0x0301, 0x00F3}, {0x006F, 0x0309, 0x1ECF}, {0x006F, 0x0323, 0x1ECD},
    {0x0075, 0x0300, 0x00F9}, {0x0075, 0x0301, 0x00FA}, {0x0075, 0x0303, 0x0169}, {0x0075, 0x0309, 0x1EE7}, {0x0075, 0x0323, 0x1EE5},
    {0x0079, 0x0300, 0x1EF3}, {0x0079, 0x0303, 0x1EF9},
    {0x00C2, 0x0301, 0x1EA4}, {0x00C2, 0x0309, 0x1EA8}, {0x00C2, 0x0323, 0x1EAC},
    {0x00CA, 0x0301, 0x1EBE}, {0x00CA, 0x0303, 0x1EC4}, {0x00CA, 0x0323, 0x1EC6},
    {0x00D4, 0x0303, 0x1ED6}, {0x00D4, 0x0323, 0x1ED8},
    {0x00E2, 0x0300, 0x1EA7}, {0x00E2, 0x0301, 0x1EA5}, {0x00E2, 0x0303, 0x1EAB}, {0x00E2, 0x0309, 0x1EA9}, {0x00E2, 0x0323, 0x1EAD},
    {0x00EA, 0x0300, 0x1EC1}, {0x00EA, 0x0301, 0x1EBF}, {0x00EA, 0x0303, 0x1EC5}, {0x00EA, 0x0309, 0x1EC3}, {0x00EA, 0x0323, 0x1EC7},
    {0x00F4, 0x0300, 0x1ED3}, {0x00F4, 0x0301, 0x1ED1}, {0x00F4, 0x0303, 0x1ED7}, {0x00F4, 0x0309, 0x1ED5}, {0x00F4, 0x0323, 0x1ED9},
    {0x0102, 0x0301, 0x1EAE}, {0x0102, 0x0303, 0x1EB4},
    {0x0103, 0x0300, 0x1EB1}, {0x0103, 0x0301, 0x1EAF}, {0x0103, 0x0303, 0x1EB5}, {0x0103, 0x0309, 0x1EB3}, {0x0103, 0x0323, 0x1EB7},
    {0x01A0, 0x0300, 0x1EDC}, {0x01A0, 0x0301, 0x1EDA}, {0x01A0, 0x0309, 0x1EDE}, {0x01A0, 0x0323, 0x1EE2},
    {0x01A1, 0x0300, 0x1EDD}, {0x01A1, 0x0301, 0x1EDB}, {0x01A1, 0x0303, 0x1EE1}, {0x01A1, 0x0309, 0x1EDF}, {0x01A1, 0x0323, 0x1EE3},
    {0x01AF, 0x0300, 0x1EEA}, {0x01AF, 0x0309, 0x1EEC},
    {0x01B0, 0x0300, 0x1EEB}, {0x01B0, 0x0301, 0x1EE9}, {0x01B0, 0x0303, 0x1EEF}, {0x01B0, 0x0309, 0x1EED}, {0x01B0, 0x0323, 0x1EF1},
};
static_assert(sizeof kCompositions / sizeof kCompositions[0] == 84);

// Copies one unit of n bytes when it fits; false (and truncated) when it does not.
bool Put(char* d, size_t room, size_t* w, const void* bytes, size_t n, TextWriteResult* r) {
  // *w never exceeds room, so the unsigned subtraction cannot wrap.
  if (n > room - *w) {
    r->truncated = true;
    return false;
  }
  // Source and destination may overlap when a text is converted in place, which memcpy does not
  // allow.
  memmove(d + *w, bytes, n);
  *w += n;
  return true;
}

}  // namespace

// The count is reset before the null test, so null text empties the list. For "01d00-01dbf,"
// characters 0 to 4 give 0x1d00, character 5 is skipped unchecked, and 6 to 10 give 0x1dbf.
void tvText_ParseRanges(TextRangeList* list, const char* text) {
  if (!list) return;
  list->count = 0;
  if (!text) return;
  const char* p = text;
  while (list->count < kTextRangeMax) {
    // An entry is read only when all of its eleven characters are there.
    if (strnlen(p, 11) < 11) break;
    uint32_t low = 0, high = 0;
    for (int i = 0; i < 5; ++i) low = low << 4 | HexOrZero(p[i]);
    for (int i = 6; i < 11; ++i) high = high << 4 | HexOrZero(p[i]);
    list->ranges[list->count++] = {low, high};
    // The length test above proved eleven characters, so index 11 is at worst the NUL. Stopping
    // there keeps the step of 12 from passing the end of the string.
    if (p[11] == 0) break;
    p += 12;
  }
}

void tvText_SetRanges(const char* undrawable, const char* emoji) {
  if (undrawable) tvText_ParseRanges(&tvTextUndrawable, undrawable);
  if (emoji) tvText_ParseRanges(&tvTextEmoji, emoji);
}

bool tvText_InRanges(const TextRangeList& list, uint32_t cp) {
  // The clamp keeps the loop inside the array whatever count the list holds.
  int32_t n = list.count < kTextRangeMax ? list.count : kTextRangeMax;
  for (int32_t i = 0; i < n; ++i)
    if (cp >= list.ranges[i].low && cp <= list.ranges[i].high) return true;
  return false;
}

// Reads at r and writes at w. Since w never passes r, a move only overwrites bytes already
// examined: "a[b" ends as "ab".
void tvText_StripUndrawable(const TextRangeList& undrawable, const TextRangeList& emoji, char* text,
                            uint32_t entryFlags) {
  if (!text) return;
  bool allowEmoji = (entryFlags & kTextEntryAllowEmoji) != 0;
  size_t r = 0, w = 0;
  while (text[r]) {
    int32_t n = 0;
    uint32_t packed = tvUtf8_Next(text + r, &n);
    bool keep;
    // ASCII is decided here alone, so a range that covers ASCII has no effect on it.
    if (packed < 0x80)
      keep = packed != '[' && packed != '\\' && packed != ']' && packed != '"';
    else {
      // The decoder returns the packed form of a character, while the ranges hold code points, so
      // it is converted before comparing.
      uint32_t cp = tvUtf8_ToCodepoint(packed);
      keep = !tvText_InRanges(undrawable, cp) && (allowEmoji || !tvText_InRanges(emoji, cp));
    }
    if (keep) memmove(text + w, text + r, static_cast<size_t>(n)), w += static_cast<size_t>(n);
    r += static_cast<size_t>(n);
  }
  text[w] = 0;
}

// Output is not scanned again: "&amp;amp;" becomes "&amp;", not "&". When a unit does not fit, the
// loop ends and what was written so far is still terminated and counted.
TextWriteResult tvText_Unescape(std::span<char> dest, const char* src) {
  TextWriteResult res{0, false};
  if (dest.empty()) return {0, true};  // not even the NUL fits
  const char* p = src ? src : "";
  // One byte is held back for the NUL, so w can reach room and the terminator still fits.
  size_t room = dest.size() - 1, w = 0;
  while (*p) {
    const char lf = '\n';
    if (p[0] == '&' && strncasecmp(p + 1, "amp;", 4) == 0) {
      if (!Put(dest.data(), room, &w, "&", 1, &res)) break;
      p += 5;
    } else if (p[0] == '\\' && p[1] == 'n') {
      if (!Put(dest.data(), room, &w, &lf, 1, &res)) break;
      p += 2;
    } else if (static_cast<uint8_t>(p[0]) == 0xC2 && static_cast<uint8_t>(p[1]) == 0xA6) {
      // U+00A6 is the two bytes C2 A6 in UTF-8, hence the step of 2.
      if (!Put(dest.data(), room, &w, &lf, 1, &res)) break;
      p += 2;
    } else {
      int32_t n = 0;
      tvUtf8_Next(p, &n);
      if (!Put(dest.data(), room, &w, p, static_cast<size_t>(n), &res)) break;
      p += n;
    }
  }
  dest[w] = 0;
  res.length = w;
  return res;
}

uint32_t tvText_ComposePair(uint32_t base, uint32_t mark) {
  // Rejects most characters before the linear search; every mark in the table lies within these
  // bounds.
  if (mark < 0x300 || mark > 0x33F) return 0;
  for (const Composition& c : kCompositions)
    if (c.base == base && c.mark == mark) return c.composed;
  return 0;
}

TextWriteResult tvText_ComposeMarks(std::span<char> dest, const char* src) {
  TextWriteResult res{0, false};
  if (dest.empty()) return {0, true};  // not even the NUL fits
  const char* p = src ? src : "";
  size_t room = dest.size() - 1, w = 0;
  while (*p) {
    int32_t n1 = 0, n2 = 0;
    uint32_t first = tvUtf8_Next(p, &n1);
    uint32_t second = tvUtf8_Next(p + n1, &n2);
    // A zero second character means there is nothing to pair with, so the first is copied as it
    // is.
    uint32_t composed = second ? tvText_ComposePair(tvUtf8_ToCodepoint(first), tvUtf8_ToCodepoint(second)) : 0;
    if (composed) {
      char bytes[4];
      int32_t k = tvUtf8_WritePacked(tvUtf8_FromCodepoint(composed), bytes);
      if (!Put(dest.data(), room, &w, bytes, static_cast<size_t>(k), &res)) break;
      // Both characters are consumed and the result is not paired again: 0x61, 0x0323, 0x0302
      // gives 0x1EA1 followed by an unchanged 0x0302.
      p += n1 + n2;
    } else {
      if (!Put(dest.data(), room, &w, p, static_cast<size_t>(n1), &res)) break;
      p += n1;
    }
  }
  dest[w] = 0;
  res.length = w;
  return res;
}
