/*
 * Turns the division tables and a row count into what the league lists show: zone sizes, banner
 * and background positions, prize chests and the ladder's order. ComputeZones comes first, and its
 * result feeds both GapsAtOrBefore and PlaceZones, which have to agree on where the gaps fall.
 * RowPrize joins the division's row and the position percentile to search the prize table. Nothing
 * is stored between calls: tvDivisions and tvUser are read afresh.
 */
#include "screens/leaderboard/leaguerules.h"

#include "game/data/divisions.h"
#include "game/data/user.h"
#include "gui/objxform.h"
#include "gui/place.h"

#include <algorithm>
#include <cmath>

namespace league {
namespace {

// coefficient x n first, then x 0.01, in single precision; a value that is not finite
// or negative counts as no zone.
float ZoneProduct(float coefficient, int32_t rows) {
  // The callers round this to whole rows, so another order of the products could land on the other
  // side of a whole number and move a row to another zone.
  const float v = coefficient * static_cast<float>(rows) * 0.01f;
  return std::isfinite(v) && v > 0 ? v : 0.0f;
}

// The limit is applied before the cast, because casting a float too large for the integer type is
// undefined.
int32_t Clamped(float v, int32_t room) {
  return static_cast<int32_t>(std::min(v, static_cast<float>(std::max(room, 0))));
}

}  // namespace

const DivisionRow* FindDivision(int32_t division) {
  return division >= 1 && division < tvDivisions.divisions.count ? tvDivisions.divisions.Get(division) : nullptr;
}

Zones ComputeZones(int32_t division, int32_t rows) {
  Zones z;
  rows = std::max(rows, 0);
  if (const DivisionRow* d = FindDivision(division)) {
    // Coefficients 5, 25 and 15 over 30 rows give 1.5, 7.5 and 4.5, so 1, 8 and 4 rows, and 17
    // stay. Rounding up gives a positive promotion share at least one row while there is room.
    z.x2 = Clamped(std::floor(ZoneProduct(d->x2PromotionCoefficient, rows)), rows);
    z.promotion = Clamped(std::ceil(ZoneProduct(d->promotionCoefficient, rows)), rows - z.x2);
    z.relegation = Clamped(std::floor(ZoneProduct(d->relegationCoefficient, rows)), rows - z.x2 - z.promotion);
  }
  // Without a division row the three zones are empty and all rows stay.
  z.stay = rows - z.x2 - z.promotion - z.relegation;
  z.boundary[0] = z.x2;
  z.boundary[1] = z.x2 + z.promotion;
  z.boundary[2] = rows - z.relegation;
  z.gap[0] = z.x2 > 0 ? kBannerGap : 0.0f;
  z.gap[1] = z.promotion > 0 ? kBannerGap : 0.0f;
  z.gap[2] = z.relegation > 0 ? kBannerGap : 0.0f;
  return z;
}

// With boundaries 1, 9 and 26, row 0 has no gap before it, row 9 has two (320) and row 26 has all
// three.
float GapsAtOrBefore(const Zones& zones, int32_t index) {
  float sum = 0;
  for (int k = 0; k < 3; ++k)
    if (zones.boundary[k] <= index) sum += zones.gap[k];
  return sum;
}

// A zone with rows adds half a row height on each side of its banner, 160 in all. That equals
// kBannerGap, and the two must stay equal or the banners leave the gaps kept between the rows.
void PlaceZones(const ZoneObjects& objects, const Zones& z, float margin, float bannerY[3]) {
  constexpr float kHalf = kZoneRowHeight / 2, kEdge = 16.0f, h = kZoneRowHeight;
  const auto half = [](int32_t rows) { return rows >= 1 ? kHalf : 0.0f; };
  const auto rows = [](int32_t n) { return kZoneRowHeight * static_cast<float>(n); };
  float y[3];
  y[0] = margin + half(z.x2) + rows(z.x2);
  y[1] = y[0] + half(z.x2) + rows(z.promotion) + half(z.promotion);
  y[2] = y[1] + half(z.promotion) + rows(z.stay) + half(z.relegation);
  const int32_t rowsOf[3] = {z.x2, z.promotion, z.relegation};
  for (int k = 0; k < 3; ++k) {
    if (bannerY) bannerY[k] = y[k];
    tvObj_SetPosY(objects.banners[k], y[k]);
    tvObj_Show(objects.banners[k], rowsOf[k] >= 1 ? 1.0f : 0.0f);
  }
  const struct {
    int32_t rows;
    float top, height;
  } zones[4] = {
      {z.x2, y[0] + kHalf - kEdge, h + rows(z.x2)},
      {z.promotion, y[1] + kHalf - kEdge, h + rows(z.promotion)},
      {z.stay, y[1] + half(z.promotion) - kEdge, 2 * kEdge + rows(z.stay)},
      {z.relegation, y[2] - kHalf + kEdge, h + rows(z.relegation)},
  };
  for (int k = 0; k < 4; ++k) {
    tvPlace_SetY(objects.backgrounds[k], zones[k].top);
    tvPlace_SetHeight(objects.backgrounds[k], zones[k].height);
    tvObj_Show(objects.backgrounds[k], zones[k].rows >= 1 ? 1.0f : 0.0f);
  }
}

int32_t PositionPercentile(int32_t index, int32_t rows) {
  if (index < 0 || index >= rows) return 0;
  if (index <= 2) return index + 1;
  // Reached only for index 3 and up, so there are at least 4 rows and the divisor is at least 1.
  // With 100 rows, index 3 gives 4 and index 99 gives 100.
  return static_cast<int32_t>(static_cast<double>(index - 2) * 97.0 / static_cast<double>(rows - 3)) + 3;
}

int32_t RowPrize(int32_t division, int32_t index, int32_t rows) {
  const DivisionRow* d = FindDivision(division);
  const int32_t percentile = PositionPercentile(index, rows);
  if (!d || percentile == 0) return 0;
  const auto& prizes = tvDivisions.prizes;
  // The first row that matches set and percentile ends the search, even if its chest is below 1
  // and the answer is 0.
  for (int32_t i = 0; i < prizes.count; ++i) {
    const DivisionPrizeRow* p = prizes.Get(i);
    if (p && p->divisionPrizeSet == d->divisionPrizeSet && p->positionPercentile == percentile)
      return p->chest >= 1 ? p->chest : 0;
  }
  return 0;
}

int32_t PrizeRowChest(int32_t row) {
  const DivisionPrizeRow* p = row >= 0 && row < tvDivisions.prizes.count ? tvDivisions.prizes.Get(row) : nullptr;
  return p ? p->chest : 0;
}

const LeagueRow* CurrentLeague() {
  // The stored value is an index; outside the array it means no league. The pointer returned is
  // into tvUser.leagues and is good only as long as that array is.
  const int32_t i = tvUser.currentLeague;
  return tvUser.leagues && i >= 0 && i < tvUser.leagueCount ? &tvUser.leagues[i] : nullptr;
}

const LeagueRow* PreviousLeague() {
  const int32_t i = tvUser.previousLeague;
  return tvUser.leagues && i >= 0 && i < tvUser.leagueCount ? &tvUser.leagues[i] : nullptr;
}

int32_t LadderSize() { return static_cast<int32_t>(tvDivisions.order.size()); }

int32_t LadderDivision(int32_t g) {
  const int32_t n = LadderSize();
  // The order is stored lowest first, so it is read from the end: with 10 divisions, ladder index
  // 0 is order[9].
  return g >= 0 && g < n ? tvDivisions.order[static_cast<size_t>(n - 1 - g)] : 0;
}

int32_t LadderIndex(int32_t division) {
  // A sorted index at or past the end means that the division is not ranked.
  const int32_t n = LadderSize(), sorted = GetDivisionOrderIndex(division);
  return sorted < n ? n - 1 - sorted : -1;
}

}  // namespace league
