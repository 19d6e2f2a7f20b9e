// The sample definition's home layer under the menus' root 7366: the layer's root button,
// the menu containers with their centred nodes, and in the home container (hidden until the
// home state shows it) the top bar's player card, the won box row of four slots, a pager of
// three pages and the large button. Every object takes layer 1, so that only view 15 (the
// menus' canvas view) draws it.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
namespace hl = homelayer;

constexpr uint8_t kHlPlain = 1, kHlXform = 2, kHlImage = 3, kHlText = 4, kHlTouch = 5, kHlMaterial = 19;
constexpr uint8_t kHlNoClass = 0, kHlButton = 2, kHlElement = 3;

// Ids first..last hang under parent as that type and script class; later rows win.
struct HomeRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Won box slot k from its root r: the scaled node, the button with its spring and face, the
// node shown in every state with the slot's plate, the empty-slot frame and label; the
// frames, texts and icon of the slot's states beside the empty frame, the plates of its
// states in a node of their own, so that showing one of them hides only its kind.
#define HOME_SLOT(r)                                         \
  {(r), (r), hl::kWonBoxRow, kHlPlain, kHlNoClass},          \
      {(r) + 8, (r) + 23, (r) + 6, kHlPlain, kHlNoClass},    \
      {(r) + 24, (r) + 24, (r) + 3, kHlPlain, kHlNoClass},   \
      {(r) + 25, (r) + 46, (r) + 24, kHlPlain, kHlNoClass},  \
      {(r) + 1, (r) + 1, (r), kHlXform, kHlNoClass},         \
      {(r) + 2, (r) + 2, (r) + 1, kHlTouch, kHlButton},      \
      {(r) + 3, (r) + 3, (r) + 2, kHlXform, kHlElement},     \
      {(r) + 4, (r) + 4, (r) + 3, kHlMaterial, kHlElement},  \
      {(r) + 6, (r) + 6, (r) + 3, kHlImage, kHlNoClass},     \
      {(r) + 7, (r) + 7, (r) + 6, kHlImage, kHlElement},     \
      {(r) + 10, (r) + 10, (r) + 6, kHlText, kHlElement}
// A push button b under parent p: its spring and face.
#define HOME_BUTTON(b, p)                                \
  {(b), (b), (p), kHlTouch, kHlButton},                  \
      {(b) + 1, (b) + 1, (b), kHlXform, kHlElement},     \
      {(b) + 2, (b) + 2, (b) + 1, kHlMaterial, kHlElement}

constexpr HomeRow kHomeRows[] = {
    {hl::kLayerRoot, hl::kLayerRoot, hl::kMenusRoot, kHlPlain, kHlButton},
    {hl::kMenuContainer, hl::kMenuContainer, hl::kLayerRoot, kHlPlain, kHlButton},
    {hl::kMenuCentre, hl::kMenuCentre, hl::kMenuContainer, kHlXform, kHlNoClass},
    {hl::kHomeMenuContainer, hl::kHomeMenuContainer, hl::kLayerRoot, kHlPlain, kHlButton},
    {hl::kHomeCentre, hl::kHomeCentre, hl::kHomeMenuContainer, kHlXform, kHlNoClass},
    {hl::kHomeContainer, hl::kHomeContainer, hl::kHomeCentre, kHlPlain, kHlButton},
    {hl::kBackdrop, hl::kBackdrop, hl::kHomeContainer, kHlImage, kHlNoClass},
    {hl::kWonBoxRow, hl::kWonBoxRow, hl::kHomeContainer, kHlPlain, kHlButton},
    HOME_SLOT(7402),
    HOME_SLOT(7449),
    HOME_SLOT(7496),
    HOME_SLOT(7543),
    // The top bar: container, placed node, its band, the sliding node and the player card.
    {7598, 7598, hl::kHomeContainer, kHlPlain, kHlButton},
    {7599, 7599, 7598, kHlXform, kHlNoClass},
    {hl::kTopBarBand, hl::kTopBarBand, 7599, kHlImage, kHlNoClass},
    {hl::kTopBarSlide, hl::kTopBarSlide, 7599, kHlXform, kHlNoClass},
    HOME_BUTTON(hl::kPlayerCard, hl::kTopBarSlide),
    {hl::kPicture, hl::kPicture, hl::kPlayerCard + 1, kHlImage, kHlNoClass},
    {hl::kTrophies, hl::kTrophies, hl::kPlayerCard + 1, kHlText, kHlElement},
    // The large button with its frame and label.
    {hl::kLargePlace, hl::kLargePlace, hl::kHomeContainer, kHlXform, kHlNoClass},
    HOME_BUTTON(hl::kLargeButton, hl::kLargePlace),
    {7749, 7749, hl::kLargeButton + 1, kHlImage, kHlElement},
    {hl::kLargeLabel, hl::kLargeLabel, hl::kLargeButton + 1, kHlText, kHlElement},
    // The swipe area, the pager and its page strip with three pages, each with its card.
    {hl::kSwipeArea, hl::kSwipeArea, hl::kHomeContainer, kHlTouch, kHlButton},
    {hl::kPager, hl::kPager, hl::kSwipeArea, kHlXform, kHlElement},
    {hl::kPageStrip, hl::kPageStrip, hl::kPager, kHlPlain, kHlButton},
    {hl::kFirstPage, hl::kFirstPage + 2 * hl::kPages - 1, hl::kPageStrip, kHlXform, kHlNoClass},
    {hl::kFirstPage + 1, hl::kFirstPage + 1, hl::kFirstPage, kHlImage, kHlNoClass},
    {hl::kFirstPage + 3, hl::kFirstPage + 3, hl::kFirstPage + 2, kHlImage, kHlNoClass},
    {hl::kFirstPage + 5, hl::kFirstPage + 5, hl::kFirstPage + 4, kHlImage, kHlNoClass},
};
#undef HOME_SLOT
#undef HOME_BUTTON

