// The sample definition's clan overlay: its states, the overlay 2092 with the backdrop 2093
// (the entrance stages 2094-2099 under it) and the screen 2109, in the pop-up layer's ids
// under its input lock (the main state hangs 2092 beside the pop-up layer at start); and
// its objects 37462-37502: the root with the centre anchor, the overlay layer holding the
// side panels, glows, backdrop, shutters and flash, then the entrance root 37487 with the
// second layer, the banner (glow ring, badge holder with the banner layer: badge root,
// decorations and the name) and the spinner. A later screen's objects may hang under 37487.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clanoverlaylooks {
constexpr uint8_t kCoPlain = 1, kCoXform = 2, kCoImage = 3, kCoText = 4, kCoState = 7, kCoLayered = 19;
constexpr uint8_t kCoNoClass = 0, kCoStateClass = 1;
constexpr int32_t kCoInputLock = 1734, kCoFirstState = 2092, kCoLastState = 2109;
constexpr int32_t kCoFirst = 37462, kCoLast = 37502;

struct CoObject {
  int32_t id, parent;
  uint8_t type;
};
// Every id of the range with its parent, depth first.
constexpr CoObject kCoObjects[] = {
    {37462, 0, kCoPlain},         {37463, 37462, kCoXform},     {37464, 37463, kCoLayered},
    {37465, 37464, kCoPlain},     {37466, 37464, kCoXform},     {37467, 37466, kCoPlain},
    {37468, 37464, kCoXform},     {37469, 37468, kCoPlain},     {37470, 37464, kCoXform},
    {37471, 37464, kCoImage},     {37472, 37464, kCoXform},     {37473, 37464, kCoImage},
    {37474, 37464, kCoImage},     {37475, 37464, kCoImage},     {37476, 37464, kCoXform},
    {37477, 37476, kCoPlain},     {37478, 37476, kCoImage},     {37479, 37476, kCoPlain},
    {37480, 37464, kCoXform},     {37481, 37480, kCoPlain},     {37482, 37480, kCoImage},
    {37483, 37480, kCoPlain},     {37484, 37464, kCoPlain},     {37485, 37484, kCoImage},
    {37486, 37463, kCoPlain},     {37487, 37463, kCoXform},     {37488, 37487, kCoLayered},
    {37489, 37488, kCoXform},     {37490, 37489, kCoXform},     {37491, 37490, kCoImage},
    {37492, 37489, kCoPlain},     {37493, 37489, kCoPlain},     {37494, 37489, kCoXform},
    {37495, 37494, kCoLayered},   {37496, 37495, kCoXform},     {37497, 37495, kCoXform},
    {37498, 37495, kCoXform},     {37499, 37495, kCoText},      {37500, 37487, kCoXform},
    {37501, 37500, kCoImage},     {37502, 37462, kCoXform},
};
static_assert(sizeof(kCoObjects) / sizeof(kCoObjects[0]) == kCoLast - kCoFirst + 1);
// Shown only by their states or steps.
constexpr int32_t kCoHidden[] = {37462, 37484, 37486, 37487, 37490, 37500, 37502};
constexpr uint32_t kCoShutterColour = 0xFF2E5E86u, kCoShutterEdge = 0xFF24507Au, kCoEdgeColour = 0xFFF2C230u;
}  // namespace clanoverlaylooks

bool ClanOverlayShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clanoverlaylooks;
  if (id >= kCoFirstState && id <= kCoLastState) {
    // The steps 2100-2108 are blocks, plain under the backdrop, which holds the stages and
    // the welcome reveal after them (ids run depth first).
    const bool state = id <= 2099 || id == kCoLastState;
    *parent = id == kCoFirstState ? kCoInputLock : id == 2093 ? kCoFirstState : 2093;
    *type = state ? kCoState : kCoPlain;
    *scriptClass = state ? kCoStateClass : kCoNoClass;
    return true;
  }
  if (id < kCoFirst || id > kCoLast) return false;
  const CoObject& o = kCoObjects[id - kCoFirst];
  *parent = o.parent, *type = o.type, *scriptClass = kCoNoClass;
  *visible = true;
  for (int32_t hidden : kCoHidden) *visible = *visible && id != hidden;
  return true;
}

void AddClanOverlayLooks(Definition& d, int32_t font) {
  using namespace clanoverlaylooks;
  // Drawn on the menus' layer, as the screens under it.
  for (int32_t id = kCoFirst; id <= kCoLast; ++id) d.SetInt(id, "layer", 1);
  // The backdrop (its alpha driven), two glows left clear, the flash white, the shutters
  // (sized by the backdrop state) reaching from the centre to past the screen edges.
  SampleRect(d, 37475, 0, 0, 1024, 768, 0x00000000u);
  for (int32_t glow : {37471, 37473, 37474}) SampleRect(d, glow, 0, 0, 1024, 1324, 0x00FFFFFFu);
  SampleRect(d, 37485, 0, 0, 1024, 768, 0xFFFFFFFFu);
  // The shutters meet at the centre: the left one's right edge and the right one's left edge.
  SampleRect(d, 37478, 0, 0, 1124, 768, kCoShutterColour);
  SampleRect(d, 37482, 0, 0, 1124, 768, kCoShutterEdge);
  d.Put8(37478, 84, 2);
  d.Put8(37482, 84, 0);
  SampleRect(d, 37491, 0, 0, 300, 300, 0x80FFFFFFu);
  SampleRect(d, 37501, 0, 0, 48, 48, kCoEdgeColour);
  // The name's box starts where the entrance puts it (half its text width left of the
  // centre) and is about as wide as a name.
  SampleText(d, font, 37499, 0, 150, 600, 60, "", 0xFFFFFFFFu);
  d.Put8(37499, 136, 0);  // box at its left edge, text from the box's left
  d.Put8(37499, 162, 0);
}

}  // namespace guiwriter
