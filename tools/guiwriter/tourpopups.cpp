// The sample definition's tour unlocked screen (1320 in its panel 1319, objects
// 22038-22062), tour fee buy-back (1335 in its panel 1334, objects 22588-22626), the
// tournament entry screen (1339 in its panel 1338, objects 22634-22664) and the
// match connection pop-ups (1898 and 1900 in their panel 1897, 1902 in 1901, under the
// pop-up layer's input lock; objects 37844-37850 and 37851-37870). Roots start hidden:
// their states show them.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
constexpr uint8_t kTpPlain = 1, kTpXform = 2, kTpImage = 3, kTpText = 4, kTpTouch = 5, kTpState = 7, kTpMaterial = 19;
constexpr uint8_t kTpNoClass = 0, kTpStateClass = 1, kTpButton = 2;
constexpr int32_t kTpInputLock = 1734;

struct TpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win.
constexpr TpRow kTpRows[] = {
    // States: the screens' panels are named under the menus by the main state.
    {1319, 1319, 0, kTpState, kTpStateClass},
    {1320, 1320, 1319, kTpState, kTpStateClass},
    {1334, 1334, 0, kTpState, kTpStateClass},
    {1335, 1335, 1334, kTpState, kTpStateClass},
    {1338, 1338, 0, kTpState, kTpStateClass},
    {1339, 1339, 1338, kTpState, kTpStateClass},
    {1897, 1897, kTpInputLock, kTpState, kTpStateClass},
    {1898, 1900, 1897, kTpPlain, kTpNoClass},
    {1898, 1898, 1897, kTpState, kTpStateClass},
    {1900, 1900, 1897, kTpState, kTpStateClass},
    {1901, 1901, kTpInputLock, kTpState, kTpStateClass},
    {1902, 1902, 1901, kTpState, kTpStateClass},
    // The tour unlocked screen: the touch root, the scaled body and its texts.
    {22038, 22038, 0, kTpTouch, kTpButton},
    {22039, 22062, 22039, kTpPlain, kTpNoClass},
    {22039, 22039, 22038, kTpXform, kTpNoClass},
    {22048, 22048, 22039, kTpText, kTpNoClass},
    {22052, 22052, 22039, kTpText, kTpNoClass},
    {22056, 22056, 22039, kTpText, kTpNoClass},
    {22058, 22058, 22039, kTpText, kTpNoClass},
    {22060, 22060, 22039, kTpText, kTpNoClass},
    {22062, 22062, 22039, kTpText, kTpNoClass},
    // The buy-back: root, scaled body, art, texts, the buy and close buttons.
    {22588, 22588, 0, kTpPlain, kTpNoClass},
    {22589, 22626, 22589, kTpPlain, kTpNoClass},
    {22589, 22589, 22588, kTpXform, kTpNoClass},
    {22595, 22595, 22589, kTpImage, kTpNoClass},
    {22605, 22611, 22589, kTpText, kTpNoClass},
    {22607, 22607, 22589, kTpPlain, kTpNoClass},
    {22610, 22610, 22589, kTpPlain, kTpNoClass},
    {22613, 22613, 22589, kTpImage, kTpNoClass},
    {22614, 22614, 22589, kTpText, kTpNoClass},
    {22616, 22616, 22589, kTpTouch, kTpButton},
    {22623, 22624, 22589, kTpText, kTpNoClass},
    {22626, 22626, 22589, kTpTouch, kTpButton},
    // The tournament entry screen: the touch root, the body with the backdrop, the tour
    // picture and its masked copy, the captions, the name, and the continue button in the
    // node the panel scales.
    {22634, 22634, 0, kTpTouch, kTpButton},
    {22635, 22654, 22635, kTpPlain, kTpNoClass},
    {22635, 22635, 22634, kTpXform, kTpNoClass},
    {22636, 22636, 22635, kTpMaterial, kTpNoClass},
    {22638, 22638, 22635, kTpXform, kTpNoClass},
    {22639, 22645, 22638, kTpPlain, kTpNoClass},
    {22640, 22640, 22638, kTpImage, kTpNoClass},
    {22642, 22642, 22638, kTpXform, kTpNoClass},
    {22643, 22643, 22642, kTpImage, kTpNoClass},
    {22645, 22645, 22638, kTpImage, kTpNoClass},
    {22646, 22646, 22635, kTpXform, kTpNoClass},
    {22647, 22647, 22646, kTpText, kTpNoClass},
    {22648, 22648, 22635, kTpXform, kTpNoClass},
    {22649, 22649, 22648, kTpText, kTpNoClass},
    {22651, 22651, 22635, kTpXform, kTpNoClass},
    {22652, 22654, 22651, kTpPlain, kTpNoClass},
    {22653, 22653, 22651, kTpImage, kTpNoClass},
    {22654, 22654, 22651, kTpText, kTpNoClass},
    {22655, 22655, 22634, kTpXform, kTpNoClass},
    {22656, 22656, 22655, kTpXform, kTpNoClass},
    {22657, 22657, 22656, kTpTouch, kTpButton},
    {22658, 22664, 22658, kTpPlain, kTpNoClass},
    {22658, 22658, 22657, kTpXform, kTpNoClass},
    {22659, 22659, 22658, kTpMaterial, kTpNoClass},
    {22661, 22663, 22658, kTpImage, kTpNoClass},
    {22664, 22664, 22658, kTpText, kTpNoClass},
    // The cold-start reconnect pop-up: root, scaled body, title and message.
    {37844, 37844, 0, kTpXform, kTpNoClass},
    {37845, 37850, 37845, kTpPlain, kTpNoClass},
    {37845, 37845, 37844, kTpXform, kTpNoClass},
    {37849, 37850, 37845, kTpText, kTpNoClass},
    // The reconnect and wait pop-ups: root, full-screen backing, scaled body with its texts,
    // spinner and failure button.
    {37851, 37851, 0, kTpXform, kTpNoClass},
    {37852, 37852, 37851, kTpImage, kTpNoClass},
    {37853, 37870, 37853, kTpPlain, kTpNoClass},
    {37853, 37853, 37851, kTpXform, kTpNoClass},
    {37859, 37861, 37853, kTpText, kTpNoClass},
    {37862, 37862, 37853, kTpXform, kTpNoClass},
    {37864, 37864, 37853, kTpTouch, kTpButton},
    {37870, 37870, 37853, kTpText, kTpNoClass},
};
}  // namespace

bool TourPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  bool claimed = false;
  for (const TpRow& r : kTpRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, claimed = true;
  if (claimed && (id == 22038 || id == 22588 || id == 22634 || id == 37844 || id == 37851)) *visible = false;
  return claimed;
}

}  // namespace guiwriter
