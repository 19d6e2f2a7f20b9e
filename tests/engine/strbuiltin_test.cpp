/*
 * Checks the string helpers: checked formatting, bounded copying and appending, dates, Base64,
 * sorting by name, null-tolerant C string wrappers and DynString operations. Expected results come
 * from tables or from an independent reference such as snprintf or strcasecmp. Two globals carry
 * over between calls, the language index and the append cursor, so the fixture puts both back to
 * zero and empties the string heap after each test.
 */
#include "engine/str.h"

#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

namespace {

class StrBuiltin : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
    tvStrLanguageIndex = 0;
  }
  void TearDown() override {
    tvStr_ResetHeap();
    // An empty buffer together with null text rewinds the append cursor to 0, so the next test
    // does not start at this one's offset.
    tvStr_AppendAtOffset({}, nullptr);
    tvStrLanguageIndex = 0;
  }
};

// A format is used only if its conversions agree with the arguments in number and kind. With "%d
// %d" and one argument, the output is the five characters "%d %d", the result is 5 and a line is
// logged.
TEST_F(StrBuiltin, CheckedFormatTable) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
    bool asText;  // refused: copied as plain text with a log line
  } cases[] = {
      {"%d points", {5}, "5 points", false},
      {"%s has %d", {"Ann", 3}, "Ann has 3", false},
      {"%-4s|%05.1f", {"ab", 2.25}, "ab  |002.2", false},
      {"100%% %x %X %o %u", {255, 255, 8, 7u}, "100% ff FF 10 7", false},
      {"%ld and %lld", {int64_t{-5000000000}, int64_t{7}}, "-5000000000 and 7", false},
      {"%c%c", {72, 105}, "Hi", false},
      {"%u %x %hx %hhu %lx", {-1, -1, -1, 257, int64_t{-1}}, "4294967295 ffffffff ffff 1 ffffffffffffffff", false},
      {"%d|%.0f|%.3f|%f", {-7, 0.5, -2.0005, 1e20}, "-7|0|-2.001|100000000000000000000.000000", false},
      {"[%3c]", {0}, "[  ]", false},              // a NUL never ends the text early
      {"%s", {static_cast<const char*>(nullptr)}, "", false},
      {"plain", {}, "plain", false},
      {"%s", {}, "%s", true},                      // an argument missing
      {"%d %d", {1}, "%d %d", true},
      {"needle +%i%% of %i", {12}, "needle +%i%% of %i", true},  // a game text one argument short
      {"bonus", {1}, "bonus", true},               // an argument too many
      {"%d", {"x"}, "%d", true},                   // kinds differ
      {"%s", {4}, "%s", true},
      {"%f", {4}, "%f", true},
      {"%n", {4}, "%n", true},                     // never a write through an argument
      {"%p", {4}, "%p", true},
      {"%*d", {3, 4}, "%*d", true},
      {"%1$d", {4}, "%1$d", true},
      {"%9999d", {4}, "%9999d", true},
      {"%.600f", {1.0}, "%.600f", true},
      {"50%", {}, "50%", true},
  };
  for (const Case& c : cases) {
    testkit::LogCapture log;
    char out[64];
    // Without this fill, a missing terminator could go unnoticed on a stack that happens to hold
    // zeros.
    memset(out, 'Z', sizeof out);
    int32_t n = tvStr_FormatArgs(out, c.format, c.args);
    EXPECT_STREQ(out, c.expected) << c.format;
    EXPECT_EQ(n, static_cast<int32_t>(strlen(c.expected))) << c.format;
    // Checked in both directions: a refusal must be logged, and an accepted format must not be.
    EXPECT_EQ(log.Contains("does not match"), c.asText) << c.format;
  }
  char out[32];
  // 3.25 is exactly halfway between 3.2 and 3.3 and rounds to the even digit, as printf does.
  EXPECT_EQ(tvStr_Format(out, "%s scored %d in %.1f s", "Bo", 12, 3.25f), 21);
  EXPECT_STREQ(out, "Bo scored 12 in 3.2 s");
}

