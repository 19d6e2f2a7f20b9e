#include "screenrig/homefixture.h"

// The clan chat's objects: the chat screen's panel, list view, status line, tab and back
// buttons; the match HUD's chat root, its rising panel with the field button, the field's
// inset and text, the input row and the status texts; the share box with its texts, the
// field button and the close and send buttons.
namespace screenrig {
namespace clanchatfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

constexpr ObjectRow kRowsOfChat[] = {
    // The HUD chat (2275).
    {.id = 6467, .type = kPlain, .hidden = true},
    {.id = 6468, .type = kXform, .parent = 6467},
    {.id = 6469, .type = kTouch, .parent = 6468, .role = Role::kButton, .rect = {20, 640, 600, 90}},
    {.id = 6472, .type = kImage, .parent = 6468, .rect = {0, 16, 600, 40}},
    {.id = 6473, .type = kImage, .parent = 6468, .rect = {0, 0, 600, 600}},
    {.id = 6476, .type = kPlain, .parent = 6468},
    {.id = 7280, .type = kText},
    {.id = 7281, .type = kText},
    {.id = 7303, .type = kText},
    {.id = 7312, .type = kText},
    // The chat screen (1680).
    {.id = 23279, .type = kXform},
    {.id = 23330, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 100}},
    {.id = 23332, .type = kTouch, .role = Role::kButton, .rect = {100, 0, 100, 100}},
    {.id = 23379, .type = kPlain, .hidden = true},
    {.id = 23382, .type = kPlain},
    {.id = 23391, .type = kPlain},
    {.id = 23396, .type = kImage, .rect = {0, 0, 700, 1230}},
    {.id = 23399, .type = kPlain},
    {.id = 24206, .type = kText},
    // The share box (2087).
    {.id = 37388, .type = kPlain, .hidden = true},
    {.id = 37398, .type = kText, .parent = 37388},
    {.id = 37400, .type = kTouch, .parent = 37388, .role = Role::kButton, .rect = {560, 0, 80, 80}},
    {.id = 37412, .type = kTouch, .parent = 37388, .role = Role::kButton, .rect = {200, 500, 240, 90}},
    {.id = 37419, .type = kText, .parent = 37388},
    {.id = 37421, .type = kTouch, .parent = 37388, .role = Role::kButton, .rect = {20, 100, 600, 300}},
    {.id = 37425, .type = kText, .parent = 37388},
    {.id = 37427, .type = kText, .parent = 37388},
    {.id = 37428, .type = kText, .parent = 37388},
};
// The buttons' blocks, which the catalogue does not declare.
constexpr int32_t kButtons[] = {6469, 23330, 23332, 37400, 37412, 37421};
}  // namespace clanchatfix

std::span<const blockfix::ObjectRow> Fixture_ClanChat() { return clanchatfix::kRowsOfChat; }
std::span<const int32_t> Fixture_ClanChatBlocks() { return clanchatfix::kButtons; }
}  // namespace screenrig
