/*
 * Checks the text helpers: packed UTF-8 characters, JSON escaping and unescaping, trimming, game
 * text unescaping, mark composition, code point ranges and the removal of undrawable characters.
 * Most tests walk a table of inputs and expected bytes. The two JSON wrappers add a guard byte
 * after the buffer and compare the returned length with the text, and a small independent
 * validator judges the escaped output. Several conversions are also run in place, with source and
 * destination in the same buffer. The range lists are global, so the tests that rely on them load
 * the defaults first.
 */
#include "engine/utf8.h"

#include "engine/str.h"
#include "gui/text.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The buffer has one byte more than the function is told about, filled with Z, so a write past the
// capacity shows up. The reported length leaves out the closing NUL. With capacity 0 not even that
// NUL may be written, so there is no text to measure and the wrapper returns early.
std::string Escape(const std::string& src, size_t capacity, bool* truncated = nullptr) {
  std::string buf(capacity + 1, 'Z');
  TextWriteResult r = tvStr_JsonEscape(std::span<char>(buf.data(), capacity), src.c_str());
  EXPECT_EQ(buf[capacity], 'Z');  // nothing past the capacity
  if (truncated) *truncated = r.truncated;
  if (capacity == 0) return "";
  EXPECT_EQ(strlen(buf.c_str()), r.length);
  return std::string(buf.c_str());
}

// Same guard and length checks as Escape, for the opposite direction.
std::string Unescape(const std::string& src, size_t capacity, bool* truncated = nullptr) {
  std::string buf(capacity + 1, 'Z');
  TextWriteResult r = tvStr_JsonUnescape(std::span<char>(buf.data(), capacity), src.c_str());
  EXPECT_EQ(buf[capacity], 'Z');
  if (truncated) *truncated = r.truncated;
  if (capacity == 0) return "";
  EXPECT_EQ(strlen(buf.c_str()), r.length);
  return std::string(buf.c_str());
}

// What a JSON reader accepts inside a string: no raw control byte, no raw quote, and
// every backslash starting one of the escapes the grammar has.
// Strict UTF-8 as the JSON text's encoding requires (RFC 3629).
bool WellFormedUtf8(const std::string& s) {
  // Takes one character per round. The lead byte gives its length; C0, C1 and everything from F5
  // up give 0, as do continuation bytes in lead position.
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<uint8_t>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // Keeps the lead byte's payload bits: 0x7F >> n is 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For E2 82 AC that leaves 2, then 0x82, then 0x20AC as each continuation adds six
    // bits.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      auto b = static_cast<uint8_t>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = cp << 6 | (b & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // The lead byte alone does not rule out every bad form. E0 80 AF decodes to 0x2F, below the
    // least value for three bytes; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives
    // 0x110000, past the last code point.
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// The encoding is checked first, so the byte loop can let everything from 0x80 up pass and look
// only at control bytes, quotes and backslashes.
bool ValidJsonStringBody(const std::string& s) {
  if (!WellFormedUtf8(s)) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<uint8_t>(s[i]);
    if (c < 0x20 || c == '"') return false;
    if (c != '\\') continue;
    if (i + 1 >= s.size()) return false;
    // Steps onto the character after the backslash, so the second half of an escaped backslash is
    // not taken for the start of another escape.
    char e = s[++i];
    if (e == 'u') {
      // The four hex digits sit at i + 1 to i + 4, so i + 4 has to be a valid index. They are
      // skipped afterwards.
      if (i + 4 >= s.size()) return false;
      for (int k = 1; k <= 4; ++k)
        if (!isxdigit(static_cast<unsigned char>(s[i + k]))) return false;
      i += 4;
    } else if (!strchr("\"\\/bfnrt", e)) {
      return false;
    }
  }
  return true;
}

