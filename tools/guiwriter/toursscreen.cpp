// The sample definition's tours screen (state 1231): its root with the back button, the
// scaled panel with its button, backdrop and sizer, the scroll view and its content with
// four tour rows (12651, 60 ids apart, laid out as the rows' part offsets say), and the
// celebration's sign, its holder and where it lands. Drawn with the menus, on layer 1.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {

constexpr uint8_t kTsPlain = 1, kTsXform = 2, kTsImage = 3, kTsText = 4, kTsTouch = 5, kTsScript = 7;
constexpr uint8_t kTsNoClass = 0, kTsState = 1, kTsButton = 2;
constexpr int32_t kTsState1231 = 1231, kTsRoot = 12642, kTsContent = 12650, kTsFirstRow = 12651, kTsRowStride = 60,
                  kTsRows = 4, kTsLast = kTsFirstRow + kTsRows * kTsRowStride - 1;
constexpr int32_t kTsSignFirst = 14163, kTsSignLast = 14189;
constexpr uint32_t kTsBackdrop = 0xFF143A2Cu, kTsRowColour = 0xFF2E7A56u, kTsPlayColour = 0xFFD8A020u,
                   kTsIconColour = 0xFF3A5F8Au, kTsTextColour = 0xFFFFFFFFu;

struct TsObject {
  int32_t id, parent;
  uint8_t type, scriptClass;
};
constexpr TsObject kTsScreen[] = {
    {12642, 0, kTsXform, kTsNoClass},       {12643, 12642, kTsTouch, kTsButton}, {12644, 12642, kTsXform, kTsNoClass},
    {12645, 12644, kTsPlain, kTsNoClass},   {12646, 12644, kTsTouch, kTsButton}, {12647, 12644, kTsImage, kTsNoClass},
    {12648, 12644, kTsImage, kTsNoClass},   {12649, 12644, kTsTouch, kTsNoClass}, {12650, 12649, kTsXform, kTsNoClass},
};
// A row's objects by offset from the row: parent offset (-1 the content), type, class.
struct TsPart {
  int32_t parent;
  uint8_t type, scriptClass;
};
constexpr TsPart kTsRow[kTsRowStride] = {
    {-1, kTsXform, kTsNoClass},   // 0 the row
    {0, kTsTouch, kTsButton},     // 1 the row button
    {0, kTsImage, kTsNoClass},    // 2 the tour image
    {0, kTsText, kTsNoClass},     // 3 title
    {0, kTsText, kTsNoClass},     // 4 lock text
    {0, kTsImage, kTsNoClass},    // 5 frame
    {0, kTsText, kTsNoClass},     // 6 prize
    {0, kTsTouch, kTsButton},     // 7-11 press areas
    {0, kTsTouch, kTsButton},     {0, kTsTouch, kTsButton}, {0, kTsTouch, kTsButton}, {0, kTsTouch, kTsButton},
    {0, kTsImage, kTsNoClass},    // 12 trophy bar
    {0, kTsImage, kTsNoClass},    // 13 its frame
    {0, kTsText, kTsNoClass},     // 14-17 trophies, won, lost
    {0, kTsText, kTsNoClass},     {0, kTsText, kTsNoClass}, {0, kTsText, kTsNoClass},
    {0, kTsText, kTsNoClass},     // 18 selected label
    {0, kTsImage, kTsNoClass},    // 19 selected mark
    {0, kTsPlain, kTsNoClass},    // 20 lock sign, its sign and four ropes
    {20, kTsXform, kTsNoClass},   {20, kTsXform, kTsNoClass}, {20, kTsXform, kTsNoClass}, {20, kTsXform, kTsNoClass},
    {20, kTsXform, kTsNoClass},
    {0, kTsTouch, kTsButton},     // 26 play button
    {26, kTsText, kTsNoClass},    // 27 fee
    {0, kTsTouch, kTsButton},     // 28 tab group, three tabs with titles
    {28, kTsTouch, kTsButton},    {29, kTsText, kTsNoClass}, {28, kTsTouch, kTsButton}, {31, kTsText, kTsNoClass},
    {28, kTsTouch, kTsButton},    {33, kTsText, kTsNoClass},
    {0, kTsPlain, kTsNoClass},    // 35-37 pages
    {0, kTsPlain, kTsNoClass},    {0, kTsPlain, kTsNoClass},
    {0, kTsText, kTsNoClass},     // 38 course list
    {0, kTsTouch, kTsButton},     // 39 rule icons, five of button, image, label
    {39, kTsTouch, kTsButton},    {40, kTsImage, kTsNoClass}, {40, kTsText, kTsNoClass},
    {39, kTsTouch, kTsButton},    {43, kTsImage, kTsNoClass}, {43, kTsText, kTsNoClass},
    {39, kTsTouch, kTsButton},    {46, kTsImage, kTsNoClass}, {46, kTsText, kTsNoClass},
    {39, kTsTouch, kTsButton},    {49, kTsImage, kTsNoClass}, {49, kTsText, kTsNoClass},
    {39, kTsTouch, kTsButton},    {52, kTsImage, kTsNoClass}, {52, kTsText, kTsNoClass},
    {0, kTsXform, kTsNoClass},    // 55 tooltip, arrow, text
    {55, kTsXform, kTsNoClass},   {55, kTsText, kTsNoClass},
    {0, kTsImage, kTsNoClass},    // 58 new-tour badge
    {0, kTsImage, kTsNoClass},    // 59 download fill
};

}  // namespace

