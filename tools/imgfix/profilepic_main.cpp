// imgfix_profilepic OUT.png [RRGGBB]: the sample bundle's default profile picture, a grey
// figure (head and shoulders) on a light disc, 128 x 128 with a transparent outside; with a
// colour, the disc in that colour (the run's fixture players, whose pictures its CDN serves).
#include "HOST/image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  uint32_t disc = 0xDEDEDE;
  char* end = nullptr;
  if (argc == 3) disc = static_cast<uint32_t>(strtoul(argv[2], &end, 16));
  if (argc < 2 || argc > 3 || (argc == 3 && (strlen(argv[2]) != 6 || !end || *end != 0))) {
    fprintf(stderr, "usage: imgfix_profilepic OUT.png [RRGGBB]\n");
    return 2;
  }
  constexpr int kSide = 128;
  std::vector<uint8_t> rgba(kSide * kSide * 4, 0);
  auto inside = [](float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
  };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      uint8_t* p = &rgba[(y * kSide + x) * 4];
      if (!inside(px, py, 64, 64, 63, 63)) continue;
      const bool figure = inside(px, py, 64, 50, 22, 24) || (py > 82 && inside(px, py, 64, 118, 44, 36));
      for (int c = 0; c < 3; ++c) p[c] = figure ? 150 : static_cast<uint8_t>(disc >> (16 - 8 * c));
      p[3] = 255;
    }
  if (!host::Image_WritePng(argv[1], kSide, kSide, rgba.data(), false)) {
    fprintf(stderr, "imgfix_profilepic: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
