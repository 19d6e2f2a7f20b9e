#include "screenrig/homefixture.h"

// The clan profile pop-up: its root and body, the join, leave and player buttons with
// their texts, the member total and the closing row of former members' points.
namespace screenrig {
namespace clanprofilefix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

constexpr ObjectRow kRowsOfPopup[] = {
    {.id = 28762, .type = kPlain},
    {.id = 28763, .type = kXform, .parent = 28762},
    {.id = 28775, .type = kTouch, .parent = 28762, .role = Role::kButton, .rect = {0, 0, 100, 60}},
    {.id = 28810, .type = kText, .parent = 28762},
    {.id = 28837, .type = kText, .parent = 28762},
    {.id = 28841, .type = kText, .parent = 28762},
    {.id = 28842, .type = kTouch, .parent = 28762, .role = Role::kButton, .rect = {300, 600, 276, 80}},
    {.id = 28850, .type = kText, .parent = 28762},
    {.id = 28851, .type = kPlain, .parent = 28762},
    {.id = 28852, .type = kTouch, .parent = 28851, .role = Role::kButton, .rect = {600, 600, 200, 80}},
    {.id = 28859, .type = kText, .parent = 28762},
    {.id = 29016, .type = kImage, .parent = 28762},
    {.id = 29017, .type = kText, .parent = 29016},
    {.id = 29025, .type = kText, .parent = 29016},
    {.id = 29028, .type = kText, .parent = 29016},
};
constexpr int32_t kBlockIds[] = {28762, 28775, 28842, 28852};
}  // namespace clanprofilefix

std::span<const blockfix::ObjectRow> Fixture_ClanProfile() { return clanprofilefix::kRowsOfPopup; }
std::span<const int32_t> Fixture_ClanProfileBlocks() { return clanprofilefix::kBlockIds; }
}  // namespace screenrig