bool ToursScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kTsState1231) {
    *parent = 0;  // the main state names its parent (1114), above it
    *type = kTsScript, *scriptClass = kTsState, *visible = true;
    return true;
  }
  if (id >= kTsSignFirst && id <= kTsSignLast) {
    *parent = 0, *type = kTsXform, *scriptClass = kTsNoClass;
    *visible = id != kTsSignFirst + 1;  // the sign shows while it drops
    return true;
  }
  if (id < kTsRoot || id > kTsLast) return false;
  for (const TsObject& o : kTsScreen)
    if (o.id == id) {
      *parent = o.parent, *type = o.type, *scriptClass = o.scriptClass;
      *visible = id != kTsRoot;  // shown by the state
      return true;
    }
  const int32_t row = kTsFirstRow + (id - kTsFirstRow) / kTsRowStride * kTsRowStride;
  const TsPart& p = kTsRow[id - row];
  *parent = p.parent < 0 ? kTsContent : row + p.parent;
  *type = p.type, *scriptClass = p.scriptClass;
  *visible = id - row != 59 && id - row != 55;  // the download fill and the tooltip show when asked
  return true;
}

void AddToursScreenLooks(Definition& d, int32_t font) {
  for (int32_t id = kTsRoot; id <= kTsLast; ++id) d.SetInt(id, "layer", 1);
  for (int32_t id = kTsSignFirst; id <= kTsSignLast; ++id) d.SetInt(id, "layer", 1);
  // Rectangles and text boxes are centred on their x and y, all placed from the nearest
  // transform (a touch area carries no children). The screen's middle is the root's place.
  // The view covers the screen from its top-left corner, where the screen puts its content:
  // the rows are placed from half the view's width and height.
  d.Set(kTsRoot, "x", 960);
  d.Set(kTsRoot, "y", 541);
  SampleRect(d, 12647, 0, 0, 1920, 1082, kTsBackdrop);
  SampleRect(d, 12648, 0, 0, 1920, 1082, 0);
  SampleRect(d, 12649, -960, -541, 1920, 1082, 0);
  d.Put8(12649, 84, 0);
  d.Put8(12649, 85, 0);
  SampleRect(d, 12646, 0, 0, 1920, 1082, 0);
  SampleRect(d, 12643, -880, -400, 120, 120, kTsRowColour);
  // A row between the top bar and the tab bar. Objects draw in their order, so what comes
  // before the frame stands above it: the title with the picture, and the lock text. On the
  // frame: the prize, trophies and their bar, the rule icons on the row's middle line
  // (placed across it by the row) with their pictures and labels, the courses and the play
  // button with the fee.
  for (int32_t k = 0; k < kTsRows; ++k) {
    const int32_t r = kTsFirstRow + k * kTsRowStride;
    SampleRect(d, r + 1, 0, -20, 640, 800, 0);
    SampleRect(d, r + 2, -260, -390, 90, 70, kTsRowColour);
    SampleText(d, font, r + 3, 0, -390, 420, 70, "", kTsTextColour);
    SampleText(d, font, r + 4, 0, -300, 600, 50, "", kTsTextColour);
    SampleRect(d, r + 5, 0, 80, 640, 600, kTsRowColour);
    SampleText(d, font, r + 6, 0, -170, 600, 50, "", kTsTextColour);
    SampleText(d, font, r + 14, 0, -115, 200, 45, "", kTsTextColour);
    SampleText(d, font, r + 16, -200, -115, 180, 40, "", kTsTextColour);
    SampleText(d, font, r + 17, 200, -115, 180, 40, "", kTsTextColour);
    SampleRect(d, r + 12, 0, -70, 400, 24, kTsPlayColour);
    SampleRect(d, r + 39, 0, 0, 700, 120, 0);
    for (int32_t icon = 0; icon < 5; ++icon) {
      SampleRect(d, r + 40 + 3 * icon, 0, 0, 120, 120, 0);
      SampleRect(d, r + 41 + 3 * icon, 0, 0, 100, 100, kTsIconColour);
      SampleText(d, font, r + 42 + 3 * icon, 0, 75, 130, 36, "", kTsTextColour);
    }
    SampleText(d, font, r + 38, 0, 165, 600, 90, "", kTsTextColour);
    SampleRect(d, r + 59, 0, 225, 400, 20, kTsPlayColour);
    SampleRect(d, r + 26, 0, 315, 300, 90, kTsPlayColour);
    SampleText(d, font, r + 27, 0, 315, 280, 70, "", kTsTextColour);
    SampleText(d, font, r + 18, 0, 315, 280, 70, "", kTsTextColour);
  }
}

}  // namespace guiwriter
