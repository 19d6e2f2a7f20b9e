/*
 * Describes the tours screen and its celebration as one constant table, returned as a span
 * together with a separate one-entry id list. The screen's own objects are single rows linked by
 * parent ids down to 12650, which holds the tour rows. A tour row is written once, as sixty
 * entries relative to kR, and the copies and stride fields make each entry stand for four objects.
 * The celebration's entries at the end name no parent and are not repeated. Everything is built at
 * compile time, so the accessors can be called in any order.
 */
#include "screenrig/homefixture.h"

// The tours screen: its root, back button, scaled panel with the panel button, backdrop,
// sizer, the scroll view and its content holding four tour rows (12651, 60 ids apart, each
// laid out as the rows' part offsets say: button, image, texts, press areas, the lock sign
// with its ropes, the play button with the fee, the tab group with three tabs, the pages,
// the rule icon container with five icons, the tooltip, the badge and the download fill),
// and the celebration's sign, its holder and where it lands.
namespace screenrig {
namespace toursfix {
using blockfix::ObjectRow;
using blockfix::Role;
// Type values for the rows below. A touch type and a button role are separate settings: 12649, the
// parent of the content node 12650, is kTouch without a role, while the other touch rows here are
// given kBtn as well. A new button needs both fields.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
// Short form that keeps the long tour row entries on one line each.
constexpr Role kBtn = Role::kButton;
// First id, number and spacing of the tour rows. Copy k of offset n has the id kR + k * kS + n, so
// the four roots are 12651, 12711, 12771 and 12831, and the last id in use is 12831 + 59 = 12890.
// kS has to equal the number of offsets in a row, which run from 0 to 59: an entry at kR + 60
// would be 12711, the root of the second tour row. Raising kN extends the range upwards by 60 ids
// for each added row.
constexpr int32_t kR = 12651, kN = 4, kS = 60;

// Parents in the tour entries are written with the ids of the first copy, and only kR itself hangs
// from an id outside its block, 12650. Inside a row, kR + 20 holds five nodes, kR + 28 three pairs
// of button and text, kR + 39 the rule icons and kR + 55 a node and a text. Rule icon i takes
// three ids from kR + 40 + 3 * i, so the third icon of the second tour row has its button at 12651
// + 60 + 46 = 12757. Moving an entry to another offset also means changing the children that name
// it as parent.
constexpr ObjectRow kRows[] = {
    {.id = 12642, .type = kPlain, .hidden = true},
    {.id = 12643, .type = kTouch, .parent = 12642, .role = kBtn, .rect = {0, 0, 100, 100}},
    {.id = 12644, .type = kXform, .parent = 12642},
    {.id = 12645, .type = kPlain, .parent = 12644},
    {.id = 12646, .type = kTouch, .parent = 12644, .role = kBtn, .rect = {0, 0, 640, 1136}},
    {.id = 12647, .type = kImage, .parent = 12644},
    {.id = 12648, .type = kImage, .parent = 12644, .rect = {0, 0, 640, 1136}},
    {.id = 12649, .type = kTouch, .parent = 12644, .rect = {0, 0, 640, 1136}},
    {.id = 12650, .type = kXform, .parent = 12649},
    // The rows.
    {.id = kR, .type = kXform, .parent = 12650, .copies = kN, .stride = kS},
    {.id = kR + 1, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 700, 1000}, .copies = kN, .stride = kS},
    {.id = kR + 2, .type = kImage, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 3, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 4, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 5, .type = kImage, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 6, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 7, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 80, 80}, .copies = kN, .stride = kS},
    {.id = kR + 8, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 80, 80}, .copies = kN, .stride = kS},
    {.id = kR + 9, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 80, 80}, .copies = kN, .stride = kS},
    {.id = kR + 10, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 80, 80}, .copies = kN, .stride = kS},
    {.id = kR + 11, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 80, 80}, .copies = kN, .stride = kS},
    {.id = kR + 12, .type = kImage, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 13, .type = kImage, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 14, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 15, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 16, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 17, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 18, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 19, .type = kImage, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 20, .type = kPlain, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 21, .type = kXform, .parent = kR + 20, .copies = kN, .stride = kS},
    {.id = kR + 22, .type = kXform, .parent = kR + 20, .copies = kN, .stride = kS},
    {.id = kR + 23, .type = kXform, .parent = kR + 20, .copies = kN, .stride = kS},
    {.id = kR + 24, .type = kXform, .parent = kR + 20, .copies = kN, .stride = kS},
    {.id = kR + 25, .type = kXform, .parent = kR + 20, .copies = kN, .stride = kS},
    {.id = kR + 26, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 300, 100}, .copies = kN, .stride = kS},
    {.id = kR + 27, .type = kText, .parent = kR + 26, .copies = kN, .stride = kS},
    {.id = kR + 28, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 700, 100}, .copies = kN, .stride = kS},
    {.id = kR + 29, .type = kTouch, .parent = kR + 28, .role = kBtn, .rect = {0, 0, 200, 100}, .copies = kN, .stride = kS},
    {.id = kR + 30, .type = kText, .parent = kR + 29, .copies = kN, .stride = kS},
    {.id = kR + 31, .type = kTouch, .parent = kR + 28, .role = kBtn, .rect = {0, 0, 200, 100}, .copies = kN, .stride = kS},
    {.id = kR + 32, .type = kText, .parent = kR + 31, .copies = kN, .stride = kS},
    {.id = kR + 33, .type = kTouch, .parent = kR + 28, .role = kBtn, .rect = {0, 0, 200, 100}, .copies = kN, .stride = kS},
    {.id = kR + 34, .type = kText, .parent = kR + 33, .copies = kN, .stride = kS},
    {.id = kR + 35, .type = kPlain, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 36, .type = kPlain, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 37, .type = kPlain, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 38, .type = kText, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 39, .type = kTouch, .parent = kR, .role = kBtn, .rect = {0, 0, 700, 300}, .copies = kN, .stride = kS},
    // Five rule icons: a button with its image and label.
    {.id = kR + 40, .type = kTouch, .parent = kR + 39, .role = kBtn, .rect = {0, 0, 120, 120}, .copies = kN, .stride = kS},
    {.id = kR + 41, .type = kImage, .parent = kR + 40, .copies = kN, .stride = kS},
    {.id = kR + 42, .type = kText, .parent = kR + 40, .copies = kN, .stride = kS},
    {.id = kR + 43, .type = kTouch, .parent = kR + 39, .role = kBtn, .rect = {0, 0, 120, 120}, .copies = kN, .stride = kS},
    {.id = kR + 44, .type = kImage, .parent = kR + 43, .copies = kN, .stride = kS},
    {.id = kR + 45, .type = kText, .parent = kR + 43, .copies = kN, .stride = kS},
    {.id = kR + 46, .type = kTouch, .parent = kR + 39, .role = kBtn, .rect = {0, 0, 120, 120}, .copies = kN, .stride = kS},
    {.id = kR + 47, .type = kImage, .parent = kR + 46, .copies = kN, .stride = kS},
    {.id = kR + 48, .type = kText, .parent = kR + 46, .copies = kN, .stride = kS},
    {.id = kR + 49, .type = kTouch, .parent = kR + 39, .role = kBtn, .rect = {0, 0, 120, 120}, .copies = kN, .stride = kS},
    {.id = kR + 50, .type = kImage, .parent = kR + 49, .copies = kN, .stride = kS},
    {.id = kR + 51, .type = kText, .parent = kR + 49, .copies = kN, .stride = kS},
    {.id = kR + 52, .type = kTouch, .parent = kR + 39, .role = kBtn, .rect = {0, 0, 120, 120}, .copies = kN, .stride = kS},
    {.id = kR + 53, .type = kImage, .parent = kR + 52, .copies = kN, .stride = kS},
    {.id = kR + 54, .type = kText, .parent = kR + 52, .copies = kN, .stride = kS},
    {.id = kR + 55, .type = kXform, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 56, .type = kXform, .parent = kR + 55, .copies = kN, .stride = kS},
    {.id = kR + 57, .type = kText, .parent = kR + 55, .copies = kN, .stride = kS},
    {.id = kR + 58, .type = kImage, .parent = kR, .copies = kN, .stride = kS},
    {.id = kR + 59, .type = kImage, .parent = kR, .copies = kN, .stride = kS},
    // The celebration.
    {.id = 14163, .type = kXform},
    {.id = 14164, .type = kXform, .hidden = true},
    {.id = 14179, .type = kXform},
    {.id = 14181, .type = kXform},
    {.id = 14182, .type = kXform},
    {.id = 14184, .type = kXform},
    {.id = 14185, .type = kXform},
    {.id = 14187, .type = kXform},
    {.id = 14189, .type = kXform},
};
// The menus' element whose input-block count the celebration raises.
constexpr int32_t kBlockIds[] = {7369};
}  // namespace toursfix

// The span holds the entries as written, not one per object: the sixty tour entries stand for 240
// ids, and a reader has to apply copies and stride to reach the second to fourth rows. The array
// is static, so the view does not expire.
std::span<const blockfix::ObjectRow> Fixture_Tours() { return toursfix::kRows; }
// The single id here, 7369, is not a row of the table above, unlike the ids in the tour pop-ups'
// list, so looking it up among this fixture's rows finds nothing.
std::span<const int32_t> Fixture_ToursBlocks() { return toursfix::kBlockIds; }
}  // namespace screenrig
