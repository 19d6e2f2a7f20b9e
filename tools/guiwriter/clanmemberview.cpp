// The sample definition's clan member view: its panel 2025 under the pop-up layer's input
// lock 1734 with the view 2026 and the statistics tab 2030 under it, and their objects
// 36408-37110: the root (a touch area over the canvas), the scaled body 36409 with a
// backdrop, the tabs, close button, name, role, status and portrait, the four action rows
// (each a node over its button and label), the two arrows, the chart's panel with its
// spinner, value texts and labels, then the statistics page 36999 with its texts, picture,
// ribbon and badge row. The chart's pages are the definition's page template's and are not
// drawn here.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace clanmemberviewlooks {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kState = 7;
constexpr uint8_t kNoClass = 0, kStateClass = 1, kButton = 2, kElement = 3;
constexpr int32_t kInputLock = 1734, kPanel = 2025, kView = 2026, kStats = 2030;
constexpr int32_t kRoot = 36408, kBody = 36409, kBackdrop = 36410, kStatsPage = 36999, kLast = 37110;
constexpr int32_t kChart = 36484, kPages = 36485;
// Action rows and arrows: a node over its button (the next id) and the ids up to the next row.
constexpr int32_t kRows[] = {36953, 36962, 36971, 36980, 36989, 36994};
constexpr int32_t kRowEnds[] = {36961, 36970, 36979, 36988, 36993, 36998};
constexpr int32_t kButtons[] = {36418, 36431, 36443, 36954, 36963, 36972, 36981, 36990, 36995};
constexpr int32_t kTexts[] = {36426, 36441, 36453, 36470, 36472, 36477, 36931, 36932, 36933, 36934, 36937, 36947,
                              36951, 36961, 36970, 36979, 36988, 36991, 36996, 37009, 37015, 37031, 37042, 37076,
                              37077, 37079,
                              37080, 37082, 37083, 37085, 37086, 37088, 37089, 37091, 37092, 37094, 37095, 37097,
                              37098, 37100, 37101, 37103, 37104, 37106, 37107, 37109, 37110};
constexpr int32_t kImages[] = {kBackdrop, 36467, 36476, kChart, 36938, 36944, 36946, 36950, 37018, 37022, 37027, 37030};
constexpr int32_t kNodes[] = {36459, 36460, 36949, 36952, 36469, 36471, 36475, 37014, 37023,
                              37048, 37051, 37053, 37054};

template <class List>
bool In(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}
}  // namespace clanmemberviewlooks

bool ClanMemberViewShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clanmemberviewlooks;
  if (id >= kPanel && id <= kStats) {
    // The chart's and the ids between hang plain in the panel (depth first).
    const bool state = id == kPanel || id == kView || id == kStats;
    *parent = id == kPanel ? kInputLock : kPanel;
    *type = state ? kState : kPlain;
    *scriptClass = state ? kStateClass : kNoClass;
    return true;
  }
  if (id < kRoot || id > kLast) return false;
  *parent = id == kRoot ? 0 : id == kBody ? kRoot : id > kStatsPage ? kStatsPage : kBody;
  *type = id == kRoot ? kTouch : kPlain;
  *scriptClass = id == kRoot ? kButton : kNoClass;
  if (id == kPages) *parent = kChart;
  for (size_t r = 0; r < std::size(kRows); ++r)
    if (id > kRows[r] && id <= kRowEnds[r]) *parent = kRows[r];
  if (id == kBody || id == kStatsPage || In(kRows, id) || In(kNodes, id)) *type = kXform;
  if (In(kImages, id)) *type = kImage;
  if (In(kTexts, id)) *type = kText, *scriptClass = kElement;
  if (In(kButtons, id)) *type = kTouch, *scriptClass = kButton;
  *visible = id != kRoot && id != kStatsPage;  // the view shows its root and one page
  return true;
}