// A packed character is its UTF-8 bytes read as one big-endian number: C3 A9 becomes 0xC3A9, with
// length 2. The length starts at -1, so a call that fails to set it is noticed, also for empty and
// null text.
TEST(Utf8, NextAndCodepoints) {
  struct Case {
    const char* text;
    uint32_t packed;
    int32_t length;
    uint32_t codepoint;  // 0: not decoded (a cut sequence)
  } cases[] = {
      {"A", 0x41, 1, 0x41},
      {"\xC3\xA9x", 0xC3A9, 2, 0xE9},
      {"\xE2\x82\xAC", 0xE282AC, 3, 0x20AC},
      {"\xF0\x9F\x98\x80", 0xF09F9880, 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 0xF48FBFBF, 4, 0x10FFFF},
      // Cut short by the NUL: the bytes before it, never past it.
      {"\xE2\x82", 0xE282, 2, 0},
      {"\xF0", 0xF0, 1, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t n = -1;
    EXPECT_EQ(tvUtf8_Next(c.text, &n), c.packed);
    EXPECT_EQ(n, c.length);
    if (c.codepoint) {
      EXPECT_EQ(tvUtf8_ToCodepoint(c.packed), c.codepoint);
    }
  }
  int32_t n = -1;
  EXPECT_EQ(tvUtf8_Next(nullptr, &n), 0u);
  EXPECT_EQ(n, 0);
}

// The rows sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000. Values above 0x10FFFF become U+FFFD, so only the others are expected to convert back.
TEST(Utf8, FromCodepointAndBack) {
  struct Case {
    uint32_t codepoint, packed;
  } cases[] = {
      {0x00, 0x00},         {0x41, 0x41},         {0x7F, 0x7F},         {0x80, 0xC280},
      {0xE9, 0xC3A9},       {0x7FF, 0xDFBF},      {0x800, 0xE0A080},    {0x20AC, 0xE282AC},
      {0xFFFF, 0xEFBFBF},   {0x10000, 0xF0908080}, {0x1F600, 0xF09F9880}, {0x10FFFF, 0xF48FBFBF},
      {0x110000, 0xEFBFBD}, {0xFFFFFFFF, 0xEFBFBD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codepoint);
    EXPECT_EQ(tvUtf8_FromCodepoint(c.codepoint), c.packed);
    if (c.codepoint <= 0x10FFFF) {
      EXPECT_EQ(tvUtf8_ToCodepoint(c.packed), c.codepoint);
    }
    // Four bytes are the longest character; the fifth stays 0 and ends the text for tvUtf8_Next.
    char bytes[5] = {};
    int32_t k = tvUtf8_WritePacked(c.packed, bytes);
    EXPECT_EQ(k, tvUtf8_PackedLength(c.packed));
    int32_t n = 0;
    // Packed 0 is left out because a NUL reads as the end of the text, with length 0.
    if (c.packed) {
      EXPECT_EQ(tvUtf8_Next(bytes, &n), c.packed);
      EXPECT_EQ(n, k);
    }
  }
}

TEST(JsonEscape, Table) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"back\\slash", "back\\\\slash"},
      {"it's", "it's"},  // an apostrophe needs no escape in JSON
      {"a/b", "a/b"},
      {"\b\f\n\r", "\\b\\f\\n\\r"},
      {"tab\there", "tab\\u0009here"},
      {std::string("\x01\x1F\x7F"), "\\u0001\\u001f\x7F"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBD\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},     // well-formed edges
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Starts as true, so the check below also proves that the function cleared the flag.
    bool cut = true;
    EXPECT_EQ(Escape(c.in, 64, &cut), c.out);
    EXPECT_FALSE(cut);
    EXPECT_TRUE(ValidJsonStringBody(Escape(c.in, 64)));
  }
  char buf[4];
  TextWriteResult r = tvStr_JsonEscape(buf, nullptr);
  EXPECT_EQ(r.length, 0u);
  EXPECT_FALSE(r.truncated);
}

