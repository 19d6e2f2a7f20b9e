// The sample definition's bundles: the store's bundle panel (11398-11776: navigation,
// carousel and three pages of six item cards) and the
// bundle offer pop-up 1865 in its panel 1864 (objects 30429-30554). Plain shapes and texts
// where their states write; the pop-up's root starts hidden, its state shows it.
#include "guiwriter/guiwriter.h"

#include <map>

namespace guiwriter {
namespace {
// Supplies object shapes and sample looks for a fixed set of bundle ids. BundleObjectShape answers
// for one id at a time, from a table that Shapes builds on the first table lookup by laying
// repeated blocks (pages, cards, runs) at computed offsets. AddBundleObjectLooks then gives sizes,
// positions and colours to some of the same ids, using the same bases and strides. The two halves
// share no data beyond these constants, so a changed id or type in one must be matched in the
// other.
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMesh = 11, kState = 7;
constexpr uint8_t kNoClass = 0, kButton = 2;
// The panel (11398) and the pager's drag area (11420) keep the parent the store's page
// gives them (its scrolled layer), or the root without it.
constexpr int32_t kKeepParent = -1;
// Both ends of each range are inclusive. The three pages fill the panel's tail exactly: 11423 + 3
// x 118 - 1 = 11776. Six cards of 11 ids take 66, so a page's cards run from b + 17 to b + 82 and
// its next run starts at b + 83.
constexpr int32_t kPanelFirst = 11398, kPanelLast = 11776, kPopupFirst = 30429,
                  kPopupLast = 30554, kPageBase = 11423, kPageStride = 118, kCardRows = 6, kCardStride = 11;
// These two lie outside both id ranges and have no table entry; the lookup answers for them before
// it tests the ranges.
constexpr int32_t kOfferPanel = 1864, kOffer = 1865;

struct Shape {
  int32_t parent;
  uint8_t type, scriptClass;
};

// An item card by offset from its base: the placed node, button, frame, icon node, icon,
// title and amount.
void Card(std::map<int32_t, Shape>& m, int32_t s, int32_t parent) {
  m[s] = {parent, kPlain, kNoClass};
  m[s + 1] = {s, kXform, kNoClass};
  m[s + 2] = {s + 1, kTouch, kButton};
  for (int32_t o : {3, 4, 6}) m[s + o] = {s + 1, kPlain, kNoClass};
  // The picture is a sibling of the touch area s + 2, not its child, so each needs its own
  // rectangle in the looks.
  m[s + 5] = {s + 1, kImage, kNoClass};
  m[s + 7] = {s + 1, kXform, kNoClass};
  m[s + 8] = {s + 7, kImage, kNoClass};
  m[s + 9] = {s + 1, kText, kNoClass};
  m[s + 10] = {s + 1, kText, kNoClass};
}

// Every id of a run, plain under parent unless the overrides say otherwise.
void Run(std::map<int32_t, Shape>& m, int32_t from, int32_t to, int32_t parent, const std::map<int32_t, Shape>& over) {
  for (int32_t id = from; id <= to; ++id) {
    // Only ids inside the run are looked up, so an override keyed outside from..to is silently
    // dropped. A match replaces the whole shape, parent included.
    auto it = over.find(id);
    m[id] = it != over.end() ? it->second : Shape{parent, kPlain, kNoClass};
  }
}

std::map<int32_t, Shape> Shapes() {
  std::map<int32_t, Shape> m;
  m[kPanelFirst] = {kKeepParent, kXform, kNoClass};
  m[11399] = {kPanelFirst, kPlain, kNoClass};
  // Each arrow takes nine ids: 11400-11408 and 11409-11417, which leaves 11418 for the text.
  for (int32_t arrow : {11400, 11409}) {
    m[arrow] = {11399, kXform, kNoClass};
    m[arrow + 1] = {arrow, kTouch, kButton};
    Run(m, arrow + 2, arrow + 8, arrow + 1, {{arrow + 3, {arrow + 1, kImage, kNoClass}}});
  }
  m[11418] = {11399, kText, kNoClass};
  m[11419] = {kPanelFirst, kXform, kNoClass};
  m[11420] = {kKeepParent, kTouch, kButton};
  m[11421] = {11420, kXform, kNoClass};
  m[11422] = {11421, kPlain, kNoClass};
  for (int32_t b = kPageBase; b < kPageBase + 3 * kPageStride; b += kPageStride) {
    m[b] = {11422, kPlain, kNoClass};
    m[b + 1] = {b, kXform, kNoClass};
    Run(m, b + 2, b + 16, b + 1, {{b + 5, {b + 1, kImage, kNoClass}}, {b + 6, {b + 1, kImage, kNoClass}},
                                  {b + 15, {b + 1, kText, kNoClass}}, {b + 16, {b + 1, kXform, kNoClass}}});
    // The last card (k = 5) starts at b + 72 and ends at b + 82. All six hang under b + 16, so
    // moving that transform moves the row.
    for (int32_t k = 0; k < kCardRows; ++k) Card(m, b + 17 + kCardStride * k, b + 16);
    // b + 96 and b + 102 have no override and stay plain under b + 1, yet they are the parents of
    // the entries that follow them.
    Run(m, b + 83, b + 110, b + 1,
        {{b + 86, {b + 1, kText, kNoClass}},  {b + 88, {b + 1, kText, kNoClass}},  {b + 89, {b + 1, kXform, kNoClass}},
         {b + 90, {b + 89, kXform, kNoClass}}, {b + 91, {b + 90, kMesh, kNoClass}}, {b + 93, {b + 1, kText, kNoClass}},
         {b + 95, {b + 1, kImage, kNoClass}},  {b + 97, {b + 96, kPlain, kNoClass}}, {b + 98, {b + 96, kPlain, kNoClass}},
         {b + 99, {b + 96, kPlain, kNoClass}}, {b + 100, {b + 96, kText, kNoClass}}, {b + 101, {b + 1, kText, kNoClass}},
         {b + 103, {b + 102, kPlain, kNoClass}}, {b + 104, {b + 102, kImage, kNoClass}},
         {b + 105, {b + 102, kPlain, kNoClass}}, {b + 106, {b + 102, kPlain, kNoClass}},
         {b + 107, {b + 102, kImage, kNoClass}}, {b + 108, {b + 102, kText, kNoClass}},
         {b + 109, {b + 102, kPlain, kNoClass}}, {b + 110, {b + 1, kTouch, kButton}}});
    Run(m, b + 111, b + 117, b + 110, {{b + 111, {b + 110, kImage, kNoClass}}, {b + 117, {b + 110, kText, kNoClass}}});
  }

  constexpr int32_t r = kPopupFirst;
  m[r] = {0, kPlain, kNoClass};
  m[r + 1] = {r, kXform, kNoClass};
  Run(m, 30431, 30444, r + 1, {{30431, {r + 1, kImage, kNoClass}}, {30432, {r + 1, kImage, kNoClass}},
                               {30434, {r + 1, kImage, kNoClass}}, {30443, {r + 1, kText, kNoClass}},
                               {30444, {r + 1, kXform, kNoClass}}});
  // The pop-up's cards fill 30445-30510, exactly the gap between the two runs around them.
  for (int32_t k = 0; k < kCardRows; ++k) Card(m, 30445 + kCardStride * k, 30444);
  Run(m, 30511, 30554, r + 1,
      {{30514, {r + 1, kText, kNoClass}},  {30516, {r + 1, kText, kNoClass}},  {30518, {r + 1, kXform, kNoClass}},
       {30519, {30518, kMesh, kNoClass}},  {30521, {r + 1, kText, kNoClass}},  {30522, {r + 1, kXform, kNoClass}},
       {30523, {30522, kImage, kNoClass}}, {30525, {30524, kPlain, kNoClass}}, {30526, {30524, kPlain, kNoClass}},
       {30527, {30524, kPlain, kNoClass}}, {30528, {30524, kText, kNoClass}}, {30529, {r + 1, kText, kNoClass}},
       {30531, {30530, kXform, kNoClass}}, {30532, {30531, kImage, kNoClass}}, {30533, {30530, kPlain, kNoClass}},
       {30534, {30530, kPlain, kNoClass}}, {30535, {30530, kImage, kNoClass}}, {30536, {30530, kText, kNoClass}},
       {30538, {r + 1, kTouch, kButton}},  {30539, {30538, kImage, kNoClass}}, {30540, {30538, kPlain, kNoClass}},
       {30541, {30538, kPlain, kNoClass}}, {30542, {30538, kPlain, kNoClass}}, {30543, {30538, kPlain, kNoClass}},
       {30544, {30538, kText, kNoClass}},  {30545, {30538, kPlain, kNoClass}}, {30546, {30538, kPlain, kNoClass}},
       {30547, {r + 1, kTouch, kButton}},  {30548, {30547, kImage, kNoClass}}, {30549, {30547, kPlain, kNoClass}},
       {30550, {30547, kPlain, kNoClass}}, {30551, {30547, kPlain, kNoClass}}, {30552, {30547, kPlain, kNoClass}},
       {30553, {30547, kPlain, kNoClass}}, {30554, {30547, kText, kNoClass}}});
  return m;
}
}  // namespace

// The outputs must hold the caller's defaults on entry: an unknown id returns false with all of
// them untouched, and some known ids leave parent or visible as it was.
bool BundleObjectShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kOfferPanel || id == kOffer) {
    *parent = id == kOffer ? kOfferPanel : *parent;  // the panel stays under the input lock
    *type = kState;
    *scriptClass = 1;
    return true;
  }
  const bool inPanel = id >= kPanelFirst && id <= kPanelLast, inPopup = id >= kPopupFirst && id <= kPopupLast;
  if (!inPanel && !inPopup) return false;
  // Built once, on the first id that falls in a range, and reused by later calls.
  static const std::map<int32_t, Shape> shapes = Shapes();
  // Throws if the id is absent, so Shapes must cover both ranges without a gap.
  const Shape& s = shapes.at(id);
  // For 11398 and 11420 the caller's parent stands; the marker -1 is never written out.
  if (s.parent != kKeepParent) *parent = s.parent;
  *type = s.type;
  *scriptClass = s.scriptClass;
  *visible = id != kPopupFirst;
  return true;
}

