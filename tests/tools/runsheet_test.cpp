// The run command's probes judge frames drawn here by hand: each case a frame of a known
// layout in both orientations, and whether the probe passes it.
#include "runsheet/runsheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runsheet::Image;

constexpr uint32_t kBackdrop = 0x9CC6E8, kSlot = 0x2E5E86, kBar = 0x10283C, kGreen = 0x2E9E44, kGrey = 0xE8E8E8;

// A home frame: the backdrop over the whole frame, the tab bar along the bottom (a fifth
// of the height, the full width) and four square slots of side s, pitch p, centred at cx,
// their top at y.
Image Home(int w, int h, int cx, int y, int s, int p) {
  Image img = runsheet::Blank(w, h, kBackdrop);
  runsheet::FillRect(&img, 0, h - h / 5, w, h / 5, kBar);
  for (int k = 0; k < 4; ++k) runsheet::FillRect(&img, cx - 2 * p + k * p + (p - s) / 2, y, s, s, kSlot);
  return img;
}

struct Case {
  const char* name;
  Image frame;
  bool bands, tab, won;
};

TEST(RunSheetProbes, JudgeHomeFramesInBothOrientations) {
  std::vector<Case> cases;
  // Drawn right: landscape and portrait, the row centred.
  cases.push_back({"landscape", Home(1136, 640, 568, 300, 80, 100), true, true, true});
  cases.push_back({"portrait", Home(640, 1136, 320, 600, 120, 140), true, true, true});
  // The right 112 columns undrawn (the screen wider than the drawn canvas); the row off
  // centre as the narrow canvas puts it.
  {
    Image img = Home(1136, 640, 320, 300, 80, 92);
    runsheet::FillRect(&img, 1024, 0, 112, 640, 0x000000);
    cases.push_back({"landscape, right band black, row left", img, false, true, false});
  }
  // The bottom rows undrawn, the tab bar in them.
  {
    Image img = Home(640, 1136, 320, 600, 120, 140);
    runsheet::FillRect(&img, 0, 900, 640, 236, 0x000000);
    cases.push_back({"portrait, bottom band black", img, false, false, true});
  }
  // A dark picture that touches the edge for a few pixels is drawn, not a band.
  {
    Image img = Home(1136, 640, 568, 300, 80, 100);
    runsheet::FillRect(&img, 100, 0, 40, 30, 0x000000);
    cases.push_back({"a black picture at the top edge", img, true, true, true});
  }
  // A corner no layer reaches: no full row or column, but a stretch of two edges.
  {
    Image img = Home(640, 1136, 320, 600, 120, 140);
    runsheet::FillRect(&img, 560, 1020, 80, 116, 0x000000);
    cases.push_back({"portrait, bottom right corner black", img, false, true, true});
  }
  // The tab bar only as a sliver at the bottom, mostly out of the frame.
  {
    Image img = Home(1136, 640, 568, 300, 80, 100);
    runsheet::FillRect(&img, 0, 0, 1136, 640, kBackdrop);
    runsheet::FillRect(&img, 0, 636, 1136, 4, kBar);
    for (int k = 0; k < 4; ++k) runsheet::FillRect(&img, 368 + k * 100, 300, 80, 80, kSlot);
    cases.push_back({"tab bar a sliver", img, true, false, true});
  }
  // Slots squashed to half their height (a canvas drawn non-uniformly).
  {
    Image img = runsheet::Blank(1136, 640, kBackdrop);
    runsheet::FillRect(&img, 0, 512, 1136, 128, kBar);
    for (int k = 0; k < 4; ++k) runsheet::FillRect(&img, 368 + k * 100, 300, 80, 40, kSlot);
    cases.push_back({"slots squashed", img, true, true, false});
  }
  // Three slots only.
  {
    Image img = Home(1136, 640, 568, 300, 80, 100);
    runsheet::FillRect(&img, 0, 300, 1136, 80, kBackdrop);
    for (int k = 0; k < 3; ++k) runsheet::FillRect(&img, 418 + k * 100, 300, 80, 80, kSlot);
    cases.push_back({"three slots", img, true, true, false});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(runsheet::ProbeUndrawnBands(c.frame).ok, c.bands) << c.name << ": " << runsheet::ProbeUndrawnBands(c.frame).line;
    EXPECT_EQ(runsheet::ProbeTabBar(c.frame).ok, c.tab) << c.name << ": " << runsheet::ProbeTabBar(c.frame).line;
    EXPECT_EQ(runsheet::ProbeWonBoxRow(c.frame).ok, c.won) << c.name << ": " << runsheet::ProbeWonBoxRow(c.frame).line;
  }
}

TEST(RunSheetProbes, BandsNameEachEdge) {
  Image img = runsheet::Blank(200, 100, kBackdrop);
  runsheet::FillRect(&img, 0, 0, 200, 3, 0);
  runsheet::FillRect(&img, 0, 0, 5, 100, 0);
  EXPECT_EQ(runsheet::ProbeUndrawnBands(img).line,
            "undrawn band probe: 200x100 frame, clear black rows top 3 bottom 0, columns left 5 right 0 FAILED");
  // A frame never drawn at all is one band, counted once from each side.
  EXPECT_FALSE(runsheet::ProbeUndrawnBands(runsheet::Blank(20, 10, 0)).ok);
}

TEST(RunSheetProbes, LoadingBarFillAgainstItsShare) {
  struct {
    int fill;
    bool ok;
  } cases[] = {{165, true}, {160, true}, {175, false}, {150, false}};
  for (const auto& c : cases) {
    // A bar 300 wide at x 100: fill pixels then the grey rest, over a course's grass (a
    // green of its own) as in the hole run.
    Image img = runsheet::Blank(640, 360, 0x4C9A3A);
    runsheet::FillRect(&img, 100, 200, c.fill, 20, kGreen);
    runsheet::FillRect(&img, 100 + c.fill, 200, 300 - c.fill, 20, kGrey);
    EXPECT_EQ(runsheet::ProbeLoadingBar(img, 0.55).ok, c.ok) << c.fill << ": " << runsheet::ProbeLoadingBar(img, 0.55).line;
  }
  EXPECT_FALSE(runsheet::ProbeLoadingBar(runsheet::Blank(64, 64, kGrey), 0.55).ok);
}

TEST(RunSheet, ComposesEachStageUnderItsLabel) {
  std::vector<runsheet::Stage> stages;
  for (uint32_t colour : {0xC03030u, 0x30C030u, 0x3030C0u}) stages.push_back({"stage", runsheet::Blank(400, 200, colour)});
  Image sheet;
  std::string error;
  ASSERT_TRUE(runsheet::ComposeSheet("run: reached the home screen", stages, &sheet, &error)) << error;
  // Landscape frames two to a row, each at half size: two rows of 200 x 100 cells.
  EXPECT_GE(sheet.width, 2 * 200);
  EXPECT_GE(sheet.height, 2 * 100);
  int found[3] = {0, 0, 0};
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x)
      for (int k = 0; k < 3; ++k)
        if (sheet.Rgb(x, y) == (k == 0 ? 0xC03030u : k == 1 ? 0x30C030u : 0x3030C0u)) ++found[k];
  for (int k = 0; k < 3; ++k) EXPECT_EQ(found[k], 200 * 100) << "stage " << k;
  // The labels and the title are drawn: light pixels on the dark backdrop above the frames.
  int light = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < sheet.width; ++x) light += (sheet.Rgb(x, y) & 0xFF) > 0x80;
  EXPECT_GT(light, 50);
}

}  // namespace
