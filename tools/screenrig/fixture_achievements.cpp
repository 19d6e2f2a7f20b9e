// The achievements pop-up: its root (a button, for the panel's counts), the scaled body
// with the title, counter, close button and list view, the row parent and six row objects
// of screens/profile/achievements.h's parts. Blocks come from the screen's stand-ins.
#include "screenrig/homefixture.h"

#include "screens/profile/achievements.h"

#include <vector>

namespace screenrig {
namespace achievementsfix {
using blockfix::ObjectRow;
using blockfix::Role;
namespace ac = achievements;
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr const char* kTextures[] = {"tex/cache/icons/crown.tga", "tex/cache/icons/achievements/putter.tga"};

// Builds the table in two parts: the single objects written out directly, then one row object and
// its parts, which carry a copy count and a stride.
std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows = {
      {.id = ac::kRoot, .type = kXform, .role = Role::kButton, .hidden = true},
      {.id = ac::kBody, .type = kXform, .parent = ac::kRoot},
      {.id = ac::kTitle, .type = kText, .parent = ac::kBody},
      {.id = ac::kCounter, .type = kText, .parent = ac::kBody},
      {.id = ac::kListView, .type = kImage, .parent = ac::kBody, .rect = {0, 0, 900, 700}},
      {.id = ac::kRowParent, .type = kXform, .parent = ac::kBody},
  };
  // Both offsets are relative to kFirstRow, so a parentOffset of 0 means the row object itself.
  // The copies and stride must match those of the row object pushed below.
  auto part = [&rows](int32_t offset, uint8_t type, int32_t parentOffset, Role role = Role::kPlain) {
    rows.push_back({.id = ac::kFirstRow + offset, .type = type, .parent = ac::kFirstRow + parentOffset, .role = role,
                    .rect = {0, 0, 100, 60}, .copies = ac::kSampleRows, .stride = ac::kRowStride});
  };
  // Pushed without `part` because its parent is kRowParent, an absolute id rather than an offset
  // from kFirstRow.
  rows.push_back({.id = ac::kFirstRow, .type = kPlain, .parent = ac::kRowParent, .copies = ac::kSampleRows,
                  .stride = ac::kRowStride});
  part(ac::kRowBody, kXform, 0);
  for (int32_t t : {ac::kRowTitle, ac::kRowDescription, ac::kRowLabel, ac::kRowReward}) part(t, kText, ac::kRowBody);
  part(ac::kRowIcon, kImage, ac::kRowBody);
  part(ac::kRowBar, kXform, ac::kRowBody);
  // The fill hangs from the bar, not from the row body, just as the collect face and label below
  // hang from the collect button.
  part(ac::kRowBarFill, kImage, ac::kRowBar);
  part(ac::kRowProgress, kText, ac::kRowBody);
  part(ac::kRowCollect, kTouch, ac::kRowBody, Role::kButton);
  part(ac::kRowCollectFace, kImage, ac::kRowCollect);
  part(ac::kRowCollectLabel, kText, ac::kRowCollect);
  part(ac::kRowStatus, kText, ac::kRowBody);
  rows.push_back({.id = ac::kCloseButton, .type = kTouch, .role = Role::kButton, .rect = {0, 0, 80, 80}});
  return rows;
}
}  // namespace achievementsfix

// The static vector is built on the first call and kept until exit, so the returned span stays
// valid and later calls share the same rows.
std::span<const blockfix::ObjectRow> Fixture_Achievements() {
  static const std::vector<blockfix::ObjectRow> rows = achievementsfix::Rows();
  return rows;
}
std::span<const char* const> Fixture_AchievementTextures() { return achievementsfix::kTextures; }
}  // namespace screenrig
