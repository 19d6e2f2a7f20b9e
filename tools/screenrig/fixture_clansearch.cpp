#include "screenrig/homefixture.h"

// The clan search screen: its tab, create, sort, advanced and refresh buttons, the results
// list's view, scroll panel and four recycled rows (body, name, members, points, flag,
// division icon, badge root and button each), the empty note, the turning background,
// two animated objects of the introduction and the filter's three switches.
namespace screenrig {
namespace clansearchfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr int32_t kRows = 4, kRowStride = 9;

#define CLAN_SEARCH_ROW_PART(offset, kind) \
  {.id = 22868 + (offset), .type = (kind), .parent = 22868 + ((offset) == 1 ? 0 : 1), .copies = kRows, .stride = kRowStride}

constexpr ObjectRow kRowsOfScreen[] = {
    {.id = 22704, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 100, 60}},
    {.id = 22716, .type = kTouch, .role = Role::kButton, .rect = {120, 0, 100, 60}},
    {.id = 22802, .type = kPlain},
    {.id = 22841, .type = kPlain},
    {.id = 22845, .type = kTouch, .role = Role::kButton, .rect = {240, 0, 100, 60}},
    {.id = 22848, .type = kText},
    {.id = 22849, .type = kXform},
    {.id = 22851, .type = kTouch, .role = Role::kButton, .rect = {360, 0, 100, 60}},
    {.id = 22854, .type = kText},
    {.id = 22855, .type = kXform},
    {.id = 22857, .type = kTouch, .role = Role::kButton, .rect = {480, 0, 100, 60}},
    {.id = 22860, .type = kText},
    {.id = 22861, .type = kXform},
    {.id = 22863, .type = kImage, .rect = {0, 100, 994, 600}},
    {.id = 22867, .type = kPlain},
    {.id = 22868, .type = kPlain, .parent = 22867, .copies = kRows, .stride = kRowStride},
    CLAN_SEARCH_ROW_PART(1, kXform),
    CLAN_SEARCH_ROW_PART(2, kText),
    CLAN_SEARCH_ROW_PART(3, kText),
    CLAN_SEARCH_ROW_PART(4, kText),
    CLAN_SEARCH_ROW_PART(5, kImage),
    CLAN_SEARCH_ROW_PART(6, kImage),
    CLAN_SEARCH_ROW_PART(7, kPlain),
    {.id = 22876, .type = kTouch, .parent = 22869, .role = Role::kButton, .rect = {0, 0, 962, 130},
     .copies = kRows, .stride = kRowStride},
    {.id = 23050, .type = kText},
    {.id = 23053, .type = kTouch, .role = Role::kButton, .rect = {600, 0, 100, 60}},
    {.id = 23060, .type = kText},
    {.id = 23062, .type = kTouch, .role = Role::kButton, .rect = {720, 0, 100, 60}},
    {.id = 23070, .type = kXform},
    {.id = 23074, .type = kXform},
    {.id = 23076, .type = kXform},
    {.id = 23081, .type = kXform},
    {.id = 23251, .type = kXform},
    {.id = 36109, .type = kTouch, .role = Role::kButton, .rect = {0, 700, 60, 60}},
    {.id = 36126, .type = kTouch, .role = Role::kButton, .rect = {80, 700, 60, 60}},
    {.id = 36143, .type = kTouch, .role = Role::kButton, .rect = {160, 700, 60, 60}},
};
#undef CLAN_SEARCH_ROW_PART

// Blocks the catalogue does not declare: the buttons, the scroll panel, the rows, the
// filter's record.
constexpr int32_t kBlockIds[] = {22704, 22716, 22802, 22845, 22851, 22857, 23053, 23062, 36109, 36126, 36143,
                                 22868, 22877, 22886, 22895, 22876, 22885, 22894, 22903, 2019};
// Flags of the clan fixture's places, by their bare names.
constexpr const char* kTextures[] = {"flag_europe", "flag_americas", "flag_gbr"};
}  // namespace clansearchfix

std::span<const blockfix::ObjectRow> Fixture_ClanSearch() { return clansearchfix::kRowsOfScreen; }
std::span<const int32_t> Fixture_ClanSearchBlocks() { return clansearchfix::kBlockIds; }
std::span<const char* const> Fixture_ClanSearchTextures() { return clansearchfix::kTextures; }
}  // namespace screenrig
