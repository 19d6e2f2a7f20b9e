// imgfix_profilepic OUT.png: the sample bundle's default profile picture, a grey figure
// (head and shoulders) on a light disc, 128 x 128 with a transparent outside.
#include "HOST/image.h"

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: imgfix_profilepic OUT.png\n");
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
      const uint8_t grey = figure ? 150 : 222;
      p[0] = p[1] = p[2] = grey;
      p[3] = 255;
    }
  if (!host::Image_WritePng(argv[1], kSide, kSide, rgba.data(), false)) {
    fprintf(stderr, "imgfix_profilepic: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
