#pragma once
// The run command's pictures: the run sheet (a labelled frame of each stage a run passed)
// and the probes that judge a frame from its pixels alone, by what they look for (colours,
// runs, shares of the frame), so that they hold whatever size and orientation it has.
#include <cstdint>
#include <string>
#include <vector>

namespace runsheet {

// RGBA8, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint32_t Rgb(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};
Image Blank(int width, int height, uint32_t rgb);
void FillRect(Image* img, int x, int y, int w, int h, uint32_t rgb);
bool ReadPng(const std::string& path, Image* out);
bool WritePng(const std::string& path, const Image& img);

// One result line of a probe: "<name> probe: <detail> ok" or "... FAILED".
struct ProbeResult {
  bool ok = false;
  std::string line;
};

// The loading bar: a row where the green fill meets the light grey rest, whose fill ends at
// `share` of the drawn bar (within two points).
ProbeResult ProbeLoadingBar(const Image& img, double share);
// No band of the frame is left undrawn: no full row at the top or bottom edge, nor a full
// column at the left or right edge, is the clear colour (pure black).
ProbeResult ProbeUndrawnBands(const Image& img);
// The tab bar is inside the frame: a band of the bar's colour (0x10283C) across at least
// two fifths of the width, at least 4 % of the height tall, in the frame's lower half.
ProbeResult ProbeTabBar(const Image& img);
// The home layer's won box row: a row crossing four square-ish runs of the slots' plate
// colour (0x2E5E86) of one width, centred across the frame within 5 % of its width.
ProbeResult ProbeWonBoxRow(const Image& img);

// A frame of the sheet and the label above it.
struct Stage {
  std::string label;
  Image frame;
};
// The sheet: a title line, then the stages in order, each scaled to half its size under its
// label, two to a row for landscape frames and four for portrait ones. Labels are drawn
// with DejaVu Sans; false (with the reason) when the font cannot be drawn.
bool ComposeSheet(const std::string& title, const std::vector<Stage>& stages, Image* out, std::string* error);

}  // namespace runsheet
