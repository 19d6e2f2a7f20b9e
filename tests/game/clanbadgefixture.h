#pragma once
// The badge fixture of the clan tests; the menu-bar icon's reference picture is drawn from
// it with the look bg 1, fg 3, bgc 2, fgc 3 and the first stroke style.
#include "imgfix/imgfix.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace clanbadgefixture {

// Icon 1 and 3 name textures of the build, icon 2 names none (the fallbacks draw it).
inline constexpr const char* kBadgeTables = R"({
 "ClanDivisions": [{"id": 1, "DivisionOrder": 1, "Enabled": 100}],
 "ClanIcons": [
  {"id": 1, "Stroke": "tex/bgs1.tga", "Element": "tex/bg1.tga", "Detail": "tex/fgd1.tga", "ColourSwatch": "FF2040C0"},
  {"id": 2, "Stroke": "tex/none.tga", "Element": "tex/none.tga", "Detail": "tex/none.tga", "ColourSwatch": "80FF8000"},
  {"id": 3, "Stroke": "tex/fgs3.tga", "Element": "tex/fg3.tga", "Detail": "tex/fgd3.tga", "ColourSwatch": "FF00C060"}
 ]
})";

// Texture files of the build: name, side and shape (0 ring, 1 disc, 2 diamond, 3 square).
struct BadgeTexture {
  const char* name;
  int side, shape;
};
inline constexpr BadgeTexture kBadgeTextures[] = {
    {"tex/bgs1.tga", 96, 0},
    {"tex/bg1.tga", 80, 1},
    {"tex/fgs3.tga", 64, 2},
    {"tex/fg3.tga", 56, 2},
    {"tex/fgd3.tga", 24, 3},
    {"tex/fgd1.tga", 16, 3},
    {"tex/cache/icons/clanicons/background/BGS_1.tga", 44, 0},
    {"tex/cache/icons/clanicons/background/BG_1.tga", 42, 1},
    {"tex/cache/icons/clanicons/foreground/FGS_1.tga", 38, 2},
    {"tex/cache/icons/clanicons/foreground/FG_1.tga", 36, 2},
    {"tex/cache/icons/clanicons/foreground/FGD_1.tga", 34, 3},
    {"tex/cache/icons/menubar/noclan.tga", 64, 3},
};
// Light shapes of a few alphas, so that tints, blends and the blur all show in the pixels.
inline imgfix::Bytes Shape(int side, int shape) {
  imgfix::Bytes p(static_cast<size_t>(side) * side * 4, 0);
  const float c = (side - 1) * 0.5f, r = side * 0.5f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
      float a = 0;
      if (shape == 0) a = d < r && d > r * 0.7f ? 1.0f : 0.0f;
      if (shape == 1) a = d < r * 0.8f ? 1.0f : 0.0f;
      if (shape == 2) a = std::fabs(dx) + std::fabs(dy) < r ? 0.75f : 0.0f;
      if (shape == 3) a = (x + y) % 4 < 2 ? 1.0f : 0.5f;
      uint8_t* o = &p[(static_cast<size_t>(y) * side + x) * 4];
      o[0] = o[1] = o[2] = static_cast<uint8_t>(200 + (x * 55) / side);
      o[3] = static_cast<uint8_t>(a * 255.0f);
    }
  return p;
}

}  // namespace clanbadgefixture
