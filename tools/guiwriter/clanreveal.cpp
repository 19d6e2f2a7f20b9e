// The sample definition's clan welcome reveal: its objects 37503-37564 under the clan
// overlay's holder 37502, and the exit stage 2111 beside the reveal 2110 under the overlay's backdrop 2093. Under the root, in
// id order: the second ring (a mesh), the spinning mark with the first ring, the spark
// emitter, the rays (eight, each a turn node > a stretch node > two strip images), then the
// reveal layer 37542 with the badge group (the sweep arc, both outlines, the two halves with
// their colour layers and elements), the title in its pop, the subtitle in its pop, the
// name in its flare, the star and the glow. The reveal's steps place, scale and colour
// them; the looks here only give them sizes and colours to draw with.
#include "guiwriter/guiwriter.h"

#include <map>
#include <vector>

namespace guiwriter {
namespace clanrevealshape {
namespace {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kState = 7, kEmitter = 10, kMesh = 11,
                  kLayered = 19;
constexpr uint8_t kNoClass = 0, kStateClass = 1;
// The holder the overlay keeps for the reveal (clanoverlay.cpp shapes it), which the
// reveal's objects hang under.
constexpr int32_t kOverlayRoot = 37502, kFirst = 37503, kLast = 37564;
constexpr int32_t kRevealExit = 2111, kRevealExitParent = 2093;  // a stage under the overlay's backdrop, as 2110
constexpr int32_t kRays = 37508, kRayCount = 8, kRayStride = 4;

struct Shape {
  int32_t parent;
  uint8_t type;
  bool visible = true;
};

std::map<int32_t, Shape> Objects() {
  std::map<int32_t, Shape> m;
  m[37503] = {kOverlayRoot, kMesh};
  m[37504] = {kOverlayRoot, kXform, false};
  m[37505] = {37504, kMesh};
  m[37506] = {kOverlayRoot, kPlain};
  m[37507] = {kOverlayRoot, kEmitter};
  m[kRays] = {kOverlayRoot, kXform};
  for (int32_t i = 0; i < kRayCount; ++i) {
    const int32_t g = kRays + 1 + i * kRayStride;
    m[g] = {kRays, kXform};
    m[g + 1] = {g, kXform};
    m[g + 2] = {g + 1, kImage};
    m[g + 3] = {g + 1, kImage};
  }
  m[37541] = {kOverlayRoot, kPlain};
  m[37542] = {kOverlayRoot, kLayered};
  m[37543] = {37542, kXform};
  m[37544] = {37543, kXform, false};
  m[37545] = {37544, kMesh};
  m[37546] = {37543, kImage};
  m[37547] = {37543, kImage};
  m[37548] = {37543, kXform, false};
  m[37549] = {37548, kLayered};
  m[37550] = {37549, kImage};
  m[37551] = {37543, kXform};
  m[37552] = {37551, kLayered};
  m[37553] = {37552, kImage};
  m[37554] = {37551, kImage};
  m[37555] = {37542, kXform, false};
  m[37556] = {37555, kText};
  m[37557] = {37542, kXform, false};
  m[37558] = {37557, kText};
  m[37559] = {37542, kXform, false};
  m[37560] = {37559, kText};
  m[37561] = {37542, kXform, false};
  m[37562] = {37561, kImage};
  m[37563] = {37542, kXform, false};
  m[37564] = {37563, kImage};
  return m;
}
}  // namespace
}  // namespace clanrevealshape

bool ClanRevealShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  namespace s = clanrevealshape;
  if (id == s::kRevealExit) {
    *parent = s::kRevealExitParent;
    *type = s::kState;
    *scriptClass = s::kStateClass;
    return true;
  }
  static const std::map<int32_t, s::Shape> objects = s::Objects();
  const auto it = objects.find(id);
  if (it == objects.end()) return false;
  *parent = it->second.parent;
  *type = it->second.type;
  *scriptClass = s::kNoClass;
  *visible = it->second.visible;
  return true;
}

void AddClanRevealLooks(Definition& d, int32_t font) {
  const auto Rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x, y, w, h, colour);
    d.SetInt(id, "texture", samplescreen::kBackgroundTexture);
  };
  // Curves 42, 44, 45 and 68 ease out from 0 to 1 where no other part of the sample gave
  // them a shape.
  std::vector<float> ease;
  for (int32_t i = 0; i <= 20; ++i) {
    const float rest = 1.0f - static_cast<float>(i) / 20;
    ease.push_back(1.0f - rest * rest);
  }
  for (int32_t curve : {42, 44, 45, 68})
    if (curve < d.Count() && d.Type(curve) == clanrevealshape::kPlain) {
      d.SetType(curve, 13);
      d.SetSampledCurve(curve, ease);
    }
  constexpr uint32_t kWhite = 0xFFFFFFFFu, kGold = 0xFFF2C230u, kPale = 0xFFFFFFC8u, kBadge = 0xFF2E5E86u;
  // The holder stands at the canvas's middle; the reveal draws on the menus' layer.
  d.Set(clanrevealshape::kOverlayRoot, "x", 960);
  d.Set(clanrevealshape::kOverlayRoot, "y", 540);
  for (int32_t id = clanrevealshape::kFirst; id <= clanrevealshape::kLast; ++id) d.SetInt(id, "layer", 1);
  d.SetInt(37507, "particleDef", effectobjects::kSparkle);
  // A ray: a strip 60 wide, 400 long, its near end at the turn node.
  for (int32_t i = 0; i < clanrevealshape::kRayCount; ++i) {
    const int32_t g = clanrevealshape::kRays + 1 + i * clanrevealshape::kRayStride;
    Rect(g + 2, 0, 100, 60, 200, kPale);
    Rect(g + 3, 0, 300, 60, 200, kPale);
  }
  // The badge: outlines, halves' elements and the detail, a sweep behind them.
  Rect(37546, 0, 0, 300, 340, kWhite);
  Rect(37547, 0, 0, 220, 240, kWhite);
  Rect(37550, 0, 0, 280, 320, kBadge);
  Rect(37553, 0, 0, 200, 220, kGold);
  Rect(37554, 0, 0, 80, 80, kWhite);
  // Texts: the title above the badge, the subtitle and the name below it.
  d.Set(37555, "y", -320);
  SampleText(d, font, 37556, 0, 0, 1200, 80, "", kGold);
  d.Set(37557, "y", 320);
  SampleText(d, font, 37558, 0, 0, 1200, 60, "", kWhite);
  d.Set(37559, "y", 240);
  SampleText(d, font, 37560, 0, 0, 1200, 80, "", kWhite);
  // The star and the glow: squares at the badge.
  Rect(37562, 0, 0, 500, 500, kWhite);
  Rect(37564, 0, 0, 900, 900, kPale);
}

}  // namespace guiwriter
