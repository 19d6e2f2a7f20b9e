// Writes the sample bundle's configuration files: datawriter_sample [--clubs | --tournaments
// START] DIR (--clubs: the clubs fixture's main file; --tournaments: the tournament
// fixture's, and the globals with the weekly instance starting at START).
#include "datawriter/datawriter.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const std::string option = argc >= 3 ? argv[1] : "";
  const bool clubs = argc == 3 && option == "--clubs";
  const int64_t start = argc == 4 && option == "--tournaments" ? std::atoll(argv[2]) : 0;
  const bool tournaments = start > 0;
  if (argc != 2 && !clubs && !tournaments) {
    fprintf(stderr, "usage: %s [--clubs | --tournaments START] DIR\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!datawriter::WriteSample(argv[argc - 1], &error, clubs)) {
    fprintf(stderr, "datawriter_sample: %s\n", error.c_str());
    return 1;
  }
  // The tournament fixture's main file and the run's globals in place of the sample's.
  const std::pair<const char*, std::string> files[] = {{"mainFile.txt", datawriter::TournamentMainFile()},
                                                       {"globals.txt", datawriter::TournamentRunGlobals(start)}};
  for (const auto& [name, text] : files) {
    if (!tournaments) break;
    const std::string path = std::string(argv[argc - 1]) + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) ok = fclose(f) == 0 && ok;
    if (!ok) {
      fprintf(stderr, "datawriter_sample: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
