#include "screenrig/homefixture.h"

// The clan members screen: the header's texts and the tab's block, the panel with the
// column titles, the spinner, the list's origin with the former members' header and four
// recycled rows of sixteen objects (the row, its placed node, the row's button, frame,
// name, points, role, picture, online mark, progress, ribbon, trophy, status, the status
// field's button, the nudge button and its face), and the bubble with its text.
namespace screenrig {
namespace clanmembersfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr int32_t kRows = 4, kRowStride = 16, kFirstRow = 24264;

#define CLAN_MEMBERS_ROW_PART(offset, kind, parentOffset) \
  {.id = kFirstRow + (offset), .type = (kind), .parent = kFirstRow + (parentOffset), .copies = kRows, .stride = kRowStride}

constexpr ObjectRow kRowsOfScreen[] = {
    {.id = 23295, .type = kText},
    {.id = 23302, .type = kText},
    {.id = 23303, .type = kText},
    {.id = 23348, .type = kPlain},
    {.id = 24248, .type = kXform, .hidden = true},
    {.id = 24251, .type = kText, .parent = 24248},
    {.id = 24252, .type = kText, .parent = 24248},
    {.id = 24253, .type = kText, .parent = 24248},
    {.id = 24256, .type = kText, .parent = 24248},
    {.id = 24257, .type = kXform, .parent = 24248},
    {.id = 24261, .type = kXform, .parent = 24248},
    {.id = 24262, .type = kText, .parent = 24261},
    {.id = 24263, .type = kXform, .parent = 24261},
    {.id = kFirstRow, .type = kPlain, .parent = 24263, .copies = kRows, .stride = kRowStride},
    CLAN_MEMBERS_ROW_PART(1, kXform, 0),
    {.id = kFirstRow + 2, .type = kTouch, .parent = kFirstRow + 1, .role = Role::kButton, .rect = {0, 0, 440, 118},
     .copies = kRows, .stride = kRowStride},
    CLAN_MEMBERS_ROW_PART(3, kImage, 1),
    CLAN_MEMBERS_ROW_PART(4, kText, 1),
    CLAN_MEMBERS_ROW_PART(5, kText, 1),
    CLAN_MEMBERS_ROW_PART(6, kText, 1),
    CLAN_MEMBERS_ROW_PART(7, kImage, 1),
    CLAN_MEMBERS_ROW_PART(8, kImage, 1),
    CLAN_MEMBERS_ROW_PART(9, kText, 1),
    CLAN_MEMBERS_ROW_PART(10, kImage, 1),
    CLAN_MEMBERS_ROW_PART(11, kImage, 1),
    CLAN_MEMBERS_ROW_PART(12, kText, 1),
    {.id = kFirstRow + 13, .type = kTouch, .parent = kFirstRow + 1, .role = Role::kButton, .rect = {460, 0, 200, 50},
     .copies = kRows, .stride = kRowStride},
    {.id = kFirstRow + 14, .type = kTouch, .parent = kFirstRow + 1, .role = Role::kButton, .rect = {680, 0, 90, 90},
     .copies = kRows, .stride = kRowStride},
    CLAN_MEMBERS_ROW_PART(15, kImage, 14),
    {.id = 24730, .type = kXform, .parent = 24248},
    {.id = 24731, .type = kText, .parent = 24730},
};
#undef CLAN_MEMBERS_ROW_PART
}  // namespace clanmembersfix

std::span<const blockfix::ObjectRow> Fixture_ClanMembers() { return clanmembersfix::kRowsOfScreen; }
}  // namespace screenrig