// Ill-formed UTF-8 gets one U+FFFD per maximal subpart (the longest start of a
// well-formed sequence, else one byte), as common decoders do; "R" stands for U+FFFD.
TEST(JsonEscape, OneReplacementPerMaximalSubpart) {
  // E2 82 is a valid start of a character and counts as one subpart, giving one R. In E0 80 AF the
  // 80 cannot follow E0, so each of the three bytes is replaced alone. Some literals are split
  // before a B because the hex escape would otherwise take it as another digit.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"2-byte cut", "A\xC3" "B", "ARB"},
      {"3-byte cut after 2", "A\xE2\x82" "B", "ARB"},
      {"3-byte cut after 1", "A\xE2" "B", "ARB"},
      {"4-byte cut after 3", "A\xF0\x9F\x98" "B", "ARB"},
      {"4-byte cut after 2", "A\xF0\x9F" "B", "ARB"},
      {"cut before a quote", "\xC3\"", "R\\\""},
      {"cut before a backslash", "\xE2\x82\\", "R\\\\"},
      {"two cut sequences", "\xE2\x82\xE2\x82", "RR"},
      {"lone continuation", "a\x80" "b", "aRb"},
      {"three continuations", "\x80\xBF\x80", "RRR"},
      {"overlong C0", "\xC0\xAF", "RR"},
      {"overlong C1", "\xC1\xBF", "RR"},
      {"overlong E0 80", "\xE0\x80\xAF", "RRR"},
      {"overlong F0 80", "\xF0\x80\x80\x80", "RRRR"},
      {"surrogate ED A0", "\xED\xA0\x80", "RRR"},
      {"past U+10FFFF F4 90", "\xF4\x90\x80\x80", "RRRR"},
      {"F5", "\xF5\x80\x80\x80", "RRRR"},
      {"FF FE", "\xFF\xFE", "RR"},
      {"cut by the end", "\xF0\x9F\x98", "R"},
      {"cut by the end after a character", "\xC3\xA9\xE2\x82", "\xC3\xA9R"},
      {"cut by a new lead", "\xE2\x82\xC3\xA9", "R\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string want;
    // Expands each R to the three bytes of U+FFFD. This works only as long as no expected text
    // contains a real R.
    for (char ch : c.out) want += ch == 'R' ? std::string("\xEF\xBF\xBD") : std::string(1, ch);
    bool cut = true;
    EXPECT_EQ(Escape(c.in, 64, &cut), want);
    EXPECT_FALSE(cut);
    EXPECT_TRUE(ValidJsonStringBody(Escape(c.in, 64)));
  }
}

TEST(JsonEscape, TruncatesOnWholeEscapesAndCharacters) {
  struct Case {
    std::string in;
    size_t capacity;
    std::string out;
    bool truncated;
  } cases[] = {
      {"abc", 4, "abc", false},     {"abcd", 4, "abc", true},
      {"ab\"c", 4, "ab", true},     {"ab\"c", 5, "ab\\\"", true},
      {"ab\"c", 6, "ab\\\"c", false}, {"a\xC3\xA9", 3, "a", true},
      {"a\xC3\xA9", 4, "a\xC3\xA9", false}, {"\x01", 6, "", true},
      {"\x01", 7, "\\u0001", false}, {"x", 1, "", true},
      {"", 1, "", false},           {"x", 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in + " / " + std::to_string(c.capacity));
    bool cut = false;
    EXPECT_EQ(Escape(c.in, c.capacity, &cut), c.out);
    EXPECT_EQ(cut, c.truncated);
  }
}

