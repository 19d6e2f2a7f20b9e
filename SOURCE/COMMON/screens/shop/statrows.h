#pragma once
#include <cstddef>
#include <cstdint>

struct ClubDataRow;

// The six stat rows that the club pop-ups show (power, accuracy, top spin, back spin,
// curve, bounce): what a ClubData row gives each row's bar and value text.
namespace clubstats {
constexpr int32_t kRows = 6;
constexpr int32_t kTitleTexts[kRows] = {276, 277, 652, 653, 757, 408};
// A bar element's state words.
enum BarWord : int32_t { kBarBase = 4, kBarNext = 6, kBarBoost = 8, kBarMark = 10, kBarBoostFlag = 11, kBarWritten = 25 };
}  // namespace clubstats

// A bounce length as a bar fill, 0..1 (1847).
float MapBounceToBar(float x);
// Row's bar value, 0..1.
float ClubStatBar(const ClubDataRow& r, int32_t row);
// Row's shown value: the derived distance, accuracy, absolute spins, curve, bounce length.
float ClubStatShown(const ClubDataRow& r, int32_t row);
// What `to` adds over `from`: whole parts compared, the bounce row its values.
float ClubStatIncrease(const ClubDataRow& to, const ClubDataRow& from, int32_t row);
// The row's value text ("%i" with the metres text for power, "%.1f" for bounce); plus
// writes the delta form "+ ...".
void FormatClubStat(char* out, size_t n, float v, int32_t row, bool plus);
