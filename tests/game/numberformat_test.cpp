/*
 * Checks the number and duration formatters, and the setters that put their results into a text
 * object. The fixture fills a small table of game texts and points the engine's global table at
 * it, so expected strings depend on the words set there and on the global language index, which
 * tests change between calls. Formatter tests compare the returned text directly. Tests that read
 * the label must call LoadLabel first, then write through a setter and read the object back.
 */
#include "game/data/numberformat.h"

#include "engine/handler.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "engine/str.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kLabel = 2;  // a text object

// Game texts: "K", "M", "B", "T" suffixes, time words in a readable test language.
std::vector<const char*> g_texts;

class NumberFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table must reach past the highest index used, 2884; entries without a text stay null.
    g_texts.assign(3000, nullptr);
    g_texts[96] = "d";
    g_texts[97] = "h";
    g_texts[98] = "m";
    g_texts[99] = "s";
    g_texts[176] = "K";
    g_texts[177] = "M";
    g_texts[178] = "B";
    g_texts[179] = "T";
    g_texts[2244] = "soon";
    g_texts[2245] = "%i min left";
    g_texts[2246] = "%i h left";
    g_texts[2247] = "%i days left";
    g_texts[2298] = "just now";
    g_texts[2299] = "%i min ago";
    g_texts[2300] = "%i h ago";
    g_texts[2301] = "%d days ago";
    g_texts[2881] = "day";
    g_texts[2882] = "hour";
    g_texts[2883] = "minute";
    g_texts[2884] = "second";
    // The global table points into g_texts, so a test can replace a single entry later and the
    // formatters see it, as long as the vector is not resized.
    tvLocalizedTexts = {g_texts.data(), static_cast<int32_t>(g_texts.size())};
    tvStrLanguageIndex = 0;
  }
  void TearDown() override {
    tvLocalizedTexts = {};
    tvStrLanguageIndex = 0;
  }
  // A failed ASSERT here returns from this helper alone, not from the test that called it.
  static void LoadLabel() {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);
    d.Add(kObjText, 0);
    d.SetText(kLabel, "old");
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
  }
  static std::string Label() { return tvObj_Text(tvGui_Object(kLabel)); }
};

