// runsheet sheet OUT.png TITLE LABEL=FRAME.png...: the run sheet, a labelled frame of each
//   stage the run passed (a frame that is missing is left out, with a line saying so).
// runsheet probe KIND FRAME.png...: judges frames from their pixels, one line a probe;
//   KIND is loading-bar (the fill at 55 %), bands, tab-bar or won-box. Exit status 1 when
//   a probe fails, 2 when a frame cannot be read.
#include "runsheet/runsheet.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  fputs("usage: runsheet sheet OUT.png TITLE LABEL=FRAME.png...\n"
        "       runsheet probe loading-bar|bands|tab-bar|won-box FRAME.png...\n",
        stderr);
  return 2;
}

int Sheet(int argc, char** argv) {
  std::vector<runsheet::Stage> stages;
  for (int i = 4; i < argc; ++i) {
    const char* eq = strrchr(argv[i], '=');
    if (!eq || eq == argv[i] || !eq[1]) return Usage();
    runsheet::Stage s;
    s.label.assign(argv[i], static_cast<size_t>(eq - argv[i]));
    if (!runsheet::ReadPng(eq + 1, &s.frame)) {
      printf("run sheet: no frame for \"%s\" (%s)\n", s.label.c_str(), eq + 1);
      continue;
    }
    stages.push_back(std::move(s));
  }
  runsheet::Image sheet;
  std::string error;
  if (!runsheet::ComposeSheet(argv[3], stages, &sheet, &error)) {
    fprintf(stderr, "runsheet: %s\n", error.c_str());
    return 1;
  }
  if (!runsheet::WritePng(argv[2], sheet)) {
    fprintf(stderr, "runsheet: cannot write %s\n", argv[2]);
    return 1;
  }
  printf("run sheet: %s (%zu frames)\n", argv[2], stages.size());
  return 0;
}

int Probe(int argc, char** argv) {
  const std::string kind = argv[2];
  int status = 0;
  for (int i = 3; i < argc; ++i) {
    runsheet::Image img;
    if (!runsheet::ReadPng(argv[i], &img)) {
      printf("%s probe: cannot read %s FAILED\n", kind.c_str(), argv[i]);
      status = 2;
      continue;
    }
    runsheet::ProbeResult r;
    if (kind == "loading-bar") r = runsheet::ProbeLoadingBar(img, 0.55);
    else if (kind == "bands") r = runsheet::ProbeUndrawnBands(img);
    else if (kind == "tab-bar") r = runsheet::ProbeTabBar(img);
    else if (kind == "won-box") r = runsheet::ProbeWonBoxRow(img);
    else return Usage();
    printf("%s\n", r.line.c_str());
    if (!r.ok && status == 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "sheet") == 0) return Sheet(argc, argv);
  if (argc >= 4 && strcmp(argv[1], "probe") == 0) return Probe(argc, argv);
  return Usage();
}
