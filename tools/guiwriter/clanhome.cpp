// The sample definition's clan screen, laid out for the landscape canvas (1920 wide, 1082
// high) as the other clan screens are: its panel 1678 under the clan area's corner panel
// 1636 and the screen 1679 under the panel (the members screen under it); the
// area's centre 22666 under its root button 22665, holding the corner frame 22667 (the
// screens place the corner from the canvas centre) with the ids up to 22688 (depth first):
// the three button holders (settings, profile, back), each with its backdrop, the settings
// and profile buttons; and the screen's body 23279 (hidden until the panel shows it) holding
// the ids up to 23378: the clan's name, division and its icon, ribbon, badge and its bounce
// faces, the medal row's parent, the header's texts (the members screen writes them too),
// the chat, members and league tabs with their backdrops and labels, and the chat's unread
// bubble; the chat screen's part 23379 follows in the body (clanchat.cpp), so that the chat
// rises with it above the keyboard.
#include "guiwriter/guiwriter.h"

#include <cstring>
#include <tuple>

namespace guiwriter {
namespace clanhomelooks {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kState = 7;
constexpr uint8_t kStateClass = 1, kButtonClass = 2;
constexpr int32_t kCornerPanel = 1636, kPanel = 1678, kScreen = 1679;
constexpr int32_t kAreaRoot = 22665, kAreaCentre = 22666;
constexpr int32_t kCorner = 22667, kCornerLast = 22688, kSettingsHolder = 22668, kProfileHolder = 22677,
                  kBackHolder = 22686;
constexpr int32_t kBody = 23279, kBodyLast = 23378, kBubble = 23343, kLeagueTab = 23360;
// Where the menu root centres its own nodes on the landscape canvas.
constexpr float kCentreX = 960, kCentreY = 541;

struct Row {
  int32_t id, parent;
  uint8_t type;
  bool visible;
};
// The objects with a part of their own; the groups' other ids are plain in their group.
constexpr Row kRows[] = {
    {kSettingsHolder, kCorner, kXform, false}, {22669, kSettingsHolder, kTouch, true},
    {22670, kSettingsHolder, kImage, true},
    {kProfileHolder, kCorner, kXform, false}, {22678, kProfileHolder, kTouch, true},
    {22679, kProfileHolder, kImage, true},
    {kBackHolder, kCorner, kXform, false}, {22687, kBackHolder, kPlain, true}, {22688, kBackHolder, kImage, true},
    {23283, kBody, kText, true}, {23285, kBody, kText, true}, {23288, kBody, kXform, true},
    {23292, kBody, kImage, true}, {23295, kBody, kText, true}, {23296, kBody, kXform, true},
    {23297, kBody, kTouch, true}, {23300, kBody, kXform, true}, {23301, kBody, kImage, true},
    {23302, kBody, kText, true}, {23303, kBody, kText, true}, {23304, kBody, kImage, true},
    {23327, kBody, kText, true}, {23332, kBody, kTouch, true}, {23334, kBody, kImage, true},
    {23342, kBody, kText, true}, {kBubble, kBody, kXform, false}, {23344, kBubble, kImage, true},
    {23345, kBubble, kPlain, true}, {23346, kBubble, kText, true}, {23348, kBody, kTouch, true},
    {23349, kBody, kImage, true}, {23358, kBody, kText, true}, {kLeagueTab, kBody, kTouch, true},
    {23361, kBody, kImage, true}, {23372, kBody, kImage, true}, {23373, kBody, kText, true},
};
}  // namespace clanhomelooks

bool ClanHomeShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clanhomelooks;
  if (id == kPanel || id == kScreen) {
    *parent = id == kPanel ? kCornerPanel : kPanel;
    *type = kState;
    *scriptClass = kStateClass;
    *visible = true;
    return true;
  }
  if (id == kAreaCentre) {
    *parent = kAreaRoot, *type = kXform, *scriptClass = 0, *visible = true;
    return true;
  }
  const bool corner = id >= kCorner && id <= kCornerLast, body = id >= kBody && id <= kBodyLast;
  if (!corner && !body) return false;
  *parent = id == kCorner ? kAreaCentre : id == kBody ? 0 : corner ? kCorner : kBody;
  *type = id == kCorner || id == kBody ? kXform : kPlain;
  *scriptClass = 0;
  *visible = id != kBody;
  for (const Row& r : kRows)
    if (r.id == id) {
      *parent = r.parent;
      *type = r.type;
      *scriptClass = r.type == kTouch ? kButtonClass : 0;
      *visible = r.visible;
    }
  return true;
}

