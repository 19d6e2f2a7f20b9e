// Writes the sample bundle's GUI definition (its small screen): guiwriter_sample OUT.t3g
#include "guiwriter/guiwriter.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUT.t3g\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> bytes = guiwriter::SampleScreen().Build();
  FILE* f = fopen(argv[1], "wb");
  if (!f) {
    perror(argv[1]);
    return 1;
  }
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = fclose(f) == 0 && ok;
  if (!ok) {
    fprintf(stderr, "%s: write failed\n", argv[1]);
    return 1;
  }
  return 0;
}
