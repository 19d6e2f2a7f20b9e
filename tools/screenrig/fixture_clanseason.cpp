/*
 * Supplies the objects, block ids and curve ids for the season's end, and can also write into row
 * and cell blocks the ids of their parts. Table rows and gain cells are laid out by first id,
 * stride and count, and the same constants drive the object table, the block list and the naming
 * loops, so these stay in step when a count changes. The part offsets are fixed by hand in the
 * macros and again in the loop bounds, so adding a part means changing both as well as the stride.
 */
#include "screenrig/homefixture.h"

// The clan season's end: the results screen (backdrop, body with the continue button,
// titles and division, the league table's view, scroll panel, zone brackets and headers,
// four recycled rows, the floating own row and its change marks; the gains' view, scroll
// panel, ten recycled cells (each its parts, nothing between them), the total, the no-gains note and the name bubble; the clan's
// name and badge), the medal award's objects and its rings.
namespace screenrig {
namespace clanseasonfix {
using blockfix::ObjectRow;
using blockfix::Role;
// kMesh and kLayered are needed here for the rings and for objects whose type differs from a plain
// image or node; the values have to match those the reader of ObjectRow::type expects.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMesh = 11, kLayered = 19;
// A row takes eleven ids, offsets 0 to 10, so the four roots are 26660, 26671, 26682 and 26693 and
// the last part is 26703, well below the next listed object, 27090.
constexpr int32_t kTableRows = 4, kTableStride = 11, kFirstTableRow = 26660;
// A cell takes nine ids, offsets 0 to 8, with no gap before the next one: the roots run 27137,
// 27146 and so on to 27218, and the last button is 27226.
constexpr int32_t kCells = 10, kCellStride = 9, kFirstCell = 27137;

// Offset 1 is the body and hangs from the row's root; higher offsets hang from the body. Offset 5
// gives id 26665 with parent 26661. Offsets must stay below the stride, or a part would take an id
// of the next row.
#define TABLE_ROW_PART(offset, kind)                                                                               \
  {.id = kFirstTableRow + (offset), .type = (kind), .parent = kFirstTableRow + ((offset) == 1 ? 0 : 1),            \
   .copies = kTableRows, .stride = kTableStride}
// Follows the same parent rule as the table rows. The cell's button at offset 8 is written out in
// the table instead, because it needs a role and a rectangle that this macro does not set.
#define CELL_PART(offset, kind)                                                                                    \
  {.id = kFirstCell + (offset), .type = (kind), .parent = kFirstCell + ((offset) == 1 ? 0 : 1), .copies = kCells,  \
   .stride = kCellStride}

// Holds three separate trees with the roots 26588, 27540 and 37565, all starting hidden, and lists
// parents before their children. The entry at 26633 uses a stride of 1, so its five copies are the
// consecutive ids 26633 to 26637, and 26639 follows without a clash.
constexpr ObjectRow kRowsOfSeason[] = {
    {.id = 26588, .type = kPlain, .hidden = true},
    {.id = 26591, .type = kImage, .parent = 26588},
    {.id = 26593, .type = kXform, .parent = 26588},
    {.id = 26595, .type = kTouch, .parent = 26593, .role = Role::kButton, .rect = {1500, 900, 300, 120}},
    {.id = 26602, .type = kText, .parent = 26593},
    {.id = 26604, .type = kText, .parent = 26593},
    {.id = 26606, .type = kPlain, .parent = 26593},
    {.id = 26608, .type = kImage, .parent = 26593},
    {.id = 26609, .type = kText, .parent = 26593},
    {.id = 26610, .type = kPlain, .parent = 26593},
    {.id = 26625, .type = kImage, .parent = 26593, .rect = {0, 0, 984, 700}},
    {.id = 26628, .type = kPlain, .parent = 26593},
    {.id = 26633, .type = kImage, .parent = 26593, .copies = 5, .stride = 1},
    {.id = 26639, .type = kXform, .parent = 26593},
    {.id = 26642, .type = kText, .parent = 26639},
    {.id = 26643, .type = kXform, .parent = 26593},
    {.id = 26646, .type = kText, .parent = 26643},
    {.id = 26647, .type = kXform, .parent = 26593},
    {.id = 26650, .type = kText, .parent = 26647},
    {.id = 26651, .type = kXform, .parent = 26593},
    {.id = 26654, .type = kText, .parent = 26651},
    {.id = 26655, .type = kXform, .parent = 26593},
    {.id = 26658, .type = kText, .parent = 26655},
    {.id = 26659, .type = kPlain, .parent = 26593},
    {.id = kFirstTableRow, .type = kPlain, .parent = 26659, .copies = kTableRows, .stride = kTableStride},
    TABLE_ROW_PART(1, kXform),
    TABLE_ROW_PART(2, kText),
    TABLE_ROW_PART(3, kPlain),
    TABLE_ROW_PART(4, kPlain),
    TABLE_ROW_PART(5, kText),
    TABLE_ROW_PART(6, kText),
    TABLE_ROW_PART(7, kImage),
    TABLE_ROW_PART(8, kText),
    TABLE_ROW_PART(9, kImage),
    TABLE_ROW_PART(10, kImage),
    {.id = 27090, .type = kXform, .parent = 26593},
    {.id = 27091, .type = kImage, .parent = 27090},
    {.id = 27093, .type = kLayered, .parent = 27090},
    {.id = 27096, .type = kXform, .parent = 27090},
    {.id = 27116, .type = kText, .parent = 27090},
    {.id = 27117, .type = kText, .parent = 27090},
    {.id = 27120, .type = kImage, .parent = 27090},
    {.id = 27122, .type = kXform, .parent = 27090},
    {.id = 27124, .type = kXform, .parent = 26593},
    {.id = 27125, .type = kText, .parent = 26593},
    {.id = 27126, .type = kXform, .parent = 26593, .hidden = true},
    {.id = 27127, .type = kText, .parent = 27126},
    {.id = 27128, .type = kImage, .parent = 27126},
    {.id = 27132, .type = kTouch, .parent = 26593, .role = Role::kButton, .rect = {1000, 100, 960, 576}},
    {.id = 27135, .type = kPlain, .parent = 26593},
    {.id = 27136, .type = kPlain, .parent = 26593},
    {.id = kFirstCell, .type = kPlain, .parent = 27136, .copies = kCells, .stride = kCellStride},
    CELL_PART(1, kXform),
    CELL_PART(2, kImage),
    CELL_PART(3, kText),
    CELL_PART(4, kText),
    CELL_PART(5, kImage),
    CELL_PART(6, kImage),
    CELL_PART(7, kImage),
    {.id = kFirstCell + 8, .type = kTouch, .parent = kFirstCell + 1, .role = Role::kButton, .rect = {0, 0, 180, 180},
     .copies = kCells, .stride = kCellStride},
    {.id = 27519, .type = kText, .parent = 26593},
    {.id = 27520, .type = kXform, .parent = 26593, .rect = {0, 0, 300, 80}},
    {.id = 27531, .type = kText, .parent = 27520},
    {.id = 27534, .type = kText, .parent = 26593},
    {.id = 27539, .type = kXform, .parent = 26593},
    // The medal award.
    {.id = 27540, .type = kPlain, .hidden = true},
    {.id = 27541, .type = kXform, .parent = 27540},
    {.id = 27542, .type = kText, .parent = 27540},
    {.id = 27543, .type = kXform, .parent = 27540},
    {.id = 27545, .type = kImage, .parent = 27540},
    {.id = 27546, .type = kText, .parent = 27540},
    {.id = 27547, .type = kLayered, .parent = 27540},
    {.id = 27548, .type = kXform, .parent = 27540},
    {.id = 27550, .type = kPlain, .parent = 27540},
    {.id = 27551, .type = kXform, .parent = 27540},
    {.id = 27555, .type = kText, .parent = 27540},
    {.id = 27556, .type = kPlain, .parent = 27540},
    {.id = 27557, .type = kXform, .parent = 27540},
    {.id = 27559, .type = kXform, .parent = 27540},
    {.id = 27572, .type = kPlain, .parent = 27540},
    {.id = 27574, .type = kPlain, .parent = 27540},
    {.id = 27575, .type = kXform, .parent = 27540},
    {.id = 27576, .type = kTouch, .parent = 27575, .role = Role::kButton, .rect = {1500, 900, 300, 120}},
    {.id = 27583, .type = kText, .parent = 27575},
    {.id = 27584, .type = kXform, .parent = 27540},
    {.id = 27585, .type = kLayered, .parent = 27540},
    {.id = 27589, .type = kXform, .parent = 27540},
    {.id = 27590, .type = kXform, .parent = 27540},
    {.id = 27591, .type = kText, .parent = 27540},
    {.id = 27592, .type = kXform, .parent = 27540},
    {.id = 27593, .type = kText, .parent = 27592},
    // The rings.
    {.id = 37565, .type = kPlain, .hidden = true},
    {.id = 37566, .type = kPlain, .parent = 37565},
    {.id = 37569, .type = kXform, .parent = 37565},
    {.id = 37571, .type = kXform, .parent = 37565},
    {.id = 37572, .type = kImage, .parent = 37571},
    {.id = 37573, .type = kXform, .parent = 37565},
    {.id = 37574, .type = kImage, .parent = 37573},
    {.id = 37576, .type = kImage, .parent = 37565},
    {.id = 37581, .type = kXform, .parent = 37565},
    {.id = 37583, .type = kMesh, .parent = 37581},
    {.id = 37585, .type = kMesh, .parent = 37581},
    {.id = 37587, .type = kMesh, .parent = 37581},
    {.id = 37589, .type = kImage, .parent = 37565},
    {.id = 37592, .type = kPlain, .parent = 37565},
};
#undef TABLE_ROW_PART
#undef CELL_PART

// Builds 30 ids: six single ones, four row roots, and a root and a button for ten cells.
std::vector<int32_t> Blocks() {
  // Three of these are buttons (26595, 27132, 27576) and three are plain nodes (26628, 26659,
  // 27135).
  std::vector<int32_t> ids = {26595, 26628, 26659, 27132, 27135, 27576};
  // Only the row's root is added, since a table row has no button of its own.
  for (int32_t k = 0; k < kTableRows; ++k) ids.push_back(kFirstTableRow + k * kTableStride);
  for (int32_t k = 0; k < kCells; ++k) {
    ids.push_back(kFirstCell + k * kCellStride);
    // Offset 8 is the cell's button, so the first cell adds 27137 and 27145.
    ids.push_back(kFirstCell + k * kCellStride + 8);
  }
  return ids;
}
constexpr int32_t kCurves[] = {37, 42};
}  // namespace clanseasonfix

std::span<const blockfix::ObjectRow> Fixture_ClanSeason() { return clanseasonfix::kRowsOfSeason; }
std::span<const int32_t> Fixture_ClanSeasonBlocks() {
  // Built once, on the first call, and kept for the life of the program. The returned span points
  // into this vector, so a plain local would leave callers with a dangling view.
  static const std::vector<int32_t> ids = clanseasonfix::Blocks();
  return ids;
}
std::span<const int32_t> Fixture_ClanSeasonCurves() { return clanseasonfix::kCurves; }
// The block words that name a row's parts, as the rows' generated handlers fill them.
void ClanSeason_NameRowParts(void (*set)(int32_t id, int32_t word, int32_t value)) {
  using namespace clanseasonfix;
  // The callback is called without a null check, 36 times for the rows and 70 for the cells. The
  // ids passed as its first argument are roots that the block list also contains.
  for (int32_t k = 0; k < kTableRows; ++k) {
    const int32_t row = kFirstTableRow + k * kTableStride;
    // Word 1 names offset 2, because the body at offset 1 gets no word. For row 26660, word 1
    // receives 26662 and word 9 receives 26670, the last part; a tenth word would name the next
    // row's root, 26671.
    for (int32_t part = 1; part <= 9; ++part) set(row, part, row + 1 + part);
  }
  for (int32_t k = 0; k < kCells; ++k) {
    const int32_t cell = kFirstCell + k * kCellStride;
    // The same shift by one applies, so for cell 27137 word 1 receives 27139 and word 7 receives
    // 27145, the button. The bound is the stride less two, for the root and the body.
    for (int32_t part = 1; part <= 7; ++part) set(cell, part, cell + 1 + part);
  }
}
}  // namespace screenrig
