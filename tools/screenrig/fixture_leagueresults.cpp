/*
 * Holds the objects of the league results and division change screens as one constant table, plus
 * a list of the ids that need a state block. Single objects have a row each. The rows of the two
 * lists are described once, for the first copy, and repeated by a copy count and an id stride. The
 * block list does not use that shorthand: it spells out the id of each copy. The two tables
 * therefore have to be changed together whenever a list's copy count, stride or first id changes.
 */
#include "screenrig/homefixture.h"

// The league results (1309-1312) and division change screens (1313-1318): the panels'
// roots and buttons, the texts, icons and moved nodes, the final standings list (view,
// scroll panel, banners, zone backgrounds and four recycled rows of 13 ids) and the
// change screen's ladder (view, scroll panel and four rows of 12 ids).
namespace screenrig {
namespace leagueresultsfix {
using blockfix::ObjectRow;
using blockfix::Role;
// Type codes for the .type field, with the same values as in the other fixtures that name them. In
// this table each kTouch row also carries the button role and a rect with a real size, so a new
// touch object should be given all three.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

// With .copies = 4 and .stride = 13, row 19716 stands for 19716, 19729, 19742 and 19755, and the
// row button 19728 ends the last copy at 19767. The stride equals the number of ids in one row
// (19716 to 19728), so copies follow each other without a gap or an overlap. The ladder works the
// same way with 12 ids, from 20039 to 20086. More copies must stay below the next single id: 19921
// leaves room for 15 standings rows, as a sixteenth would reach 19923, and 20189 leaves room for
// 12 ladder rows.
constexpr ObjectRow kRowsOfScreen[] = {
    // Results screen and its panel.
    {.id = 19680, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 640, 1136}},
    {.id = 19683, .type = kXform},
    {.id = 19689, .type = kText},
    {.id = 19690, .type = kText},
    {.id = 19691, .type = kText},
    {.id = 19692, .type = kText},
    // The final standings: view, caption, scroll panel, frame, zones, banners, rows.
    {.id = 19693, .type = kImage, .rect = {0, 0, 640, 1000}},
    {.id = 19694, .type = kText},
    {.id = 19696, .type = kPlain},
    {.id = 19697, .type = kImage},
    {.id = 19698, .type = kImage},
    {.id = 19699, .type = kImage},
    {.id = 19700, .type = kImage},
    {.id = 19701, .type = kImage},
    {.id = 19703, .type = kXform},
    {.id = 19706, .type = kText},
    {.id = 19707, .type = kXform},
    {.id = 19710, .type = kText},
    {.id = 19711, .type = kXform},
    {.id = 19714, .type = kText},
    {.id = 19715, .type = kPlain},
    {.id = 19716, .type = kPlain, .parent = 19715, .copies = 4, .stride = 13},
    {.id = 19717, .type = kXform, .parent = 19716, .copies = 4, .stride = 13},
    {.id = 19718, .type = kText, .parent = 19717, .copies = 4, .stride = 13},   // rank
    {.id = 19719, .type = kText, .parent = 19717, .copies = 4, .stride = 13},   // name
    {.id = 19720, .type = kText, .parent = 19717, .copies = 4, .stride = 13},   // clan name
    {.id = 19721, .type = kPlain, .parent = 19717, .copies = 4, .stride = 13},  // badge root
    {.id = 19722, .type = kText, .parent = 19717, .copies = 4, .stride = 13},   // winnings
    {.id = 19723, .type = kImage, .parent = 19717, .copies = 4, .stride = 13},  // background
    {.id = 19724, .type = kImage, .parent = 19717, .copies = 4, .stride = 13},  // picture
    {.id = 19725, .type = kTouch, .parent = 19717, .role = Role::kButton, .rect = {0, 0, 100, 100}, .copies = 4,
     .stride = 13},                                                             // prize button
    {.id = 19726, .type = kImage, .parent = 19725, .copies = 4, .stride = 13},  // chest
    {.id = 19727, .type = kImage, .parent = 19717, .copies = 4, .stride = 13},  // currency
    {.id = 19728, .type = kTouch, .parent = 19717, .role = Role::kButton, .rect = {0, 0, 600, 150}, .copies = 4,
     .stride = 13},                                                             // row button
    {.id = 19921, .type = kImage},
    {.id = 19925, .type = kText},
    {.id = 19926, .type = kText},
    {.id = 19927, .type = kXform},
    {.id = 19928, .type = kTouch, .role = Role::kButton, .rect = {0, 1000, 300, 100}},
    {.id = 19935, .type = kText},
    // Promotion celebration.
    {.id = 19936, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 640, 1136}},
    {.id = 19938, .type = kImage},
    {.id = 19940, .type = kXform},
    {.id = 19941, .type = kXform},
    {.id = 19943, .type = kXform},
    {.id = 19945, .type = kXform},
    {.id = 19946, .type = kText},
    {.id = 19947, .type = kXform},
    {.id = 19948, .type = kXform},
    {.id = 19949, .type = kImage},
    {.id = 19951, .type = kImage},
    {.id = 19952, .type = kXform},
    {.id = 19953, .type = kPlain},
    {.id = 19955, .type = kPlain},
    {.id = 19957, .type = kText},
    {.id = 19958, .type = kPlain},
    {.id = 19960, .type = kPlain},
    {.id = 19963, .type = kXform},
    {.id = 19971, .type = kXform},
    {.id = 19973, .type = kPlain},
    {.id = 19974, .type = kImage},
    {.id = 19976, .type = kImage},
    {.id = 19978, .type = kImage},
    {.id = 19979, .type = kText},
    {.id = 19982, .type = kXform},
    {.id = 19983, .type = kXform},
    {.id = 19984, .type = kPlain},
    {.id = 19985, .type = kXform},
    {.id = 19986, .type = kPlain},
    {.id = 19987, .type = kXform},
    {.id = 19988, .type = kXform},
    {.id = 19989, .type = kTouch, .role = Role::kButton, .rect = {0, 1000, 300, 100}},
    {.id = 19996, .type = kText},
    // Division change screen and its ladder.
    {.id = 19997, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 640, 1136}},
    {.id = 20000, .type = kXform},
    {.id = 20005, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 640, 1000}},
    {.id = 20007, .type = kPlain},
    {.id = 20038, .type = kXform},
    {.id = 20039, .type = kPlain, .parent = 20038, .copies = 4, .stride = 12},
    {.id = 20040, .type = kXform, .parent = 20039, .copies = 4, .stride = 12},
    {.id = 20041, .type = kText, .parent = 20040, .copies = 4, .stride = 12},   // name
    {.id = 20042, .type = kText, .parent = 20040, .copies = 4, .stride = 12},   // caption
    {.id = 20043, .type = kText, .parent = 20040, .copies = 4, .stride = 12},   // bonus reward text
    {.id = 20044, .type = kText, .parent = 20040, .copies = 4, .stride = 12},   // reward text alone
    {.id = 20045, .type = kPlain, .parent = 20040, .copies = 4, .stride = 12},  // bonus group
    {.id = 20046, .type = kText, .parent = 20045, .copies = 4, .stride = 12},   // "+n%"
    {.id = 20047, .type = kImage, .parent = 20040, .rect = {0, 0, 120, 140}, .copies = 4, .stride = 12},  // icon
    {.id = 20048, .type = kImage, .parent = 20040, .copies = 4, .stride = 12},  // connector
    {.id = 20049, .type = kTouch, .parent = 20040, .role = Role::kButton, .rect = {0, 0, 600, 400}, .copies = 4,
     .stride = 12},                                                             // row button
    {.id = 20050, .type = kPlain, .parent = 20040, .copies = 4, .stride = 12},
    {.id = 20189, .type = kXform},
    {.id = 20193, .type = kImage},
    {.id = 20202, .type = kText},
    {.id = 20203, .type = kXform},
    {.id = 20204, .type = kImage},
    {.id = 20205, .type = kText},
    {.id = 20206, .type = kXform},
    {.id = 20207, .type = kXform},
    {.id = 20209, .type = kXform},
    {.id = 20211, .type = kImage},
    {.id = 20212, .type = kImage},
    {.id = 20213, .type = kPlain},
    {.id = 20215, .type = kPlain},
    {.id = 20217, .type = kXform},
    {.id = 20218, .type = kXform},
    {.id = 20219, .type = kPlain},
    {.id = 20220, .type = kXform},
    {.id = 20221, .type = kPlain},
    {.id = 20223, .type = kXform},
    {.id = 20224, .type = kTouch, .role = Role::kButton, .rect = {0, 1000, 300, 100}},
    {.id = 20231, .type = kText},
};

