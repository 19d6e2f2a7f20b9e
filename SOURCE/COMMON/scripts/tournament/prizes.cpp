/*
 * Lays out the same prize list for two screens from one shared description of a row. Each screen
 * has its own header rows with absolute ids, followed by a table that repeats the shared row
 * offsets from that screen's first id. The stride is common to both, while the first id and the
 * number of copies differ. A change to the shared rows or to the cell frames therefore shows on
 * both screens, and one function per screen returns its pair of tables.
 */
#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourforms.h"
#include "scripts/tournament/tourrecords.h"

// The prize lists: the details screen's (17066-17358, six rows) and the hub prize page's
// (17661-18144, ten rows), one row table of 47 ids at both. Each row object's record names
// its parts; the list binds rows to positions through it.
namespace tourprizes {
using namespace tourform;
namespace row = tourrecord::prizerow;

// The cells' frames: inner (style 110) and outer (style 111) in three colour pairs.
constexpr TplElement Cell(int16_t colours, int16_t style, int16_t d) {
  // A margin d moves the origin back by d and grows the size by 2 * d: 2 gives -2, -2, 4, 4 and 10
  // gives -10, -10, 20, 20. Arithmetic on int16_t yields int, hence the casts; d above 16383 would
  // no longer fit once doubled.
  return tplform::Framed(colours, style, TplRef::kParent, static_cast<int16_t>(-d), static_cast<int16_t>(-d),
                         static_cast<int16_t>(2 * d), static_cast<int16_t>(2 * d));
}
// Inner and outer frames are made in pairs, with the outer colour number one above the inner and a
// margin of 10 against 2.
constexpr TplElement kCellInner158 = Cell(158, 110, 2), kCellOuter159 = Cell(159, 111, 10);
constexpr TplElement kCellInner155 = Cell(155, 110, 2), kCellOuter156 = Cell(156, 111, 10);
constexpr TplElement kCellInner152 = Cell(152, 110, 2), kCellOuter153 = Cell(153, 111, 10);

// The five cells mirror around the middle one: 158 at offsets 11 and 28, 155 at 15 and 23, 152 at
// 18, each with its outer frame at the next offset. With 47 ids a row, offset 46 is the last that
// fits, and the second row's first cell is at 47 + 11 = 58 past the first id.
constexpr TplRow kPrizeRowRows[] = {
    tourrecord::RecordRow(0, row::kWords, row::kRecord),
    {2, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {3, TplKind::kPress, &tplform::kFace, kFaceWords},
    {4, TplKind::kElement, &kOwnerFrame4, kElementWords},
    {5, TplKind::kElement, &kOwnerGlow20, kElementWords},
    {11, TplKind::kElement, &kCellInner158, kElementWords},
    {12, TplKind::kElement, &kCellOuter159, kElementWords},
    {15, TplKind::kElement, &kCellInner155, kElementWords},
    {16, TplKind::kElement, &kCellOuter156, kElementWords},
    {18, TplKind::kElement, &kCellInner152, kElementWords},
    {19, TplKind::kElement, &kCellOuter153, kElementWords},
    {23, TplKind::kElement, &kCellInner155, kElementWords},
    {24, TplKind::kElement, &kCellOuter156, kElementWords},
    {28, TplKind::kElement, &kCellInner158, kElementWords},
    {29, TplKind::kElement, &kCellOuter159, kElementWords},
    {34, TplKind::kElement, &tplform::kText208, kElementWords},
    {37, TplKind::kElement, &tplform::kText208, kElementWords},
    {40, TplKind::kElement, &tplform::kText208, kElementWords},
    {41, TplKind::kElement, &tplform::kText208, kElementWords},
    {42, TplKind::kElement, &tplform::kText208, kElementWords},
    {43, TplKind::kElement, &tplform::kText208, kElementWords},
    {44, TplKind::kElement, &tplform::kText208, kElementWords},
    {46, TplKind::kElement, &tplform::kText208, kElementWords},
};

constexpr TplRow kDetailsHeaderRows[] = {
    {17066, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17067, TplKind::kElement, &tplform::kText208, kElementWords},
    {17070, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17071, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17072, TplKind::kButton, &tplform::kPush, kButtonWords},
    {17073, TplKind::kElement, &kFrameText, kElementWords},
    {row::kDetailsPan, TplKind::kScroll, &kPanView, tourrecord::kPanWords},
    {row::kDetailsList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
// Ends in the same four forms as the details header: push button, frame text, pan view and list
// group. The pan and list ids come from prizerow while the others are literals, so renumbering the
// page means changing both places.
constexpr TplRow kHubHeaderRows[] = {
    {17663, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17664, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17665, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17666, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17667, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {17668, TplKind::kButton, &tplform::kPush, kButtonWords},
    {17669, TplKind::kElement, &kFrameText, kElementWords},
    {row::kHubPan, TplKind::kScroll, &kPanView, tourrecord::kPanWords},
    {row::kHubList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

constexpr TplTable kDetailsTables[] = {
    {"tournament prize list", {}, kDetailsHeaderRows, tvTpl_Count(kDetailsHeaderRows)},
    {"tournament prize rows", {row::kDetailsFirst, row::kStride, row::kDetailsRows}, kPrizeRowRows,
     tvTpl_Count(kPrizeRowRows)},
};
// Differs from the details tables in its header, first id and row count; the row array is the same
// object, not a copy.
constexpr TplTable kHubTables[] = {
    {"tournament hub prize page", {}, kHubHeaderRows, tvTpl_Count(kHubHeaderRows)},
    {"tournament hub prize rows", {row::kHubFirst, row::kStride, row::kHubRows}, kPrizeRowRows,
     tvTpl_Count(kPrizeRowRows)},
};
}  // namespace tourprizes

std::span<const TplTable> TournamentPrizeListTables() { return tourprizes::kDetailsTables; }
std::span<const TplTable> TournamentHubPrizeTables() { return tourprizes::kHubTables; }
