// Writes the sample bundle's configuration files: datawriter_sample [--clubs] DIR (--clubs:
// the clubs fixture's main file).
#include "datawriter/datawriter.h"

#include <cstdio>

int main(int argc, char** argv) {
  const bool clubs = argc == 3 && std::string(argv[1]) == "--clubs";
  if (argc != 2 && !clubs) {
    fprintf(stderr, "usage: %s [--clubs] DIR\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!datawriter::WriteSample(argv[argc - 1], &error, clubs)) {
    fprintf(stderr, "datawriter_sample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
