/*
 * Turns a club's table row into what a stat row displays: a bar fill from 0 to 1, a value and its
 * text. The row number selects the stat in each function, so their row choices must stay in step.
 * The bar and the value can use different fields: row 0 fills its bar from clubPower but shows
 * maxRange.
 */
#include "screens/shop/statrows.h"

#include "game/data/gamedata.h"
#include "gui/gametext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// A length of 2.5 gives i = 1 and f = 0.5, so 156 + 92 x 0.5 = 202, and 202 / 320 is about 0.63.
// Lengths outside 1..4 take the end values, which keeps i + 1 within the table.
float MapBounceToBar(float x) {
  // Piecewise linear through (1, 42), (2, 156), (3, 248), (4, 312) on a 320 scale.
  constexpr float kAt[] = {42.0f, 156.0f, 248.0f, 312.0f};
  if (!(x >= 1.0f)) return kAt[0] / 320.0f;  // NaN too
  if (x >= 4.0f) return kAt[3] / 320.0f;
  const int32_t i = static_cast<int32_t>(x) - 1;  // 0..2
  const float f = x - std::floor(x);
  return (kAt[i] + (kAt[i + 1] - kAt[i]) * f) / 320.0f;
}

float ClubStatBar(const ClubDataRow& r, int32_t row) {
  float v = 0.0f;
  switch (row) {
    case 0: v = r.clubPower; break;
    case 1: v = static_cast<float>(r.accuracy); break;
    case 2: v = r.maxSpin; break;
    case 3: v = std::fabs(r.minSpin); break;
    case 4: v = r.curve; break;
    case 5: return MapBounceToBar(r.pathBounceLength);
    default: return 0.0f;
  }
  if (!(v == v)) return 0.0f;
  return std::clamp(v / 100.0f, 0.0f, 1.0f);
}

float ClubStatShown(const ClubDataRow& r, int32_t row) {
  switch (row) {
    case 0: return r.maxRange;
    case 1: return static_cast<float>(r.accuracy);
    case 2: return std::fabs(r.maxSpin);
    case 3: return std::fabs(r.minSpin);
    case 4: return r.curve;
    default: return r.pathBounceLength;
  }
}

// Truncating each side first makes the delta match the whole numbers on show: 10.9 to 11.1 counts
// as 1, not 0.2.
float ClubStatIncrease(const ClubDataRow& to, const ClubDataRow& from, int32_t row) {
  if (row == 5) return ClubStatShown(to, row) - ClubStatShown(from, row);
  return std::trunc(ClubStatShown(to, row)) - std::trunc(ClubStatShown(from, row));
}

namespace {
// Table values are floats from update packs: kept inside int range before converting.
int32_t Whole(float v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
}
}  // namespace

void FormatClubStat(char* out, size_t n, float v, int32_t row, bool plus) {
  if (row == 0)
    snprintf(out, n, plus ? "+ %i%s" : "%i%s", Whole(v), tvGameText(709));
  else if (row == 5)
    snprintf(out, n, plus ? "+ %.1f" : "%.1f", static_cast<double>(v));
  else
    snprintf(out, n, plus ? "+ %i" : "%i", Whole(v));
}
