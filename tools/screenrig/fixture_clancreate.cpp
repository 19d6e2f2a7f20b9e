#include "screenrig/homefixture.h"

// The create clan screen: the clan area's root button, the screen's panel, the name and
// description fields with their placeholders and buttons, the badge preview and its
// button, the place's button, name and flag, the join type and level steppers, the
// description counter, the Create button and the price.
namespace screenrig {
namespace clancreatefix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kImage = 3, kText = 4, kTouch = 5;

constexpr ObjectRow Button(int32_t id, float x, float y) {
  return {.id = id, .type = kTouch, .role = Role::kButton, .rect = {x, y, 100, 60}};
}
constexpr ObjectRow Text(int32_t id) { return {.id = id, .type = kText}; }

constexpr ObjectRow kRowsOfScreen[] = {
    Button(22665, 0, 900),
    {.id = 22732, .type = kPlain},
    Text(22736), Button(22738, 0, 100), Text(22741), Text(22743), Text(22745),
    {.id = 22746, .type = kPlain},
    Button(22748, 120, 100), Text(22755), Text(22757), Button(22759, 240, 100), Text(22766), Text(22769),
    {.id = 22772, .type = kImage},
    Text(22775), Button(22777, 360, 100), Text(22780), Text(22782), Text(22783), Text(22787), Text(22790),
    Button(22792, 480, 100), Button(22801, 600, 100), Text(22810), Text(22813), Button(22815, 720, 100),
    Button(22824, 840, 100), Button(22833, 0, 300), Text(22840),
};
constexpr int32_t kBlockIds[] = {22665, 22738, 22748, 22759, 22777, 22792, 22801, 22815, 22824, 22833};
}  // namespace clancreatefix

std::span<const blockfix::ObjectRow> Fixture_ClanCreate() { return clancreatefix::kRowsOfScreen; }
std::span<const int32_t> Fixture_ClanCreateBlocks() { return clancreatefix::kBlockIds; }
}  // namespace screenrig
