// game_matchrings_seeds DIR: writes the seeds of game_matchrings_fuzz: ring sets of one,
// three and eleven rings, with excluded prizes, and a flight reaching rings in turn.
#include "matchfuzzinput.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void Write(const std::filesystem::path& dir, const char* name, const FuzzRingInput& in) {
  std::string bytes(reinterpret_cast<const char*>(&in), sizeof in);
  for (int32_t frame = 0; frame < 60; ++frame) {
    const FuzzRingStep step{frame / 20 - 1, 0.1f * static_cast<float>(frame), 0.0f, frame == 59};
    bytes.append(reinterpret_cast<const char*>(&step), sizeof step);
  }
  if (FILE* f = std::fopen((dir / name).c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  FuzzRingInput one{1, {0}, {}, 0, {0, 0, 0}, 0.18f};
  Write(dir, "one", one);
  FuzzRingInput three{3, {0, 1, 2}, {}, 2, {1, 2, 0.5f}, 0.18f};
  three.excluded.lists[1] = {1, {2}};
  Write(dir, "three_excluded", three);
  FuzzRingInput eleven{11, {0, 1, 2, 3, 7, 0, 1, 2, 0, 1}, {}, 1, {0, 0, 0}, 0.18f};
  eleven.excluded.lists[0] = {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  Write(dir, "eleven", eleven);
  return 0;
}
