// The sample definition's match start room: the group 1262 > the panel 1256 > room 1257,
// the material over the room's root that draws the room without the depth test,
// and the search steps 1258 under the group (states), the pop button 1253 with its label 1254, and the
// objects 19029-19157 as the room addresses them: the darkened backdrop, the header, the
// tournament row, the player's card (picture, name, trophies, ribbon, clan row), the
// picture roll's strip with three slots, the opponent's card, the two fees flying into the
// pot, and the search-steps panel with three step rows (a row's text, then its spinner).
// The group's parent (the menu root) and the parents of the panel and the search steps (the
// group) are named by the main state; everything else hangs in
// the menus' tree and starts hidden where the room shows it.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {

constexpr uint8_t kMrPlain = 1, kMrXform = 2, kMrImage = 3, kMrText = 4, kMrTouch = 5, kMrScript = 7;
constexpr uint8_t kMrNoClass = 0, kMrState = 1, kMrButton = 2, kMrElement = 3;
constexpr int32_t kMrRoot = 19029, kMrLast = 19157;
// The layered material over the room's root, and its draw byte that turns the depth test off
// for the objects under it.
constexpr int32_t kMrMaterial = kMrRoot - 1;
constexpr uint8_t kMrMaterialType = 19;
constexpr uint32_t kMrMaterialDepthByte = 38, kMrDepthOff = 1;
constexpr uint32_t kMrBackdrop = 0xFF14304Au, kMrCard = 0xFF2E5E86u, kMrWhite = 0xFFFFFFFFu, kMrGold = 0xFFF2C230u;

struct MrRow {
  int32_t first, last, parent;
  uint8_t type;
};

// Later rows win: the plain fill first, then the objects.
constexpr MrRow kMrRows[] = {
    {kMrRoot + 1, kMrLast, kMrRoot, kMrPlain},
    {kMrRoot, kMrRoot, kMrMaterial, kMrXform},
    {19030, 19030, kMrRoot, kMrImage},
    {19033, 19034, kMrRoot, kMrXform},
    {19039, 19039, kMrRoot, kMrImage},
    {19041, 19044, kMrRoot, kMrText},
    {19042, 19042, kMrRoot, kMrPlain},
    {19049, 19049, kMrRoot, kMrText},
    {19052, 19052, kMrRoot, kMrImage},
    {19054, 19054, kMrRoot, kMrImage},
    {19056, 19056, kMrRoot, kMrXform},
    {19059, 19059, kMrRoot, kMrXform},
    {19062, 19062, kMrRoot, kMrImage},
    {19064, 19064, kMrRoot, kMrText},
    {19066, 19066, kMrRoot, kMrXform},
    {19067, 19067, kMrRoot, kMrText},
    {19072, 19072, kMrRoot, kMrImage},
    {19073, 19073, kMrRoot, kMrText},
    {19078, 19078, 19077, kMrImage},
    {19079, 19079, kMrRoot, kMrXform},
    {19081, 19081, kMrRoot, kMrXform},
    {19084, 19084, kMrRoot, kMrXform},
    {19085, 19087, 19084, kMrImage},
    {19088, 19088, kMrRoot, kMrImage},
    {19090, 19090, kMrRoot, kMrText},
    {19092, 19092, kMrRoot, kMrXform},
    {19093, 19093, kMrRoot, kMrText},
    {19096, 19096, kMrRoot, kMrXform},
    {19098, 19098, kMrRoot, kMrImage},
    {19099, 19099, kMrRoot, kMrText},
    {19102, 19102, kMrRoot, kMrXform},
    {19103, 19103, 19102, kMrImage},
    {19104, 19105, 19102, kMrPlain},
    {19106, 19106, 19102, kMrPlain},
    {19107, 19107, 19106, kMrPlain},
    {19108, 19108, 19107, kMrText},
    {19109, 19109, 19107, kMrImage},
    {19110, 19110, 19106, kMrPlain},
    {19111, 19111, 19110, kMrText},
    {19112, 19112, 19110, kMrImage},
    {19113, 19113, 19106, kMrPlain},
    {19114, 19114, 19113, kMrText},
    {19115, 19115, 19113, kMrImage},
    {19141, 19141, kMrRoot, kMrXform},
    {19145, 19145, kMrRoot, kMrText},
    {19147, 19147, kMrRoot, kMrXform},
    {19151, 19151, kMrRoot, kMrText},
    {19153, 19153, kMrRoot, kMrXform},
    {19157, 19157, kMrRoot, kMrText},
};

