// The sample definition's store page (1534, objects 10703-12298): the panel with its back
// button, the corner node the state moves to the screen's top-left, the drag area and the
// scrolled layer carrying the sections; the daily offers' six club card rows and the four
// item lists' six cards each, plain shapes and texts where the store's states write. The
// bundle panel's objects (11398-11422) hang under the layer too; the pager's drag area and
// layer (11420, 11421) are the store's, which drags them. The panel hangs in the menus' tree
// and starts hidden; its content root stands at the middle of the run's landscape canvas.
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
namespace sp = storepage;

constexpr uint8_t kSpPlain = 1, kSpXform = 2, kSpImage = 3, kSpText = 4, kSpTouch = 5;
constexpr uint8_t kSpNoClass = 0, kSpButton = 2, kSpElement = 3;
constexpr float kCentreX = 960, kCentreY = 541;
constexpr uint32_t kPageColour = 0xFF14304Au, kCardColour = 0xFF2E5E86u, kArtColour = 0xFFF2C230u,
                   kBarColour = 0xFF10283Cu, kBadgeColour = 0xFFE05040u, kTextColour = 0xFFFFFFFFu,
                   kPriceColour = 0xFF2E9E44u;

struct SpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};
struct SpList {
  int32_t root, container, firstRow, stride, icon;
};
constexpr SpList kLists[] = {{11777, 11782, 11783, 18, 9}, {11891, 11894, 11895, 22, 9}, {12027, 12030, 12031, 22, 9},
                             {12163, 12166, 12167, 22, 10}};
constexpr int32_t kOfferRoot = 10710, kOfferContainer = 10716, kOfferRow = 10717, kOfferStride = 60, kRows = 6;
// The card row's texts and images by offset (the club card routines write them).
constexpr int32_t kCardTexts[] = {11, 19, 31, 40, 52, 58, 59};
constexpr int32_t kCardImages[] = {5,  12, 13, 14, 16, 20, 22, 25, 26, 27, 28, 30,
                                   32, 33, 34, 35, 37, 38, 39, 41, 43, 44, 46, 53};

// A card: its row object, the moved node, the button and its parts under the button.
void Card(std::vector<SpRow>& rows, int32_t container, int32_t r, int32_t stride) {
  rows.push_back({r, r + stride - 1, r + 2, kSpPlain, kSpNoClass});
  rows.push_back({r, r, container, kSpPlain, kSpNoClass});
  rows.push_back({r + 1, r + 1, r, kSpXform, kSpNoClass});
  rows.push_back({r + 2, r + 2, r + 1, kSpTouch, kSpButton});
}

// Later rows win.
std::vector<SpRow> Rows() {
  std::vector<SpRow> rows = {
      {sp::kFirst + 1, sp::kLast, sp::kLayer, kSpPlain, kSpNoClass},
      {sp::kFirst, sp::kFirst, 0, kSpPlain, kSpButton},
      {sp::kBack, sp::kBack, sp::kFirst, kSpTouch, kSpButton},
      {sp::kContentRoot, sp::kContentRoot, sp::kFirst, kSpXform, kSpNoClass},
      {sp::kCorner, sp::kCorner, sp::kContentRoot, kSpXform, kSpNoClass},
      {sp::kClip, sp::kClip, sp::kCorner, kSpImage, kSpNoClass},
      {sp::kDragArea, sp::kDragArea, sp::kClip, kSpTouch, kSpButton},
      {sp::kLayer, sp::kLayer, sp::kDragArea, kSpXform, kSpNoClass},
      {kOfferRoot, kOfferRoot, sp::kLayer, kSpXform, kSpNoClass},
      {kOfferRoot + 1, kOfferContainer, kOfferRoot, kSpPlain, kSpNoClass},
      {sp::kTitle, sp::kTitle, kOfferRoot, kSpText, kSpElement},
      {sp::kCountdown, sp::kCountdown, kOfferRoot, kSpText, kSpElement},
      {sp::kPagerArea, sp::kPagerArea, sp::kLayer, kSpTouch, kSpButton},
      {sp::kPager, sp::kPager, sp::kPagerArea, kSpXform, kSpNoClass},
  };
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t r = kOfferRow + kOfferStride * k;
    Card(rows, kOfferContainer, r, kOfferStride);
    for (int32_t t : kCardTexts) rows.push_back({r + t, r + t, r + 2, kSpText, kSpElement});
    for (int32_t i : kCardImages) rows.push_back({r + i, r + i, r + 2, kSpImage, kSpNoClass});
  }
  for (const SpList& l : kLists) {
    rows.push_back({l.root, l.root, sp::kLayer, kSpXform, kSpNoClass});
    rows.push_back({l.root + 1, l.container, l.root, kSpPlain, kSpNoClass});
    for (int32_t k = 0; k < kRows; ++k) {
      const int32_t r = l.firstRow + l.stride * k;
      Card(rows, l.container, r, l.stride);
      rows.push_back({r + 5, r + 5, r + 2, kSpImage, kSpNoClass});
      rows.push_back({r + l.icon, r + l.icon, r + 2, kSpImage, kSpNoClass});
      // The three texts: 15-17 on a chest card, 16-18 on the others.
      const int32_t firstText = l.stride == 22 ? 16 : 15;
      for (int32_t t = firstText; t < firstText + 3; ++t) rows.push_back({r + t, r + t, r + 2, kSpText, kSpElement});
      if (l.stride == 22) {
        rows.push_back({r + 19, r + 19, r + 2, kSpImage, kSpNoClass});
        rows.push_back({r + 21, r + 21, r + 19, kSpText, kSpElement});
        rows.push_back({r + 20, r + 20, r + 19, kSpPlain, kSpNoClass});
      }
    }
  }
  // The item lists' headings.
  for (int32_t heading : {11779, 11781, 11893, 12029, 12165})
    rows.push_back({heading, heading, heading == 11781 ? 11777 : heading - 2, kSpText, kSpElement});
  return rows;
}
}  // namespace