TEST(JsonUnescape, Table) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {R"(\"\\\/\')", "\"\\/'"},
      {R"(\b\f\n\r\t)", "\b\f\n\r\t"},
      {R"(\u003c\u003e)", "<>"},
      {R"(\u003C\u003E)", "<>"},
      {R"(caf\u00e9)", "caf\xC3\xA9"},
      {R"(\u20ac)", "\xE2\x82\xAC"},
      {R"(\ud83d\ude00!)", "\xF0\x9F\x98\x80!"},
      {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
      // Unpaired surrogates become U+FFFD; what follows is read on its own.
      {R"(\ud83dx)", "\xEF\xBF\xBDx"},
      {R"(\ud83d\u0041)", "\xEF\xBF\xBD" "A"},
      {R"(\ud83d\ud83d\ude00)", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {R"(\ude00)", "\xEF\xBF\xBD"},
      {R"(a\u0000b)", "ab"},
      {R"(\u12G4)", "G4"},
      {R"(\u12)", ""},
      {R"(\q)", ""},
      {"end\\", "end"},
      {"a\xEF\xBB\xBF" "b\xEF\xBB\xBF", "ab"},
      {"\xEF\xBB", "\xEF\xBB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    bool cut = true;
    EXPECT_EQ(Unescape(c.in, 64, &cut), c.out);
    EXPECT_FALSE(cut);
    // In place gives the same.
    std::string inPlace = c.in;
    // Reading and writing share one buffer. That works because the result is no longer than its
    // source in these rows: even an unpaired surrogate turns six characters into three bytes. The
    // extra 1 is the string's own closing NUL.
    tvStr_JsonUnescape(std::span<char>(inPlace.data(), inPlace.size() + 1), inPlace.c_str());
    EXPECT_EQ(std::string(inPlace.c_str()), c.out);
  }
}

// A surrogate pair is one character of four bytes, so it needs capacity 5 and yields nothing at 4.
// In the euro row the x alone would fit, but writing stops at the first character that does not.
TEST(JsonUnescape, TruncatesOnWholeCharacters) {
  struct Case {
    std::string in;
    size_t capacity;
    std::string out;
    bool truncated;
  } cases[] = {
      {R"(ab\u00e9)", 5, "ab\xC3\xA9", false},
      {R"(ab\u00e9)", 4, "ab", true},
      {R"(\ud83d\ude00)", 4, "", true},
      {"\xE2\x82\xAC" "x", 3, "", true},
      {"x", 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    bool cut = false;
    EXPECT_EQ(Unescape(c.in, c.capacity, &cut), c.out);
    EXPECT_EQ(cut, c.truncated);
  }
}

TEST(JsonEscape, RoundTrip) {
  // Holds every ASCII character except NUL, which would end the C string passed to the functions.
  std::string every;
  for (int c = 1; c < 128; ++c) every += static_cast<char>(c);
  const std::string texts[] = {
      every,
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD",
      "\\u0041 is not an escape here",
      "\"quoted\" and 'single' and \\\\",
      "",
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    std::string e = Escape(t, 6 * t.size() + 1);
    EXPECT_TRUE(ValidJsonStringBody(e));
    EXPECT_EQ(e.find("\\'"), std::string::npos);
    EXPECT_EQ(Unescape(e, e.size() + 1), t);
  }
  // Escaped code points (as another writer may send them) come back as UTF-8.
  EXPECT_EQ(Unescape(R"(\u0063af\u00E9 \u20AC \uD83D\uDE00 \u4e2d)", 64),
            "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD");
}

// The string heap has to exist before a DynString is filled. The length counts bytes, not
// characters: Caf is 3, the accented e 2, the space 1 and the quoted word 6, together 12. Null
// input succeeds and leaves the string empty.
TEST(JsonUnescape, IntoADynString) {
  testkit::InitEngineServices();
  tvStr_CreateHeap();
  DynString s{};
  ASSERT_TRUE(tvStr_JsonUnescapeInto(&s, R"(Caf\u00e9 \"Golf\")"));
  EXPECT_STREQ(tvStr_Text(&s), "Caf\xC3\xA9 \"Golf\"");
  EXPECT_EQ(s.length, 12);
  ASSERT_TRUE(tvStr_JsonUnescapeInto(&s, nullptr));
  EXPECT_STREQ(tvStr_Text(&s), "");
  tvStr_Free(&s);
}

// Only spaces at the two ends go; a tab is kept, and so are inner spaces. The text is changed in
// place, hence the copy of each literal, and null is accepted.
TEST(Text, Trim) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"  ab  ", "ab"}, {"    ", ""}, {"", ""}, {"a b", "a b"}, {"\tab ", "\tab"}, {" x", "x"}};
  for (const auto& c : cases) {
    char buf[16];
    strcpy(buf, c.in);
    tvStr_Trim(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  tvStr_Trim(nullptr);
}

// The ampersand entity matches in any mix of case but needs its semicolon. A backslash followed by
// n becomes a newline, and so does the broken bar C2 A6; a backslash followed by t stays as
// written.
TEST(Text, GameTextUnescape) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"A&AMP;B", "A&B"},       {"A&amp;B", "A&B"},     {"a&amp", "a&amp"},
      {"a\\nb", "a\nb"},        {"a\\tb", "a\\tb"},     {"x\xC2\xA6y", "x\ny"},
      {"\xC3\xA9&Amp;", "\xC3\xA9&"}, {"end\\", "end\\"}, {"cut\xE2\x82", "cut\xE2\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    char buf[32];
    TextWriteResult r = tvText_Unescape(buf, c.in.c_str());
    EXPECT_EQ(std::string(buf), c.out);
    EXPECT_FALSE(r.truncated);
    std::string inPlace = c.in;
    tvText_Unescape(std::span<char>(inPlace.data(), inPlace.size() + 1), inPlace.c_str());
    EXPECT_EQ(std::string(inPlace.c_str()), c.out);
  }
  // The text needs 1 + 2 bytes and the NUL, one more than there is, so the accented letter is left
  // out whole.
  char small[3];
  TextWriteResult r = tvText_Unescape(small, "a\xC3\xA9");
  EXPECT_TRUE(r.truncated);
  EXPECT_STREQ(small, "a");
}

