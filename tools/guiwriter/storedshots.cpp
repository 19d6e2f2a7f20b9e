// The sample definition's stored shots screen: the panel 1556 > screen 1557 > tabs 1558 and
// 1559 (states; the main state names 1556's parent), the objects 20232-21974 as the screens
// address them (the frame, the header with the two tabs, the list panel, nine game rows of 24
// ids, the two shot panels of 16 rows of 40 and 32 ids, the favourites panel with its two
// buttons and nine rows of 34 ids), and the three pop-ups 1881 > 1882, 1883 > 1884,
// 1885 > 1886 with their objects 34455-34524. Plain shapes and texts.
//
// The screen fills the canvas: its root at the canvas's middle, the view from the top-left
// corner, the lists down the middle column. Drawn with the menus, on layer 1.
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {

constexpr uint8_t kSsPlain = 1, kSsXform = 2, kSsImage = 3, kSsText = 4, kSsTouch = 5, kSsClip = 6, kSsScript = 7;
constexpr uint8_t kSsNoClass = 0, kSsState = 1, kSsButton = 2, kSsElement = 3;
constexpr int32_t kSsFirst = 20232, kSsLast = 21974, kSsPopFirst = 34455, kSsPopLast = 34524;
constexpr int32_t kGameFirst = 20275, kGameStride = 24, kGameRows = 9;
constexpr int32_t kShotFirstA = 20494, kShotStrideA = 40, kShotFirstB = 21137, kShotStrideB = 32, kShotRows = 16;
constexpr int32_t kFavFirst = 21669, kFavStride = 34, kFavRows = 9;
constexpr uint32_t kSsBackdrop = 0xFF12324Au, kSsPanel = 0xFF1C4466u, kSsRow = 0xFF2E5E86u, kSsShot = 0xFF3A6E96u,
                   kSsButtonColour = 0xFF2E9E44u, kSsShare = 0xFF3A78C8u, kSsPlay = 0xFFD8A020u, kSsWhite = 0xFFFFFFFFu,
                   kSsDim = 0xFFB0C8E0u, kSsGold = 0xFFF2C230u, kSsGrey = 0xFF7890A8u, kSsOpen = 0x6040C0F0u,
                   kSsPop = 0xFF203A58u;

struct SsRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: each region's plain fill first, then the objects.
std::vector<SsRow> SsRows() {
  std::vector<SsRow> rows = {
      {kSsFirst, kSsFirst, 0, kSsXform, kSsButton},
      {20233, 20233, kSsFirst, kSsTouch, kSsButton},
      {20234, 20234, kSsFirst, kSsXform, kSsNoClass},
      {20235, 20235, 20234, kSsXform, kSsNoClass},
      {20236, 20236, 20235, kSsClip, kSsNoClass},
      // The full-screen button's drag belongs to the pan view, which the sample has not: here
      // it is the backdrop (the screen sizes it), so that the rows take the touches.
      {20237, 20237, 20236, kSsImage, kSsNoClass},
      {20238, kSsLast, 20238, kSsPlain, kSsNoClass},
      {20238, 20238, 20236, kSsXform, kSsNoClass},
      // The header: back look, the two tabs with their looks and texts.
      {20239, 20239, 20238, kSsXform, kSsNoClass},
      {20240, 20240, 20239, kSsText, kSsElement},
      {20241, 20269, 20241, kSsPlain, kSsNoClass},
      {20241, 20241, 20239, kSsXform, kSsNoClass},
      {20243, 20243, 20241, kSsTouch, kSsButton},
      {20244, 20244, 20241, kSsImage, kSsNoClass},
      {20253, 20253, 20241, kSsText, kSsElement},
      {20255, 20255, 20241, kSsTouch, kSsButton},
      {20256, 20256, 20241, kSsImage, kSsNoClass},
      {20265, 20265, 20241, kSsText, kSsElement},
      {20267, 20267, 20241, kSsImage, kSsNoClass},
      {20268, 20268, 20241, kSsText, kSsElement},
      {20270, 20270, 20238, kSsImage, kSsNoClass},
      {20271, 20272, 20238, kSsPlain, kSsNoClass},
      // The game list and the two shot panels: place, clip, container.
      {20273, 20273, 20238, kSsXform, kSsNoClass},
      {20274, 20274, 20273, kSsPlain, kSsNoClass},
      {20491, 20491, 20238, kSsXform, kSsNoClass},
      {20492, 20492, 20491, kSsClip, kSsNoClass},
      {20493, 20493, 20492, kSsPlain, kSsNoClass},
      {21134, 21134, 20238, kSsXform, kSsNoClass},
      {21135, 21135, 21134, kSsClip, kSsNoClass},
      {21136, 21136, 21135, kSsPlain, kSsNoClass},
      // The favourites panel: remove and select-all with looks and labels, the rows' container.
      {21649, 21649, 20238, kSsXform, kSsNoClass},
      {21650, 21650, 21649, kSsXform, kSsNoClass},
      {21651, 21658, 21650, kSsPlain, kSsNoClass},
      {21651, 21651, 21650, kSsTouch, kSsButton},
      {21655, 21655, 21650, kSsImage, kSsNoClass},
      {21658, 21658, 21650, kSsText, kSsElement},
      {21659, 21659, 21649, kSsXform, kSsNoClass},
      {21660, 21667, 21659, kSsPlain, kSsNoClass},
      {21660, 21660, 21659, kSsTouch, kSsButton},
      {21664, 21664, 21659, kSsImage, kSsNoClass},
      {21667, 21667, 21659, kSsText, kSsElement},
      {21668, 21668, 21649, kSsPlain, kSsNoClass},
  };
  // A row: its root (whose block names its parts), the body the list moves, the parts.
  auto row = [&rows](int32_t r, int32_t stride, int32_t container) {
    rows.push_back({r, r, container, kSsPlain, kSsNoClass});
    rows.push_back({r + 1, r + 1, r, kSsXform, kSsNoClass});
    rows.push_back({r + 2, r + stride - 1, r + 1, kSsPlain, kSsNoClass});
  };
  auto part = [&rows](int32_t id, int32_t body, uint8_t type) {
    rows.push_back({id, id, body, type, type == kSsTouch ? kSsButton : type == kSsText ? kSsElement : kSsNoClass});
  };
  for (int32_t k = 0; k < kGameRows; ++k) {
    const int32_t r = kGameFirst + k * kGameStride, h = r + 3;
    row(r, kGameStride, 20274);
    part(r + 2, r + 1, kSsImage);  // background
    part(h, r + 1, kSsImage);      // the open game's frame
    part(h + 3, r + 1, kSsTouch);  // expand
    for (int32_t t : {h + 7, h + 8, h + 10, h + 11}) part(t, r + 1, kSsText);
    part(h + 9, r + 1, kSsXform);  // badge
    for (int32_t i : {h + 13, h + 14, h + 16}) part(i, r + 1, kSsImage);
  }
  for (int32_t k = 0; k < kShotRows; ++k) {
    const int32_t r = kShotFirstA + k * kShotStrideA;
    row(r, kShotStrideA, 20493);
    part(r + 2, r + 1, kSsTouch);
    part(r + 3, r + 1, kSsImage);
    part(r + 4, r + 1, kSsText);
    for (int32_t b : {10, 22, 31}) {
      part(r + b, r + 1, kSsTouch);
      part(r + b + 4, r + 1, kSsImage);
      part(r + b + 6, r + 1, kSsText);
    }
    for (int32_t m : {17, 18, 19}) part(r + m, r + 1, kSsImage);
  }
  for (int32_t k = 0; k < kShotRows; ++k) {
    const int32_t r = kShotFirstB + k * kShotStrideB;
    row(r, kShotStrideB, 21136);
    part(r + 2, r + 1, kSsTouch);
    part(r + 3, r + 1, kSsImage);
    part(r + 4, r + 1, kSsText);
    for (int32_t b : {6, 17, 25}) {
      part(r + b, r + 1, kSsTouch);
      part(r + b + 4, r + 1, kSsImage);
      part(r + b + 5, r + 1, kSsText);  // the button's label
    }
    for (int32_t m : {12, 13, 14}) part(r + m, r + 1, kSsImage);
  }
  for (int32_t k = 0; k < kFavRows; ++k) {
    const int32_t r = kFavFirst + k * kFavStride;
    row(r, kFavStride, 21668);
    part(r + 2, r + 1, kSsTouch);
    part(r + 4, r + 1, kSsImage);
    part(r + 8, r + 1, kSsTouch);
    part(r + 9, r + 1, kSsImage);
    for (int32_t b : {11, 19}) {
      part(r + b, r + 1, kSsTouch);
      part(r + b + 4, r + 1, kSsImage);
      part(r + b + 6, r + 1, kSsText);  // the button's label
    }
    for (int32_t t : {26, 27, 29, 30}) part(r + t, r + 1, kSsText);
    part(r + 28, r + 1, kSsXform);
    part(r + 32, r + 1, kSsImage);
  }
  return rows;
}

// The pop-ups: root (a button), the scaled node, a backdrop, texts, buttons with looks.
std::vector<SsRow> PopRows() {
  std::vector<SsRow> rows = {
      {34455, 34455, 0, kSsXform, kSsButton},       {34456, 34456, 34455, kSsXform, kSsNoClass},
      {34457, 34478, 34456, kSsPlain, kSsNoClass},  {34457, 34457, 34456, kSsImage, kSsNoClass},
      {34460, 34460, 34456, kSsText, kSsElement},   {34462, 34462, 34456, kSsTouch, kSsButton},
      {34463, 34463, 34456, kSsImage, kSsNoClass},  {34469, 34469, 34456, kSsText, kSsElement},
      {34471, 34471, 34456, kSsTouch, kSsButton},   {34472, 34472, 34456, kSsImage, kSsNoClass},
      {34478, 34478, 34456, kSsText, kSsElement},
      {34479, 34479, 0, kSsXform, kSsButton},       {34480, 34480, 34479, kSsXform, kSsNoClass},
      {34481, 34493, 34480, kSsPlain, kSsNoClass},  {34481, 34481, 34480, kSsImage, kSsNoClass},
      {34484, 34484, 34480, kSsText, kSsElement},   {34486, 34486, 34480, kSsTouch, kSsButton},
      {34487, 34487, 34480, kSsImage, kSsNoClass},  {34493, 34493, 34480, kSsText, kSsElement},
      {34494, 34494, 0, kSsXform, kSsButton},       {34495, 34495, 34494, kSsPlain, kSsNoClass},
      {34496, 34496, 34494, kSsXform, kSsNoClass},  {34497, 34524, 34496, kSsPlain, kSsNoClass},
      {34497, 34497, 34496, kSsImage, kSsNoClass},  {34500, 34500, 34496, kSsText, kSsElement},
      {34502, 34502, 34496, kSsTouch, kSsButton},   {34503, 34503, 34496, kSsImage, kSsNoClass},
      {34504, 34504, 34496, kSsText, kSsElement},   {34506, 34506, 34496, kSsText, kSsElement},
      {34508, 34508, 34496, kSsTouch, kSsButton},   {34509, 34509, 34496, kSsImage, kSsNoClass},
      {34515, 34515, 34496, kSsText, kSsElement},   {34517, 34517, 34496, kSsTouch, kSsButton},
      {34518, 34518, 34496, kSsImage, kSsNoClass},  {34524, 34524, 34496, kSsText, kSsElement},
  };
  return rows;
}

bool SsStartsHidden(int32_t id) {
  for (int32_t hidden : {kSsFirst, 20273, 20491, 21134, 21649, 34455, 34479, 34494, 34506}) if (id == hidden) return true;
  // Row roots show when their list shows them.
  if (id >= kGameFirst && id < kGameFirst + kGameRows * kGameStride) return (id - kGameFirst) % kGameStride == 0;
  if (id >= kShotFirstA && id < kShotFirstA + kShotRows * kShotStrideA) return (id - kShotFirstA) % kShotStrideA == 0;
  if (id >= kShotFirstB && id < kShotFirstB + kShotRows * kShotStrideB) return (id - kShotFirstB) % kShotStrideB == 0;
  if (id >= kFavFirst && id < kFavFirst + kFavRows * kFavStride) return (id - kFavFirst) % kFavStride == 0;
  return false;
}

}  // namespace