void AddClanMemberViewLooks(Definition& d, int32_t font) {
  using namespace clanmemberviewlooks;
  constexpr uint32_t kPanelColour = 0xFF1C3A56u, kWhite = 0xFFFFFFFFu, kSoft = 0xFFB0C8E0u, kAction = 0xFF2E8B57u;
  SampleRect(d, kRoot, 960, 512, 1920, 1024, 0);
  d.Set(kBody, "x", 960);
  d.Set(kBody, "y", 512);
  SampleRect(d, kBackdrop, 0, 0, 1100, 960, kPanelColour);
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  // The tabs and the close button along the top.
  area(36431, -300, -430, 300, 70);
  SampleText(d, font, 36426, -300, -430, 300, 60, "", kWhite);
  area(36443, 20, -430, 300, 70);
  SampleText(d, font, 36441, 20, -430, 300, 60, "", kWhite);
  area(36418, 500, -430, 80, 80);
  SampleText(d, font, 36453, 500, -430, 80, 60, "X", kWhite);
  // The member: portrait, name, role, status and online icon, the clan badge.
  SampleRect(d, 36944, -420, -300, 140, 140, kWhite);
  SampleRect(d, 36467, -420, -300, 140, 140, kWhite);
  SampleText(d, font, 36470, -100, -330, 500, 60, "", kWhite);
  SampleText(d, font, 36472, -100, -270, 500, 50, "", kSoft);
  SampleText(d, font, 36477, -100, -220, 500, 50, "", kSoft);
  SampleRect(d, 36476, -300, -220, 30, 30, kWhite);
  SampleText(d, font, 36947, 300, -330, 300, 50, "", kSoft);
  d.Set(36949, "x", 420);
  d.Set(36949, "y", -260);
  // The chart between the member and the actions, its keys and value texts beside it.
  SampleRect(d, kChart, 0, -20, 1000, 360, 0);
  SampleRect(d, 36938, 0, -20, 80, 80, kSoft);
  SampleText(d, font, 36937, 0, 60, 400, 50, "", kSoft);
  SampleText(d, font, 36951, -300, 200, 400, 50, "", kSoft);
  SampleRect(d, 36950, 40, 200, 30, 30, 0xFFFF00FFu);
  SampleText(d, font, 36934, 120, 200, 120, 50, "", kWhite);
  SampleRect(d, 36946, 260, 200, 30, 30, 0xFF00FF00u);
  SampleText(d, font, 36932, 340, 200, 120, 50, "", kWhite);
  SampleText(d, font, 36933, 0, 0, 120, 40, "", kWhite);
  SampleText(d, font, 36931, 0, 0, 120, 40, "", kWhite);
  // The action rows side by side at the bottom: promote, demote, kick, leave.
  const float xs[] = {-390, -130, 130, 390};
  for (int32_t r = 0; r < 4; ++r) {
    d.Set(kRows[r], "x", xs[r]);
    d.Set(kRows[r], "y", 330);
    area(kRows[r] + 1, 0, 0, 240, 80);
    SampleText(d, font, kRowEnds[r], 0, 0, 230, 60, "", kAction);
  }
  // The arrows at the sides.
  for (int32_t a = 0; a < 2; ++a) {
    d.Set(kRows[4 + a], "x", a == 0 ? -600 : 600);
    area(kRows[4 + a] + 1, 0, 0, 90, 120);
    SampleText(d, font, kRows[4 + a] + 2, 0, 0, 90, 120, a == 0 ? "<" : ">", kWhite);
  }
  // The statistics page: picture, name, clan, then the rows of labels and values.
  SampleRect(d, 37027, -420, -300, 140, 140, kWhite);
  SampleText(d, font, 37009, -100, -330, 500, 60, "", kWhite);
  SampleText(d, font, 37015, -100, -270, 500, 50, "", kSoft);
  SampleRect(d, 37030, 300, -300, 80, 80, kWhite);
  SampleText(d, font, 37031, 420, -300, 120, 50, "", kWhite);
  SampleText(d, font, 37042, 0, -200, 600, 50, "", kSoft);
  SampleRect(d, 37018, 0, 0, 1000, 890, 0);
  constexpr int32_t kStatRows[][2] = {{37076, 37077}, {37079, 37080}, {37082, 37083}, {37085, 37086},
                                      {37088, 37089}, {37094, 37095}, {37097, 37098}, {37109, 37110},
                                      {37106, 37107}, {37103, 37104}, {37100, 37101}, {37091, 37092}};
  float y = -150;
  for (const auto& row : kStatRows) {
    SampleText(d, font, row[0], -250, y, 400, 40, "", kSoft);
    SampleText(d, font, row[1], 250, y, 300, 40, "", kWhite);
    y += 42;
  }
  SampleRect(d, 37022, 0, 390, 1000, 140, 0);
}

}  // namespace guiwriter
