/*
 * Describes the settings screens as object rows, block ids and texture paths, each handed out as a
 * span. The object rows and block ids are built by code, since the language buttons and list rows
 * repeat at a fixed stride, and are cached on first use. Both builders compute ids from the same
 * starts and strides, so a change to a repeated group must be made in both.
 */
#include "screenrig/homefixture.h"

#include <vector>

// The settings menu (its root, body, texts, buttons and the three developer containers),
// the language pop-up with the sixteen language buttons of group 29989, its list frame,
// scroll panel and eight recycled rows (body, button, frame, label each), and the settings
// toggles with the header stack, the switches and the Game Center row.
namespace screenrig {
namespace settingsfix {
using blockfix::ObjectRow;
using blockfix::Role;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
// A list row takes five ids, so the eight rows fill 30145 to 30184 and stay below the next object,
// 30218.
constexpr int32_t kListRows = 8, kRowStride = 5, kFirstRow = 30145;

// Only x varies, so siblings given the same x get the same rect. The toggles' buttons under 29727
// use 0, 100, 200 and 300, which keeps their 80 wide rects apart.
ObjectRow Button(int32_t id, int32_t parent, float x) {
  return {.id = id, .type = kTouch, .parent = parent, .role = Role::kButton, .rect = {x, 0, 80, 60}};
}

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows;
  // The settings menu.
  rows.push_back({.id = 29611, .type = kPlain, .role = Role::kButton});
  rows.push_back({.id = 29612, .type = kXform, .parent = 29611});
  for (int32_t id : {29622, 29632, 29643, 29655, 29666, 29685, 29694}) rows.push_back(Button(id, 29612, 0));
  for (int32_t id : {29630, 29641, 29653, 29664, 29675, 29679, 29683, 29692, 29701, 29703, 29705})
    rows.push_back({.id = id, .type = kText, .parent = 29612});
  for (int32_t id : {29676, 29682}) rows.push_back({.id = id, .type = kImage, .parent = 29612, .rect = {0, 0, 40, 40}});
  // The distance from box to button is not constant (1, 2 and 2), so both ids are listed. The
  // first pair names its type because the braced ones after it take theirs from it.
  for (auto [box, button] : {std::pair{29706, 29707}, {29712, 29714}, {29719, 29721}}) {
    rows.push_back({.id = box, .type = kPlain, .parent = 29612});
    rows.push_back(Button(button, box, 0));
  }
  // The settings toggles.
  rows.push_back({.id = 29726, .type = kPlain, .role = Role::kButton});
  rows.push_back({.id = 29727, .type = kXform, .parent = 29726});
  rows.push_back({.id = 29730, .type = kXform, .parent = 29727});
  rows.push_back({.id = 29731, .type = kImage, .parent = 29730, .rect = {0, 0, 300, 100}});
  rows.push_back({.id = 29732, .type = kImage, .parent = 29730, .rect = {0, 0, 100, 60}});
  rows.push_back({.id = 29734, .type = kImage, .parent = 29727, .rect = {0, 0, 900, 300}});
  rows.push_back({.id = 29738, .type = kText, .parent = 29727});
  rows.push_back(Button(29740, 29727, 0));
  for (int32_t id : {29746, 29747, 29755}) rows.push_back({.id = id, .type = kText, .parent = 29727});
  // Groups a button, an image and a text under a node of their own, unlike the other toggles,
  // whose parts hang directly under the body 29727.
  rows.push_back({.id = 29756, .type = kPlain, .parent = 29727});
  rows.push_back(Button(29757, 29756, 0));
  rows.push_back({.id = 29765, .type = kImage, .parent = 29756, .rect = {0, 0, 64, 64}});
  rows.push_back({.id = 29766, .type = kText, .parent = 29756});
  rows.push_back(Button(29768, 29727, 100));
  rows.push_back(Button(29777, 29727, 200));
  for (int32_t id : {29783, 29784, 29792}) rows.push_back({.id = id, .type = kText, .parent = 29727});
  rows.push_back(Button(29794, 29727, 300));
  for (int32_t id : {29800, 29801, 29809}) rows.push_back({.id = id, .type = kText, .parent = 29727});
  // The language buttons' group.
  rows.push_back({.id = 29989, .type = kPlain, .role = Role::kButton});
  // One entry stands for sixteen buttons, eight ids apart, from 29991 to 30111. Blocks() repeats
  // the 16 and the 8 as literals, so they must change together.
  rows.push_back({.id = 29991, .type = kTouch, .parent = 29989, .role = Role::kButton, .rect = {0, 0, 60, 60},
                  .copies = 16, .stride = 8});
  // The language pop-up and its list.
  rows.push_back({.id = 30118, .type = kPlain, .role = Role::kButton});
  rows.push_back({.id = 30119, .type = kXform, .parent = 30118});
  rows.push_back({.id = 30129, .type = kText, .parent = 30119});
  rows.push_back(Button(30131, 30119, 0));
  rows.push_back({.id = 30139, .type = kImage, .parent = 30119, .rect = {0, 0, 900, 600}});
  // Two plain nodes lie between the pop-up's body and the list rows: 30143, which also has a
  // block, and 30144, the parent of the rows.
  rows.push_back({.id = 30143, .type = kPlain, .parent = 30119});
  rows.push_back({.id = 30144, .type = kPlain, .parent = 30143});
  rows.push_back({.id = kFirstRow, .type = kPlain, .parent = 30144, .copies = kListRows, .stride = kRowStride});
  // Within a row the body hangs under the root, and the button, frame and label hang under the
  // body. All five entries need the same copies and stride, or the parts of later rows would no
  // longer line up.
  rows.push_back({.id = kFirstRow + 1, .type = kXform, .parent = kFirstRow, .copies = kListRows, .stride = kRowStride});
  rows.push_back({.id = kFirstRow + 2, .type = kTouch, .parent = kFirstRow + 1, .role = Role::kButton,
                  .rect = {0, 0, 800, 130}, .copies = kListRows, .stride = kRowStride});
  rows.push_back({.id = kFirstRow + 3, .type = kImage, .parent = kFirstRow + 1, .rect = {0, 0, 800, 130},
                  .copies = kListRows, .stride = kRowStride});
  rows.push_back({.id = kFirstRow + 4, .type = kText, .parent = kFirstRow + 1, .copies = kListRows, .stride = kRowStride});
  rows.push_back(Button(30218, 30119, 200));
  rows.push_back({.id = 30225, .type = kText, .parent = 30119});
  return rows;
}

// Holds each object with the button role, and besides those the scroll panel 30143 and the roots
// of the list rows. That makes 22 single ids, 16 language buttons and two for each of the eight
// list rows, 54 in all.
std::vector<int32_t> Blocks() {
  std::vector<int32_t> ids = {29611, 29622, 29632, 29643, 29655, 29666, 29685, 29694, 29707, 29714, 29721,
                              29726, 29740, 29757, 29768, 29777, 29794, 29989, 30118, 30131, 30143, 30218};
  for (int32_t k = 0; k < 16; ++k) ids.push_back(29991 + 8 * k);
  // Adds the root and the button of each list row: 30145 and 30147 for the first, 30180 and 30182
  // for the last.
  for (int32_t k = 0; k < kListRows; ++k) {
    ids.push_back(kFirstRow + kRowStride * k);
    ids.push_back(kFirstRow + kRowStride * k + 2);
  }
  return ids;
}
constexpr const char* kTextures[] = {"tex/cache/icons/gamecenter128.tga", "tex/cache/icons/playstoreicon.tga"};
}  // namespace settingsfix

std::span<const blockfix::ObjectRow> Fixture_Settings() {
  // Static, so the span returned here still points at live rows after the call and later calls
  // reuse them.
  static const std::vector<blockfix::ObjectRow> rows = settingsfix::Rows();
  return rows;
}
std::span<const int32_t> Fixture_SettingsBlocks() {
  static const std::vector<int32_t> ids = settingsfix::Blocks();
  return ids;
}
// The paths are a constexpr array, so this needs no cached vector like the two functions above.
std::span<const char* const> Fixture_SettingsTextures() { return settingsfix::kTextures; }
}  // namespace screenrig
