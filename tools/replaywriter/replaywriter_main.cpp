// replaywriter DESCRIPTION ROOT PREFIX BUCKET [ROW_FILE]: writes the described shot's replay
// file as ROOT/PREFIX+BUCKET/Id.json and, when asked, its stored-shot row; "-" as the
// description writes the sample shot.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "replaywriter/replaywriter.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: replaywriter DESCRIPTION|- ROOT PREFIX BUCKET [ROW_FILE]\n");
    return 2;
  }
  replaywriter::ShotDescription d = replaywriter::SampleShot();
  if (std::string(argv[1]) != "-") {
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !replaywriter::ParseDescription(text.str(), &d, &error)) {
      fprintf(stderr, "replaywriter: %s: %s\n", argv[1], error.empty() ? "cannot read" : error.c_str());
      return 1;
    }
  }
  const std::string path = replaywriter::WriteShotFile(argv[2], argv[3], argv[4], d);
  if (path.empty()) {
    fprintf(stderr, "replaywriter: cannot write under %s\n", argv[2]);
    return 1;
  }
  if (argc > 5) {
    std::ofstream row(argv[5], std::ios::binary);
    row << replaywriter::ShotRowJson(d);
    if (!row) return 1;
  }
  printf("%s\n", path.c_str());
  return 0;
}
