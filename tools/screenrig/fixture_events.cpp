/*
 * Supplies constant tables describing the objects of one screen and the card template it clones.
 * Each row of the main table names an object by id, gives its type code and, where it hangs under
 * another object, that object's id, so the flat list spells out a tree. The second, much shorter
 * table names ids that need a state block declared by hand. Both tables are compile-time
 * constants, and the two functions at the end hand out views of them, so nothing is built or
 * copied at run time and the functions can be called in any order.
 */
#include "screenrig/homefixture.h"

// The event cards screen: its root, back button, sizer, pan view and carousel content with
// the golden-shot, tours, friends and two feature cards, and the tournament card template
// (1134) that the screen clones, with its button, its elements and sub-templates (the stage
// timer group 1192, the download fill 1208, the sign 1216). The template's objects carry a
// class (their own id) so that their copies take copies of their state blocks.
namespace screenrig {
namespace eventsfix {
using blockfix::ObjectRow;
using blockfix::Role;
// Type codes for the .type field. The same five names and values are repeated in the other
// fixtures that build rows, so a changed code has to be changed in each of them. The list covers
// just the codes this table uses: the leaderboards fixture, for one, also has a code 6 for its
// clip.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
// Short name that keeps the template rows on one line. It is used in the template half of the
// table alone. Template rows that give no .role, such as 1164, 1192 and 1216, take ObjectRow's
// default role instead.
constexpr Role kEl = Role::kElement;

// Parents are listed before their children: 1213 hangs under 1208, that under 1137, then 1136 and
// 1134. The root 1134 hangs under 1124, which has no row in this table. In the template half
// .classCode repeats .id, so a new template row needs both numbers changed together; the screen's
// rows set no class. Each kTouch row also has the button role and a rect with a real size, and the
// five 600 by 900 ones under 12311 are the carousel's cards. Fields must keep ObjectRow's
// declaration order, as designated initializers require.
constexpr ObjectRow kRows[] = {
    // The card template, kept under the screen's state object.
    {.id = 1134, .type = kXform, .parent = 1124, .classCode = 1134},
    {.id = 1136, .type = kTouch, .parent = 1134, .role = Role::kButton, .rect = {0, 0, 600, 900}, .classCode = 1136},
    {.id = 1137, .type = kXform, .parent = 1136, .role = kEl, .classCode = 1137},
    {.id = 1138, .type = kImage, .parent = 1137, .role = kEl, .rect = {0, 0, 600, 900}, .classCode = 1138},
    {.id = 1143, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1143},
    {.id = 1144, .type = kText, .parent = 1137, .role = kEl, .classCode = 1144},
    {.id = 1145, .type = kText, .parent = 1137, .role = kEl, .classCode = 1145},
    {.id = 1146, .type = kText, .parent = 1137, .role = kEl, .classCode = 1146},
    {.id = 1147, .type = kText, .parent = 1137, .role = kEl, .classCode = 1147},
    {.id = 1154, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1154},
    {.id = 1155, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1155},
    {.id = 1157, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1157},
    {.id = 1158, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1158},
    {.id = 1160, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1160},
    {.id = 1162, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1162},
    {.id = 1163, .type = kImage, .parent = 1137, .role = kEl, .classCode = 1163},
    {.id = 1164, .type = kImage, .parent = 1137, .rect = {0, 0, 600, 900}, .classCode = 1164},
    {.id = 1165, .type = kText, .parent = 1137, .role = kEl, .classCode = 1165},
    {.id = 1169, .type = kPlain, .parent = 1137, .role = kEl, .classCode = 1169},
    {.id = 1170, .type = kText, .parent = 1137, .role = kEl, .classCode = 1170},
    {.id = 1178, .type = kPlain, .parent = 1137, .role = kEl, .classCode = 1178},
    {.id = 1183, .type = kPlain, .parent = 1137, .role = kEl, .classCode = 1183},
    {.id = 1188, .type = kPlain, .parent = 1137, .role = kEl, .classCode = 1188},
    {.id = 1192, .type = kPlain, .parent = 1137, .classCode = 1192},
    {.id = 1193, .type = kImage, .parent = 1192, .classCode = 1193},
    {.id = 1194, .type = kImage, .parent = 1192, .classCode = 1194},
    {.id = 1197, .type = kText, .parent = 1192, .role = kEl, .classCode = 1197},
    {.id = 1206, .type = kText, .parent = 1137, .role = kEl, .classCode = 1206},
    {.id = 1207, .type = kText, .parent = 1137, .role = kEl, .classCode = 1207},
    {.id = 1208, .type = kImage, .parent = 1137, .role = kEl, .rect = {0, 0, 400, 40}, .classCode = 1208},
    {.id = 1209, .type = kImage, .parent = 1208, .rect = {0, 0, 400, 40}, .classCode = 1209},
    {.id = 1210, .type = kImage, .parent = 1208, .role = kEl, .classCode = 1210},
    {.id = 1211, .type = kImage, .parent = 1208, .role = kEl, .classCode = 1211},
    {.id = 1212, .type = kImage, .parent = 1208, .rect = {0, 0, 400, 40}, .classCode = 1212},
    {.id = 1213, .type = kImage, .parent = 1208, .role = kEl, .rect = {5, 5, 10, 10}, .classCode = 1213},
    {.id = 1214, .type = kImage, .parent = 1208, .role = kEl, .classCode = 1214},
    {.id = 1215, .type = kPlain, .parent = 1137, .role = kEl, .classCode = 1215},
    {.id = 1216, .type = kPlain, .parent = 1137, .classCode = 1216},
    {.id = 1217, .type = kXform, .parent = 1216, .classCode = 1217},
    {.id = 1218, .type = kXform, .parent = 1216, .classCode = 1218},
    {.id = 1219, .type = kXform, .parent = 1216, .classCode = 1219},
    {.id = 1220, .type = kXform, .parent = 1216, .classCode = 1220},
    {.id = 1221, .type = kXform, .parent = 1216, .classCode = 1221},
    // The screen.
    {.id = 12303, .type = kPlain, .hidden = true},

    {.id = 12304, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 100}},

