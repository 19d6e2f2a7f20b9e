// Writes fuzz seeds of the definition reader: the sample texts and every damaged form,
// one file each: particlewriter_seeds DIR (fuzz/gui/particledef_corpus).
#include "particlewriter/particlewriter.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {
// True only when the open, the full write and the close all succeed; the close flushes buffered
// data, so its result counts too.
bool WriteSeed(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f) ok = fclose(f) == 0 && ok;
  if (!ok) fprintf(stderr, "particlewriter_seeds: cannot write %s\n", path.c_str());
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  for (const particlewriter::File& f : particlewriter::SampleFiles()) {
    // Drops the folder, so "prt/balltrail.txt" gives "balltrail.txt". Without a slash, npos + 1
    // wraps to 0 and the whole name stays.
    std::string name = f.name.substr(f.name.find('/') + 1);
    // The call stands left of "&& ok" so that an earlier failure does not skip the remaining
    // seeds.
    ok = WriteSeed(dir + "/writer-sample-" + name, f.text) && ok;
  }
  for (const particlewriter::Damaged& d : particlewriter::DamagedTexts()) {
    std::string name = "writer-damaged-";
    for (const char* p = d.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '-';
    ok = WriteSeed(dir + "/" + name, d.text) && ok;
  }
  return ok ? 0 : 1;
}
