/*
 * Turns counts, ages and durations into display text and puts it on text objects. The formatters
 * write into static buffers inside each function, and most setters format first and then hand the
 * text to the object. Abbreviated numbers all pass through one helper that picks the scale and
 * suffix, durations through another that differs only in its unit words and spacing. The language
 * is read again at each call, so a text made before a language change keeps its old form until it
 * is formatted anew.
 */
#include "game/data/numberformat.h"

#include "engine/handler.h"
#include "gui/gametext.h"
#include "gui/appear.h"
#include "engine/str.h"
#include "game/data/user.h"

#include <cstdio>
#include <cstring>

namespace {
enum NumFmtId : int32_t {
  kNumFmtDurationText = 782, kNumFmtDurationSpaced = 783, kNumFmtTimeLeft = 784, kNumFmtTimeSince = 785,
  kNumFmtSetDuration = 786, kNumFmtAbbrev = 787, kNumFmtAbbrev10K = 788, kNumFmtTrimmed = 789,
  kNumFmtSetAbbrev = 790, kNumFmtMinSec = 791, kNumFmtInt = 792, kNumFmtGrouped = 793,
  kNumFmtIntSuffix = 797, kNumFmtNumberSuffix = 798, kNumFmtSeparators = 801,
};

// Game texts: suffixes for 10^3, 10^6, 10^9, 10^12; time left; time ago; unit words.
constexpr int32_t kNumFmtSuffixText[4] = {176, 177, 178, 179};
constexpr int32_t kNumFmtLeftUnderMinute = 2244, kNumFmtLeftMinutes = 2245, kNumFmtLeftHours = 2246,
                  kNumFmtLeftDays = 2247;
constexpr int32_t kNumFmtAgoUnderMinute = 2298, kNumFmtAgoMinutes = 2299, kNumFmtAgoHours = 2300,
                  kNumFmtAgoDays = 2301;
constexpr int32_t kNumFmtSpacedUnits[4] = {2881, 2882, 2883, 2884};
constexpr int32_t kNumFmtShortUnits[4] = {96, 97, 98, 99};
constexpr int32_t kNumFmtLanguageNoJoin = 9;  // joins duration parts without ", "

int32_t NumFmtLanguage() { return static_cast<int32_t>(tvStrLanguageIndex); }

// Languages are matched by index, and an index not listed here gets the comma.
char NumFmtSeparator(int32_t language) {
  switch (language) {
    case 2: case 5: case 8: case 13: case 14: case 17: return ' ';
    case 3: case 4: case 7: case 16: return '.';
    default: return ',';
  }
}

// A game text holding one number (or none), through the checked formatter, so that a
// text with other conversions is shown as it stands.
void NumFmtGameText(char* out, size_t size, int32_t text, const int32_t* number) {
  std::span<char> dest(out, size);
  if (number)
    tvStr_Format(dest, tvGameText(text), *number);
  else
    tvStr_Format(dest, tvGameText(text));
}

// Days, hours, minutes and seconds, at most `parts` of those above 0.
void NumFmtDuration(char* out, size_t size, int32_t s, int32_t parts, const int32_t units[4], bool spaced) {
  out[0] = 0;
  // 93784 seconds give 1, 2, 3 and 4. Days are not wrapped, while the other values are remainders
  // within the next larger unit. With a negative s no value is above 0, so the text stays empty.
  const int32_t values[4] = {s >= 86400 ? s / 86400 : 0, s / 3600 % 24, s / 60 % 60, s % 60};
  const bool join = NumFmtLanguage() != kNumFmtLanguageNoJoin;
  bool first = true;
  for (int32_t i = 0; i < 4 && parts > 0; ++i) {
    // A zero value is skipped without using up a part: with parts = 2, 86405 seconds give 1 day
    // and 5 seconds, not 1 day and 0 hours. What follows the last part is dropped, not rounded in.
    if (values[i] <= 0) continue;
    char part[128];
    tvStr_Format(std::span<char>(part), spaced ? "%i %s" : "%i%s", values[i], tvGameText(units[i]));
    if (!first && join) tvStr_SafeCat(std::span<char>(out, size), ", ");
    tvStr_SafeCat(std::span<char>(out, size), part);
    first = false;
    --parts;
  }
}

// The number trimmed (or with fixed decimals) followed by the suffix of its size.
const char* NumFmtAbbreviate(char* out, size_t size, int64_t value, int32_t decimals, int64_t fullBelow,
                             bool trimLarge) {
  static constexpr double kScale[4] = {1e3, 1e6, 1e9, 1e12};
  int32_t band = -1;
  // Tried from the largest scale down, so the first match is the right one. The band stays -1
  // below 1000, which includes negative values; those are printed in full without a suffix.
  for (int32_t i = 3; i >= 0 && band < 0; --i)
    if (static_cast<double>(value) >= kScale[i]) band = i;
  // With fullBelow = 10000, 9999 is written out although it already has the thousands band; 0
  // switches this rule off.
  if (band < 0 || value < fullBelow) {
    std::snprintf(out, size, "%lld", static_cast<long long>(value));
    return out;
  }
  const float q = static_cast<float>(value) / static_cast<float>(kScale[band]);
  // Thousands are trimmed in both modes, larger bands only with trimLarge. 2000000 with one
  // decimal becomes "2" when trimmed and "2.0" otherwise, each before its suffix.
  if (band == 0 || trimLarge) {
    // This goes through FormatTrimmedFloat's static buffer, so a text a caller still holds from
    // that function is replaced.
    tvStr_SafeCopy(std::span<char>(out, size), FormatTrimmedFloat(q, decimals));
  } else {
    const int32_t d = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
    std::snprintf(out, size, "%.*f", d, static_cast<double>(q));
  }
  tvStr_SafeCat(std::span<char>(out, size), tvGameText(kNumFmtSuffixText[band]));
  return out;
}
}  // namespace