    {.id = 12308, .type = kImage},

    {.id = 12309, .type = kImage, .rect = {0, 0, 640, 1136}},

    {.id = 12310, .type = kPlain},

    {.id = 12311, .type = kXform},

    {.id = 12314, .type = kTouch, .parent = 12311, .role = Role::kButton, .rect = {0, 0, 600, 900}},

    {.id = 12331, .type = kImage, .parent = 12314},

    {.id = 12333, .type = kImage, .parent = 12314},

    {.id = 12335, .type = kImage, .parent = 12314},

    {.id = 12336, .type = kPlain, .parent = 12314},

    {.id = 12337, .type = kPlain, .parent = 12314},

    {.id = 12343, .type = kText, .parent = 12314},

    {.id = 12344, .type = kText, .parent = 12314},

    {.id = 12345, .type = kImage, .parent = 12314},

    {.id = 12352, .type = kText, .parent = 12314},

    {.id = 12366, .type = kXform, .parent = 12314},

    {.id = 12367, .type = kImage, .parent = 12366},

    {.id = 12369, .type = kText, .parent = 12314},

    {.id = 12370, .type = kXform, .parent = 12311},

    {.id = 12372, .type = kTouch, .parent = 12311, .role = Role::kButton, .rect = {0, 0, 600, 900}},

    {.id = 12384, .type = kText, .parent = 12372},

    {.id = 12389, .type = kTouch, .parent = 12311, .role = Role::kButton, .rect = {0, 0, 600, 900}},

    {.id = 12401, .type = kText, .parent = 12389},

    {.id = 12403, .type = kText, .parent = 12389},

    {.id = 12409, .type = kPlain, .parent = 12389},

    {.id = 12421, .type = kText, .parent = 12389},

    {.id = 12426, .type = kTouch, .parent = 12311, .role = Role::kButton, .rect = {0, 0, 600, 900}},

    {.id = 12438, .type = kText, .parent = 12426},

    {.id = 12443, .type = kTouch, .parent = 12311, .role = Role::kButton, .rect = {0, 0, 600, 900}},

    {.id = 12455, .type = kText, .parent = 12443},

    {.id = 12460, .type = kPlain, .parent = 12443},

    {.id = 12472, .type = kText, .parent = 12443},

};

// Blocks the catalogue does not declare: the pan view's scroll record and the golden-shot
// countdown widget.
constexpr int32_t kBlockIds[] = {12310, 12337};
}  // namespace eventsfix

// The span takes its length from the array, so a row added to the table needs no count changed
// here. It points at static storage and stays valid for the whole run.
std::span<const blockfix::ObjectRow> Fixture_Events() { return eventsfix::kRows; }
// These ids are not extra objects: 12310 and 12337 both have a kPlain row in the main table as
// well. If either object is renumbered there, its id in the block list has to follow, since
// nothing ties the two tables together at compile time.
std::span<const int32_t> Fixture_EventsBlocks() { return eventsfix::kBlockIds; }
}  // namespace screenrig
