#pragma once
#include <cstdint>

// Numbers and durations as the game shows them, following the player's language: digit
// groups, abbreviated counts with translated suffixes, times in translated words.
// Functions returning a text keep it in their own buffer, valid until their next call.
// Setters taking an object id set that text object's text; those that say so skip id -1
// (and then only format).

// Digits in groups of three; the separator follows the language.
const char* FormatNumberWithSeparators(int64_t value);
void SetObjectTextGrouped(int32_t object, int64_t value);            // skips -1
void SetObjectTextNumberSuffix(const char* suffix, int32_t object, int64_t value);
void SetObjectTextInt(int32_t object, int32_t value);
void SetObjectTextIntSuffix(const char* suffix, int32_t object, int32_t value);

// x with the decimals (0..9), trailing zeros and a bare decimal point removed.
const char* FormatTrimmedFloat(float x, int32_t decimals);
// Thousands, millions, billions, trillions as a trimmed number and a translated suffix.
const char* FormatAbbreviatedNumber(int64_t value, int32_t decimals);
// The same from 10,000 on; millions and above keep their decimals untrimmed.
const char* FormatAbbreviatedNumberFrom10K(int64_t value, int32_t decimals);
void SetObjectTextAbbrevNumber(int32_t object, int64_t value, int32_t decimals);  // skips -1

// "mm:ss"; negative seconds show "00:00".
void SetObjectTextMinSec(int32_t object, int32_t seconds);  // skips -1
// One translated part: days, hours or minutes left, "under a minute", or "" for s <= 0.
const char* FormatTimeLeftShort(int32_t seconds);
// At most `parts` non-zero parts of days, hours, minutes, seconds: "1 day, 2 hours".
const char* FormatDurationSpaced(int32_t seconds, int32_t parts);
// The same with the short unit texts and no space: "1d, 2h".
const char* FormatDurationText(int32_t seconds, int32_t parts);
void SetDurationText(int32_t object, int32_t seconds, int32_t parts);  // skips -1
// The age of a server time stamp in translated words; nothing for object -1.
void SetTimeSinceText(int32_t object, int32_t time);