namespace {
// Moves down by dy the body's parts that the body itself places (through plain nodes, which
// place nothing); the parts of placed parts follow them.
void ShiftBodyParts(Definition& d, float dy) {
  using namespace clanhomelooks;
  for (int32_t id = kBody + 1; id <= kBodyLast; ++id) {
    int32_t placer = d.Get32(id, 44);
    while (placer > kBody && d.Type(placer) == kPlain) placer = d.Get32(placer, 44);
    if (placer != kBody) continue;
    const uint8_t type = d.Type(id);
    if (type == kXform || type == kImage || type == kTouch) {
      d.Set(id, "y", d.Get(id, "y") + dy);
    } else if (type == kText) {
      const int32_t bits = d.Get32(id, 124);  // the text box's y
      float y = 0;
      std::memcpy(&y, &bits, 4);
      d.PutFloat(id, 124, y + dy);
    }
  }
}
}  // namespace

void AddClanHomeLooks(Definition& d, int32_t font) {
  using namespace clanhomelooks;
  constexpr uint32_t kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u, kGold = 0xFFF2C230u, kButton = 0xFF2F6FA8u,
                     kRed = 0xFFD0342Cu, kBadgeA = 0xFF7A4FB0u, kBadgeB = 0xFF4FB07Au, kHolder = 0xFF1C3A56u;
  for (int32_t id = kCorner; id <= kCornerLast; ++id) d.SetInt(id, "layer", 1);
  for (int32_t id = kBody; id <= kBodyLast; ++id) d.SetInt(id, "layer", 1);
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  // The area's centre where the menu root puts its own; the holders stand left of the
  // corner (the screen lines them up), each with a backdrop.
  d.SetInt(kAreaCentre, "layer", 1);
  d.Set(kAreaCentre, "x", kCentreX);
  d.Set(kAreaCentre, "y", kCentreY);
  for (const auto& [holder, button, backdrop] :
       {std::tuple{kSettingsHolder, 22669, 22670}, std::tuple{kProfileHolder, 22678, 22679},
        std::tuple{kBackHolder, 0, 22688}}) {
    if (button) area(button, 0, 0, 96, 96);
    SampleRect(d, backdrop, 0, 0, 96, 96, holder == kBackHolder ? kHolder : kButton);
  }
  // The body about the canvas centre: the clan's header and the tabs in the left column,
  // the tab's content (the chat) on the right, clear of the corner's holders. The body
  // rests at y 0 (the chat lifts it from there above the keyboard): its parts stand below
  // it about the centre (ShiftBodyParts).
  d.Set(kBody, "x", kCentreX);
  d.Set(kBody, "y", 0);
  // The clan: badge with its bounce faces and ribbon, name, division with its icon.
  d.Set(23300, "x", -800);
  d.Set(23300, "y", -400);
  area(23297, -800, -400, 180, 180);
  SampleRect(d, 23301, -800, -400, 150, 150, kBadgeA);
  SampleRect(d, 23304, -800, -400, 150, 150, kBadgeB);
  SampleRect(d, 23292, -800, -280, 240, 56, kGold);
  SampleText(d, font, 23283, -400, -440, 560, 80, "", kWhite);
  SampleRect(d, 23372, -640, -360, 56, 56, kSoft);
  SampleText(d, font, 23285, -380, -360, 440, 56, "", kSoft);
  d.Set(23288, "x", -400);
  d.Set(23288, "y", -270);
  SampleText(d, font, 23327, -560, -190, 740, 50, "", kSoft);
  // The header's count and its label (and the total that the members screen writes).
  SampleText(d, font, 23303, -760, -110, 300, 56, "", kSoft);
  SampleText(d, font, 23302, -480, -110, 200, 56, "", kWhite);
  SampleText(d, font, 23295, -280, -110, 200, 56, "", kGold);
  // The tabs with their labels, one under another; the unread bubble on the chat tab.
  constexpr float kTabX = -560, kTabW = 560, kTabH = 110;
  SampleRect(d, 23334, kTabX, 20, kTabW, kTabH, kButton);
  area(23332, kTabX, 20, kTabW, kTabH);
  SampleText(d, font, 23342, kTabX, 20, kTabW - 40, 64, "", kWhite);
  d.Set(kBubble, "x", kTabX + kTabW * 0.5f - 20);
  d.Set(kBubble, "y", -30);
  SampleRect(d, 23344, 0, 0, 110, 70, kRed);
  SampleText(d, font, 23346, 0, 0, 110, 60, "", kWhite);
  SampleRect(d, 23349, kTabX, 160, kTabW, kTabH, kButton);
  area(23348, kTabX, 160, kTabW, kTabH);
  SampleText(d, font, 23358, kTabX, 160, kTabW - 40, 64, "", kWhite);
  // The league tab (the league screen's button), its look and label.
  SampleRect(d, 23361, kTabX, 300, kTabW, kTabH, kButton);
  area(kLeagueTab, kTabX, 300, kTabW, kTabH);
  d.Put8(kLeagueTab, 84, 1);  // centred like the other tabs
  d.Put8(kLeagueTab, 85, 1);
  SampleText(d, font, 23373, kTabX, 300, kTabW - 40, 64, "", kWhite);
  ShiftBodyParts(d, kCentreY);
}

}  // namespace guiwriter
