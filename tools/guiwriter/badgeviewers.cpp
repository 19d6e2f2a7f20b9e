// The sample definition's badge icon template 546 (button 547 with its face 548, then base,
// ribbon, ribbon trim, ribbon tip, the logo holder 553 with logo and logo trim, and the
// highlight 556), which the badge rows copy, and the two badge viewers: the panels 1764 and
// 1766 under the pop-up layer's input lock with their viewers 1765 and 1767, and the objects
// 29483-29537 (badge viewer) and 29538-29610 (clan medal viewer) as the states address
// them: each viewer's root button (hidden until the viewer shows it), the frame its panel
// scales, texts, images, the two model objects, the close button and the model id lists.
#include "guiwriter/guiwriter.h"

#include <iterator>

namespace guiwriter {
namespace {
constexpr uint8_t kBvPlain = 1, kBvXform = 2, kBvImage = 3, kBvText = 4, kBvTouch = 5, kBvState = 7, kBvModel = 16,
                  kBvFace = 19;
constexpr uint8_t kBvNoClass = 0, kBvStateClass = 1, kBvButton = 2, kBvElement = 3;
constexpr int32_t kBvInputLock = 1734;

struct BvObject {
  int32_t id, parent;
  uint8_t type, scriptClass;
};
// Objects the template and the viewers name; the other ids of a range hang plain under
// the range's frame.
constexpr BvObject kBvObjects[] = {
    {546, 0, kBvXform, kBvNoClass},       {547, 546, kBvTouch, kBvButton},      {548, 547, kBvFace, kBvElement},
    {549, 546, kBvImage, kBvNoClass},     {550, 546, kBvImage, kBvNoClass},     {551, 546, kBvImage, kBvNoClass},
    {552, 546, kBvImage, kBvNoClass},     {553, 546, kBvXform, kBvNoClass},     {554, 553, kBvImage, kBvNoClass},
    {555, 553, kBvImage, kBvNoClass},     {556, 546, kBvImage, kBvNoClass},
    // The badge viewer.
    {29483, 0, kBvTouch, kBvButton},      {29484, 29483, kBvXform, kBvNoClass}, {29493, 29484, kBvImage, kBvNoClass},
    {29494, 29484, kBvText, kBvNoClass},  {29495, 29484, kBvText, kBvNoClass},  {29497, 29484, kBvXform, kBvNoClass},
    {29498, 29497, kBvImage, kBvNoClass}, {29499, 29484, kBvXform, kBvNoClass}, {29500, 29499, kBvImage, kBvNoClass},
    {29501, 29484, kBvImage, kBvNoClass}, {29505, 29484, kBvModel, kBvNoClass}, {29509, 29484, kBvText, kBvNoClass},
    {29511, 29484, kBvTouch, kBvButton},  {29520, 29484, kBvXform, kBvNoClass}, {29522, 29484, kBvModel, kBvNoClass},
    // The clan medal viewer.
    {29538, 0, kBvTouch, kBvButton},      {29539, 29538, kBvXform, kBvNoClass}, {29553, 29539, kBvImage, kBvNoClass},
    {29554, 29539, kBvText, kBvNoClass},  {29571, 29539, kBvText, kBvNoClass},  {29573, 29539, kBvText, kBvNoClass},
    {29574, 29539, kBvImage, kBvNoClass}, {29578, 29539, kBvModel, kBvNoClass}, {29582, 29539, kBvText, kBvNoClass},
    {29584, 29539, kBvTouch, kBvButton},  {29591, 29539, kBvText, kBvNoClass},  {29593, 29539, kBvXform, kBvNoClass},
    {29595, 29539, kBvModel, kBvNoClass},
};
constexpr int32_t kBvFirstViewer = 29483, kBvLastViewer = 29537, kBvFirstMedal = 29538, kBvLastMedal = 29610;
}  // namespace

bool BadgeViewerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id >= 1764 && id <= 1767) {
    *parent = id == 1765 ? 1764 : id == 1767 ? 1766 : kBvInputLock;
    *type = kBvState, *scriptClass = kBvStateClass, *visible = true;
    return true;
  }
  const bool viewer = id >= kBvFirstViewer && id <= kBvLastViewer, medal = id >= kBvFirstMedal && id <= kBvLastMedal;
  if (!viewer && !medal && (id < 546 || id > 556)) return false;
  if (viewer || medal) *parent = viewer ? 29484 : 29539, *type = kBvPlain, *scriptClass = kBvNoClass;
  for (const BvObject& o : kBvObjects)
    if (o.id == id) *parent = o.parent, *type = o.type, *scriptClass = o.scriptClass;
  // The roots show with their viewers; the template is copied, never drawn itself.
  *visible = id != 546 && id != kBvFirstViewer && id != kBvFirstMedal;
  return true;
}

void AddBadgeViewerLooks(Definition& d, int32_t font) {
  // Copies of the template take its block (class 546); copies of its button a button's.
  d.SetClassCode(546, 546);
  d.SetClassCode(547, 547);
  SampleRect(d, 547, 0, 0, 200, 200, 0);
  SampleRect(d, 549, 0, 0, 180, 180, 0xFF2E5E86u);
  for (int32_t id : {550, 551, 552}) SampleRect(d, id, 0, 60, 120, 256, 0xFFFFFFFFu);
  for (int32_t id : {554, 555}) SampleRect(d, id, 0, 0, 120, 120, 0xFFFFFFFFu);
  SampleRect(d, 556, 0, 0, 200, 200, 0x40FFFFFFu);
  for (int32_t root : {kBvFirstViewer, kBvFirstMedal}) SampleRect(d, root, 0, 0, 1920, 1080, 0);
  for (int32_t id : {29493, 29498, 29500, 29553}) SampleRect(d, id, 0, -300, 300, 120, 0xFFFFFFFFu);
  for (int32_t id : {29501, 29574}) SampleRect(d, id, 0, 0, 1920, 1080, 0xFF000000u);
  for (int32_t id : {29511, 29584}) SampleRect(d, id, 380, -380, 100, 100, 0);
  for (int32_t id : {29494, 29509, 29554, 29582}) SampleText(d, font, id, 0, -380, 800, 60, "", 0xFFFFFFFFu);
  for (int32_t id : {29495, 29571, 29573, 29591}) SampleText(d, font, id, 0, 380, 800, 60, "", 0xFFFFFFFFu);
}

std::vector<uint8_t> badgelooks::TextureRgba(size_t i) {
  std::vector<uint8_t> rgba;
  const uint32_t colour = i < std::size(kColours) ? kColours[i] : 0xFFFFFFFFu;
  for (int32_t p = 0; p < kSide * kSide; ++p)
    for (int32_t shift : {24, 16, 8, 0}) rgba.push_back(static_cast<uint8_t>(colour >> shift));
  return rgba;
}

}  // namespace guiwriter
