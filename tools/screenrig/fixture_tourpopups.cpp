/*
 * Lists the objects of several separate pop-ups in one constant table and exposes it, along with a
 * short list of ids, as spans. The table is flat: no row names a parent, so all of them keep the
 * default of ObjectRow. Both spans view static arrays and need no setup call.
 */
#include "screenrig/homefixture.h"

// The tour unlocked screen's objects (22038-22062), the tour fee buy-back's (22588-22626)
// and the match connection pop-ups' (37844-37870).
namespace screenrig {
namespace tourpopupsfix {
using blockfix::ObjectRow;
using blockfix::Role;
// Type 2 is the value the tab bar's table calls kNode.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

// Each commented group starts with a hidden row. Designators must keep the order of ObjectRow's
// fields, so hidden comes after rect.
constexpr ObjectRow kRows[] = {
    // The tour unlocked screen.
    {.id = 22038, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 640, 1136}, .hidden = true},
    {.id = 22039, .type = kXform},
    {.id = 22048, .type = kText},
    {.id = 22052, .type = kText},
    {.id = 22056, .type = kText},
    {.id = 22058, .type = kText},
    {.id = 22060, .type = kText},
    {.id = 22062, .type = kText},
    // The buy-back.
    {.id = 22588, .type = kPlain, .hidden = true},
    {.id = 22589, .type = kXform},
    {.id = 22595, .type = kImage, .hidden = true},
    {.id = 22605, .type = kText},
    {.id = 22606, .type = kText},
    {.id = 22608, .type = kText},
    {.id = 22609, .type = kText},
    {.id = 22611, .type = kText},
    {.id = 22613, .type = kImage},
    {.id = 22614, .type = kText},
    {.id = 22616, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 200, 80}},
    {.id = 22623, .type = kText},
    {.id = 22624, .type = kText},
    {.id = 22626, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 80, 80}},
    // The cold-start reconnect pop-up.
    {.id = 37844, .type = kXform, .hidden = true},
    {.id = 37845, .type = kXform},
    {.id = 37849, .type = kText},
    {.id = 37850, .type = kText},
    // The reconnect and wait pop-ups.
    {.id = 37851, .type = kXform, .hidden = true},
    {.id = 37852, .type = kImage, .rect = {0, 0, 640, 1136}},
    {.id = 37853, .type = kXform},
    {.id = 37859, .type = kText},
    {.id = 37860, .type = kText},
    {.id = 37861, .type = kText},
    {.id = 37862, .type = kXform},
    {.id = 37864, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 200, 80}},
    {.id = 37870, .type = kText},
};
// Both ids are touch rows of the table above; the buy-back's two touch rows are not listed.
constexpr int32_t kBlockIds[] = {22038, 37864};
}  // namespace tourpopupsfix
// The named namespace lets this kRows coexist with the others in a joint build.
std::span<const blockfix::ObjectRow> Fixture_TourPopups() { return tourpopupsfix::kRows; }
// Ids only; the objects themselves come from Fixture_TourPopups.
std::span<const int32_t> Fixture_TourPopupsBlocks() { return tourpopupsfix::kBlockIds; }
}  // namespace screenrig