const char* FormatNumberWithSeparators(int64_t value) {
  HandlerScope scope(kNumFmtSeparators);
  static char result[32];
  char digits[24];
  // The sign stays outside the groups: -1234 gives -1,234.
  const bool negative = value < 0;
  // Negating in unsigned arithmetic avoids overflow: the lowest int64_t has no positive
  // counterpart, yet this gives its magnitude, 9223372036854775808.
  const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
  const int32_t n = std::snprintf(digits, sizeof digits, "%llu", magnitude);
  const int32_t language = NumFmtLanguage();
  // In these languages a four-digit number has no separator.
  const bool ungroupedFour = (language == 5 || language == 14) && n == 4;
  const char sep = NumFmtSeparator(language);
  size_t o = 0;
  if (negative) result[o++] = '-';
  for (int32_t i = 0; i < n; ++i) {
    // A separator goes before a digit when the digits left, this one included, are a multiple of
    // three. For 1234567 that is at i = 1 and i = 4, giving 1,234,567 with a comma.
    if (i > 0 && (n - i) % 3 == 0 && !ungroupedFour) result[o++] = sep;
    result[o++] = digits[i];
  }
  result[o] = 0;  // 20 digits, 6 separators and a sign fit in 32 bytes
  return result;
}

void SetObjectTextGrouped(int32_t object, int64_t value) {
  HandlerScope scope(kNumFmtGrouped);
  const char* text = FormatNumberWithSeparators(value);
  if (object != -1) tvObj_SetTextC(object, text);
}

void SetObjectTextNumberSuffix(const char* suffix, int32_t object, int64_t value) {
  HandlerScope scope(kNumFmtNumberSuffix);
  char text[256];
  // A null suffix adds nothing.
  tvStr_Format(std::span<char>(text), "%s%s", FormatNumberWithSeparators(value), suffix ? suffix : "");
  tvObj_SetTextC(object, text);
}

void SetObjectTextInt(int32_t object, int32_t value) {
  HandlerScope scope(kNumFmtInt);
  char text[68];
  std::snprintf(text, sizeof text, "%i", value);
  tvObj_SetTextC(object, text);
}

void SetObjectTextIntSuffix(const char* suffix, int32_t object, int32_t value) {
  HandlerScope scope(kNumFmtIntSuffix);
  char text[256];
  tvStr_Format(std::span<char>(text), "%i%s", value, suffix ? suffix : "");
  tvObj_SetTextC(object, text);
}

const char* FormatTrimmedFloat(float x, int32_t decimals) {
  HandlerScope scope(kNumFmtTrimmed);
  // The longest finite text fits: a sign, the 39 digits of the largest float, the point and 9
  // decimals make 50 characters.
  static char result[64];
  const int32_t d = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
  std::snprintf(result, sizeof result, "%.*f", d, static_cast<double>(x));
  // Only digits after a decimal point are trimmed: a whole number keeps its zeros.
  if (!std::strchr(result, '.')) return result;
  size_t keep = result[0] == '-' ? 2 : 1;
  size_t n = std::strlen(result);
  // 1.50 loses one zero and stops at the 5; 2.00 loses both zeros and then the point, leaving 2.
  // The bound keep protects the first digit and a sign before it.
  while (n > keep) {
    char c = result[n - 1];
    if (c == '0') {
      result[--n] = 0;
    } else {
      if (c == '.') result[--n] = 0;
      break;
    }
  }
  return result;
}

