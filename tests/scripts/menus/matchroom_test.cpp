// The match start room's pop button (1253): held, it grows in both directions to 310 x 130
// and shrinks back to 210 x 100 once let go; its label (1254) follows the selection.
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "scripts/menus/menus.h"
#include "scripts/templates/templates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;

float RectField(int32_t id, uint32_t offset) {
  const GuiObject* o = tvGui_Object(id);
  return o ? tvObj_Field<float>(o, offset) : -1.0f;
}

TEST(MatchRoomPopButton, GrowsBothWaysWhileHeldAndShrinksBack) {
  const std::vector<ObjectRow> rows = {{1252, 2, 0, Role::kButton},
                                       {1253, 5, 1252, Role::kButton, {0, 0, 210, 100}},
                                       {1254, 4, 1253, Role::kElement}};
  std::vector<HandlerDecl> all, decls;
  for (const TplTable& t : MenuMatchRoomTables()) ASSERT_TRUE(tvTpl_BuildDecls(t, all));
  decls = all;
  decls.push_back({1252, nullptr, nullptr, 66 * 4});
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  d.Create();
  d.Frames(2);
  EXPECT_EQ(Driver::Words(1253)[0], 2433);
  d.Hold(1253, 40);
  EXPECT_FLOAT_EQ(RectField(1253, 76), 310.0f);
  EXPECT_FLOAT_EQ(RectField(1253, 80), 130.0f);
  d.Up();
  d.Frames(40);
  EXPECT_FLOAT_EQ(RectField(1253, 76), 210.0f);
  EXPECT_FLOAT_EQ(RectField(1253, 80), 100.0f);
}

}  // namespace