// A base letter and the combining mark after it become one code point, so U+0061 and U+0301 give
// U+00E1. The base may already carry an accent, as in the circumflex rows. A pair outside the
// table, a mark with no base before it and a cut mark stay as they are.
TEST(Text, ComposeMarks) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\xCC\x81", "\xC3\xA1"},                      // a + acute
      {"A\xCC\xA3", "\xE1\xBA\xA0"},                  // A + dot below
      {"\xC3\xA2\xCC\x81", "\xE1\xBA\xA5"},           // a-circumflex + acute
      {"\xC3\x82\xCC\xA3", "\xE1\xBA\xAC"},           // A-circumflex + dot below
      {"\xC6\xB0\xCC\x83", "\xE1\xBB\xAF"},           // u-horn + tilde
      {"y\xCC\x80y\xCC\x83", "\xE1\xBB\xB3\xE1\xBB\xB9"},
      {"x\xCC\x81", "x\xCC\x81"},                     // not in the table
      {"E\xCC\x80", "E\xCC\x80"},                     // E takes only the acute
      {"\xCC\x81" "a", "\xCC\x81" "a"},
      {"ab", "ab"},
      {"a\xCC", "a\xCC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    char buf[32];
    tvText_ComposeMarks(buf, c.in.c_str());
    EXPECT_EQ(std::string(buf), c.out);
    std::string inPlace = c.in;
    tvText_ComposeMarks(std::span<char>(inPlace.data(), inPlace.size() + 1), inPlace.c_str());
    EXPECT_EQ(std::string(inPlace.c_str()), c.out);
  }
  // Every row is a single precomposed letter.
  const uint32_t bases[] = {'A', 'E', 'I', 'O', 'U', 'a', 'e', 'i', 'o', 'u', 'y', 0xC2, 0xCA, 0xD4,
                            0xE2, 0xEA, 0xF4, 0x102, 0x103, 0x1A0, 0x1A1, 0x1AF, 0x1B0};
  // Tries 23 bases with 5 marks, 115 pairs, of which 84 compose; the others return 0. The fixed
  // count catches a row that is lost or added for these letters, and the range check catches a
  // wrong result.
  int rows = 0;
  for (uint32_t b : bases)
    for (uint32_t m : {0x300u, 0x301u, 0x303u, 0x309u, 0x323u})
      if (uint32_t c = tvText_ComposePair(b, m)) {
        ++rows;
        EXPECT_TRUE((c >= 0xC0 && c <= 0x169) || (c >= 0x1EA0 && c <= 0x1EF9)) << std::hex << c;
      }
  EXPECT_EQ(rows, 84);
}

