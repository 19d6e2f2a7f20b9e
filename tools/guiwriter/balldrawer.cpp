// The sample definition's ball drawer and ball list: the club and ball panel with ball list
// A's 24 cards, and ball list B's frame with its 16 cards, under the match HUD's root
// button, their tree (BallDrawerShape, asked for each id after the HUD's) and looks
// (AddBallDrawerLooks). Both are closed at start; the sample screen opens the drawer once
// the player has logged in, the ball list panel (2259) shows list B.
#include "guiwriter/guiwriter.h"

#include <string>

namespace guiwriter {
namespace {
using namespace balldrawer;

constexpr uint8_t kDrPlain = 1, kDrXform = 2, kDrImage = 3, kDrText = 4, kDrTouch = 5, kDrClip = 6, kDrFace = 19;
constexpr uint8_t kDrNoClass = 0, kDrButton = 2, kDrElement = 3;

struct DrawerRow {
  int32_t id, parent;
  uint8_t type, scriptClass;
};
// The panel: body, its back and outside-tap catcher with their frames, the back button, the
// ball button (a light card with its counted label), two labels, the club strip (closed in
// the sample) and ball list A's frame: touch area, pan view and the cards' container. Every
// id of the range has its row: the definition's objects come in depth-first order.
constexpr DrawerRow kPanelRows[] = {
    {kBody, kPanel, kDrXform, kDrNoClass},
    {kBack, kBody, kDrImage, kDrNoClass},
    {3639, kBody, kDrTouch, kDrButton},
    {3640, 3639, kDrImage, kDrElement},
    {3641, 3639, kDrImage, kDrElement},
    {3642, kBody, kDrPlain, kDrNoClass},
    {3643, kBody, kDrPlain, kDrNoClass},
    {3644, 3643, kDrTouch, kDrButton},
    {3645, 3644, kDrXform, kDrElement},
    {3646, 3645, kDrFace, kDrElement},
    {3647, 3644, kDrPlain, kDrNoClass},
    {3648, 3644, kDrImage, kDrElement},
    {3649, 3644, kDrImage, kDrElement},
    {3650, kBody, kDrPlain, kDrNoClass},
    {3651, kBody, kDrPlain, kDrNoClass},
    {3652, 3651, kDrTouch, kDrButton},
    {3653, 3652, kDrXform, kDrElement},
    {3654, 3653, kDrPlain, kDrNoClass},
    {3655, 3654, kDrFace, kDrElement},
    {3656, 3652, kDrPlain, kDrNoClass},
    {3657, 3652, kDrImage, kDrElement},
    {3658, 3652, kDrImage, kDrElement},
    {3659, 3652, kDrImage, kDrElement},
    {kTitle, 3652, kDrText, kDrElement},
    {3661, kBody, kDrText, kDrNoClass},
    {3662, kBody, kDrText, kDrNoClass},
    {kStrip, kBody, kDrXform, kDrNoClass},
    {3664, kStrip, kDrClip, kDrNoClass},
    {3665, kStrip, kDrPlain, kDrButton},
    {3666, 3665, kDrXform, kDrNoClass},
    {3667, 3666, kDrTouch, kDrButton},
    {3668, 3667, kDrXform, kDrElement},
    {3669, 3668, kDrPlain, kDrButton},
    {3670, 3669, kDrPlain, kDrNoClass},
    {3671, 3669, kDrXform, kDrNoClass},
    {3672, 3671, kDrTouch, kDrButton},
    {3673, 3672, kDrXform, kDrElement},
    {3674, 3673, kDrFace, kDrNoClass},
    {3675, 3672, kDrImage, kDrElement},
    {3676, 3672, kDrImage, kDrElement},
    {3677, 3672, kDrPlain, kDrNoClass},
    {3678, 3672, kDrImage, kDrElement},
    {3679, 3672, kDrText, kDrElement},
    {3680, kBody, kDrPlain, kDrNoClass},
    {kListArea, kBody, kDrTouch, kDrButton},
    {kListView, kListArea, kDrXform, kDrElement},
    {kListRows, kListView, kDrPlain, kDrButton},
};
// After list A's cards, back in the body: the spacer and the foot that the drawer
// container lays out below the list.
constexpr DrawerRow kPanelFootRows[] = {
    {4548, kBody, kDrPlain, kDrNoClass},
    {4549, kBody, kDrImage, kDrNoClass},
    {4550, kBody, kDrXform, kDrNoClass},
    {4551, 4550, kDrPlain, kDrNoClass},
};

// A card by offset: the root with its record, the placed transform, the card button
// holding the badge (slide 6, tween 7, its back 8 with two frames and the caption), the
// recoloured frames, the masked icon, the name, the out-of-stock group and the stock group
// (bar frame holding the fill, its clip and glow, the stock text; the pack count).
constexpr DrawerRow kCardRows[] = {
    {0, -1, kDrPlain, kDrNoClass},   {1, 0, kDrXform, kDrNoClass},    {2, 1, kDrTouch, kDrButton},
    {3, 2, kDrXform, kDrElement},    {4, 3, kDrFace, kDrElement},     {5, 2, kDrPlain, kDrNoClass},
    {6, 5, kDrXform, kDrNoClass},    {7, 6, kDrXform, kDrElement},    {8, 7, kDrImage, kDrNoClass},
    {9, 8, kDrImage, kDrElement},    {10, 8, kDrImage, kDrElement},   {11, 8, kDrText, kDrElement},
    {12, 2, kDrImage, kDrElement},   {13, 2, kDrImage, kDrElement},   {14, 2, kDrPlain, kDrNoClass},
    {15, 14, kDrImage, kDrNoClass},  {16, 14, kDrImage, kDrNoClass},  {17, 14, kDrImage, kDrElement},
    {18, 2, kDrPlain, kDrNoClass},   {19, 18, kDrText, kDrElement},   {20, 2, kDrImage, kDrElement},
    {21, 20, kDrImage, kDrElement},  {22, 20, kDrImage, kDrElement},  {23, 20, kDrImage, kDrElement},
    {24, 20, kDrText, kDrElement},   {25, 2, kDrPlain, kDrNoClass},   {26, 25, kDrXform, kDrNoClass},
    {27, 26, kDrImage, kDrNoClass},  {28, 27, kDrImage, kDrElement},  {29, 27, kDrImage, kDrNoClass},
    {30, 29, kDrClip, kDrElement},  {31, 30, kDrImage, kDrElement},  {32, 27, kDrImage, kDrElement},
    {33, 32, kDrImage, kDrElement},  {34, 27, kDrText, kDrElement},   {35, 26, kDrText, kDrElement},
};
static_assert(sizeof kCardRows / sizeof kCardRows[0] == kCardStride);

// List B's card keeps list A's parts with the two sub-trees after the name swapped: the
// stock group (A's 25-35) comes at 20-30, the out-of-stock group (A's 20-24) at 31-35.
constexpr int32_t ListBOffset(int32_t a) { return a < 20 ? a : a < 25 ? a + 11 : a - 5; }
constexpr int32_t ListAOffset(int32_t b) { return b < 20 ? b : b < 31 ? b + 5 : b - 11; }
static_assert(ListAOffset(ListBOffset(29)) == 29 && ListBOffset(20) == 31 && ListBOffset(34) == 29);

// List B's frame: its root (centred by the panel), the scaled body whose origin is the
// list's top-left corner, the outside-tap catcher with its frame and glow, the back, the
// list's touch area, pan view and cards' container; the title after the cards.
constexpr DrawerRow kListBFrameRows[] = {
    {kListBBody, kListB, kDrXform, kDrNoClass},   {4618, kListBBody, kDrTouch, kDrButton},
    {4619, 4618, kDrImage, kDrElement},           {4620, 4618, kDrImage, kDrElement},
    {4621, kListBBody, kDrImage, kDrNoClass},     {kListBArea, kListBBody, kDrTouch, kDrButton},
    {4623, kListBArea, kDrPlain, kDrNoClass},     {kListBView, kListBArea, kDrXform, kDrElement},
    {kListBRows, kListBView, kDrPlain, kDrButton}, {5202, kListBBody, kDrPlain, kDrNoClass},
    {5203, kListBBody, kDrPlain, kDrNoClass},     {kListBTitle, kListBBody, kDrText, kDrElement},
};

// A card's shape by the list's offset: list A's rows read through the offset map.
bool CardShape(int32_t id, int32_t first, int32_t cards, int32_t rowsParent, bool listB, int32_t* parent,
               uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id < first || id >= first + kCardStride * cards) return false;
  const int32_t root = first + (id - first) / kCardStride * kCardStride, offset = id - root;
  const DrawerRow& r = kCardRows[listB ? ListAOffset(offset) : offset];
  *parent = r.parent < 0 ? rowsParent : root + (listB ? ListBOffset(r.parent) : r.parent);
  *type = r.type, *scriptClass = r.scriptClass;
  *visible = r.id != 0;  // the grid shows the cards it fills
  return true;
}

constexpr uint32_t kPanelColour = 0xE0142C44u, kBadgeColour = 0xFFF2C230u;
constexpr uint32_t kStockBack = 0xFF0E1E2Eu, kStockFill = 0xFF5CD65Cu;

void Look(Definition& d, int32_t id, uint32_t colour) {
  for (uint32_t off : {108u, 116u, 120u, 124u}) d.Put32(id, off, static_cast<int32_t>(colour));
}
void Rect(Definition& d, int32_t id, float x, float y, float w, float h) {
  d.Set(id, "x", x);
  d.Set(id, "y", y);
  d.Set(id, "width", w);
  d.Set(id, "height", h);
}
void TextBox(Definition& d, int32_t id, int32_t font, float x, float y, float w, float h, float scale) {
  d.SetInt(id, "font", font);
  d.PutFloat(id, 120, x);
  d.PutFloat(id, 124, y);
  d.PutFloat(id, 128, w);
  d.PutFloat(id, 132, h);
  d.PutFloat(id, 140, scale);
  d.PutFloat(id, 144, 2.0f);  // a black outline
  d.Put32(id, 192, static_cast<int32_t>(0xFFFFFFFFu));
  d.Put32(id, 196, static_cast<int32_t>(0xFF000000u));
}
// A card's looks (list A's offsets, through list B's map on list B).
void CardLooks(Definition& d, int32_t first, int32_t cards, bool listB, int32_t font) {
  for (int32_t k = 0; k < cards; ++k) {
    const int32_t root = first + k * kCardStride;
    const auto r = [root, listB](int32_t a) { return root + (listB ? ListBOffset(a) : a); };
    // The badge hangs above the card; its tween slides it from y -80 to -130. Its group is
    // the card button's last child, so that it is drawn in front of the card's frames.
    d.LinkLast(r(5));
    Rect(d, r(8), 0, -60, 200, 60);
    Look(d, r(8), kBadgeColour);
    Look(d, r(9), kBadgeColour);      // its frames keep their own colours
    Look(d, r(10), 0x40F2C230u);
    TextBox(d, r(11), font, 0, -60, 184, 44, 1.5f);
    // The icon over its round mask source, the name below.
    Rect(d, r(15), 0, -40, 170, 170);
    Look(d, r(15), 0x00FFFFFFu);  // a mask source only
    Rect(d, r(16), 0, -40, 150, 150);
    Rect(d, r(17), 0, -40, 150, 150);
    Look(d, r(17), 0x00FFFFFFu);
    TextBox(d, r(19), font, 0, 70, 220, 48, 1.5f);
    TextBox(d, r(24), font, 0, 120, 220, 48, 1.5f);
    // The stock group stands at the bar's middle: the grid puts the fill's corner half the
    // frame's size up and left of it. The pack count goes below.
    d.Set(r(26), "y", 122);
    Rect(d, r(27), 0, 0, 200, 28);
    Look(d, r(27), kStockBack);
    d.Put8(r(29), 84, 0);  // the fill grows from its left edge
    d.Put8(r(29), 85, 0);
    Look(d, r(29), kStockFill);
    // The bar's parts that the card's elements fit: frame, clipped fill, its shine and glow.
    Look(d, r(28), kStockBack);
    Look(d, r(31), kStockFill);  // the fill's look, clipped to the fill's width
    Look(d, r(32), 0x40FFFFFFu);
    Look(d, r(33), 0x20FFFFFFu);
    TextBox(d, r(34), font, 0, 0, 200, 28, 1.2f);
    TextBox(d, r(35), font, 0, 36, 220, 36, 1.2f);
  }
}
}  // namespace

