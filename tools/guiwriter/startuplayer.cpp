// The start-up layer in the sample GUI: under the loading screen's root (view 20) the
// centred transform, the layer's root button and the loading bar with its fill, clip,
// frame and percentage, as the start-up flow and the layer's element handlers use them.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
namespace su = startuplayer;
constexpr uint8_t kSuPlain = 1, kSuXform = 2, kSuImage = 3, kSuText = 4, kSuClip = 6;
constexpr uint8_t kSuNoClass = 0, kSuButton = 2, kSuElement = 3;

struct StartupRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};
constexpr StartupRow kStartupRows[] = {
    {su::kCentre, su::kCentre, su::kLayerRoot, kSuXform, kSuNoClass},
    {su::kCentre + 1, su::kCentre + 1, su::kCentre, kSuXform, kSuNoClass},
    {su::kCentre + 2, su::kRoot - 1, su::kCentre + 1, kSuPlain, kSuNoClass},
    {su::kRoot, su::kRoot, su::kCentre + 1, kSuPlain, kSuButton},
    {su::kRoot + 1, su::kLastId, su::kRoot, kSuPlain, kSuNoClass},
    {su::kBar, su::kBar, su::kRoot, kSuImage, kSuElement},
    {su::kBarFrame, su::kBarFrame, su::kBar, kSuImage, kSuNoClass},
    {su::kBarBack, su::kBarBack, su::kBarFrame, kSuImage, kSuElement},
    {su::kBarFill, su::kBarFill, su::kBar, kSuImage, kSuNoClass},
    {su::kBarClip, su::kBarClip, su::kBar, kSuClip, kSuElement},
    {su::kBarClipFrame, su::kBarClipFrame, su::kBarClip, kSuImage, kSuElement},
    {su::kBarClipFrame + 1, su::kBarClipFrame + 1, su::kBar, kSuPlain, kSuNoClass},
    {su::kBarPercent, su::kBarPercent, su::kBar, kSuText, kSuElement},
    {su::kBarPercent + 1, su::kBarPercent + 1, su::kRoot, kSuPlain, kSuNoClass},  // the loading text's panel
    {su::kBarPercent + 2, su::kBarPercent + 2, su::kBarPercent + 1, kSuText, kSuNoClass},
};
}  // namespace

bool StartupLayerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  bool found = false;
  for (const StartupRow& r : kStartupRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  return found;
}

void AddStartupLayerLooks(Definition& d, int32_t font) {
  // View 20 has no camera: it shows the canvas over the screen. The flow puts 37912 at the
  // canvas centre, so the bar stands in the middle of any screen.
  auto box = [&d](int32_t id, uint32_t colour) {
    d.Set(id, "x", -su::kBarWidth / 2);
    d.Set(id, "y", -su::kBarHeight / 2);
    d.Set(id, "width", su::kBarWidth);
    d.Set(id, "height", su::kBarHeight);
    d.Put8(id, 84, 0);  // anchored at the top-left corner, as the fill places itself
    d.Put8(id, 85, 0);
    for (uint32_t off : {108u, 116u, 120u, 124u}) d.Put32(id, off, static_cast<int32_t>(colour));
  };
  box(su::kBar, su::kTrackColour);
  box(su::kBarFrame, 0x00000000u);
  box(su::kBarBack, su::kBackColour);
  box(su::kBarFill, su::kFillColour);
  d.Set(su::kBarFill, "width", 0.0f);
  box(su::kBarClipFrame, 0x00000000u);
  d.Set(su::kBarClip, "width", su::kBarWidth);
  d.Set(su::kBarClip, "height", su::kBarHeight);
  // The bar elements find the bar by the class of object 2497.
  d.SetClassCode(su::kBarClassObject, su::kBarClass);
  d.SetClassCode(su::kBar, su::kBarClass);
  d.SetInt(su::kBarPercent, "font", font);
  d.PutFloat(su::kBarPercent, 120, -su::kBarWidth / 2);
  d.PutFloat(su::kBarPercent, 124, -su::kBarHeight / 2);
  d.PutFloat(su::kBarPercent, 128, su::kBarWidth);
  d.PutFloat(su::kBarPercent, 132, su::kBarHeight);
  d.Put8(su::kBarPercent, 136, 0);  // box at its top-left corner, text centred in it
  d.Put8(su::kBarPercent, 137, 0);
  d.PutFloat(su::kBarPercent, 144, 2.0f);
  d.Put32(su::kBarPercent, 192, static_cast<int32_t>(0xFFFFFFFFu));
  d.Put32(su::kBarPercent, 196, static_cast<int32_t>(0xFF000000u));
}

}  // namespace guiwriter