bool StorePageShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == sp::kState) {
    *parent = 0;  // the main state names its parent (1114), above it
    *type = 7;
    return true;
  }
  for (int32_t block : sp::kSectionBlocks)
    if (id == block) {
      *parent = 0;
      *type = kSpPlain;
      return true;
    }
  if (id < sp::kFirst || id > sp::kLast) return false;
  static const std::vector<SpRow> rows = Rows();
  for (const SpRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // The state shows the panel; the badges show where a pack gives more.
  *visible = id != sp::kFirst;
  for (const SpList& l : kLists)
    if (l.stride == 22)
      for (int32_t k = 0; k < kRows; ++k)
        if (id == l.firstRow + l.stride * k + 19) *visible = false;
  return true;
}

void AddStorePageLooks(Definition& d, int32_t font) {
  auto anchorTopLeft = [&d](int32_t id) {
    d.Put8(id, 84, 0);
    d.Put8(id, 85, 0);
  };
  // Drawn with the menus, on layer 1.
  for (int32_t id = sp::kFirst; id <= sp::kLast; ++id) d.SetInt(id, "layer", 1);
  d.Set(sp::kContentRoot, "x", kCentreX);
  d.Set(sp::kContentRoot, "y", kCentreY);
  SampleRect(d, sp::kClip, 0, 0, 2 * kCentreX, 2 * kCentreY, kPageColour);
  anchorTopLeft(sp::kClip);
  SampleRect(d, sp::kDragArea, 0, 0, 2 * kCentreX, 2 * kCentreY, 0);
  anchorTopLeft(sp::kDragArea);
  SampleRect(d, sp::kBack, -kCentreX + 90, -kCentreY + 70, 140, 100, 0);
  SampleRect(d, sp::kPagerArea, 0, 0, 0, 0, 0);
  SampleText(d, font, sp::kTitle, 0, -160, 900, 90, "", kTextColour);
  SampleText(d, font, sp::kCountdown, 0, 250, 900, 60, "", kTextColour);
  auto cardLooks = [&](int32_t r, int32_t frame, int32_t icon, int32_t a, int32_t b, int32_t price) {
    SampleRect(d, r + 2, 0, 0, 256, 480, 0);
    SampleRect(d, r + frame, 0, 0, 256, 480, kCardColour);
    SampleRect(d, r + icon, 0, 10, 180, 180, kArtColour);
    SampleText(d, font, r + a, 0, -190, 240, 50, "", kTextColour);
    SampleText(d, font, r + b, 0, -135, 240, 50, "", kTextColour);
    SampleText(d, font, r + price, 0, 195, 240, 60, "", kPriceColour);
  };
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t r = kOfferRow + kOfferStride * k;
    cardLooks(r, 5, 16, 19, 11, 52);
    SampleText(d, font, r + 58, 0, -95, 240, 40, "", kTextColour);
    SampleText(d, font, r + 40, 0, 120, 240, 40, "", kTextColour);
    SampleText(d, font, r + 31, 0, 155, 240, 30, "", kTextColour);
    SampleRect(d, r + 22, 0, 155, 220, 30, kBarColour);
  }
  for (const SpList& l : kLists) {
    for (int32_t k = 0; k < kRows; ++k) {
      const int32_t r = l.firstRow + l.stride * k;
      if (l.stride == 22) {
        cardLooks(r, 5, l.icon, 17, 18, 16);
        SampleRect(d, r + 19, 90, -210, 110, 50, kBadgeColour);
        SampleText(d, font, r + 21, 0, 0, 110, 40, "", kTextColour);
      } else {
        cardLooks(r, 5, l.icon, 16, 17, 15);
      }
    }
  }
  for (int32_t heading : {11779, 11893, 12029, 12165}) SampleText(d, font, heading, 0, 110, 900, 80, "", kTextColour);
  SampleText(d, font, 11781, 0, 175, 900, 50, "", kTextColour);
}

}  // namespace guiwriter
