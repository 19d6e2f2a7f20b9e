// The sample definition's clan screens for a player without a clan. The area's panel 1633
// hangs at the root (the main state names its parent, the menu root 1114, which the
// depth-first order cannot give): area 1634 > top bar panel 1635 > corner panel 1636 > search screen
// 1638, with the ids up to the results list 1667 plain under the search screen. The clan
// pop-ups follow the account pop-ups under the input lock 1734: the picker, filter and
// profile panels with their pop-ups, the box panel 2041 with its boxes (2053 a panel among
// them), and the welcome reveal 2110 (a stage of the clan overlay 2092, under its backdrop 2093); the ids between
// hang under 1734, plain.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clanareashape {
namespace {
constexpr uint8_t kState = 7, kStateClass = 1, kPlain = 1;
constexpr int32_t kInputLock = 1734;
constexpr int32_t kAreaFirst = 1633, kAreaLast = 1667, kPopupFirst = 1972, kPopupLast = 2110;

struct StateRow {
  int32_t first, last, parent;
};
// States of the area's chain and of the pop-ups, each with its parent.
constexpr StateRow kStates[] = {
    {1633, 1633, 0},    {1634, 1634, 1633}, {1635, 1635, 1634}, {1636, 1636, 1635}, {1638, 1638, 1636},
    {2014, 2014, kInputLock}, {2015, 2016, 2014}, {2018, 2018, kInputLock}, {2019, 2019, 2018},
    {2020, 2020, kInputLock}, {2021, 2021, 2020}, {2022, 2024, 2021}, {2041, 2041, kInputLock},
    {2042, 2085, 2041}, {2110, 2110, 2093},
};
}  // namespace
}  // namespace clanareashape

bool ClanAreaScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  namespace cas = clanareashape;
  const bool area = id >= cas::kAreaFirst && id <= cas::kAreaLast,
             popups = id >= cas::kPopupFirst && id <= cas::kPopupLast;
  if (!area && !popups) return false;
  *parent = area ? 1638 : cas::kInputLock;
  *type = cas::kPlain;
  if (id == 1637) *parent = 1636;  // the create screen's id, plain beside the search screen
  for (const cas::StateRow& r : cas::kStates)
    if (id >= r.first && id <= r.last) {
      *parent = r.parent;
      *type = cas::kState;
      *scriptClass = cas::kStateClass;
    }
  return true;
}

}  // namespace guiwriter