// The common conversions are written without printf: they must read exactly as printf's.
TEST_F(StrBuiltin, QuickConversionsMatchPrintf) {
  // A fixed seed, so a failing value turns up again on the next run.
  std::mt19937_64 random(11);
  char mine[128], theirs[128];
  for (int k = 0; k < 3000; ++k) {
    uint64_t bits = random();
    // Shifting by 0 to 59 bits keeps the sign and spreads the values from tiny to full 64-bit
    // size.
    auto value = static_cast<int64_t>(bits) >> (bits % 60);
    // Scales a random 64-bit integer down by up to 2^89, which gives both huge whole numbers and
    // small fractions.
    double d = std::ldexp(static_cast<double>(static_cast<int64_t>(random())), -static_cast<int>(random() % 90));
    int precision = static_cast<int>(random() % 21);
    char format[16];
    snprintf(format, sizeof format, "%%.%df", precision);
    tvStr_Format(mine, format, d);
    snprintf(theirs, sizeof theirs, format, d);
    EXPECT_STREQ(mine, theirs) << format << " " << d;
    tvStr_Format(mine, "%f|%d|%u|%x|%ld", d, static_cast<int32_t>(value), static_cast<int32_t>(value),
                 static_cast<int32_t>(value), value);
    // printf needs unsigned arguments for %u and %x, while tvStr_Format is handed the signed
    // values above and must print the same digits.
    snprintf(theirs, sizeof theirs, "%f|%d|%u|%x|%ld", d, static_cast<int32_t>(value), static_cast<uint32_t>(value),
             static_cast<uint32_t>(value), static_cast<long>(value));
    EXPECT_STREQ(mine, theirs) << d << " " << value;
  }
}

// Every writer must stop before a character that does not fit whole, terminate the text, and leave
// the bytes past the buffer alone.
TEST_F(StrBuiltin, WritersCutAtAWholeCharacter) {
  // "a", U+00E9 (2 bytes), U+20AC (3 bytes): 6 bytes in all.
  const char* text = "a\xC3\xA9\xE2\x82\xAC";
  for (size_t size = 1; size <= 8; ++size) {
    // Whole characters end after 1, 3 and 6 bytes, and one byte goes to the terminator. Size 5
    // leaves room for 4 bytes, so 3 are kept; sizes 7 and 8 keep all 6.
    size_t keep = size - 1 >= 6 ? 6 : size - 1 >= 3 ? 3 : size - 1 >= 1 ? 1 : 0;
    std::string want(text, keep);
    // The four extra bytes are not part of dest; any change to them is a write past its end.
    std::vector<char> guard(size + 4, 'Z');
    std::span<char> dest(guard.data(), size);

    tvStr_SafeCopy(dest, text);
    EXPECT_EQ(std::string(dest.data()), want) << "SafeCopy size " << size;
    tvStr_Format(dest, "%s", text);
    EXPECT_EQ(std::string(dest.data()), want) << "Format size " << size;
    // Here the text itself is the format, so its literal part must be cut at the same places.
    tvStr_Format(dest, text);
    EXPECT_EQ(std::string(dest.data()), want) << "Format literal size " << size;
    {
      testkit::LogCapture log;
      tvStr_Format(dest, text, 1);  // refused: the format is copied as text, cut the same way
      EXPECT_EQ(std::string(dest.data()), want) << "Format as text size " << size;
    }
    // SafeCat appends after the text already there, so the result of the previous writer has to be
    // cleared.
    dest[0] = 0;
    tvStr_SafeCat(dest, text);
    EXPECT_EQ(std::string(dest.data()), want) << "SafeCat size " << size;
    DynString s{0, 0};
    tvStr_Assign(&s, text);
    dest[0] = 0;
    tvStr_CopyOut(dest, &s);
    EXPECT_EQ(std::string(dest.data()), want) << "CopyOut size " << size;
    // The cursor still holds the previous round's offset and would make this append start in the
    // wrong place.
    tvStr_AppendAtOffset({}, nullptr);
    tvStr_AppendAtOffset(dest, text);
    EXPECT_EQ(std::string(dest.data()), want) << "AppendAtOffset size " << size;
    // The cursor advances by the bytes actually stored, not by the length of the text offered.
    EXPECT_EQ(tvStr_GetAppendOffset(), static_cast<int32_t>(keep));
    for (size_t k = size; k < guard.size(); ++k) EXPECT_EQ(guard[k], 'Z') << "size " << size;
  }

  char buffer[16] = "ab";
  tvStr_SafeCat(buffer, "cd");
  EXPECT_STREQ(buffer, "abcd");
  tvStr_SafeCopy(buffer, nullptr);
  EXPECT_STREQ(buffer, "");
  tvStr_SafeCat(buffer, nullptr);
  EXPECT_STREQ(buffer, "");
}

