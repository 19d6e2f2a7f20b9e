// Writes seeds of gui_gui_fuzz: the sample screen, deep and wide trees, a tree of state
// objects and touch areas, and definitions whose links are not a tree.
// Usage: gui_gui_seeds DIRECTORY
#include "guiwriter/guiwriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string g_seedDirectory;

void SaveSeed(const std::string& name, const std::vector<uint8_t>& bytes) {
  guiwriter::WriteFile(g_seedDirectory + "/" + name + ".t3g", bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  g_seedDirectory = argv[1];
  guiwriter::Definition sample = guiwriter::SampleDefinition();
  SaveSeed("sample", sample.Build());

  // Deep: a chain of transforms with touch areas, under the fuzzer's 1 MiB input limit.
  guiwriter::Definition deep = guiwriter::Chain(3000, 2);
  deep.Add(5, deep.Count() - 1);
  deep.SetInstanceSlots(64);
  SaveSeed("deep", deep.Build());

  guiwriter::Definition wide;
  wide.Add(1, -1);
  for (int i = 0; i < 2000; ++i) wide.Add(i % 3 == 0 ? 5 : 1, 0);
  wide.SetInstanceSlots(256);
  SaveSeed("wide", wide.Build());

  // States (type 7, script class 1) nested and side by side, with touch areas between.
  guiwriter::Definition states;
  states.Add(1, -1);
  int32_t parent = 0;
  for (int i = 0; i < 40; ++i) {
    int32_t s = states.Add(7, parent);
    states.SetScriptClass(s, 1);
    states.Add(5, s);
    if (i % 4 != 3) parent = s;
  }
  states.SetInstanceSlots(128);
  SaveSeed("states", states.Build());

  for (const guiwriter::DamagedTree& t : guiwriter::DamagedTrees(3000)) {
    std::string name = "damaged_";
    for (const char* c = t.name; *c; ++c) name += (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ? *c : '_';
    SaveSeed(name, t.bytes);
  }
  return 0;
}