bool StoredShotsShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  // The panel (its parent, the menu root, named by the main state), the screen, its tabs;
  // the pop-ups' panels in the input lock, each pop-up in its panel.
  if ((id >= 1556 && id <= 1559) || (id >= 1881 && id <= 1886)) {
    *parent = id == 1556 ? 0 : id == 1557 ? 1556 : id <= 1559 ? 1557 : id % 2 == 1 ? 1734 : id - 1;
    *type = kSsScript, *scriptClass = kSsState, *visible = true;
    return true;
  }
  const bool screen = id >= kSsFirst && id <= kSsLast, pop = id >= kSsPopFirst && id <= kSsPopLast;
  if (!screen && !pop) return false;
  static const std::vector<SsRow> rows = SsRows(), pops = PopRows();
  for (const SsRow& r : screen ? rows : pops)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = !SsStartsHidden(id);
  return true;
}

void AddStoredShotsLooks(Definition& d, int32_t font) {
  for (int32_t id = kSsFirst; id <= kSsLast; ++id) d.SetInt(id, "layer", 1);
  for (int32_t id = kSsPopFirst; id <= kSsPopLast; ++id) d.SetInt(id, "layer", 1);
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) { SampleRect(d, id, x, y, w, h, colour); };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, s, colour);
  };
  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  // The frame at the canvas's middle; the view from its top-left corner (the screen places
  // the backdrop node and sizes the clip and the full-screen button).
  at(kSsFirst, 960, 541);
  rect(20233, -870, -431, 140, 110, 0);  // over its look in the header
  at(20235, -960, -541);
  d.Set(20236, "width", 1920);
  d.Set(20236, "height", 1082);
  d.Put8(20236, 101, 0);  // the menus' view scissors in canvas units taken as pixels: off
  rect(20237, 0, 0, 1920, 1082, kSsBackdrop);
  d.Put8(20237, 84, 0);  // from the view's top-left corner
  d.Put8(20237, 85, 0);
  // The header (placed by the screen at the middle, 360 below the top): back and tabs.
  // The recent tab's label, the favourites tab's label over the favourites count; the tabs'
  // looks are bars under them (drawn after the first label, a plate would hide it).
  text(20240, -270, -125, 460, 70, "", kSsWhite);
  rect(20267, -870, -250, 130, 100, kSsRow);
  text(20268, -870, -250, 120, 80, "<", kSsWhite);
  rect(20243, -270, -125, 500, 100, 0);
  rect(20244, -270, -70, 460, 10, kSsDim);
  text(20253, 270, -145, 460, 50, "", kSsWhite);
  rect(20255, 270, -125, 500, 100, 0);
  rect(20256, 270, -70, 460, 10, kSsDim);
  text(20265, 270, -100, 460, 40, "", kSsGold);
  // The list panel, its top under the tabs; the screen sets its height.
  rect(20270, 960, 364, 1120, 300, kSsPanel);
  d.Put8(20270, 85, 0);
  d.Set(20270, "y", 364);
  // The shot panels' clips, their left edge at the column's.
  for (int32_t clip : {20492, 21135}) {
    at(clip, -500, 0);
    d.Set(clip, "width", 1000);
    d.Put8(clip, 101, 0);
  }
  // A game row: 240 high from its top, the middle column 1,000 wide.
  for (int32_t k = 0; k < kGameRows; ++k) {
    const int32_t r = kGameFirst + k * kGameStride, h = r + 3;
    rect(r + 2, 0, 120, 1000, 240, kSsRow);
    rect(h, 0, 120, 1040, 120, kSsOpen);
    d.Put8(h, 85, 0);
    d.Set(h, "y", 120);
    rect(h + 3, 0, 120, 1000, 240, 0);
    rect(h + 16, -410, 110, 140, 140, kSsGrey);
    text(h + 8, -40, 45, 560, 60, "", kSsWhite);
    at(h + 9, -280, 115);
    text(h + 10, -40, 115, 560, 44, "", kSsDim);
    text(h + 7, -40, 180, 560, 50, "", kSsWhite);
    text(h + 11, 350, 90, 260, 110, "", kSsDim);
    rect(h + 13, 450, 190, 50, 50, kSsGold);
    rect(h + 14, 450, 190, 50, 50, kSsGrey);
  }
  // A shot row: a band 90 high, the description on the left, the buttons on the right.
  auto shotRow = [&](int32_t r, int32_t expand, int32_t back, int32_t textId, const int32_t (&buttons)[3],
                     const int32_t (&marks)[3], int32_t labelAt) {
    rect(back, 0, 45, 920, 90, kSsShot);
    rect(expand, -230, 45, 460, 90, 0);
    text(textId, -230, 45, 440, 70, "", kSsWhite);
    const uint32_t colours[3] = {kSsButtonColour, kSsShare, kSsPlay};
    const char* names[3] = {"Save", "Info", "Watch"};  // short: a label runs past its button
    for (int32_t b = 0; b < 3; ++b) {
      const float x = 150.0f + 130.0f * static_cast<float>(b);
      rect(r + buttons[b], x, 45, 120, 70, 0);
      rect(r + buttons[b] + 4, x, 45, 120, 70, colours[b]);
      text(r + buttons[b] + labelAt, x, 45, 116, 50, names[b], kSsWhite);
    }
    for (int32_t m = 0; m < 3; ++m) rect(r + marks[m], 50, 45, 40, 40, m == 0 ? kSsGold : m == 1 ? kSsGrey : kSsShare);
  };
  for (int32_t k = 0; k < kShotRows; ++k) {
    const int32_t a = kShotFirstA + k * kShotStrideA, b = kShotFirstB + k * kShotStrideB;
    shotRow(a, a + 2, a + 3, a + 4, {10, 22, 31}, {17, 18, 19}, 6);
    shotRow(b, b + 2, b + 3, b + 4, {6, 17, 25}, {12, 13, 14}, 5);
  }
  // The favourites' buttons (the screen sets their row's y) and rows, 240 high.
  at(21650, -270, 0);
  rect(21651, 0, 0, 460, 100, 0);
  rect(21655, 0, 0, 460, 100, kSsButtonColour);
  text(21658, 0, 0, 420, 60, "", kSsWhite);
  at(21659, 270, 0);
  rect(21660, 0, 0, 460, 100, 0);
  rect(21664, 0, 0, 460, 100, kSsShare);
  text(21667, 0, 0, 420, 60, "", kSsWhite);
  for (int32_t k = 0; k < kFavRows; ++k) {
    const int32_t r = kFavFirst + k * kFavStride;
    rect(r + 4, 0, 120, 1000, 240, kSsRow);
    rect(r + 2, -250, 120, 500, 240, 0);
    rect(r + 32, -410, 100, 140, 140, kSsGrey);
    text(r + 27, -40, 40, 560, 56, "", kSsWhite);
    at(r + 28, -280, 105);
    text(r + 29, -40, 105, 560, 40, "", kSsDim);
    text(r + 26, -40, 170, 560, 50, "", kSsWhite);
    text(r + 30, 350, 60, 260, 100, "", kSsDim);
    rect(r + 11, 160, 190, 130, 70, 0);
    rect(r + 15, 160, 190, 130, 70, kSsShare);
    text(r + 17, 160, 190, 126, 50, "Info", kSsWhite);
    rect(r + 19, 300, 190, 130, 70, 0);
    rect(r + 23, 300, 190, 130, 70, kSsPlay);
    text(r + 25, 300, 190, 126, 50, "Watch", kSsWhite);
    rect(r + 8, 440, 190, 90, 90, 0);
    rect(r + 9, 440, 190, 60, 60, kSsGold);
  }
  // The pop-ups at the canvas's middle.
  for (int32_t root : {34455, 34479, 34494}) at(root, 960, 541);
  rect(34457, 0, 0, 900, 520, kSsPop);
  text(34460, 0, -90, 820, 200, "", kSsWhite);
  rect(34462, -200, 160, 320, 110, 0);
  rect(34463, -200, 160, 320, 110, kSsGrey);
  text(34469, -200, 160, 300, 70, "", kSsWhite);
  rect(34471, 200, 160, 320, 110, 0);
  rect(34472, 200, 160, 320, 110, kSsButtonColour);
  text(34478, 200, 160, 300, 70, "", kSsWhite);
  rect(34481, 0, 0, 900, 520, kSsPop);
  text(34484, 0, -90, 820, 200, "", kSsWhite);
  rect(34486, 0, 160, 320, 110, 0);
  rect(34487, 0, 160, 320, 110, kSsButtonColour);
  text(34493, 0, 160, 300, 70, "", kSsWhite);
  rect(34497, 0, 0, 900, 560, kSsPop);
  text(34500, 0, -200, 820, 80, "", kSsWhite);
  rect(34502, 0, -40, 760, 110, 0);
  rect(34503, 0, -40, 760, 110, kSsPanel);
  text(34504, 0, -40, 720, 80, "", kSsWhite);
  text(34506, 0, -40, 720, 80, "", kSsGrey);
  rect(34508, 200, 170, 320, 110, 0);
  rect(34509, 200, 170, 320, 110, kSsButtonColour);
  text(34515, 200, 170, 300, 70, "", kSsWhite);
  rect(34517, -200, 170, 320, 110, 0);
  rect(34518, -200, 170, 320, 110, kSsGrey);
  text(34524, -200, 170, 300, 70, "", kSsWhite);
}

}  // namespace guiwriter