// Texts start empty, and the rectangles are centred on their coordinates.
void AddBundleObjectLooks(Definition& d, int32_t font) {
  constexpr uint32_t kPanelColour = 0xFF3A1C56u, kCardColour = 0xFF5E2E86u, kArtColour = 0xFFF2A030u,
                     kButtonColour = 0xFF2E9E44u, kTextColour = 0xFFFFFFFFu;
  constexpr float kCentreX = 960, kCentreY = 541;
  // The pop-up around the canvas's middle: panel, picture, title, six cards, texts, buttons.
  d.Set(30430, "x", kCentreX);
  d.Set(30430, "y", kCentreY);
  SampleRect(d, 30431, 0, 0, 1400, 1000, kPanelColour);
  SampleRect(d, 30434, 0, -300, 1300, 360, kArtColour);
  SampleText(d, font, 30528, 0, -420, 1200, 90, "", kTextColour);
  SampleText(d, font, 30443, 0, -340, 1200, 60, "", kTextColour);
  SampleText(d, font, 30529, 0, -240, 1200, 60, "", kTextColour);
  // Half of 860, so the row is centred: it runs from -430 to 430.
  d.Set(30444, "x", -430);  // the cards share 860 units from here
  for (int32_t k = 0; k < kCardRows; ++k) {
    const int32_t s = 30445 + kCardStride * k;
    // The touch area has the same rectangle as the picture below, with colour 0, so the card
    // responds over its whole face. Keep the two equal when resizing.
    SampleRect(d, s + 2, 0, 60, 200, 300, 0);
    SampleRect(d, s + 5, 0, 60, 200, 300, kCardColour);
    SampleText(d, font, s + 9, 0, -60, 200, 40, "", kTextColour);
    SampleText(d, font, s + 10, 0, 180, 200, 40, "", kTextColour);
  }
  SampleText(d, font, 30516, 0, 260, 600, 50, "", kTextColour);
  SampleText(d, font, 30514, 0, 320, 1000, 50, "", kTextColour);
  SampleText(d, font, 30521, 0, 370, 1000, 40, "", kTextColour);
  // The picture is a child of touch area 30538 but repeats its coordinates instead of using 0, 0,
  // because a touch area places no children. Move both together.
  SampleRect(d, 30539, 640, -440, 80, 80, kButtonColour);
  SampleRect(d, 30538, 640, -440, 80, 80, 0);
  SampleRect(d, 30548, 0, 440, 360, 100, kButtonColour);
  SampleRect(d, 30547, 0, 440, 360, 100, 0);
  SampleText(d, font, 30554, 0, 440, 340, 70, "", kTextColour);

  // The panel's pages: picture, title, cards, countdown and the buy button with its price.
  SampleRect(d, 11420, 0, 0, 1920, 600, 0);
  // The pages get identical coordinates; nothing here sets them side by side.
  for (int32_t b = kPageBase; b < kPageBase + 3 * kPageStride; b += kPageStride) {
    SampleRect(d, b + 6, 0, 0, 900, 560, kPanelColour);
    SampleText(d, font, b + 100, 0, -230, 800, 60, "", kTextColour);
    SampleText(d, font, b + 15, 0, -170, 800, 40, "", kTextColour);
    d.Set(b + 16, "x", -430);
    for (int32_t k = 0; k < kCardRows; ++k) {
      const int32_t s = b + 17 + kCardStride * k;
      SampleRect(d, s + 2, 0, 0, 140, 200, 0);
      SampleRect(d, s + 5, 0, 0, 140, 200, kCardColour);
      // The card spans -100 to 100, so the title at -80 and the amount at 80, each 30 high, stay 5
      // units inside its edges.
      SampleText(d, font, s + 9, 0, -80, 140, 30, "", kTextColour);
      SampleText(d, font, s + 10, 0, 80, 140, 30, "", kTextColour);
    }
    SampleText(d, font, b + 88, 0, 150, 500, 40, "", kTextColour);
    // As with the pop-up's buttons, picture, touch area and price each carry the full offset of
    // 230.
    SampleRect(d, b + 111, 0, 230, 300, 80, kButtonColour);
    SampleRect(d, b + 110, 0, 230, 300, 80, 0);
    SampleText(d, font, b + 117, 0, 230, 280, 60, "", kTextColour);
  }
  SampleText(d, font, 11418, 0, 0, 200, 40, "", kTextColour);
}

}  // namespace guiwriter
