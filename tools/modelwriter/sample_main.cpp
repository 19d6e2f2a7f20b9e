// modelwriter_sample DIR: writes the sample bundle's models below DIR (DIR/mdl/coin/...)
// and the texture their groups name (DIR/tex/coin.png).
#include "imgfix/imgfix.h"
#include "modelwriter/modelwriter.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <filesystem>

namespace {
// A gold face, lighter towards the top-left, in the packed image format.
modelwriter::Bytes CoinTexture() {
  constexpr int kSide = 16;
  imgfix::Bytes rgba(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &rgba[(y * kSide + x) * 4];
      const int light = 40 - 2 * (x + y);
      p[0] = static_cast<uint8_t>(215 + light);
      p[1] = static_cast<uint8_t>(165 + light);
      p[2] = static_cast<uint8_t>(40 + light / 2);
      p[3] = 255;
    }
  return imgfix::Packed32(rgba, kSide, kSide);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  auto files = modelwriter::CoinFolder();
  files.emplace_back("tex/coin.png", CoinTexture());
  for (const auto& [name, bytes] : files) {
    std::filesystem::path path = std::filesystem::path(argv[1]) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!tcfwriter::WriteFile(path.string(), bytes)) {
      fprintf(stderr, "modelwriter_sample: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
