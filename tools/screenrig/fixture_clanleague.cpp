/*
 * Describes three screens' worth of clan league objects as constant data and hands it out through
 * two functions, one for the objects and one for the block ids that need adding. A table entry
 * with copies stands for several objects whose ids lie a stride apart, so a list row is written
 * once with the ids of its first copy. Macros spell out the repeated rows and are undefined once
 * the table is closed. The block list is written by hand from the same ids, so the table, the row
 * count and that list have to change together.
 */
#include "screenrig/homefixture.h"

// The clan league, divisions ladder, season result and champions league screens: their
// roots, texts and buttons, the countdown badge with its ring, text and second layer, and
// four recycled rows per list, each a row, its body and the body's parts in order.
namespace screenrig {
namespace clanleaguefix {
using blockfix::ObjectRow;
using blockfix::Role;
// These codes go into ObjectRow::type as bare numbers, so they must agree with the codes used by
// the other fixtures, which declare their own copies.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
// Shared by three lists: the standings at 24800 and 25870 and the divisions at 25700. The
// divisions leave the least room to grow: eight rows of 14 end at 25811, but a ninth would start
// at 25812 and its part 3 would take 25815, which is a text of its own.
constexpr int32_t kRows = 6;

// A standing row at base: row, body, then button, frame, rank, name, badge, medal, points,
// flag, move and arrow (a node that turns its image, after it).
#define STANDING_ROWS(B, P, S)                                                                        \
  {.id = (B), .type = kPlain, .parent = (P), .copies = kRows, .stride = (S)},                       \
  {.id = (B) + 1, .type = kXform, .parent = (B), .copies = kRows, .stride = (S)},                     \
  {.id = (B) + 2, .type = kTouch, .parent = (B) + 1, .role = Role::kButton, .rect = {0, 0, 900, 120},       \
   .copies = kRows, .stride = (S), .shiftY = 130},                                                          \
  {.id = (B) + 3, .type = kImage, .parent = (B) + 1, .copies = kRows, .stride = (S)},                 \
  {.id = (B) + 4, .type = kText, .parent = (B) + 1, .copies = kRows, .stride = (S)},                  \
  {.id = (B) + 5, .type = kText, .parent = (B) + 1, .copies = kRows, .stride = (S)},                  \
  {.id = (B) + 6, .type = kPlain, .parent = (B) + 1, .copies = kRows, .stride = (S)},                 \
  {.id = (B) + 7, .type = kPlain, .parent = (B) + 1, .copies = kRows, .stride = (S)},                 \
  {.id = (B) + 8, .type = kText, .parent = (B) + 1, .copies = kRows, .stride = (S)},                  \
  {.id = (B) + 9, .type = kImage, .parent = (B) + 1, .copies = kRows, .stride = (S)},                 \
  {.id = (B) + 10, .type = kText, .parent = (B) + 1, .copies = kRows, .stride = (S)},                 \
  {.id = (B) + 11, .type = kXform, .parent = (B) + 1, .copies = kRows, .stride = (S)},                     \
  {.id = (B) + 12, .type = kImage, .parent = (B) + 11, .copies = kRows, .stride = (S)}

// Covers offsets 2 to 13, which hang from the body 25701; the root and body have other parents and
// are written out in the table. Offset 4 gives 25704 in the first row and 25718 in the second. An
// offset of 14 would land on 25714, the second row's root.
#define DIVISION_PART(offset, kind) \
  {.id = 25700 + (offset), .type = (kind), .parent = 25701, .copies = kRows, .stride = 14}

// Parents stand before their children here, which is why the division rows can sit at the end
// despite their lower ids, as long as 25699 leads them. The seven single buttons are 100 wide and
// start 120 apart, from x = 0 to x = 720, so their rectangles never overlap. The standing rows'
// buttons are 120 high with a shiftY of 130, which leaves ten units between neighbours.
constexpr ObjectRow kRowsOfScreens[] = {
    {.id = 23360, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 60}},
    {.id = 24752, .type = kPlain},
    {.id = 24755, .type = kText},
    {.id = 24756, .type = kText},
    {.id = 24757, .type = kText},
    {.id = 24758, .type = kPlain},
    {.id = 24759, .type = kImage, .rect = {0, 100, 900, 520}},
    {.id = 24770, .type = kText},
    {.id = 24771, .type = kImage},
    {.id = 24779, .type = kText},
    {.id = 24783, .type = kText},
    {.id = 24787, .type = kText},
    {.id = 24791, .type = kText},
    {.id = 24795, .type = kText},
    {.id = 24799, .type = kPlain},
    STANDING_ROWS(24800, 24799, 13),
    {.id = 25229, .type = kXform},
    {.id = 25233, .type = kXform},
    {.id = 25235, .type = kXform},
    {.id = 25247, .type = kText},
    {.id = 25248, .type = kText},
    {.id = 25257, .type = kText},
    {.id = 25261, .type = kPlain},
    {.id = 25263, .type = kImage},
    {.id = 25264, .type = kText},
    {.id = 25265, .type = kPlain},
    {.id = 25270, .type = kTouch, .role = Role::kButton, .rect = {120, 0, 100, 60}},
    {.id = 25272, .type = kTouch, .role = Role::kButton, .rect = {240, 0, 100, 60}},
    {.id = 25284, .type = kPlain},
    {.id = 25285, .type = kPlain, .parent = 25284},
    {.id = 25286, .type = kText, .parent = 25284},
    {.id = 25287, .type = kPlain, .parent = 25284},
    {.id = 25297, .type = kPlain},
    {.id = 25299, .type = kTouch, .role = Role::kButton, .rect = {360, 0, 100, 60}},
    {.id = 25815, .type = kText},
    {.id = 25837, .type = kPlain},
    {.id = 25838, .type = kPlain, .parent = 25837},
    {.id = 25839, .type = kText, .parent = 25837},
    {.id = 25840, .type = kPlain, .parent = 25837},
    {.id = 25843, .type = kPlain},
    {.id = 25845, .type = kTouch, .role = Role::kButton, .rect = {480, 0, 100, 60}},
    {.id = 25851, .type = kText},
    {.id = 25852, .type = kText},
    {.id = 25853, .type = kText},
    {.id = 25854, .type = kPlain},
    {.id = 25855, .type = kImage, .rect = {0, 100, 900, 520}},
    {.id = 25856, .type = kText},
    {.id = 25869, .type = kPlain},
    STANDING_ROWS(25870, 25869, 13),
    {.id = 26563, .type = kPlain},
    {.id = 26566, .type = kPlain},
    {.id = 26571, .type = kText},
    {.id = 26575, .type = kTouch, .role = Role::kButton, .rect = {600, 0, 100, 60}},
    {.id = 26577, .type = kTouch, .role = Role::kButton, .rect = {720, 0, 100, 60}},
    {.id = 26581, .type = kText},
    {.id = 26584, .type = kPlain},
    {.id = 26585, .type = kPlain},
    {.id = 26586, .type = kPlain},
    {.id = 26587, .type = kImage, .rect = {0, 100, 900, 520}},
    {.id = 25699, .type = kPlain},
    {.id = 25700, .type = kPlain, .parent = 25699, .copies = kRows, .stride = 14},
    {.id = 25701, .type = kXform, .parent = 25700, .copies = kRows, .stride = 14},
    DIVISION_PART(2, kImage),  DIVISION_PART(3, kImage), DIVISION_PART(4, kText),  DIVISION_PART(5, kText),
    DIVISION_PART(6, kText),   DIVISION_PART(7, kText),  DIVISION_PART(8, kText),  DIVISION_PART(9, kText),
    DIVISION_PART(10, kText),  DIVISION_PART(11, kText), DIVISION_PART(12, kText), DIVISION_PART(13, kPlain),
};
#undef STANDING_ROWS
#undef DIVISION_PART

// Blocks the catalogue does not declare: the buttons (the rows' blocks are the game's).
constexpr int32_t kBlockIds[] = {23360, 25270, 25272, 25299, 25845, 26575, 26577,
                                 24802, 24815, 24828, 24841, 24854, 24867,
                                 25872, 25885, 25898, 25911, 25924, 25937};
}  // namespace clanleaguefix

// The span views a constexpr array with static storage, so callers may keep it without copying.
std::span<const blockfix::ObjectRow> Fixture_ClanLeague() { return clanleaguefix::kRowsOfScreens; }
// After the seven single buttons come the standing rows' buttons, at offset 2 of a row: 24802 +
// 13k and 25872 + 13k for k from 0 to 5, ending at 24867 and 25937. Another row or a different
// stride means editing these numbers by hand. The division rows add nothing, as they have no touch
// part.
std::span<const int32_t> Fixture_ClanLeagueBlocks() { return clanleaguefix::kBlockIds; }
}  // namespace screenrig