// Successive calls continue where the last one ended, and each returns the new offset. Only an
// empty buffer and null text together reset it; with just one of them missing the offset stays as
// it was.
TEST_F(StrBuiltin, AppendCursor) {
  char buffer[8] = {};
  EXPECT_EQ(tvStr_AppendAtOffset(buffer, "ab"), 2);
  EXPECT_EQ(tvStr_AppendAtOffset(buffer, "ab"), 4);
  EXPECT_STREQ(buffer, "abab");
  EXPECT_EQ(tvStr_AppendAtOffset(buffer, nullptr), 4);  // one of them null: nothing
  EXPECT_EQ(tvStr_AppendAtOffset({}, "x"), 4);
  // From offset 4 in an 8-byte buffer there is room for three characters and the NUL, so "w" is
  // dropped.
  EXPECT_EQ(tvStr_AppendAtOffset(buffer, "xyzw"), 7);   // cut at the buffer's end
  EXPECT_STREQ(buffer, "ababxyz");
  {
    testkit::LogCapture log;
    // The cursor at 7 lies outside this 4-byte view, so nothing is written and the offset is kept.
    EXPECT_EQ(tvStr_AppendAtOffset(std::span<char>(buffer, 4), "q"), 7);
    EXPECT_TRUE(log.Contains("beyond a buffer"));
  }
  EXPECT_EQ(tvStr_AppendAtOffset({}, nullptr), 0);
}

TEST_F(StrBuiltin, FormatDynKeepsTheFirst4094Bytes) {
  std::string big(5000, 'q');
  DynString s{0, 0};
  tvStr_FormatDyn(&s, "%s", big.c_str());
  EXPECT_EQ(tvStr_Length(&s), 4094);
  EXPECT_EQ(std::string(tvStr_Text(&s)), big.substr(0, 4094));
  // Replaces the previous text rather than adding to it.
  tvStr_FormatDyn(&s, "%d-%s", 7, "x");
  EXPECT_STREQ(tvStr_Text(&s), "7-x");
  tvStr_Free(&s);
}