// Shown by the room when it wants them.
bool MrStartsHidden(int32_t id) {
  switch (id) {
    case kMrRoot: case 19045: case 19088: case 19091: case 19096: case 19100: case 19141: case 19147: case 19153:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool MatchRoomShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kMrMaterial) {
    // Over the room's root: the menus' view tests depth, and the hole's scene and the HUD's
    // models drawn before it would show through the room where they lie nearer.
    *parent = 0, *type = kMrMaterialType, *scriptClass = kMrNoClass, *visible = true;
    return true;
  }
  if (id == 1256 || id == 1257 || id == 1258 || id == 1262) {
    // The group 1262 holds the panel and the search steps: the main state names these
    // parents, which the id order cannot give.
    *parent = id == 1257 ? 1256 : 0;
    *type = kMrScript, *scriptClass = kMrState, *visible = true;
    return true;
  }
  if (id == 1253 || id == 1254) {
    *parent = id == 1253 ? 0 : 1253;
    *type = id == 1253 ? kMrTouch : kMrText;
    *scriptClass = id == 1253 ? kMrButton : kMrElement;
    *visible = false;
    return true;
  }
  if (id < kMrRoot || id > kMrLast) return false;
  for (const MrRow& r : kMrRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = kMrNoClass;
  *visible = !MrStartsHidden(id);
  return true;
}

void AddMatchRoomLooks(Definition& d, int32_t font) {
  for (int32_t id = kMrRoot; id <= kMrLast; ++id) d.SetInt(id, "layer", 1);
  d.Put8(kMrMaterial, kMrMaterialDepthByte, kMrDepthOff);
  d.Set(kMrRoot, "x", 960);
  d.Set(kMrRoot, "y", 541);
  // The backdrop covers the canvas: centred on the root, which stands at the canvas's centre.
  SampleRect(d, 19030, 0, 0, 1920, 1082, kMrBackdrop);
  // The two cards side by side, the pot between them.
  // The two pictures untinted: they show a player's picture or the default one.
  SampleRect(d, 19062, -520, -120, 200, 200, kMrWhite);
  SampleText(d, font, 19064, -420, 120, 360, 60, "", kMrWhite);
  SampleText(d, font, 19073, -420, 190, 360, 50, "", kMrGold);
  SampleRect(d, 19088, 320, -120, 200, 200, kMrWhite);
  for (int32_t slot = 19085; slot <= 19087; ++slot)
    SampleRect(d, slot, 320, -120 + 288.0f * static_cast<float>(slot - 19086), 200, 200, kMrCard);
  SampleText(d, font, 19090, 420, 120, 360, 60, "", kMrWhite);
  SampleText(d, font, 19099, 420, 190, 360, 50, "?", kMrGold);
  SampleText(d, font, 19145, -250, 320, 240, 50, "", kMrGold);
  SampleText(d, font, 19151, 250, 320, 240, 50, "", kMrGold);
  SampleText(d, font, 19157, 0, 0, 320, 70, "", kMrGold);
  SampleText(d, font, 19041, 0, -420, 600, 50, "", kMrWhite);
  SampleText(d, font, 19043, 0, -370, 600, 50, "", kMrWhite);
  SampleText(d, font, 19044, 0, -320, 600, 50, "", kMrWhite);
  for (int32_t row = 0; row < 3; ++row) SampleText(d, font, 19108 + 3 * row, 0, 0, 600, 50, "", kMrWhite);
}

}  // namespace guiwriter
