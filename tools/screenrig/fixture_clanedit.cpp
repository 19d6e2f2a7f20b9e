#include "screenrig/homefixture.h"

#include "gui/state.h"
#include "screens/clan/clanforms.h"

#include <algorithm>

// The clan name and description editors' frames, with the texts they fill on the create
// screen and in the settings editor; blocks for the two forms while their screens are not
// declared.
namespace screenrig {
namespace claneditfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kText = 4, kTouch = 5;
constexpr int32_t kNameRoot = 37279, kNameBody = 37281, kDescRoot = 37336;

// The create screen's name, description and counter are its own fixture's
// (fixture_clancreate.cpp).
constexpr ObjectRow kRows[] = {
    {.id = 35480, .type = kText},
    {.id = 35521, .type = kText},
    {.id = 35524, .type = kText},
    {.id = 35581, .type = kText},
    {.id = kNameRoot, .type = kPlain, .role = Role::kButton},
    {.id = kNameBody, .type = kXform, .parent = kNameRoot},
    {.id = 37295, .type = kXform, .parent = kNameBody},
    {.id = 37297, .type = kXform, .parent = kNameBody},
    {.id = 37298, .type = kText, .parent = kNameBody},
    {.id = 37299, .type = kXform, .parent = kNameBody},
    {.id = 37300, .type = kText, .parent = kNameBody},
    {.id = 37301, .type = kXform, .parent = kNameBody},
    {.id = 37302, .type = kTouch, .parent = kNameBody, .role = Role::kButton, .rect = {0, 0, 660, 90}},
    {.id = 37306, .type = kText, .parent = kNameBody},
    {.id = 37308, .type = kText, .parent = kNameBody},
    {.id = 37317, .type = kXform, .parent = kNameBody},
    {.id = 37318, .type = kTouch, .parent = kNameBody, .role = Role::kButton, .rect = {150, 150, 240, 90}},
    {.id = 37325, .type = kText, .parent = kNameBody},
    {.id = 37326, .type = kXform, .parent = kNameBody},
    {.id = 37327, .type = kTouch, .parent = kNameBody, .role = Role::kButton, .rect = {-150, 150, 240, 90}},
    {.id = 37334, .type = kXform, .parent = kNameBody},
    {.id = 37335, .type = kText, .parent = 37334},
    {.id = kDescRoot, .type = kPlain, .role = Role::kButton},
    {.id = 37338, .type = kXform, .parent = kDescRoot},
    {.id = 37346, .type = kText, .parent = 37338},
    {.id = 37348, .type = kTouch, .parent = 37338, .role = Role::kButton, .rect = {300, -200, 80, 80}},
    {.id = 37360, .type = kTouch, .parent = 37338, .role = Role::kButton, .rect = {0, 200, 240, 90}},
    {.id = 37367, .type = kText, .parent = 37338},
    {.id = 37369, .type = kTouch, .parent = 37338, .role = Role::kButton, .rect = {0, 0, 660, 200}},
    {.id = 37373, .type = kText, .parent = 37338},
    {.id = 37375, .type = kText, .parent = 37338},
    {.id = 37376, .type = kText, .parent = 37338},
};
// The help "?" (35341, a text of the rename frame here) takes a button block too.
constexpr int32_t kBlockIds[] = {kNameRoot, 37302, 37318, 37327, kDescRoot, 37348, 37360, 37369, 35341};
}  // namespace claneditfix

std::span<const blockfix::ObjectRow> Fixture_ClanEdit() { return claneditfix::kRows; }
std::span<const int32_t> Fixture_ClanEditBlocks() { return claneditfix::kBlockIds; }

void ClanEdit_StandInDecls(std::vector<HandlerDecl>& all) {
  constexpr uint32_t kHeader = sizeof(StateRecord);
  const auto block = [&all](int32_t id, uint32_t bytes) {
    if (std::none_of(all.begin(), all.end(), [id](const HandlerDecl& d) { return d.id == id; }))
      all.push_back({id, nullptr, nullptr, bytes});
  };
  block(1637, kHeader + sizeof(NewClanForm));
  block(2040, kHeader + sizeof(ClanSettingsForm));
}
}  // namespace screenrig
