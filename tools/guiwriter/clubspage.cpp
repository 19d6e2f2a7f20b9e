// The sample definition's clubs page (state 1376): the two templates the screen clones onto
// the equipment frame's clubs page (equipframe.cpp). The section template 1379: its button
// 1380 (the cards' parent) with the title 1381 and the note 1382. The club card template
// 1383, laid out as the bag's club slot cards are: the placed root, the card button (+2)
// with spring and face, the parts under the spring, the info (+55) and equip (+64)
// buttons in their pop-ins (+54, +63). Both templates start hidden: only copies show.
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
namespace cp = clubspage;

constexpr uint8_t kCpPlain = 1, kCpXform = 2, kCpImage = 3, kCpText = 4, kCpTouch = 5, kCpMaterial = 19;
constexpr uint8_t kCpNoClass = 0, kCpButton = 2, kCpElement = 3;
constexpr uint32_t kCpCardColour = 0xFF2E5E86u, kCpArtColour = 0xFFF2C230u, kCpFillColour = 0xFF2E9E44u,
                   kCpInfoColour = 0xFF4A7AB0u, kCpTextColour = 0xFFFFFFFFu;

struct CpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win.
std::vector<CpRow> CpRows() {
  const int32_t r = cp::kCardTemplate;
  std::vector<CpRow> rows = {
      {cp::kSectionTemplate, cp::kSectionTemplate, 0, kCpXform, kCpNoClass},
      {cp::kSectionButton, cp::kSectionButton, cp::kSectionTemplate, kCpPlain, kCpButton},
      {cp::kSectionTitle, cp::kSectionNote, cp::kSectionButton, kCpText, kCpElement},
      {r, r, 0, kCpXform, kCpNoClass},
      // Unnamed ids: plain under the spring, which holds the card's parts.
      {r + 1, r + 71, r + 3, kCpPlain, kCpNoClass},
      {r + 1, r + 1, r, kCpXform, kCpNoClass},
      {r + 2, r + 2, r + 1, kCpTouch, kCpButton},
      {r + 3, r + 3, r + 2, kCpXform, kCpElement},
      {r + 4, r + 4, r + 3, kCpMaterial, kCpElement},
  };
  for (int32_t o : {7, 17, 20}) rows.push_back({r + o, r + o, r + 3, kCpXform, kCpElement});
  for (int32_t o : {9, 10, 13, 14, 16, 23, 24, 25, 29, 30, 31, 49}) rows.push_back({r + o, r + o, r + 3, kCpImage, kCpElement});
  for (int32_t o : {11, 19, 40, 47}) rows.push_back({r + o, r + o, r + 3, kCpText, kCpElement});
  for (int32_t pop : {54, 63}) {
    rows.push_back({r + pop, r + pop, r + 3, kCpXform, kCpElement});
    rows.push_back({r + pop + 1, r + pop + 1, r + pop, kCpTouch, kCpButton});
    rows.push_back({r + pop + 2, r + pop + 2, r + pop + 1, kCpXform, kCpElement});
    rows.push_back({r + pop + 3, r + pop + 3, r + pop + 2, kCpMaterial, kCpElement});
    rows.push_back({r + pop + 4, r + pop + 7, r + pop + 2, kCpImage, kCpElement});
    rows.push_back({r + pop + 8, r + pop + 8, r + pop + 2, kCpText, kCpElement});
  }
  return rows;
}
}  // namespace

bool ClubsPageShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == cp::kState) {
    *parent = 0;  // the main state names its parent (1114), above it
    *type = 7;
    return true;
  }
  if (id < cp::kFirst || id > cp::kLast) return false;
  static const std::vector<CpRow> rows = CpRows();
  for (const CpRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = id != cp::kSectionTemplate && id != cp::kCardTemplate;
  return true;
}

void AddClubsPageLooks(Definition& d, int32_t font) {
  // Each object its own class: the copies take copies of its state block, and the card's
  // tag finds its card by the class.
  for (int32_t id = cp::kFirst; id <= cp::kLast; ++id) {
    d.SetInt(id, "layer", 1);
    d.SetClassCode(id, static_cast<int16_t>(id));
  }
  auto text = [&](int32_t id, float x, float y, float w, float h) { SampleText(d, font, id, x, y, w, h, "", kCpTextColour); };
  // The section's title and note: the screen sizes and places them.
  text(cp::kSectionTitle, 0, 0, 2000, 96);
  text(cp::kSectionNote, 0, 0, 1000, 60);
  const int32_t r = cp::kCardTemplate;
  SampleRect(d, r + 2, 0, 0, 238, 300, 0);
  SampleRect(d, r + 9, 0, 0, 238, 300, kCpCardColour);
  SampleRect(d, r + 16, 0, -30, 150, 150, kCpArtColour);
  text(r + 19, 0, 90, 220, 50);
  text(r + 11, 0, -120, 220, 40);
  text(r + 40, 0, 125, 220, 36);
  text(r + 47, 0, 125, 220, 36);
  // Info below the card on the left, equip on the right.
  SampleRect(d, r + 55, -60, 190, 110, 64, kCpInfoColour);
  text(r + 62, 0, 0, 100, 44);
  SampleRect(d, r + 64, 60, 190, 110, 64, kCpFillColour);
  text(r + 71, 0, 0, 100, 44);
}

}  // namespace guiwriter
