// The sample definition's practice screen (state 1281): its root with the panel body (and
// the first child that greys), the input button, the offset node, the pager's touch area,
// the pager and the card list with six card rows of 38 objects (row node, card node, card
// button, title, trophies, lock, icon, name, the emptied texts, progress bar, label), and
// the back button. Drawn with the menus, on layer 1. The pack notice's close button 33590
// is the modal layer's.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {

constexpr uint8_t kPrPlain = 1, kPrXform = 2, kPrImage = 3, kPrText = 4, kPrTouch = 5, kPrScript = 7;
constexpr uint8_t kPrNoClass = 0, kPrState = 1, kPrButton = 2;
constexpr int32_t kPrState1281 = 1281, kPrRoot = 14191, kPrList = 14199, kPrFirstRow = 14200, kPrStride = 38,
                  kPrRows = 6, kPrLast = kPrFirstRow + kPrRows * kPrStride - 1, kPrBack = 27697;
constexpr uint32_t kPrBackdrop = 0xFF16324Au, kPrCardColour = 0xFF2E5E86u, kPrBarColour = 0xFFD8A020u,
                   kPrTextColour = 0xFFFFFFFFu;

struct PrRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};
// Later rows win: the screen's plain fill first, then its objects.
constexpr PrRow kPrScreen[] = {
    {kPrRoot + 1, kPrList, kPrRoot, kPrPlain, kPrNoClass},
    {kPrRoot, kPrRoot, 0, kPrXform, kPrNoClass},
    {14192, 14192, kPrRoot, kPrImage, kPrNoClass},  // the backdrop
    {14193, 14193, kPrRoot, kPrXform, kPrNoClass},
    {14194, 14194, 14193, kPrImage, kPrNoClass},
    {14195, 14195, kPrRoot, kPrTouch, kPrButton},
    {14196, 14196, kPrRoot, kPrXform, kPrNoClass},
    {14197, 14197, 14196, kPrTouch, kPrButton},
    {14198, 14198, 14197, kPrXform, kPrNoClass},
    {kPrList, kPrList, 14198, kPrPlain, kPrNoClass},
};
// A row's parts by offset; the rest of the row is plain under the card node.
constexpr PrRow kPrRowParts[] = {
    {1, 1, 0, kPrXform, kPrNoClass},  {2, 2, 1, kPrTouch, kPrButton}, {3, 9, 2, kPrPlain, kPrNoClass},
    {4, 4, 2, kPrImage, kPrNoClass},  {10, 10, 1, kPrText, kPrNoClass}, {13, 13, 1, kPrText, kPrNoClass},
    {18, 18, 1, kPrText, kPrNoClass}, {21, 21, 1, kPrText, kPrNoClass}, {23, 23, 1, kPrImage, kPrNoClass},
    {24, 25, 1, kPrText, kPrNoClass}, {29, 29, 1, kPrText, kPrNoClass}, {30, 30, 1, kPrImage, kPrNoClass},
    {31, 33, 30, kPrPlain, kPrNoClass}, {34, 34, 30, kPrImage, kPrNoClass}, {37, 37, 1, kPrText, kPrNoClass},
};

}  // namespace

bool PracticeScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kPrState1281) {
    *parent = 0;  // the main state names its parent (1114), above it
    *type = kPrScript, *scriptClass = kPrState, *visible = true;
    return true;
  }
  if (id == kPrBack) {
    *parent = 0, *type = kPrTouch, *scriptClass = kPrButton, *visible = true;
    return true;
  }
  if (id < kPrRoot || id > kPrLast) return false;
  *visible = id != kPrRoot;  // shown by the state
  if (id < kPrFirstRow) {
    for (const PrRow& r : kPrScreen)
      if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
    return true;
  }
  const int32_t row = kPrFirstRow + (id - kPrFirstRow) / kPrStride * kPrStride, offset = id - row;
  *parent = offset == 0 ? kPrList : row + 1, *type = kPrPlain, *scriptClass = kPrNoClass;
  for (const PrRow& r : kPrRowParts)
    if (offset >= r.first && offset <= r.last) *parent = row + r.parent, *type = r.type, *scriptClass = r.scriptClass;
  return true;
}

void AddPracticeScreenLooks(Definition& d, int32_t font) {
  for (int32_t id = kPrRoot; id <= kPrLast; ++id) d.SetInt(id, "layer", 1);
  d.SetInt(kPrBack, "layer", 1);
  // The screen in the middle of the run's canvas; cards 520 x 760.
  d.Set(kPrRoot, "x", 960);
  d.Set(kPrRoot, "y", 541);
  SampleRect(d, 14192, 0, 0, 1920, 1082, kPrBackdrop);
  SampleRect(d, 14194, 0, 0, 1920, 1082, 0);
  SampleRect(d, 14197, 0, 0, 1920, 1082, 0);
  SampleRect(d, kPrBack, -880, -460, 120, 120, kPrCardColour);
  for (int32_t k = 0; k < kPrRows; ++k) {
    const int32_t r = kPrFirstRow + k * kPrStride;
    SampleRect(d, r + 2, 0, 0, 520, 760, 0);
    SampleRect(d, r + 4, 0, 0, 520, 760, kPrCardColour);
    SampleText(d, font, r + 10, 0, -300, 480, 80, "", kPrTextColour);
    SampleRect(d, r + 23, 0, -100, 256, 256, 0xFFFFFFFFu);
    SampleText(d, font, r + 24, 0, -100, 480, 80, "", kPrTextColour);
    SampleText(d, font, r + 18, 0, 80, 480, 60, "", kPrTextColour);
    SampleText(d, font, r + 13, 0, 180, 480, 60, "", kPrTextColour);
    SampleText(d, font, r + 37, 0, 300, 480, 60, "", kPrTextColour);
    for (int32_t text : {21, 25, 29}) SampleText(d, font, r + text, 0, 240, 480, 40, "", kPrTextColour);
    SampleRect(d, r + 30, 0, 240, 400, 40, 0xFF0C1C2Au);
    SampleRect(d, r + 34, 0, 0, 400, 40, kPrBarColour);
    d.SetVisible(r + 30, false);
  }
}

}  // namespace guiwriter
