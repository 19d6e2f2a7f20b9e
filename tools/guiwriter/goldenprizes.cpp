// The sample definition's golden-shot prize screen and free-box countdown: the panels 1875
// and 1877 under the pop-up layer's input lock 1734 with the pop-ups 1876 and 1878 under
// them; 1876's objects 30709-31014 in the menus' tree (the title header 30711-30720 is the
// match tree's, hung under the dim layer here), the ten ring markers under 30752 (21 ids
// each: marker, button, highlight layer with prize, name and chest groups and the won
// mark), the ring view's root 38184 > 38185 > 38186 with the ten ring meshes that view 2
// draws into the screen's target; 1878's objects 34423-34454. Buttons are touch areas with
// a drawn look as first child.
#include "guiwriter/guiwriter.h"

#include <iterator>

namespace guiwriter {
namespace goldenlooks {
constexpr uint8_t kGpPlain = 1, kGpXform = 2, kGpImage = 3, kGpText = 4, kGpTouch = 5, kGpState = 7, kGpMesh = 11,
                  kGpMaterial = 19;
constexpr uint8_t kGpNoClass = 0, kGpStateClass = 1, kGpButton = 2, kGpElement = 3;
constexpr int32_t kInputLock = 1734;
constexpr float kCentreX = 960, kCentreY = 541;
constexpr int32_t kRoot = 30709, kDim = 30710, kHeader = 30711, kBody = 30721, kLast = 31014;
constexpr int32_t kRingArea = 30741, kMarkers = 30752, kRingBase = 30753, kRingStride = 21, kRings = 10;
constexpr int32_t kButtons = 30977;
constexpr int32_t kViewRoot = 38184, kMeshParent = 38186;
constexpr int32_t kBoxRoot = 34423, kBoxBody = 34424, kBoxLast = 34454;

struct GpRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};
// Later rows win.
constexpr GpRow kRows[] = {
    {kRoot, kRoot, 0, kGpXform, kGpButton},
    {kDim, kDim, kRoot, kGpMaterial, kGpNoClass},
    {kBody, kBody, kDim, kGpXform, kGpNoClass},
    {kBody + 1, kLast, kBody, kGpPlain, kGpNoClass},
    {30723, 30724, kBody, kGpImage, kGpNoClass},  // the panel's backdrop; the picture the state sizes to its texture
    // Help: its group, touch area and look.
    {30732, 30732, kBody, kGpXform, kGpNoClass},
    {30733, 30738, 30732, kGpPlain, kGpNoClass},
    {30733, 30733, 30732, kGpTouch, kGpButton},
    {30734, 30734, 30733, kGpImage, kGpNoClass},
    // The ring area: the target's picture, the glow, the rays and the markers.
    {kRingArea, kRingArea, kBody, kGpXform, kGpNoClass},
    {kRingArea + 1, 30963, kRingArea, kGpPlain, kGpNoClass},
    {30746, 30748, kRingArea, kGpImage, kGpNoClass},
    {30750, 30750, kRingArea, kGpImage, kGpNoClass},
    {kMarkers, kMarkers, kRingArea, kGpXform, kGpButton},
    {kMarkers + 1, 30963, kMarkers, kGpPlain, kGpNoClass},
    {30965, 30965, kBody, kGpImage, kGpNoClass},
    // Credits and the information button.
    {30967, 30967, kBody, kGpXform, kGpNoClass},
    {30968, 30975, 30967, kGpPlain, kGpNoClass},
    {30968, 30968, 30967, kGpTouch, kGpButton},
    {30969, 30969, 30968, kGpImage, kGpNoClass},
    // The button row: leave, play and the two packs, each in its scaled group.
    {kButtons, kButtons, kBody, kGpXform, kGpNoClass},
    {kButtons + 1, 31012, kButtons, kGpPlain, kGpNoClass},
    {30978, 30978, kButtons, kGpTouch, kGpButton},
    {30979, 30979, 30978, kGpImage, kGpNoClass},
    {30986, 30986, kButtons, kGpXform, kGpNoClass},
    {30987, 30994, 30986, kGpPlain, kGpNoClass},
    {30987, 30987, 30986, kGpTouch, kGpButton},
    {30988, 30988, 30987, kGpImage, kGpNoClass},
    {30995, 30995, kButtons, kGpXform, kGpNoClass},
    {30996, 31003, 30995, kGpPlain, kGpNoClass},
    {30996, 30996, 30995, kGpTouch, kGpButton},
    {30997, 30997, 30996, kGpImage, kGpNoClass},
    {31004, 31004, kButtons, kGpXform, kGpNoClass},
    {31005, 31012, 31004, kGpPlain, kGpNoClass},
    {31005, 31005, 31004, kGpTouch, kGpButton},
    {31006, 31006, 31005, kGpImage, kGpNoClass},
    // The ring view: the meshes under their holder.
    {38185, 38185, kViewRoot, kGpXform, kGpNoClass},
    {kMeshParent, kMeshParent, 38185, kGpXform, kGpNoClass},
    {kMeshParent + 1, kMeshParent + kRings, kMeshParent, kGpMesh, kGpNoClass},
    // The free-box countdown.
    {kBoxRoot, kBoxRoot, 0, kGpXform, kGpButton},
    {kBoxBody, kBoxBody, kBoxRoot, kGpXform, kGpNoClass},
    {kBoxBody + 1, kBoxLast, kBoxBody, kGpPlain, kGpNoClass},
    {34425, 34425, kBoxBody, kGpImage, kGpNoClass},
    {34438, 34438, kBoxBody, kGpTouch, kGpButton},
    {34439, 34446, 34438, kGpPlain, kGpNoClass},
    {34439, 34439, 34438, kGpImage, kGpNoClass},
    {34447, 34447, kBoxBody, kGpTouch, kGpButton},
    {34448, 34453, 34447, kGpPlain, kGpNoClass},
    {34448, 34448, 34447, kGpImage, kGpNoClass},
};
constexpr int32_t kTexts[] = {30726, 30727, 30729, 30731, 30739, 30740, 30964, 30966, 30976, 30985, 30994,
                              31003, 31012, 31013, 31014, 34430, 34435, 34436, 34454};
constexpr int32_t kHidden[] = {kRoot, kBoxRoot, 30747, 30965};

// Ring marker k's subtree, by offset from the marker: the parent offset and the type.
struct GpRingPart {
  int32_t parentOffset;
  uint8_t type, scriptClass;
};
constexpr GpRingPart kRingParts[] = {
    {-1, kGpXform, kGpNoClass},      // 0 the marker (under 30752)
    {0, kGpTouch, kGpButton},        // 1 the ring's button
    {1, kGpXform, kGpNoClass},       // 2
    {2, kGpMaterial, kGpNoClass},    // 3 the highlight layer
    {3, kGpXform, kGpNoClass},       // 4 the prize group
    {4, kGpImage, kGpNoClass},       // 5 its first child, a tag
    {4, kGpXform, kGpNoClass},       // 6 the label offset
    {3, kGpXform, kGpNoClass},       // 7 the name group
    {7, kGpXform, kGpNoClass},       // 8
    {8, kGpText, kGpElement},        // 9 the box name
    {3, kGpXform, kGpNoClass},       // 10 the chest group
    {10, kGpXform, kGpNoClass},      // 11
    {11, kGpImage, kGpNoClass},      // 12 the chest
    {3, kGpImage, kGpNoClass},       // 13 the won mark
};

template <class List>
bool GpIn(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace goldenlooks

bool GoldenPrizeShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace goldenlooks;
  if (id == 1875 || id == 1876 || id == 1877 || id == 1878) {
    *parent = id == 1875 || id == 1877 ? kInputLock : id - 1;
    *type = kGpState;
    *scriptClass = kGpStateClass;
    return true;
  }
  // The match tree's title header hangs in the dim layer (at the root's origin, so that
  // the title state's places stay the canvas's); its own shapes stay.
  if (id == kHeader) {
    *parent = kDim;
    return true;
  }
  const bool screen = id >= kRoot && id <= kLast && (id < kHeader || id > 30720);
  const bool view = id >= 38185 && id <= kMeshParent + kRings;
  const bool box = id >= kBoxRoot && id <= kBoxLast;
  if (!screen && !view && !box) return false;
  *scriptClass = kGpNoClass;
  for (const GpRow& r : kRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  if (id >= kRingBase && id < kRingBase + kRingStride * kRings) {
    const int32_t marker = kRingBase + (id - kRingBase) / kRingStride * kRingStride, k = (id - kRingBase) % kRingStride;
    if (k < static_cast<int32_t>(std::size(kRingParts))) {
      const GpRingPart& p = kRingParts[k];
      *parent = p.parentOffset < 0 ? kMarkers : marker + p.parentOffset;
      *type = p.type;
      *scriptClass = p.scriptClass;
    } else {
      *parent = marker;
    }
  }
  if (GpIn(kTexts, id)) *type = kGpText, *scriptClass = kGpElement;
  *visible = !GpIn(kHidden, id);
  return true;
}

void AddGoldenPrizeLooks(Definition& d, int32_t font) {
  using namespace goldenlooks;
  constexpr uint32_t kPanel = 0xFF143047u, kWhite = 0xFFFFFFFFu, kGold = 0xFFF2C230u, kSoft = 0xFFB0C8E0u;
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, "", colour);
  };
  auto button = [&d](int32_t area, float x, float y, float w, float h, uint32_t colour) {
    d.Set(area, "x", x);
    d.Set(area, "y", y);
    d.Set(area, "width", w);
    d.Set(area, "height", h);
    SampleRect(d, area + 1, x, y, w, h, colour);
  };
  // 1876's body at the canvas's middle (the panel scales its groups from there); the root
  // stays at the origin, where the title header is placed.
  d.Set(kBody, "x", kCentreX);
  d.Set(kBody, "y", kCentreY);
  SampleRect(d, 30723, 0, 0, 1700, 1040, kPanel);
  text(30726, -560, -420, 520, 60, kWhite);  // course
  text(30727, -560, -360, 520, 50, kSoft);   // hole
  text(30740, -560, -300, 520, 50, kGold);   // difficulty
  text(30729, -560, -200, 520, 50, kSoft);   // wind title
  text(30731, -560, -150, 520, 50, kWhite);  // wind range
  button(30733, 760, -440, 90, 90, 0xFF2E5E86u);
  text(30739, 760, -440, 90, 90, kWhite);
  // The rings: the target's picture with the markers over it at the picture's scale
  // (target units 1024 across drawn 700 across), the rays and glows behind.
  d.Set(kRingArea, "y", -20.0f);
  SampleRect(d, 30746, 0, 0, 700, 700, kWhite);
  SampleRect(d, 30747, 0, 0, 160, 160, 0x80FFF2A0u);
  SampleRect(d, 30748, 0, 0, 760, 24, 0x30FFFFFFu);
  SampleRect(d, 30750, 0, 0, 24, 760, 0x30FFFFFFu);
  d.Set(kMarkers, "scaleX", 700.0f / 1024.0f);
  d.Set(kMarkers, "scaleY", 700.0f / 1024.0f);
  for (int32_t k = 0; k < kRings; ++k) {
    const int32_t m = kRingBase + kRingStride * k;
    d.Set(m + 1, "x", 0.0f);
    d.Set(m + 1, "y", 0.0f);
    d.Set(m + 1, "width", 120.0f);
    d.Set(m + 1, "height", 60.0f);
    SampleRect(d, m + 5, 0, 0, 14, 14, kGold);
    text(m + 9, 0, 0, 240, 40, kWhite);
    SampleRect(d, m + 12, 0, 0, 96, 96, kWhite);
    SampleRect(d, m + 13, 30, -20, 36, 36, 0xFF38B000u);
  }
  text(30964, 0, -470, 900, 70, kGold);  // title
  text(30966, 0, 380, 900, 50, kGold);   // every ring won
  SampleRect(d, 30965, 0, -20, 220, 220, 0x60FFF2A0u);
  // Credits: the note and the information button.
  text(31014, 560, -200, 520, 50, kSoft);
  button(30968, 760, -330, 90, 90, 0xFF2E5E86u);
  text(31013, 560, -420, 520, 50, kSoft);  // packs title
  // The button row at the bottom; the layout moves its group and sizes the leave button.
  d.Set(kButtons, "y", 420.0f);
  button(30978, 0, 0, 430, 110, 0xFFB0C8E0u);
  text(30976, -240, 420, 430, 110, 0xFF000000u);  // leave's label, where layout C puts the button
  d.Set(30986, "x", 480.0f);
  button(30987, 0, 0, 430, 110, 0xFF2E9E44u);
  text(30985, 480, -60, 430, 40, kWhite);
  text(30994, 0, 0, 430, 110, kWhite);
  d.Set(30995, "x", 340.0f);
  button(30996, 0, 0, 310, 110, 0xFFE07A1Fu);
  text(31003, 0, 0, 310, 110, kWhite);
  d.Set(31004, "x", 680.0f);
  button(31005, 0, 0, 310, 110, 0xFFE07A1Fu);
  text(31012, 0, 0, 310, 110, kWhite);
  // 1878: a small box with the countdown, close and play.
  d.Set(kBoxBody, "x", kCentreX);
  d.Set(kBoxBody, "y", kCentreY);
  SampleRect(d, 34425, 0, 0, 900, 560, kPanel);
  text(34435, 0, -210, 820, 60, kGold);
  text(34436, 0, -120, 820, 90, kSoft);
  text(34430, 0, 0, 820, 70, kWhite);
  button(34438, 390, -230, 80, 80, 0xFFB0C8E0u);
  button(34447, 0, 170, 400, 110, 0xFF2E9E44u);
  text(34454, 0, 170, 400, 110, kWhite);
}

}  // namespace guiwriter