// An entry is two five-digit hex numbers joined by a dash, with commas between entries. The count
// is preset to 99 to show that the parser starts again from 0, and an entry counts only when both
// numbers are complete.
TEST(Text, RangeParsing) {
  struct Case {
    const char* text;
    int32_t count;
    uint32_t lastLow, lastHigh;
  } cases[] = {
      {"00041-0005a", 1, 0x41, 0x5A},
      {"00041-0005a,", 1, 0x41, 0x5A},
      {"00041-0005a,00061-0007A", 2, 0x61, 0x7A},
      {"00041-0005a,0006", 1, 0x41, 0x5A},  // a cut entry is not counted
      {"00041-0005", 0, 0, 0},
      {"", 0, 0, 0},
      {"0004x-0005a", 1, 0x40, 0x5A},  // a non-hex character counts as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextRangeList list{};
    list.count = 99;
    tvText_ParseRanges(&list, c.text);
    EXPECT_EQ(list.count, c.count);
    // With no entries, count - 1 would index before the array.
    if (c.count) {
      EXPECT_EQ(list.ranges[c.count - 1].low, c.lastLow);
      EXPECT_EQ(list.ranges[c.count - 1].high, c.lastHigh);
    }
  }
  std::string many;
  // More entries than the list can hold: parsing stops at kTextRangeMax instead of writing past
  // the array.
  for (int i = 0; i < 300; ++i) many += "00001-00002,";
  TextRangeList list{};
  tvText_ParseRanges(&list, many.c_str());
  EXPECT_EQ(list.count, kTextRangeMax);

  tvText_InitRanges();
  EXPECT_EQ(tvTextUndrawable.count, 6);
  EXPECT_EQ(tvTextUndrawable.ranges[5].low, 0x1F100u);
  EXPECT_EQ(tvTextUndrawable.ranges[5].high, 0x1F1FFu);
  EXPECT_EQ(tvTextEmoji.count, 1);
  // A null argument keeps that list, and the other one is replaced. The change stays in the global
  // lists after this test.
  tvText_SetRanges(nullptr, "00100-00200");
  EXPECT_EQ(tvTextUndrawable.count, 6);
  EXPECT_EQ(tvTextEmoji.ranges[0].low, 0x100u);
}

TEST(Text, StripUndrawable) {
  // Loads the default ranges again, since the range test replaces the emoji list and the lists
  // outlive it.
  tvText_InitRanges();
  // Brackets, backslashes and double quotes are removed whatever the flags. The emoji flag spares
  // only what the undrawable list does not hold: U+1F1E6 lies within its range 1F100 to 1F1FF and
  // goes even with the flag set. A cut sequence at the end stays.
  struct Case {
    std::string in;
    uint32_t flags;
    std::string out;
  } cases[] = {
      {"a[b]\\c\"d", 0, "abcd"},
      {"smile \xF0\x9F\x98\x80!", 0, "smile !"},
      {"smile \xF0\x9F\x98\x80!", kTextEntryAllowEmoji, "smile \xF0\x9F\x98\x80!"},
      {"\xEF\xBC\xA1x", kTextEntryAllowEmoji, "x"},  // full-width A: always undrawable
      {"\xF0\x9D\x90\x80y", 0, "y"},                  // U+1D400
      {"caf\xC3\xA9", 0, "caf\xC3\xA9"},
      {"\xF0\x9F\x87\xA6", kTextEntryAllowEmoji, ""},  // U+1F1E6 is undrawable, emoji or not
      {"x\xF0\x9F", 0, "x\xF0\x9F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string s = c.in;
    // Works in place on the string's own buffer; the string object keeps its old size, so the
    // result is read up to the NUL.
    tvText_StripUndrawable(tvTextUndrawable, tvTextEmoji, s.data(), c.flags);
    EXPECT_EQ(std::string(s.c_str()), c.out);
  }
}

}  // namespace