const char* FormatAbbreviatedNumber(int64_t value, int32_t decimals) {
  HandlerScope scope(kNumFmtAbbrev);
  // Separate from the buffer of the 10K variant, so one result of each can be held at the same
  // time.
  static char result[64];
  return NumFmtAbbreviate(result, sizeof result, value, decimals, 0, true);
}

const char* FormatAbbreviatedNumberFrom10K(int64_t value, int32_t decimals) {
  HandlerScope scope(kNumFmtAbbrev10K);
  static char result[64];
  return NumFmtAbbreviate(result, sizeof result, value, decimals, 10000, false);
}

void SetObjectTextAbbrevNumber(int32_t object, int64_t value, int32_t decimals) {
  HandlerScope scope(kNumFmtSetAbbrev);
  static char result[64];
  tvStr_SafeCopy(std::span<char>(result), FormatAbbreviatedNumber(value, decimals));
  if (object != -1) tvObj_SetTextC(object, result);
}

void SetObjectTextMinSec(int32_t object, int32_t seconds) {
  HandlerScope scope(kNumFmtMinSec);
  char text[20];
  if (seconds < 0) seconds = 0;
  // Minutes are not wrapped into hours: 3725 seconds show 62:05. The largest int32_t gives eight
  // minute digits, which still fits in the buffer.
  std::snprintf(text, sizeof text, "%02i:%02i", seconds / 60, seconds % 60);
  if (object != -1) tvObj_SetTextC(object, text);
}

const char* FormatTimeLeftShort(int32_t s) {
  HandlerScope scope(kNumFmtTimeLeft);
  static char result[128];
  result[0] = 0;
  int32_t n = 0;
  // Only the largest whole unit is shown, rounded down: 90000 seconds are 1 day and 7199 seconds
  // are 1 hour. For s at or below 0 no branch is taken and the text stays empty.
  if (s >= 86400) {
    n = s / 86400;
    NumFmtGameText(result, sizeof result, kNumFmtLeftDays, &n);
  } else if ((n = s / 3600) >= 1) {
    NumFmtGameText(result, sizeof result, kNumFmtLeftHours, &n);
  } else if ((n = s / 60) >= 1) {
    NumFmtGameText(result, sizeof result, kNumFmtLeftMinutes, &n);
  } else if (s > 0) {
    NumFmtGameText(result, sizeof result, kNumFmtLeftUnderMinute, nullptr);
  }
  return result;
}

const char* FormatDurationSpaced(int32_t seconds, int32_t parts) {
  HandlerScope scope(kNumFmtDurationSpaced);
  static char result[128];
  NumFmtDuration(result, sizeof result, seconds, parts, kNumFmtSpacedUnits, true);
  return result;
}

const char* FormatDurationText(int32_t seconds, int32_t parts) {
  HandlerScope scope(kNumFmtDurationText);
  static char result[128];
  NumFmtDuration(result, sizeof result, seconds, parts, kNumFmtShortUnits, false);
  return result;
}

void SetDurationText(int32_t object, int32_t seconds, int32_t parts) {
  HandlerScope scope(kNumFmtSetDuration);
  static char result[64];
  tvStr_SafeCopy(std::span<char>(result), FormatDurationText(seconds, parts));
  if (object != -1) tvObj_SetTextC(object, result);
}

void SetTimeSinceText(int32_t object, int32_t time) {
  HandlerScope scope(kNumFmtTimeSince);
  if (object == -1) return;
  char text[256];
  // Subtracted in 64 bits so that distant times cannot overflow. A stamp ahead of the server clock
  // gives a negative age, which lands in the "under a minute" branch.
  const int64_t d = static_cast<int64_t>(GetServerTime()) - time;
  int32_t n = 0;
  if (d <= 59) {
    NumFmtGameText(text, sizeof text, kNumFmtAgoUnderMinute, nullptr);
  } else if (d <= 3599) {
    n = static_cast<int32_t>(d / 60);
    NumFmtGameText(text, sizeof text, kNumFmtAgoMinutes, &n);
  } else if (d <= 86399) {
    n = static_cast<int32_t>(d / 3600);
    NumFmtGameText(text, sizeof text, kNumFmtAgoHours, &n);
  } else {
    n = static_cast<int32_t>(d / 86400);
    NumFmtGameText(text, sizeof text, kNumFmtAgoDays, &n);
  }
  tvObj_SetTextC(object, text);
}