// Sets TZ for one test and puts the old value back.
class ScopedTz {
 public:
  explicit ScopedTz(const char* zone) {
    // Copies the value before setenv, which may invalidate the pointer from getenv. had_ tells a
    // variable that was not set from one set to an empty text.
    if (const char* old = getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", zone, 1);
    // The C library applies a changed TZ to local time once tzset has run.
    tzset();
  }
  ~ScopedTz() {
    // A variable that did not exist before is removed again instead of being left empty.
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

// The same day/month/year format comes out in the language's own order and separator: index 6
// gives 2023/11/15, index 16 gives 15-11-2023. The time zone puts the local date one day ahead of
// UTC, so a result computed in UTC would fail.
TEST_F(StrBuiltin, DatesFollowTheLanguageInLocalTime) {
  ScopedTz tz("JST-9");             // a zone without daylight saving: UTC+9
  const int64_t when = 1700000000;  // 2023-11-14 22:13:20 UTC, 2023-11-15 07:13 in the zone
  struct Case {
    float language;
    const char* format;
    const char* expected;
  } cases[] = {
      {0, "%d/%m/%Y %H:%M", "15/11/2023 07:13"},
      {4, "%d/%m/%Y", "15.11.2023"},
      {5, "%d/%m/%Y", "15/11/2023"},
      {6, "%d/%m/%Y", "2023/11/15"},
      {8, "%d/%m/%Y", "15.11.2023"},
      {9, "%d/%m/%Y", "2023/11/15"},
      {14, "%d/%m/%Y", "2023/11/15"},
      {15, "%d/%m/%Y", "15/11/2023"},
      {16, "%d/%m/%Y", "15-11-2023"},
      {17, "%d/%m/%Y", "15/11/2023"},
  };
  for (const Case& c : cases) {
    tvStrLanguageIndex = c.language;
    char out[256];
    EXPECT_EQ(tvStr_FormatDate(when, c.format, out), static_cast<int32_t>(strlen(c.expected)));
    EXPECT_STREQ(out, c.expected) << "language " << c.language;
  }
  tvStrLanguageIndex = 0;
  // The date needs 10 characters and a NUL, but only 6 bytes are available; the old contents must
  // not remain.
  char tiny[6] = "xxxxx";
  EXPECT_EQ(tvStr_FormatDate(when, "%d/%m/%Y", tiny), 0);  // does not fit: empty
  EXPECT_STREQ(tiny, "");
}

// Each group of four characters gives three bytes, less one per '='. In "TW*uTWE=" the '*' counts
// as 0, so the first group decodes to "M`." instead of "Man".
TEST_F(StrBuiltin, Base64Dialect) {
  struct Case {
    const char* text;
    // The space offered, padding included: "TWFuTWE=" yields 5 bytes but needs room for 6, so 5 is
    // refused.
    int32_t capacity;
    int32_t result;
    int32_t length;
    std::string bytes;
  } cases[] = {
      {"TWFuTWE=", 6, 0, 5, "ManMa"},                      // one '=' of padding
      {"TWFuTQ==", 6, 0, 4, "ManM"},
      {"TWFuTW", 6, 0, 3, "Man"},                          // 4k + 2: the last two dropped
      {"TWFuTWE", 6, 0, 6, std::string("ManMa\0", 6)},     // 4k + 3: a zero fourth value
      {"TW*uTWE=", 6, 0, 5, "M`.Ma"},  // outside the alphabet: 0
      {"", 0, 0, 0, ""},
      {"TWFuTWE=", 5, -1, 5, ""},                          // too small: nothing written
  };
  for (const Case& c : cases) {
    uint8_t out[16];
    // A marker value, so that a refused call can be shown to have left the output untouched.
    memset(out, 0xEE, sizeof out);
    // Goes in as the capacity and comes back as the number of bytes decoded.
    int32_t length = c.capacity;
    EXPECT_EQ(tvStr_Base64Decode(out, c.text, &length, static_cast<int32_t>(strlen(c.text))), c.result) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
    if (c.result == 0) EXPECT_EQ(std::string(reinterpret_cast<char*>(out), c.bytes.size()), c.bytes) << c.text;
    else EXPECT_EQ(out[0], 0xEE) << c.text;
  }
  uint8_t out[8];
  int32_t length = 8;
  testkit::LogCapture log;
  EXPECT_EQ(tvStr_Base64Decode(out, "TWFu", &length, -4), -1);
  EXPECT_EQ(tvStr_Base64Decode(out, nullptr, &length, 4), -1);
  EXPECT_EQ(tvStr_Base64Decode(out, "TWFu", nullptr, 4), -1);
}

// The sort key sits in the middle of the record, so the sort has to honour the offset it is given.
// tag remembers the original position.
struct Row {
  int32_t tag;
  uint32_t key;
  char fill[28];
};

TEST_F(StrBuiltin, SortByNameMatchesACaseInsensitiveOrder) {
  std::vector<const char*> names = {"pear", "Apple", "banana", nullptr, "apple2", "Cherry", "cherry", ""};
  std::mt19937 random(7);
  std::vector<Row> rows(300);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Keys run from 0 to 9 for 8 names, so 8 and 9 are out of range, and key 3 selects a null
    // name. All of these must sort as the empty name.
    rows[i] = Row{static_cast<int32_t>(i), static_cast<uint32_t>(random() % (names.size() + 2)), {}};
    snprintf(rows[i].fill, sizeof rows[i].fill, "row %zu", i);
  }
  auto name = [&](const Row& r) { return r.key < names.size() && names[r.key] ? names[r.key] : ""; };
  std::vector<Row> sorted = rows;
  tvStr_SortByName(sorted.data(), static_cast<int32_t>(sorted.size()), sizeof(Row), offsetof(Row, key), names);
  // Checks only that neighbours are in order, because equal names such as "Cherry" and "cherry"
  // may end up either way round.
  for (size_t i = 1; i < sorted.size(); ++i)
    EXPECT_LE(strcasecmp(name(sorted[i - 1]), name(sorted[i])), 0) << i;
  // Whole records move: every row is still there with its own contents.
  std::vector<int32_t> tags;
  for (const Row& r : sorted) {
    tags.push_back(r.tag);
    EXPECT_EQ(std::string(r.fill), "row " + std::to_string(r.tag));
    EXPECT_EQ(r.key, rows[static_cast<size_t>(r.tag)].key);
  }
  // Sorted tags must read 0 to 299, which proves that no row was lost or duplicated.
  std::sort(tags.begin(), tags.end());
  for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i], static_cast<int32_t>(i));

  // Already sorted input keeps the recursion shallow (and the result sorted).
  std::vector<Row> again = sorted;
  tvStr_SortByName(again.data(), static_cast<int32_t>(again.size()), sizeof(Row), offsetof(Row, key), names);
  for (size_t i = 1; i < again.size(); ++i) EXPECT_LE(strcasecmp(name(again[i - 1]), name(again[i])), 0);