// Blocks the catalogue does not declare: the buttons, the two scroll panels, the rows.
constexpr int32_t kBlockIds[] = {19680, 19696, 19928, 19936, 19989, 19997, 20005, 20007, 20224,
                                 19716, 19729, 19742, 19755, 19725, 19738, 19751, 19764, 19728, 19741, 19754, 19767,
                                 20039, 20051, 20063, 20075, 20049, 20061, 20073, 20085};
}  // namespace leagueresultsfix

// Returns a view of the compile-time table, valid for the whole run. The span counts table
// entries, not objects: an entry with four copies is one element here, so whoever walks the span
// has to apply .copies and .stride to get the full set of ids.
std::span<const blockfix::ObjectRow> Fixture_LeagueResults() { return leagueresultsfix::kRowsOfScreen; }
// Unlike the object rows, these ids are already expanded, one element for each block. The
// standings give twelve of them: the row objects from 19716, the prize buttons from 19725 and the
// row buttons from 19728, each in steps of 13. The ladder gives eight: the row objects from 20039
// and the row buttons from 20049, in steps of 12. A fifth standings row would thus need 19768,
// 19777 and 19780 added by hand.
std::span<const int32_t> Fixture_LeagueResultsBlocks() { return leagueresultsfix::kBlockIds; }
}  // namespace screenrig