constexpr int32_t kHomeHidden[] = {hl::kMenuContainer, hl::kHomeMenuContainer, hl::kHomeContainer};

// A won box slot's texts by their offset from the slot's root: name, tour, price, ready.
constexpr int32_t kSlotTexts[] = {17, 18, 38, 42};

constexpr int32_t kUnplacedTexts[] = {7653, 7654, 7670, 7701, 7808};

bool IsHomeText(int32_t id) {
  for (int32_t t : kUnplacedTexts)
    if (id == t) return true;
  for (int32_t t : {7702, 7703, 7841})
    if (id == t) return true;
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t off : kSlotTexts)
      if (id == 7402 + 47 * k + off) return true;
  return false;
}
}  // namespace

bool HomeLayerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  // The menus' root is a material, so that its tree draws in tree order (below).
  if (id == hl::kMenusRoot) {
    *type = kHlMaterial;
    return true;
  }
  if (id < hl::kMenusRoot || id > hl::kLastId) return false;
  bool found = false;
  for (const HomeRow& r : kHomeRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  if (!found) {
    // An id the sample leaves unused hangs beside the next one it places, so that the ids
    // stay in depth-first order; after the last, under the layer root, which the front
    // end's screens after it share.
    int32_t next = hl::kLastId + 1;
    *parent = hl::kLayerRoot;
    for (const HomeRow& r : kHomeRows)
      if (r.first > id && r.first < next) next = r.first, *parent = r.parent;
    *type = kHlPlain, *scriptClass = kHlNoClass, found = true;
  }
  // Texts the home screen sets where the sample places nothing else: the free box's label,
  // title and time, the pin box's title, time and count, the help count and the clan
  // prompt's text; in each won box slot its box name, tour, price and ready text.
  if (found && IsHomeText(id)) *type = kHlText, *scriptClass = kHlElement;
  if (found) {
    *visible = true;
    for (int32_t hidden : kHomeHidden) *visible = *visible && id != hidden;
    // The boxes' and help texts have no place of their own here: kept, not shown.
    for (int32_t unplaced : kUnplacedTexts) *visible = *visible && id != unplaced;
  }
  return found;
}

