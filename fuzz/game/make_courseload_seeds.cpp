// game_courseload_seeds DIR: writes the seeds of game_courseload_fuzz (tools/coursewriter):
// the sample hole, the pin course under two selectors and every damaged form, each a
// selector byte and its folder's files, the model first.
#include "coursewriter/coursewriter.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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
  ok = ok && write("sample_hole", tcfwriter::PackSeedFiles(0, hole.ModelPath(), hole.Build()));
  ok = ok && write("pins_0", tcfwriter::PackSeedFiles(0, pins.ModelPath(), pins.Build()));
  ok = ok && write("pins_3", tcfwriter::PackSeedFiles(3, pins.ModelPath(), pins.Build()));
  for (const coursewriter::Damaged& d : coursewriter::DamagedForms())
    ok = ok && write("damaged_" + d.name, tcfwriter::PackSeedFiles(0, d.model, d.files));
  return ok ? 0 : 1;
}
