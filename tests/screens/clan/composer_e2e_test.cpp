// End to end: on the sample bundle, cold started, the badge composer opens over the menus
// with a look whose style is 0, lists the sample's ClanIcons by component type, draws its
// style previews with the chosen icons' textures, re-tints the foreground icons when a new
// foreground colour is tapped, and closes without writing anywhere.
#include "../shop/shope2e.h"

#include "datawriter/datawriter.h"
#include "game/data/clantables.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/composer.h"

#include <cmath>
#include <cstring>

namespace {
namespace cc = clancomposer;
constexpr int32_t kComposer = clanscreens::kBadgeComposer, kMenusRoot = 7366;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : -999;
}
// The row of a list showing a position, 0 when none.
int32_t RowShowing(const cc::ListSpec& s, int32_t position) {
  for (int32_t r = 0; r < s.rows; ++r) {
    const int32_t row = s.firstRow + r * s.parts->stride;
    if (Word(row, cc::kRowPosition) == position && tvObj_IsVisible(row) != 0.0f) return row;
  }
  return 0;
}
uint32_t LayerColour(int32_t id) {
  const uint8_t* b = tvGui_Bytes(tvGui_Object(id)) + appearfield::kLayerFloats;
  auto channel = [b](int k, int shift) {
    float v;
    std::memcpy(&v, b + 4 * k, 4);
    return static_cast<uint32_t>(std::lround(v * 255.0f)) << shift;
  };
  return channel(3, 24) | channel(0, 16) | channel(1, 8) | channel(2, 0);
}

TEST(ClanComposerE2e, OpensOnTheSampleIconsRetintsAndCloses) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
  ASSERT_EQ(ClanIconRowCount(), datawriter::clanfix::kClanIconRows);
  // The create screen copies its look in this order and asks for the pop-up.
  constexpr int32_t kLook[] = {5, 2, 7, 11, 0};
  for (int32_t w = 0; w < 5; ++w) tvHandler_StateAtLeast(kComposer, cc::kComposerWords)[cc::kForeground + w] = kLook[w];
  // The sample keeps the pop-up at the definition's root: into the menus' tree (layer 1 of
  // the menu view) to be drawn.
  tvObj_Move(cc::kRoot, kMenusRoot, 0, 0);
  tvObj_SetLayerTree(cc::kRoot, 1);
  coldstart::Rig::OpenPopup(kComposer);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kComposer); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_EQ(Word(kComposer, cc::kStyle), 1);  // style 0 shows as 1
  // Three backgrounds, three foregrounds, four and three colours, three styles.
  const int32_t counts[] = {3, 4, 3, 3, 3};
  for (size_t k = 0; k < std::size(cc::kLists); ++k) {
    const cc::ListSpec& s = cc::kLists[k];
    EXPECT_EQ(Word(s.id, cc::kEntries), counts[k]) << s.id;
    for (int32_t p = 0; p < counts[k]; ++p) EXPECT_NE(RowShowing(s, p), 0) << s.id << " position " << p;
  }
  // The style previews draw background 2 and foreground 5 with their own textures.
  for (int32_t style = 0; style < cc::kStyleCount; ++style) {
    const int32_t badge = Word(RowShowing(cc::kLists[4], style), cc::kRowBadge), root = badge + 1;
    EXPECT_EQ(tvObj_GetImage(root + 5), tvTex_FindByName("tex/cache/icons/badges/logo2.png")) << style;
    EXPECT_EQ(tvObj_GetImage(root + 7), tvTex_FindByName("tex/cache/icons/badges/logo1.png")) << style;
    EXPECT_GE(tvObj_GetImage(root + 7), 0);
  }
  EXPECT_TRUE(coldstart::WritePicture("clan_composer.png"));

  // Foreground colour 9 (position 2 by Order) re-tints the foreground icons.
  const int32_t cell = RowShowing(cc::kLists[1], 2);
  ASSERT_NE(cell, 0);
  ASSERT_TRUE(rig.Click(Word(cell, cc::kRowButton)));
  rig.Frame();
  EXPECT_EQ(Word(kComposer, cc::kForegroundColour), 9);
  const uint32_t swatch = ClanIconRows()[9].colourSwatch;
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(LayerColour(Word(RowShowing(cc::kLists[0], p), cc::kRowTint)), swatch) << p;
  EXPECT_TRUE(coldstart::WritePicture("clan_composer_retinted.png"));

  // No opener runs: Apply stays blocked, and close leaves.
  EXPECT_EQ(Word(cc::kApply, kBtnBlocked), 1);
  ASSERT_TRUE(rig.Click(cc::kClose));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kComposer); }, shope2e::kBudgetMs));
  EXPECT_EQ(tvObj_IsVisible(cc::kRoot), 0.0f);
}

}  // namespace