void AddHomeLayerLooks(Definition& d, int32_t font) {
  for (int32_t id = hl::kMenusRoot; id <= hl::kLastId; ++id) d.SetInt(id, "layer", 1);
  // The menus are flat shapes in one plane: drawn at once in tree order, a blended one (the
  // pop-up layer's dim) stays under the pop-ups after it instead of going over everything.
  d.SetInt(hl::kMenusRoot, "queue", 2);
  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) { SampleRect(d, id, x, y, w, h, colour); };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, s, colour);
  };
  // Places relative to the canvas centre, where the menu root puts 7381 and 7392.
  rect(hl::kBackdrop, 0, 0, 4096, 4096, hl::kBackdropColour);
  // Top bar, pager, won box row and large button from the top down, between the front end's
  // counters and its tab bar on the shortest canvas (1,082 rows, a landscape phone); a
  // taller canvas shows them around its middle.
  at(7599, 0, hl::kTopBarY);
  rect(hl::kTopBarBand, 0, 0, 1400, 120, hl::kTopBarColour);
  rect(hl::kPlayerCard, -150, 0, 300, 110, 0);
  at(hl::kPlayerCard + 1, -150, 0);
  rect(hl::kPicture, -95, 0, 90, 90, hl::kPictureColour);
  text(hl::kTrophies, 50, 0, 180, 60, "0", 0xFFFFD020u);
  // The pager: a 500-wide window of three pages, a card on each.
  rect(hl::kSwipeArea, 0, hl::kPagerY, 500, 260, 0);
  for (int32_t p = 0; p < hl::kPages; ++p) rect(hl::kFirstPage + 2 * p + 1, 0, hl::kPagerY, 200, 220, hl::kPageColours[p]);
  // The won box row: four slots, their plates and empty-slot labels.
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t r = 7402 + 47 * k;
    const float x = (static_cast<float>(k) - 1.5f) * hl::kSlotPitch;
    at(r + 1, x, hl::kWonBoxY);
    rect(r + 2, 0, 0, hl::kSlotSide, hl::kSlotSide, 0);
    rect(r + 6, 0, 0, hl::kSlotSide, hl::kSlotSide, hl::kSlotColour);
    rect(r + 7, 0, 0, hl::kSlotSide, hl::kSlotSide, hl::kSlotColour);
    text(r + 10, 0, 0, hl::kSlotSide, hl::kSlotSide, "", 0xFFFFD020u);
    // The box's name and tour along the slot's top and bottom edges, its price and ready
    // text across its middle, small, so that the plate shows around them.
    text(r + 17, 0, -75, 190, 40, "", 0xFFFFFFFFu);
    text(r + 18, 0, 75, 190, 40, "", 0xFFB0D0F0u);
    text(r + 38, 0, 0, 200, 50, "", 0xFFFFD020u);
    text(r + 42, 0, 0, 200, 50, "", 0xFF80FF80u);
  }
  // The golden shot's labels (its time left or "ready" where the variant's label would be:
  // the script shows one of the two) and the clan prompt's text at the top bar's left end.
  // The boxes' and help texts have no place here: the home screen may show them, so they
  // draw nothing (clear fill and outline) rather than stack their captions in the middle.
  text(7703, -560, hl::kTopBarY - 25, 260, 45, "", 0xFFFFD020u);
  text(7702, -560, hl::kTopBarY - 25, 260, 45, "", 0xFFFFFFFFu);
  text(7841, -560, hl::kTopBarY + 25, 260, 45, "", 0xFFFFFFFFu);
  for (int32_t id : kUnplacedTexts) {
    text(id, 0, 0, 140, 45, "", 0x00FFFFFFu);
    d.Put32(id, 196, 0);
  }
  // The large button below the row.
  at(hl::kLargePlace, 0, hl::kLargeY);
  rect(hl::kLargeButton, 0, 0, 460, 100, 0);
  rect(7749, 0, 0, 460, 100, hl::kLargeColour);
  text(hl::kLargeLabel, 0, 0, 420, 80, "", 0xFFFFFFFFu);
}

void SampleRect(Definition& d, int32_t id, float x, float y, float w, float h, uint32_t colour) {
  d.Set(id, "x", x);
  d.Set(id, "y", y);
  d.Set(id, "width", w);
  d.Set(id, "height", h);
  if (d.Type(id) == 3)
    for (uint32_t off : {108u, 116u, 120u, 124u}) d.Put32(id, off, static_cast<int32_t>(colour));
}

void SampleText(Definition& d, int32_t font, int32_t id, float x, float y, float w, float h, const char* text,
                uint32_t colour) {
  d.SetInt(id, "font", font);
  d.SetText(id, text);
  d.PutFloat(id, 120, x);
  d.PutFloat(id, 124, y);
  d.PutFloat(id, 128, w);
  d.PutFloat(id, 132, h);
  d.PutFloat(id, 140, 2.0f);
  d.PutFloat(id, 144, 2.0f);
  d.Put32(id, 192, static_cast<int32_t>(colour));
  d.Put32(id, 196, static_cast<int32_t>(0xFF000000u));
}

}  // namespace guiwriter
