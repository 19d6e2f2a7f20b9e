// tv_modelwriter_tool --fuzz-corpus DIR: writes the model readers' fuzz seeds.
#include "modelwriter/modelwriter.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 3 || strcmp(argv[1], "--fuzz-corpus") != 0) {
    fprintf(stderr, "usage: %s --fuzz-corpus DIR\n", argv[0]);
    return 2;
  }
  // An error from creating the directory is not checked here; it surfaces when the first seed
  // cannot be written, and the exit code is then 1, while wrong arguments give 2.
  std::error_code ec;
  std::filesystem::create_directories(argv[2], ec);
  for (const auto& [name, bytes] : modelwriter::FuzzSeeds())
    if (!tcfwriter::WriteFile((std::filesystem::path(argv[2]) / name).string(), bytes)) return 1;
  return 0;
}
