// game_holescene_seeds DIR: writes the seeds of game_holescene_fuzz: the sample scene
// hole's marker nodes under a few flag bytes (switches, golden shot, pins).
#include "coursewriter/coursewriter.h"
#include "tcfwriter/tcfwriter.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Most significant byte first, as the fuzzer's input format wants: 1.0f, bits 0x3F800000, goes out
// as 3F 80 00 00.
void Put(coursewriter::Bytes& out, uint32_t word) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(word >> s));
}

void PutText(coursewriter::Bytes& out, const std::string& text) {
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// The order of the fields must match HoleFuzzNodes in holescene_fuzz.cpp: nothing marks where a
// node starts, so a change on one side alone shifts all that follows.
coursewriter::Bytes Seed(uint8_t flags) {
  coursewriter::Bytes out = {flags};
  for (const modelwriter::Node& n : coursewriter::SceneCourse().nodes) {
    PutText(out, n.name);
    const auto& m = n.matrix;
    // Of the rotation only the turn about z is kept, in degrees: m[0] = 0 and m[1] = 1 give 90.
    const float turn = std::atan2(m[1], m[0]) * 180.0f / 3.14159265f;
    for (float v : {m[12], m[13], m[14], turn}) Put(out, std::bit_cast<uint32_t>(v));
    out.push_back(static_cast<uint8_t>(n.properties.size()));
    for (const modelwriter::Property& p : n.properties) {
      PutText(out, p.name);
      out.push_back(p.text.empty() ? 0 : 1);
      if (p.text.empty())
        Put(out, std::bit_cast<uint32_t>(p.value));
      else
        PutText(out, p.text);
    }
    // The reader takes this byte modulo 7, so seven pairs would read as none.
    out.push_back(static_cast<uint8_t>(n.pairs.size()));
    for (auto [key, value] : n.pairs) {
      Put(out, static_cast<uint32_t>(key));
      Put(out, static_cast<uint32_t>(value));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  bool ok = true;
  // 6 sets both switches, 7 adds the golden shot, and 22 and 30 are 6 with pins 2 and 3; the
  // number also names the file, as in scene_22.
  for (uint8_t flags : {0, 6, 7, 6 | 2 << 3, 6 | 3 << 3})
    ok = ok && tcfwriter::WriteFile((std::filesystem::path(argv[1]) / ("scene_" + std::to_string(flags))).string(),
                                    Seed(flags));
  return ok ? 0 : 1;
}