TEST_F(NumberFormat, SeparatorsFollowTheLanguage) {
  struct Case {
    int32_t language;
    int64_t value;
    const char* want;
  } cases[] = {
      {0, 1234567, "1,234,567"}, {2, 1234567, "1 234 567"}, {3, 1234567, "1.234.567"}, {0, 123456, "123,456"},
      {5, 1234, "1234"},         {14, 1234, "1234"},        {5, 12345, "12 345"},      {2, 1234, "1 234"},
      {0, 999, "999"},           {0, 0, "0"},               {99, 1000, "1,000"},       {16, 1000, "1.000"},
      {0, -1234, "-1,234"},      {0, -123456, "-123,456"},
      {0, INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  // Languages 5 and 14 leave four digits ungrouped, yet language 5 groups 12345 as "12 345";
  // language 2 groups from 1234 on. Index 99 gets the comma form. INT64_MIN has no positive
  // counterpart in int64_t, so its digits cannot be had by plain negation.
  for (const Case& c : cases) {
    tvStrLanguageIndex = static_cast<float>(c.language);
    EXPECT_STREQ(FormatNumberWithSeparators(c.value), c.want) << c.language << " " << c.value;
  }
}

TEST_F(NumberFormat, AbbreviatedCountsAndTrimming) {
  struct Case {
    bool from10k;
    int64_t value;
    int32_t decimals;
    const char* want;
  } cases[] = {
      {false, 999, 2, "999"},       {false, 1000, 2, "1K"},          {false, 1500000, 2, "1.5M"},
      {false, 1000000000000, 1, "1T"}, {false, 2500000000, 2, "2.5B"}, {false, 1250, 2, "1.25K"},
      {true, 9999, 1, "9999"},      {true, 10000, 1, "10K"},         {true, 2000000, 1, "2.0M"},
      {true, 12500, 1, "12.5K"},
  };
  // The two functions differ in more than their threshold: 1000000000000 with one decimal gives
  // "1T", while the from-10K form keeps the zero and gives "2.0M" for 2000000.
  for (const Case& c : cases) {
    const char* got = c.from10k ? FormatAbbreviatedNumberFrom10K(c.value, c.decimals)
                                : FormatAbbreviatedNumber(c.value, c.decimals);
    EXPECT_STREQ(got, c.want) << c.value;
  }
  struct Trim {
    float x;
    int32_t decimals;
    const char* want;
  } trims[] = {{1.5f, 2, "1.5"}, {2.0f, 2, "2"}, {-0.5f, 1, "-0.5"}, {0.0f, 2, "0"}, {100.0f, 0, "100"},
               {10.0f, 2, "10"}};
  // Trimming stops at the decimal point: 10.0 with two decimals becomes "10", and 100 with none
  // keeps its zeros.
  for (const Trim& t : trims) EXPECT_STREQ(FormatTrimmedFloat(t.x, t.decimals), t.want) << t.x;
}

TEST_F(NumberFormat, TimesInWords) {
  struct Case {
    int32_t seconds;
    const char* want;
  } left[] = {{59, "soon"}, {60, "1 min left"}, {86399, "23 h left"}, {86400, "1 days left"}, {0, ""}, {-5, ""}};
  // Units are rounded down: 86399 s is one second short of a day and reads "23 h left". Zero and
  // negative times give an empty text, not "soon".
  for (const Case& c : left) EXPECT_STREQ(FormatTimeLeftShort(c.seconds), c.want) << c.seconds;

  // 90061 is 86400 + 3600 + 60 + 1, one of each unit. The second argument caps the number of
  // parts, and units that are zero are left out, so 61 s with room for four parts gives two.
  EXPECT_STREQ(FormatDurationSpaced(90061, 2), "1 day, 1 hour");
  EXPECT_STREQ(FormatDurationSpaced(61, 4), "1 minute, 1 second");
  EXPECT_STREQ(FormatDurationSpaced(0, 3), "");
  EXPECT_STREQ(FormatDurationText(90061, 4), "1d, 1h, 1m, 1s");
  EXPECT_STREQ(FormatDurationText(3600, 1), "1h");
  tvStrLanguageIndex = 9;  // joins parts without separator
  EXPECT_STREQ(FormatDurationText(90061, 2), "1d1h");
}

TEST_F(NumberFormat, HostileGameTextIsShownLiterally) {
  g_texts[2246] = "%s%s%n %x";
  g_texts[2299] = "%i %i";
  EXPECT_STREQ(FormatTimeLeftShort(7200), "%s%s%n %x");
  // Long unit words are cut at a whole character, never past the buffer.
  std::string longWord(300, 'x');
  // The table stores just the pointer, so longWord must stay alive and unchanged until the last
  // call that formats days.
  longWord += "\xC3\xA9";
  g_texts[2881] = longWord.c_str();
  std::string got = FormatDurationSpaced(86400 * 3, 1);
  EXPECT_LT(got.size(), 128u);
  EXPECT_EQ(got.rfind("3 xxx", 0), 0u);
  LoadLabel();
  // An age of 120 s selects the minutes text, index 2299, whose two placeholders do not match the
  // single number supplied.
  SetTimeSinceText(kLabel, GetServerTime() - 120);
  EXPECT_EQ(Label(), "%i %i");
}

TEST_F(NumberFormat, SettersAndTheirSkipRule) {
  LoadLabel();
  SetObjectTextMinSec(kLabel, 125);
  EXPECT_EQ(Label(), "02:05");
  // Minutes are not wrapped into hours: 6000 / 60 = 100 needs three digits. Negative times count
  // as zero.
  SetObjectTextMinSec(kLabel, 6000);
  EXPECT_EQ(Label(), "100:00");
  SetObjectTextMinSec(kLabel, -3);
  EXPECT_EQ(Label(), "00:00");
  SetObjectTextMinSec(-1, 10);  // formats only
  EXPECT_EQ(Label(), "00:00");
  SetObjectTextGrouped(kLabel, 1234567);
  EXPECT_EQ(Label(), "1,234,567");
  SetObjectTextNumberSuffix(" pts", kLabel, 2500);
  EXPECT_EQ(Label(), "2,500 pts");
  SetObjectTextIntSuffix("%s%n", kLabel, 7);  // a suffix is text, never a format
  EXPECT_EQ(Label(), "7%s%n");
  SetObjectTextInt(kLabel, -42);
  EXPECT_EQ(Label(), "-42");
  SetObjectTextAbbrevNumber(kLabel, 1500000, 2);
  EXPECT_EQ(Label(), "1.5M");
  // 3661 s is 1 h, 1 min and 1 s; the limit of two parts drops the second.
  SetDurationText(kLabel, 3661, 2);
  EXPECT_EQ(Label(), "1h, 1m");
  struct Since {
    int32_t age;
    const char* want;
  } since[] = {{20, "just now"}, {600, "10 min ago"}, {7300, "2 h ago"}, {3 * 86400 + 100, "3 days ago"}};
  // The setter takes a point in time, not an age. The ages leave room before the next unit, so a
  // clock that ticks on between the two readings does not change the text.
  for (const Since& s : since) {
    SetTimeSinceText(kLabel, GetServerTime() - s.age);
    EXPECT_EQ(Label(), s.want) << s.age;
  }
}

}  // namespace
