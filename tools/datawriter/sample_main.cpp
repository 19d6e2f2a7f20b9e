// Writes the sample bundle's configuration files: datawriter_sample [--clubs | --tournaments]
// DIR (--clubs: the clubs fixture's main file; --tournaments: the tournament fixture's).
#include "datawriter/datawriter.h"

#include <cstdio>

int main(int argc, char** argv) {
  const std::string option = argc == 3 ? argv[1] : "";
  const bool clubs = option == "--clubs", tournaments = option == "--tournaments";
  if (argc != 2 && !clubs && !tournaments) {
    fprintf(stderr, "usage: %s [--clubs | --tournaments] DIR\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!datawriter::WriteSample(argv[argc - 1], &error, clubs)) {
    fprintf(stderr, "datawriter_sample: %s\n", error.c_str());
    return 1;
  }
  // The tournament fixture's main file in place of the sample's.
  if (tournaments) {
    const std::string path = std::string(argv[argc - 1]) + "/mainFile.txt";
    const std::string text = datawriter::TournamentMainFile();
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