bool BallDrawerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kPanel) {
    *parent = matchhud::kRootButton, *type = kDrXform, *scriptClass = kDrNoClass, *visible = false;
    return true;
  }
  for (const DrawerRow& r : kPanelRows)
    if (r.id == id) {
      *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
      *visible = id != kStrip && id != 3661;
      return true;
    }
  for (const DrawerRow& r : kPanelFootRows)
    if (r.id == id) {
      *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, *visible = true;
      return true;
    }
  if (id == kListB) {
    *parent = matchhud::kRootButton, *type = kDrXform, *scriptClass = kDrNoClass, *visible = false;
    return true;
  }
  for (const DrawerRow& r : kListBFrameRows)
    if (r.id == id) {
      *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, *visible = true;
      return true;
    }
  return CardShape(id, kCardsFirst, kCards, kListRows, false, parent, type, scriptClass, visible) ||
         CardShape(id, kListBCardsFirst, kListBCards, kListBRows, true, parent, type, scriptClass, visible);
}

std::vector<uint8_t> BallIconRgba(uint32_t colour, int32_t side) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side * side) * 4, 0);
  const float c = (static_cast<float>(side) - 1) * 0.5f, radius = static_cast<float>(side) * 0.5f;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
      if (dx * dx + dy * dy > radius * radius) continue;
      uint8_t* p = &rgba[static_cast<size_t>(y * side + x) * 4];
      p[0] = static_cast<uint8_t>(colour >> 16), p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour), p[3] = 255;
    }
  return rgba;
}

