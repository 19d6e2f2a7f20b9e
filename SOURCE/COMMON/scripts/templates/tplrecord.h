#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/templates/templates.h"

// Row records: the state block of a row, card or group object that has no handler, which
// the element tables' reset fills with its parts' ids and the screens read. One builder for
// every kind of record; each kind names its words and the range its parts may use.
namespace tplrecord {

// A part: its record word and its id as an offset from the record's object.
struct Part {
  int16_t word;
  int32_t offset;
};

// Word 0 = -1 (nothing shown yet), then each part's id relative to the object. A part word
// outside first..last or equal to `keepA` or `keepB` (words that must stay 0), a part at or
// before the object, or a word given twice does not compile where the record is constexpr.
template <size_t N>
constexpr std::array<TplDefault, N + 1> WithParts(const Part (&parts)[N], int16_t first, int16_t last,
                                                  int16_t keepA = -1, int16_t keepB = -1) {
  std::array<TplDefault, N + 1> out{};
  out[0] = {0, false, -1};
  for (size_t i = 0; i < N; ++i) {
    const int16_t w = parts[i].word;
    if (w < first || w > last || w == keepA || w == keepB) throw "a record part outside its part words";
    if (parts[i].offset <= 0) throw "a record part at or before its object";
    for (size_t j = 0; j < i; ++j)
      if (parts[j].word == w) throw "a record part word twice";
    out[i + 1] = {w, true, parts[i].offset};
  }
  return out;
}

// The record with one more fixed word (a refill flag's start value).
template <size_t N>
constexpr std::array<TplDefault, N + 1> WithWord(const std::array<TplDefault, N>& record, int16_t word, int32_t value) {
  std::array<TplDefault, N + 1> out{};
  for (size_t i = 0; i < N; ++i) out[i] = record[i];
  out[N] = {word, false, value};
  return out;
}

// A countdown group's record (3 words): its ring, time text and glow, relative to the
// group; the countdown routines reach the parts only through it.
enum CountdownWord : int32_t { kCountdownRing = 0, kCountdownText = 1, kCountdownGlow = 2, kCountdownWords = 3 };
constexpr std::array<TplDefault, 3> Countdown(int32_t ring, int32_t text, int32_t glow) {
  return {{{kCountdownRing, true, ring}, {kCountdownText, true, text}, {kCountdownGlow, true, glow}}};
}

// The object's row in a table: no handler, the record's block and its defaults.
template <size_t N>
constexpr TplRow Row(int32_t offset, uint16_t words, const std::array<TplDefault, N>& record) {
  return {offset, TplKind::kPlain, nullptr, words, record.data(), static_cast<int32_t>(N)};
}

}  // namespace tplrecord
