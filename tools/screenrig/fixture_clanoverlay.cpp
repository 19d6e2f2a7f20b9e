#include "screenrig/homefixture.h"

// The clan overlay: shutters with their images, backdrop, flash, banner with the badge,
// name and decorations, glow ring, spinner and the two overlay layers; and its curves,
// even (0 -> 1 over 0..1) so that a test works a step's values by hand.
namespace screenrig {
namespace clanoverlayfix {
using blockfix::ObjectRow;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kLayered = 19;

constexpr ObjectRow kRowsOfOverlay[] = {
    {.id = 37462, .type = kPlain},
    {.id = 37463, .type = kXform, .parent = 37462},
    {.id = 37464, .type = kLayered, .parent = 37463},
    {.id = 37471, .type = kImage, .parent = 37464},
    {.id = 37473, .type = kImage, .parent = 37464},
    {.id = 37475, .type = kImage, .parent = 37464},
    {.id = 37476, .type = kXform, .parent = 37464},
    {.id = 37478, .type = kImage, .parent = 37476},
    {.id = 37480, .type = kXform, .parent = 37464},
    {.id = 37482, .type = kImage, .parent = 37480},
    {.id = 37484, .type = kPlain, .parent = 37464},
    {.id = 37485, .type = kImage, .parent = 37484},
    {.id = 37486, .type = kPlain, .parent = 37462},
    {.id = 37487, .type = kXform, .parent = 37462},
    {.id = 37488, .type = kLayered, .parent = 37487},
    {.id = 37489, .type = kXform, .parent = 37488},
    {.id = 37490, .type = kXform, .parent = 37489},
    {.id = 37491, .type = kImage, .parent = 37490},
    {.id = 37494, .type = kXform, .parent = 37489},
    {.id = 37495, .type = kLayered, .parent = 37494},
    {.id = 37496, .type = kXform, .parent = 37495},
    {.id = 37497, .type = kXform, .parent = 37495},
    {.id = 37498, .type = kXform, .parent = 37495},
    {.id = 37499, .type = kText, .parent = 37495},
    {.id = 37500, .type = kXform, .parent = 37487},
    {.id = 37502, .type = kPlain, .parent = 37462},
};
constexpr int32_t kCurves[] = {36, 39, 44, 45};
}  // namespace clanoverlayfix

std::span<const blockfix::ObjectRow> Fixture_ClanOverlay() { return clanoverlayfix::kRowsOfOverlay; }
std::span<const int32_t> Fixture_ClanOverlayCurves() { return clanoverlayfix::kCurves; }
}  // namespace screenrig