void AddBallDrawerLooks(Definition& d, int32_t font) {
  // The panel at the canvas's bottom centre; the body's origin is the list's top-left
  // corner: the grid places cards from the pan view's origin, which the view keeps at its
  // parent's.
  d.Set(kPanel, "x", kPanelX);
  d.Set(kPanel, "y", kPanelY);
  d.Set(kBody, "x", kBodyX);
  d.Set(kBody, "y", kBodyY);
  // The back and the outside-tap catcher (whose frames are the panel's) hang from the
  // back's top edge: a header row with the back and ball buttons, then the list. The
  // drawer's layout sets the back's y and the catcher's height.
  for (int32_t id : {kBack, kCatcher}) {
    Rect(d, id, kListW / 2, kBackTop, kListW + 40, kBackH);
    d.Put8(id, 85, 0);
  }
  Look(d, kBack, kPanelColour);
  constexpr float header = kBackTop + 60;
  Rect(d, 3644, 70, header, 110, 90);
  d.Set(3645, "x", 70);
  d.Set(3645, "y", header);
  Rect(d, 3652, 330, header, 300, 90);
  d.Set(3653, "x", 330);
  d.Set(3653, "y", header);
  TextBox(d, kTitle, font, 330, header, 280, 80, 2.0f);
  Rect(d, kListArea, kListW / 2, kListH / 2, kListW, kListH);
  // The spacer below the list takes its width from the drawer container; clear in the sample.
  Rect(d, 4549, 0, 0, 0, 0);
  Look(d, 4549, 0x00FFFFFFu);

  // List B, centred on the canvas as its panel centres it; its body's origin is the list's
  // top-left corner as list A's panel's is.
  d.Set(kListB, "x", matchhud::kDesignWidth / 2);
  d.Set(kListB, "y", 540);
  d.Set(kListBBody, "x", -kListBW / 2);
  d.Set(kListBBody, "y", -kListBH / 2 + 60);
  for (int32_t id : {4621, 4618}) Rect(d, id, kListBW / 2, kListBH / 2 - 60, kListBW + 60, kListBH + 160);
  Look(d, 4621, kPanelColour);
  Rect(d, kListBArea, kListBW / 2, kListBH / 2, kListBW, kListBH);
  TextBox(d, kListBTitle, font, kListBW / 2, -70, 600, 80, 2.0f);
  d.SetText(kListBTitle, "Balls");

  CardLooks(d, kCardsFirst, kCards, false, font);
  CardLooks(d, kListBCardsFirst, kListBCards, true, font);
}

}  // namespace guiwriter
