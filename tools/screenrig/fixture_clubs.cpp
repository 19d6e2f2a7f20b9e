#include "screenrig/homefixture.h"

// The clubs screen (1376): over the equipment frame (fixture_equipment.cpp), the sections
// parent, the slot cards' action buttons, and the two templates it clones: the section (1379: its button holds the cards, a title
// and a note) and the club card (1383: card button, pop-ins with info and equip buttons,
// texts and images the card filler writes). Template objects carry a class (their own id)
// so that copies take copies of their state blocks.
namespace screenrig {
namespace clubsfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr Role kButton = Role::kButton;

constexpr ObjectRow kRows[] = {
    // Section template.
    {.id = 1379, .type = kXform, .parent = 1376, .hidden = true, .classCode = 1379},
    {.id = 1380, .type = kXform, .parent = 1379, .role = kButton, .classCode = 1380},
    {.id = 1381, .type = kText, .parent = 1379, .rect = {0, 0, 600, 96}, .classCode = 1381},
    {.id = 1382, .type = kText, .parent = 1379, .rect = {0, 0, 600, 96}, .classCode = 1382},
    // Card template: the card button over the top of the card, the action buttons below it.
    {.id = 1383, .type = kXform, .parent = 1376, .hidden = true, .classCode = 1383},
    {.id = 1385, .type = kTouch, .parent = 1383, .role = kButton, .rect = {0, 0, 238, 180}, .classCode = 1385},
    {.id = 1394, .type = kText, .parent = 1385, .rect = {0, 0, 200, 40}, .classCode = 1394},
    {.id = 1402, .type = kText, .parent = 1385, .rect = {0, 0, 200, 40}, .classCode = 1402},
    {.id = 1403, .type = kImage, .parent = 1385, .rect = {0, 0, 238, 180}, .classCode = 1403},
    {.id = 1423, .type = kText, .parent = 1385, .rect = {0, 0, 200, 40}, .classCode = 1423},
    {.id = 1437, .type = kXform, .parent = 1385, .classCode = 1437},
    {.id = 1438, .type = kTouch, .parent = 1437, .role = kButton, .rect = {0, 200, 100, 80}, .classCode = 1438},
    {.id = 1445, .type = kText, .parent = 1438, .rect = {0, 200, 100, 80}, .classCode = 1445},
    {.id = 1446, .type = kXform, .parent = 1385, .classCode = 1446},
    {.id = 1447, .type = kTouch, .parent = 1446, .role = kButton, .rect = {120, 200, 100, 80}, .classCode = 1447},
    {.id = 1454, .type = kText, .parent = 1447, .rect = {120, 200, 100, 80}, .classCode = 1454},
    // Beside the equipment frame (fixture_equipment.cpp): the sections parent and each slot
    // card's two action buttons.
    {.id = 9179, .type = kXform, .parent = 9177, .role = kButton},
    {.id = 9237, .type = kTouch, .parent = 9184, .role = kButton, .rect = {20, 1050, 60, 30}, .copies = 8, .stride = 72,
     .shiftX = 70},
    {.id = 9246, .type = kTouch, .parent = 9184, .role = kButton, .rect = {20, 1090, 60, 30}, .copies = 8, .stride = 72,
     .shiftX = 70},
};
}  // namespace clubsfix

std::span<const blockfix::ObjectRow> Fixture_Clubs() { return clubsfix::kRows; }
}  // namespace screenrig
