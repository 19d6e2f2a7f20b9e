#pragma once
#include <cstdint>

struct DivisionRow;
struct LeagueRow;

// The league's rules that every league screen shares: the zones of a standings list, the
// position percentile and its prize, and the ladder of divisions (highest first).
namespace league {

constexpr float kBannerGap = 160.0f;

// The zones of n rows in a division: x2 rows go up two divisions, the promotion rows after
// them one, the last relegation rows down one. Each is clamped to the rows left, so the
// four always add up to n. Boundary k (row index) carries a banner gap of kBannerGap when
// its zone is not empty: b[0] after the x2 rows, b[1] after the promotion rows, b[2]
// before the relegation rows.
struct Zones {
  int32_t x2 = 0, promotion = 0, stay = 0, relegation = 0;
  int32_t boundary[3] = {0, 0, 0};
  float gap[3] = {0, 0, 0};
};
Zones ComputeZones(int32_t division, int32_t rows);
// The sum of the gaps of the boundaries at or before row index (boundary <= index).
float GapsAtOrBefore(const Zones& zones, int32_t index);

// The objects that show a standings list's zones: the three banners (after the x2 rows,
// after the promotion rows, before the relegation rows) and the four zone backgrounds (x2,
// promotion, stay, relegation).
struct ZoneObjects {
  int32_t banners[3];
  int32_t backgrounds[4];
};
// Places and shows the banners and backgrounds of the zones over rows of kZoneRowHeight
// below a top margin, as every league list lays them out; an empty zone's are hidden.
// The relegation banner sits in its own gap below the last stay row, so with no stay rows
// it goes under the promotion banner, not onto it. The banners' y, top first, into bannerY.
constexpr float kZoneRowHeight = 160.0f;
void PlaceZones(const ZoneObjects& objects, const Zones& zones, float margin, float bannerY[3]);

// 1-based percentile of row index d of n: d + 1 for the first three, then spread over
// 3..100 (the last row 100). 0 for an index outside the rows.
int32_t PositionPercentile(int32_t index, int32_t rows);
// The chest that row index d of n wins in the division (the division's prize set, the
// first prize row of that set with the row's percentile); 0 when none.
int32_t RowPrize(int32_t division, int32_t index, int32_t rows);
// The Chest of DivisionPrizes row `row` (nullptr-safe); 0 when there is no such row.
int32_t PrizeRowChest(int32_t row);

// The division's row, nullptr for an id outside the table.
const DivisionRow* FindDivision(int32_t division);
// The user's current and previous league records, nullptr when there is none.
const LeagueRow* CurrentLeague();
const LeagueRow* PreviousLeague();

// The ladder lists the ranked divisions highest first: its length, the division at ladder
// index g (0 when g is outside), and a division's ladder index (-1 when it is not ranked).
int32_t LadderSize();
int32_t LadderDivision(int32_t g);
int32_t LadderIndex(int32_t division);

}  // namespace league
