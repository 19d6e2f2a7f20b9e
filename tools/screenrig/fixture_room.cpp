#include "screenrig/homefixture.h"

// The match start room: its root and darkened backdrop, the player's and the opponent's
// cards, the picture roll's strip and slots, the fees, the pot, the search-steps panel with
// three step rows (a row's first child its text, its second its icon), the cancel button's
// block (its object is the events hub fixture's) and two of the notice buttons (the store
// fixture holds the third, 33590).
namespace screenrig {
namespace roomfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

constexpr ObjectRow kRows[] = {
    {.id = 19029, .type = kPlain, .hidden = true},
    {.id = 19030, .type = kImage},
    {.id = 19033, .type = kXform},
    {.id = 19034, .type = kXform},
    {.id = 19039, .type = kImage},
    {.id = 19041, .type = kText},
    {.id = 19043, .type = kText},
    {.id = 19044, .type = kText},
    {.id = 19045, .type = kPlain},
    {.id = 19047, .type = kPlain},
    {.id = 19049, .type = kText},
    {.id = 19052, .type = kImage},
    {.id = 19054, .type = kImage},
    {.id = 19056, .type = kXform},
    {.id = 19059, .type = kXform},
    {.id = 19061, .type = kPlain},
    {.id = 19062, .type = kImage},
    {.id = 19064, .type = kText},
    {.id = 19065, .type = kPlain},
    {.id = 19066, .type = kXform},
    {.id = 19067, .type = kText},
    {.id = 19072, .type = kImage},
    {.id = 19073, .type = kText},
    {.id = 19077, .type = kPlain},
    {.id = 19078, .type = kPlain, .parent = 19077},
    {.id = 19079, .type = kXform},
    {.id = 19081, .type = kXform},
    {.id = 19084, .type = kXform},
    {.id = 19085, .type = kImage, .parent = 19084},
    {.id = 19086, .type = kImage, .parent = 19084},
    {.id = 19087, .type = kImage, .parent = 19084},
    {.id = 19088, .type = kImage},
    {.id = 19090, .type = kText},
    {.id = 19091, .type = kPlain},
    {.id = 19092, .type = kXform},
    {.id = 19093, .type = kText},
    {.id = 19096, .type = kXform},
    {.id = 19098, .type = kImage},
    {.id = 19099, .type = kText},
    {.id = 19100, .type = kPlain},
    {.id = 19102, .type = kXform},
    {.id = 19103, .type = kImage},
    {.id = 19106, .type = kPlain},
    {.id = 19107, .type = kPlain, .parent = 19106},
    {.id = 19108, .type = kText, .parent = 19107},
    {.id = 19109, .type = kImage, .parent = 19107},
    {.id = 19110, .type = kPlain, .parent = 19106},
    {.id = 19111, .type = kText, .parent = 19110},
    {.id = 19112, .type = kImage, .parent = 19110},
    {.id = 19113, .type = kPlain, .parent = 19106},
    {.id = 19114, .type = kText, .parent = 19113},
    {.id = 19115, .type = kImage, .parent = 19113},
    {.id = 19141, .type = kXform},
    {.id = 19145, .type = kText},
    {.id = 19147, .type = kXform},
    {.id = 19151, .type = kText},
    {.id = 19153, .type = kXform},
    {.id = 19157, .type = kText},
    {.id = 33643, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 33665, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 100}},
};
// Blocks the catalogue does not declare: the step rows (their place and active words),
// the states the room writes by word, and the buttons' blocks.
constexpr int32_t kBlockIds[] = {19107, 19110, 19113, 459, 850, 972, 1557, 2135, 2348, 27697, 33643, 33665};
constexpr const char* kTextures[] = {"tex/cache/menu/spinprof1.png", "tex/cache/menu/spinprof2.png",
                                     "tex/cache/menu/spinprof3.png", "tex/cache/menu/spinprof4.png",
                                     "tex/cache/menu/spinprof5.png", "tex/cache/menu/spinprof6.png",
                                     "tex/cache/general/spinner2.tga", "tex/cache/icons/trophy128.tga"};
}  // namespace roomfix
std::span<const blockfix::ObjectRow> Fixture_Room() { return roomfix::kRows; }
std::span<const int32_t> Fixture_RoomBlocks() { return roomfix::kBlockIds; }
std::span<const char* const> Fixture_RoomTextures() { return roomfix::kTextures; }
}  // namespace screenrig
