#include "scripts/menus/menus.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The main menu bar along the bottom of the home screens and the layer modal pop-ups
// open on. The home screen's states select the tabs, badge the counts and open the
// layer; the rows here run the buttons and lay out their labels and badges.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// The tabs and the five further buttons swell a little more than the usual 1.1.
constexpr TplPress kMenuSpring{TplPressKind::kSpringScale, 1.0f, 1.125f};
constexpr TplRow kMenuButtonRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    {1, TplKind::kPress, &kMenuSpring, kSpringWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
};
// Five tabs (social, bag, home, store, clan), then the further buttons 5 ids apart.
constexpr int32_t kMenuButtonBases[] = {27884, 27905, 27934, 27939, 27956, 27981, 27986, 27991, 27996, 28001};

// A tab's label: two frames round the label's parent and the text inset by 8.
constexpr TplElement kMenuLabel = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
constexpr TplRow kMenuLabelRows[] = {
    {0, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {1, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {2, TplKind::kElement, &kMenuLabel, kElementWords},
};
constexpr int32_t kMenuLabelBases[] = {27901, 27930, 27952, 27977};

// The bar's group, the tabs' radio group and the modal layer's root take no input of
// their own; the badges stretch to their counts.
constexpr TplRow kMenuSingleRows[] = {
    {27850, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {27882, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {27888, TplKind::kSizer, &tplform::kSizer, 4},  // request count
    {27909, TplKind::kSizer, &tplform::kSizer, 4},  // new-item badges of the bag tab
    {27913, TplKind::kSizer, &tplform::kSizer, 4},
    {27917, TplKind::kSizer, &tplform::kSizer, 4},
    {27964, TplKind::kSizer, &tplform::kSizer, 4},  // clan unread
    {28005, TplKind::kButton, &tplform::kGroup, kButtonWords},
};

constexpr TplTable kMenuTables[] = {
    {"menu bar groups, badges and the modal layer", {}, kMenuSingleRows,
     static_cast<int32_t>(std::size(kMenuSingleRows))},
    {"menu bar buttons", {0, 0, 0, kMenuButtonBases, static_cast<int32_t>(std::size(kMenuButtonBases))},
     kMenuButtonRows, static_cast<int32_t>(std::size(kMenuButtonRows))},
    {"menu tab labels", {0, 0, 0, kMenuLabelBases, static_cast<int32_t>(std::size(kMenuLabelBases))}, kMenuLabelRows,
     static_cast<int32_t>(std::size(kMenuLabelRows))},
};

}  // namespace

std::span<const TplTable> MenuBarTables() { return kMenuTables; }
