// game_courseload_seeds DIR: writes the seeds of game_courseload_fuzz (tools/coursewriter):
// the sample hole, the pin course under two selectors and every damaged form, each a
// selector byte and its folder's files, the model first.
#include "coursewriter/coursewriter.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

coursewriter::Bytes Seed(uint8_t selector, const std::string& model, const coursewriter::Files& files) {
  coursewriter::Bytes out = {selector};
  auto add = [&out](const std::string& name, const coursewriter::Bytes& bytes) {
    uint16_t n = static_cast<uint16_t>(name.size());
    uint32_t size = static_cast<uint32_t>(bytes.size());
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 2);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&size), reinterpret_cast<const uint8_t*>(&size) + 4);
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  for (const auto& [name, bytes] : files)
    if (name == model) add(name, bytes);
  for (const auto& [name, bytes] : files)
    if (name != model) add(name, bytes);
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
  auto write = [&](const std::string& name, const coursewriter::Bytes& bytes) {
    return tcfwriter::WriteFile((std::filesystem::path(argv[1]) / name).string(), bytes);
  };
  bool ok = true;
  const coursewriter::Course hole = coursewriter::SampleHole(), pins = coursewriter::PinCourse();
  ok = ok && write("sample_hole", Seed(0, hole.ModelPath(), hole.Build()));
  ok = ok && write("pins_0", Seed(0, pins.ModelPath(), pins.Build()));
  ok = ok && write("pins_3", Seed(3, pins.ModelPath(), pins.Build()));
  for (const coursewriter::Damaged& d : coursewriter::DamagedForms())
    ok = ok && write("damaged_" + d.name, Seed(0, d.model, d.files));
  return ok ? 0 : 1;
}
