// game_matchintro_seeds DIR: writes the seeds of game_matchintro_fuzz: two players on a
// hole, a bought ball, and resumed matches with and without a pending shot.
#include "matchfuzzinput.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Seed {
  const char* name;
  int32_t resumeCode, pendingFlag, opponentPhase, ballId, localSeat;
  float target[2];
  const char* stored;
};

// A seed is the raw bytes of three structs, then two texts, so the seeds must be written again
// whenever the layout of one of the structs changes.
void Write(const std::filesystem::path& dir, const Seed& s) {
  // Zeroed first, because the whole record goes into the seed, with the unused bytes after each
  // short name and URL.
  MatchSetupRecord setup{};
  setup.starter = 1;
  for (int32_t n = 0; n < 2; ++n) {
    setup.players[n] = {1.0f, n, 0, {10.0f * n, 5.0f, 0.0f}, n == 0 ? s.ballId : 2};
    std::snprintf(setup.profiles[n].name, sizeof setup.profiles[n].name, "player%d", n);
    std::snprintf(setup.profiles[n].pictureUrl, sizeof setup.profiles[n].pictureUrl, "https://pics.example/%d", n);
    setup.profiles[n].level = 3 + n;
  }
  setup.pendingTarget[0] = s.target[0], setup.pendingTarget[1] = s.target[1];
  RoomResumeData resume{s.resumeCode, s.pendingFlag, s.opponentPhase, 0.0f, {1.0f, 1.0f}};
  FuzzMatchValues values{s.localSeat, 1, 0, 2, 1, 1};
  std::string bytes(reinterpret_cast<const char*>(&setup), sizeof setup);
  bytes.append(reinterpret_cast<const char*>(&resume), sizeof resume);
  bytes.append(reinterpret_cast<const char*>(&values), sizeof values);
  // The closing zero is kept to part this text from the "2" after it: "yes" takes four bytes, an
  // empty text one.
  bytes.append(s.stored, std::strlen(s.stored) + 1);
  bytes.append("2");
  if (FILE* f = std::fopen((dir / s.name).c_str(), "wb")) {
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
  // Both resumed matches use code 106 and differ in the pending flag: 1 with the target 4, 2, or 0
  // with a zero target. The bought ball is id -1 together with the stored "yes".
  const Seed seeds[] = {
      {"plain", 0, 0, 0, 1, 0, {0, 0}, ""},
      {"bought", 0, 0, 0, -1, 1, {0, 0}, "yes"},
      {"resume_pending", 106, 1, 210, 3, 0, {4.0f, 2.0f}, ""},
      {"resume_no_target", 106, 0, 212, 99, 1, {0, 0}, "bb"},
  };
  for (const Seed& s : seeds) Write(dir, s);
  return 0;
}