  // Sizes it cannot take leave the array as it is.
  std::vector<Row> kept = rows;
  tvStr_SortByName(kept.data(), 20, 1025, 4, names);
  // A 4-byte key starting 2 bytes before the record's end would reach into the next record.
  tvStr_SortByName(kept.data(), 20, sizeof(Row), sizeof(Row) - 2, names);
  EXPECT_EQ(memcmp(kept.data(), rows.data(), rows.size() * sizeof(Row)), 0);
}

TEST_F(StrBuiltin, CStringWrappersAreNullSafe) {
  EXPECT_EQ(tvStr_SafeLen(nullptr), 0u);
  EXPECT_EQ(tvStr_SafeClear(nullptr), nullptr);
  EXPECT_EQ(tvStr_SafeFind(nullptr, "a"), nullptr);
  EXPECT_STREQ(tvStr_SafeFindNoCase("Hello World", "WORLD"), "World");
  // Null orders before even the empty text, so the two are not equal here.
  EXPECT_EQ(tvStr_SafeCmp(nullptr, ""), -1);
  EXPECT_EQ(tvStr_SafeCmpNoCase("ABC", "abc"), 0);
  EXPECT_EQ(tvStr_ToInt(nullptr), 0);
  EXPECT_EQ(tvStr_ToInt("42x"), 42);
  EXPECT_FLOAT_EQ(tvStr_ToFloat("2.5"), 2.5f);
  // Digits fill the value from the top: two digits set the highest byte and the missing six count
  // as zero.
  EXPECT_EQ(tvStr_HexToInt("ab"), 0xAB000000u);
  EXPECT_EQ(tvStr_HexToInt(nullptr), 0u);
  // Counts characters, not bytes: six bytes here hold three characters.
  EXPECT_EQ(tvStr_CountChars("a\xC3\xA9\xE2\x82\xAC"), 3);
  EXPECT_EQ(tvStr_CountChars(nullptr), 0);
}

TEST_F(StrBuiltin, DynStringOperations) {
  DynString empty{0, 0}, a{0, 0}, b{0, 0};
  EXPECT_EQ(tvStr_CmpC(&empty, ""), 0);
  EXPECT_EQ(tvStr_CmpC(&empty, "x"), -1);
  // A null C text is not the same as "": the empty string compares equal to "" but below null.
  EXPECT_EQ(tvStr_CmpC(&empty, nullptr), -1);
  tvStr_Assign(&a, "Golf");
  EXPECT_EQ(tvStr_CmpCNoCase(&a, "GOLF"), 0);
  EXPECT_GT(tvStr_CmpC(&a, "Ball"), 0);
  EXPECT_EQ(tvStr_CmpStr(&a, &a), 0);
  EXPECT_GT(tvStr_CmpStr(&a, &empty), 0);  // no text counts as ""

  tvStr_AppendC(&a, " club");
  EXPECT_STREQ(tvStr_Text(&a), "Golf club");
  EXPECT_EQ(tvStr_Length(&a), 9);
  {
    testkit::ErrorCapture errors;
    // Appending a string to itself is refused with error 72 and leaves the text unchanged.
    tvStr_AppendStr(&a, &a);
    EXPECT_EQ(errors.Last(), 72);
    EXPECT_STREQ(tvStr_Text(&a), "Golf club");
  }
  tvStr_AppendStr(&b, &a);  // onto a string never given storage
  EXPECT_STREQ(tvStr_Text(&b), "Golf club");

  tvStr_AssignStr(&b, &empty);  // an empty source empties it
  EXPECT_EQ(tvStr_Length(&b), 0);
  tvStr_AssignStr(&b, &a);
  EXPECT_STREQ(tvStr_Text(&b), "Golf club");
  // Null text empties the string, just as an empty source does in tvStr_AssignStr.
  tvStr_AssignIfChanged(&b, nullptr);
  EXPECT_EQ(tvStr_Length(&b), 0);

  char out[16] = "stale";
  // A source without storage must still overwrite the old buffer contents with an empty text.
  tvStr_CopyOut(out, &empty);
  EXPECT_STREQ(out, "");
  tvStr_SetEmpty(&a);
  EXPECT_EQ(tvStr_Length(&a), 0);
  tvStr_Free(&a);
  tvStr_Free(&b);
}

}  // namespace
