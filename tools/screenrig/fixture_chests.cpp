#include "screenrig/homefixture.h"

// The home screen's chests and animations: the league badge, the pin chest with its bar
// and hint, the free box with its plain and golden looks, and the ball stand.
namespace screenrig {
namespace chestfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMaterial = 19;

constexpr ObjectRow kChestRows[] = {
    {.id = 7397, .type = kXform},  // ball stand base
    // League widget and rank badge.
    {.id = 7634, .type = kPlain},
    {.id = 7639, .type = kPlain},
    {.id = 7640, .type = kXform},
    {.id = 7641, .type = kPlain},
    {.id = 7642, .type = kPlain},
    // Pin chest.
    {.id = 7646, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 7653, .type = kText},
    {.id = 7654, .type = kText},
    {.id = 7656, .type = kPlain},
    {.id = 7658, .type = kXform},
    {.id = 7659, .type = kMaterial},
    {.id = 7661, .type = kPlain},
    {.id = 7663, .type = kImage, .rect = {0, 0, 300, 20}},
    {.id = 7665, .type = kImage, .rect = {0, 0, 10, 20}},
    {.id = 7666, .type = kPlain},
    {.id = 7670, .type = kText},
    {.id = 7673, .type = kXform},
    {.id = 7684, .type = kText},
    // Free box.
    {.id = 7686, .type = kTouch, .role = Role::kButton, .rect = {0, 200, 100, 100}},
    {.id = 7689, .type = kPlain},
    {.id = 7693, .type = kPlain},
    {.id = 7701, .type = kText},
    {.id = 7702, .type = kText},
    {.id = 7703, .type = kText},
    {.id = 7704, .type = kPlain},
    {.id = 7706, .type = kPlain},
    {.id = 7707, .type = kXform},
    {.id = 7708, .type = kMaterial},
    {.id = 7711, .type = kPlain},
    {.id = 7712, .type = kXform},
    {.id = 7713, .type = kMaterial},
    {.id = 7715, .type = kPlain},
    {.id = 7718, .type = kXform},
    {.id = 7719, .type = kMaterial},
    {.id = 7741, .type = kXform},  // ball stand
};
}  // namespace chestfix

std::span<const blockfix::ObjectRow> Fixture_Chests() { return chestfix::kChestRows; }
}  // namespace screenrig
