// modelwriter_sample DIR: writes the sample bundle's models below DIR (DIR/mdl/coin/...)
// and the texture their groups name (DIR/tex/coin.png).
#include "imgfix/imgfix.h"
#include "modelwriter/modelwriter.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  auto files = modelwriter::CoinFolder();
  files.emplace_back("tex/coin.png", imgfix::Packed32(modelwriter::CoinTextureRgba(), modelwriter::kCoinTextureSide,
                                                     modelwriter::kCoinTextureSide));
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
