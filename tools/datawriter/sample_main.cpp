// Writes the sample bundle's configuration files: datawriter_sample DIR
#include "datawriter/datawriter.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!datawriter::WriteSample(argv[1], &error)) {
    fprintf(stderr, "datawriter_sample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
