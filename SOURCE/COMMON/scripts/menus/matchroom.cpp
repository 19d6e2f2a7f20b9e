#include "scripts/menus/menus.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The match start room's pop button (1253) and its label (1254). The button grows in both
// directions over 0.25 s while it is pressed or selected; the label takes the owner's
// selection colours as the other tab labels do.
namespace {

constexpr TplButton kPopButton = [] {
  TplButton b{};
  b.behaviour = 2433;
  b.grow = TplGrow::kAnimate;
  b.curve = 36;
  b.closedHeight = 100.0f, b.openHeight = 130.0f;
  b.closedWidth = 210.0f, b.openWidth = 310.0f;
  return b;
}();

constexpr TplElement kPopLabel = [] {
  TplElement e = tplform::FittedText(208, -1, TplRef::kOwner, 16, 8, -32, -48);
  e.textSelection = TplTextSelection::kColoursScaled;
  return e;
}();

constexpr TplRow kMatchRoomRows[] = {
    {1253, TplKind::kButton, &kPopButton, 73},  // the grow tween after the button words
    {1254, TplKind::kElement, &kPopLabel, 4},
};
constexpr TplTable kMatchRoomTables[] = {
    {"match start room pop button", {}, kMatchRoomRows, static_cast<int32_t>(std::size(kMatchRoomRows))},
};

}  // namespace

std::span<const TplTable> MenuMatchRoomTables() { return kMatchRoomTables; }
