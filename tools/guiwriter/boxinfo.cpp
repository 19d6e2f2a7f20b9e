// The sample definition's box contents information: its panel 1855 under the pop-up
// layer's input lock 1734 and the pop-up 1856 under it, with its objects (35408-35448):
// plain shapes and texts where the state writes. The root hangs in the menus' tree and
// starts hidden, as do the three content groups; the state shows them.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace boxinfolooks {
constexpr uint8_t kBiPlain = 1, kBiXform = 2, kBiImage = 3, kBiText = 4, kBiState = 7;
constexpr uint8_t kBiNoClass = 0, kBiStateClass = 1, kBiButton = 2, kBiElement = 3;
constexpr int32_t kInputLock = 1734;
constexpr float kCentreX = 960, kCentreY = 541;

struct BiRow {
  int32_t first, last, parent;
  uint8_t type;
};
// Later rows win: ranges give a subtree its parent, single ids their type.
constexpr BiRow kRows[] = {
    {kFirst, kFirst, 0, kBiPlain},
    {kFirst + 1, kLast, kFirst + 1, kBiPlain},
    {kFirst + 1, kFirst + 1, kFirst, kBiXform},  // 35409, the body the panel scales
    {35418, 35418, 35409, kBiImage},             // the frame, grown by what the content adds
    {35421, 35421, 35409, kBiXform},             // a rarity's chance of a new club
    {35422, 35427, 35421, kBiPlain},
    {35428, 35428, 35409, kBiXform},  // the random clubs' draw
    {35429, 35434, 35428, kBiPlain},
    {35435, 35435, 35409, kBiXform},  // the balls: the guaranteed ball's header and the odds
    {35436, 35436, 35435, kBiXform},
    {35437, 35441, 35436, kBiPlain},
    {35442, 35442, 35435, kBiXform},
    {35443, 35448, 35442, kBiPlain},
};
constexpr int32_t kTexts[] = {35423, 35425, 35427, 35430, 35432, 35434, 35438, 35440, 35444, 35446, 35448};
constexpr int32_t kHidden[] = {kFirst, 35421, 35428, 35435};

template <class List>
bool In(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace boxinfolooks

bool BoxInfoShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace boxinfolooks;
  if (id == 1855 || id == 1856) {
    *parent = id == 1855 ? kInputLock : 1855;
    *type = kBiState;
    *scriptClass = kBiStateClass;
    return true;
  }
  if (id < kFirst || id > kLast) return false;
  *scriptClass = id == kFirst ? kBiButton : kBiNoClass;
  for (const BiRow& r : boxinfolooks::kRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type;
  if (In(kTexts, id)) *type = kBiText, *scriptClass = kBiElement;
  if (id == 35441) *type = kBiImage;
  *visible = !In(kHidden, id);
  return true;
}

void AddBoxInfoLooks(Definition& d, int32_t font) {
  using namespace boxinfolooks;
  constexpr uint32_t kPanel = 0xFF1C3A56u, kArt = 0xFFF2C230u, kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u;
  // At the canvas's middle (the panel scales the body from there).
  d.Set(kFirst + 1, "x", boxinfolooks::kCentreX);
  d.Set(kFirst + 1, "y", boxinfolooks::kCentreY);
  SampleRect(d, 35418, 0, 0, 900, 500, kPanel);
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, "", colour);
  };
  // Clubs: the chance above its title lines.
  text(35423, 0, -40, 820, 80, kWhite);
  text(35425, 0, -150, 820, 60, kSoft);
  text(35427, 0, 80, 820, 60, kSoft);
  text(35430, 0, -120, 820, 80, kWhite);
  text(35432, 0, -30, 820, 60, kSoft);
  text(35434, 0, 60, 820, 60, kWhite);
  // Balls: the header's title, name and icon; the odds' count, title and list.
  text(35438, 0, -60, 820, 60, kSoft);
  text(35440, 60, 0, 700, 70, kWhite);
  SampleRect(d, 35441, -340, 0, 100, 100, kArt);
  text(35444, 0, -120, 820, 70, kWhite);
  text(35446, 0, -50, 820, 60, kSoft);
  text(35448, 0, 120, 820, 300, kWhite);
}

}  // namespace guiwriter
