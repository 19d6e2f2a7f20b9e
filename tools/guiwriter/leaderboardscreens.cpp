// The sample definition's leaderboards screen: the panel 1292 > screen 1293 > tabs 1294-1296
// > the League tab's standings 1297 and division view 1298 (states), and the objects
// 19158-19679 as the screens address them (ids in screens/leaderboard/objects.h): the frame
// with its back button and tab buttons, the list frame (title, captions, the view, the clip
// with the scrolled content: gap marker, zone backgrounds and banners, ten rows of 14 ids),
// the Friends invitation, the division ladder with ten rows of 15 ids and its marker, the
// standings header and the division view. Plain shapes and texts.
//
// The screen is laid out for a tall screen (1,240 x 2,350 units about its centre); under
// the node the panel scales, one node brings it down to the run's landscape canvas, a
// column in the middle. The states' parents below the menu root are named by the main
// state (1292 under 1114); everything else hangs in the menus' tree and starts hidden
// where a state shows it.
#include "guiwriter/guiwriter.h"

#include "screens/leaderboard/objects.h"

#include <vector>

namespace guiwriter {
namespace {
namespace lo = lbobjects;

constexpr uint8_t kLbPlain = 1, kLbXform = 2, kLbImage = 3, kLbText = 4, kLbTouch = 5, kLbClip = 6, kLbScript = 7;
constexpr uint8_t kLbNoClass = 0, kLbState = 1, kLbButton = 2, kLbElement = 3;
constexpr int32_t kLbFit = 19161;  // the node that fits the tall layout to the canvas
constexpr float kLbCentreX = 960, kLbCentreY = 541, kLbFitScale = 0.46f;
constexpr float kLbWidth = 1240, kLbHeight = 2350;
constexpr float kLbViewHeight = 1210, kLbRowWidth = 1160, kLbRowHeight = 150;
constexpr float kLbLadderTop = -760, kLbLadderHeight = 1600, kLbLadderRowHeight = 400;
constexpr uint32_t kLbBackdrop = 0xFF14304Au, kLbTab = 0xFF2E5E86u, kLbView = 0xFF10283Cu, kLbGap = 0xFF3A4E66u,
                   kLbRow = 0xFF2E5E86u, kLbWhite = 0xFFFFFFFFu, kLbDim = 0xFFB0C8E0u, kLbGold = 0xFFF2C230u,
                   kLbPicture = 0xFF7890A8u, kLbInvite = 0xFF2E9E44u;
constexpr uint32_t kLbZones[4] = {0x6040C0F0u, 0x6040F080u, 0x30FFFFFFu, 0x60F06040u};

struct LbRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: first each region's plain fill, so that an id the sample leaves unused
// keeps the depth-first order, then the objects.
std::vector<LbRow> LbRows() {
  std::vector<LbRow> rows = {
      {lo::kFirst + 1, lo::kLast, kLbFit, kLbPlain, kLbNoClass},
      {lo::kRoot, lo::kRoot, 0, kLbXform, kLbButton},
      {lo::kBackButton, lo::kBackButton, lo::kRoot, kLbTouch, kLbButton},
      {lo::kScaledRoot, lo::kScaledRoot, lo::kRoot, kLbXform, kLbNoClass},
      {kLbFit, kLbFit, lo::kScaledRoot, kLbXform, kLbNoClass},
      {19162, 19164, kLbFit, kLbImage, kLbNoClass},
      {19164, 19164, kLbFit, kLbText, kLbElement},
      // Header: the hidden mark, the shared text, the title.
      {19207, 19214, kLbFit, kLbPlain, kLbNoClass},
      {lo::kHiddenMark, lo::kHiddenMark, kLbFit, kLbImage, kLbNoClass},
      {lo::kSharedText, lo::kScreenTitle, kLbFit, kLbText, kLbElement},
      // The list frame and everything the lists move.
      {lo::kListFrame, lo::kListFrame, kLbFit, kLbXform, kLbNoClass},
      {lo::kListFrame + 1, 19479, lo::kListFrame, kLbPlain, kLbNoClass},
      {19216, 19216, lo::kListFrame, kLbImage, kLbNoClass},
      {lo::kCaptionRank, lo::kCaptionWinnings, lo::kListFrame, kLbText, kLbElement},
      {lo::kListTitle, lo::kHiddenCaption, lo::kListFrame, kLbText, kLbElement},
      {lo::kListView, lo::kListView, lo::kListFrame, kLbImage, kLbNoClass},
      {lo::kListCaption, lo::kListCaption, lo::kListFrame, kLbText, kLbElement},
      {lo::kClip, lo::kClip, lo::kListFrame, kLbClip, kLbNoClass},
      {lo::kScrollPanel, lo::kScrollPanel, lo::kClip, kLbXform, kLbNoClass},
      {lo::kGapMarker, lo::kGapMarker, lo::kScrollPanel, kLbXform, kLbNoClass},
      {lo::kGapBackground, lo::kGapBackground, lo::kGapMarker, kLbImage, kLbNoClass},
      {lo::kGapLabel, lo::kGapLabel, lo::kGapMarker, kLbText, kLbElement},
      {lo::kZoneFrame, lo::kZoneFrame, lo::kScrollPanel, kLbXform, kLbNoClass},
      {19229, 19232, lo::kZoneFrame, kLbImage, kLbNoClass},
      {lo::kBannerFrame, lo::kBannerFrame, lo::kScrollPanel, kLbXform, kLbNoClass},
      {lo::kContainer, lo::kContainer, lo::kScrollPanel, kLbPlain, kLbNoClass},
      // The Friends invitation: the two touch areas under their own node, then the panel
      // with the connect and invite looks.
      {lo::kInviteButtons, lo::kInviteButtons, lo::kListFrame, kLbXform, kLbNoClass},
      {lo::kInviteButtons + 1, lo::kInvitePanel - 1, lo::kInviteButtons, kLbPlain, kLbNoClass},
      {lo::kConnectButton, lo::kConnectButton, lo::kInviteButtons, kLbTouch, kLbButton},
      {lo::kInviteButton, lo::kInviteButton, lo::kInviteButtons, kLbTouch, kLbButton},
      {lo::kInvitePanel, lo::kInvitePanel, lo::kListFrame, kLbXform, kLbNoClass},
      {lo::kInvitePanel + 1, 19478, lo::kInvitePanel, kLbPlain, kLbNoClass},
      {lo::kInviteTitle, lo::kInviteTitle, lo::kInvitePanel, kLbText, kLbElement},
      {lo::kConnectLooks, lo::kConnectLooks, lo::kInvitePanel, kLbXform, kLbNoClass},
      {lo::kConnectLooks + 1, lo::kInviteLooks - 1, lo::kConnectLooks, kLbPlain, kLbNoClass},
      {lo::kConnectText, lo::kConnectText, lo::kConnectLooks, kLbText, kLbElement},
      {19451, 19451, lo::kConnectLooks, kLbImage, kLbNoClass},
      {lo::kChestCaption, lo::kChestCaption, lo::kConnectLooks, kLbText, kLbElement},
      {lo::kInviteChest, lo::kInviteChest, lo::kConnectLooks, kLbImage, kLbNoClass},
      {lo::kChestText, lo::kChestText, lo::kConnectLooks, kLbText, kLbElement},
      {lo::kInviteLooks, lo::kInviteLooks, lo::kInvitePanel, kLbXform, kLbNoClass},
      {lo::kInviteLooks + 1, 19478, lo::kInviteLooks, kLbPlain, kLbNoClass},
      {lo::kInviteText, lo::kInviteText, lo::kInviteLooks, kLbText, kLbElement},
      {19467, 19467, lo::kInviteLooks, kLbImage, kLbNoClass},
      {lo::kInviteNote, lo::kInviteNote, lo::kInviteLooks, kLbText, kLbElement},
      {lo::kViewHeightHolder, lo::kViewHeightHolder, lo::kListFrame, kLbPlain, kLbNoClass},
      // The division ladder: view, clip, scrolled content with the rows and the marker.
      {lo::kLadderRoot, lo::kLadderRoot, kLbFit, kLbXform, kLbNoClass},
      {lo::kLadderRoot + 1, 19641, lo::kLadderRoot, kLbPlain, kLbNoClass},
      {lo::kLadderView, lo::kLadderView, lo::kLadderRoot, kLbImage, kLbNoClass},
      {lo::kLadderClip, lo::kLadderClip, lo::kLadderRoot, kLbClip, kLbNoClass},
      {lo::kLadderScroll, lo::kLadderScroll, lo::kLadderClip, kLbXform, kLbNoClass},
      {lo::kLadderContainer, lo::kLadderContainer, lo::kLadderScroll, kLbPlain, kLbNoClass},
      {lo::kLadderMarker, lo::kLadderMarker, lo::kLadderScroll, kLbXform, kLbNoClass},
      {lo::kLadderMarker + 1, 19641, lo::kLadderMarker, kLbPlain, kLbNoClass},
      {19636, 19636, lo::kLadderMarker, kLbImage, kLbNoClass},
      {lo::kLadderPicture, lo::kLadderPicture, lo::kLadderMarker, kLbImage, kLbNoClass},
      // The standings header with its divisions button.
      {lo::kStandingsHeader, lo::kStandingsHeader, kLbFit, kLbXform, kLbNoClass},
      {lo::kStandingsHeader + 1, 19667, lo::kStandingsHeader, kLbPlain, kLbNoClass},
      {19643, 19643, lo::kStandingsHeader, kLbImage, kLbNoClass},
      {lo::kDivisionName, lo::kDivisionName, lo::kStandingsHeader, kLbText, kLbElement},
      {lo::kDivisionsButton, lo::kDivisionsButton, lo::kStandingsHeader, kLbTouch, kLbButton},
      {lo::kDivisionsButton + 1, lo::kDivisionsButton + 2, lo::kDivisionsButton, kLbPlain, kLbNoClass},
      {19653, 19653, lo::kDivisionsButton, kLbImage, kLbNoClass},
      {19654, 19654, lo::kDivisionsButton, kLbText, kLbElement},
      {lo::kStandingsCaption, lo::kStandingsCaption, lo::kStandingsHeader, kLbText, kLbElement},
      {lo::kDivisionIcon, lo::kDivisionIcon, lo::kStandingsHeader, kLbImage, kLbNoClass},
      {lo::kSeasonCountdown, lo::kSeasonCountdown, lo::kStandingsHeader, kLbText, kLbElement},
      // The division view's header with its back button.
      {lo::kDivisionView, lo::kDivisionView, kLbFit, kLbXform, kLbNoClass},
      {lo::kDivisionView + 1, lo::kLast, lo::kDivisionView, kLbPlain, kLbNoClass},
      {19669, 19669, lo::kDivisionView, kLbImage, kLbNoClass},
      {lo::kDivisionBack, lo::kDivisionBack, lo::kDivisionView, kLbTouch, kLbButton},
      {lo::kDivisionBack + 1, lo::kDivisionBack + 2, lo::kDivisionBack, kLbPlain, kLbNoClass},
      {19672, 19672, lo::kDivisionBack, kLbImage, kLbNoClass},
      {19673, 19673, lo::kDivisionBack, kLbText, kLbElement},
      {lo::kDivisionNote, lo::kDivisionTitle, lo::kDivisionView, kLbText, kLbElement},
  };
  // The three tab buttons: the touch area, its look and its label.
  for (const auto& [button, label] : {std::pair{lo::kLeagueTabButton, lo::kLeagueTabLabel},
                                      std::pair{lo::kFriendsTabButton, lo::kFriendsTabLabel},
                                      std::pair{lo::kGlobalTabButton, lo::kGlobalTabLabel}}) {
    rows.push_back({button, button, kLbFit, kLbTouch, kLbButton});
    rows.push_back({button + 1, button + 13, button, kLbPlain, kLbNoClass});
    rows.push_back({button + 1, button + 1, button, kLbImage, kLbNoClass});
    rows.push_back({label, label, button, kLbText, kLbElement});
  }
  // The banners: node, plate, spare, text.
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t b = lo::kBanners[k];
    rows.push_back({b, b, lo::kBannerFrame, kLbXform, kLbNoClass});
    rows.push_back({b + 1, b + 1, b, kLbImage, kLbNoClass});
    rows.push_back({b + 2, b + 2, b, kLbPlain, kLbNoClass});
    rows.push_back({lo::kBannerTexts[k], lo::kBannerTexts[k], b, kLbText, kLbElement});
  }
  // A leaderboard row: its object (whose block names its parts), the body the list moves,
  // the parts under the body, the chest image under the prize button.
  for (int32_t k = 0; k < lo::kRows; ++k) {
    const int32_t r = lo::kFirstRow + lo::kRowStride * k;
    rows.push_back({r, r, lo::kContainer, kLbPlain, kLbNoClass});
    rows.push_back({r + lo::kBody, r + lo::kBody, r, kLbXform, kLbNoClass});
    rows.push_back({r + 2, r + lo::kRowStride - 1, r + lo::kBody, kLbPlain, kLbNoClass});
    rows.push_back({r + lo::kBackground, r + lo::kBackground, r + lo::kBody, kLbImage, kLbNoClass});
    rows.push_back({r + lo::kRowButton, r + lo::kRowButton, r + lo::kBody, kLbTouch, kLbButton});
    for (int32_t part : {lo::kRank, lo::kName, lo::kClanName, lo::kWinnings})
      rows.push_back({r + part, r + part, r + lo::kBody, kLbText, kLbElement});
    rows.push_back({r + lo::kBadge, r + lo::kBadge, r + lo::kBody, kLbXform, kLbNoClass});
    rows.push_back({r + lo::kPicture, r + lo::kPicture, r + lo::kBody, kLbImage, kLbNoClass});
    rows.push_back({r + lo::kPrizeButton, r + lo::kPrizeButton, r + lo::kBody, kLbTouch, kLbButton});
    rows.push_back({r + lo::kChestImage, r + lo::kChestImage, r + lo::kPrizeButton, kLbImage, kLbNoClass});
    rows.push_back({r + lo::kCurrency, r + lo::kCurrency, r + lo::kBody, kLbImage, kLbNoClass});
  }
  // A ladder row likewise; the bonus percentage under its plate.
  for (int32_t k = 0; k < lo::kLadderRows; ++k) {
    const int32_t r = lo::kFirstLadderRow + lo::kLadderStride * k;
    rows.push_back({r, r, lo::kLadderContainer, kLbPlain, kLbNoClass});
    rows.push_back({r + lo::kLadderBody, r + lo::kLadderBody, r, kLbXform, kLbNoClass});
    rows.push_back({r + 2, r + lo::kLadderStride - 1, r + lo::kLadderBody, kLbPlain, kLbNoClass});
    rows.push_back({r + lo::kLadderBackground, r + lo::kLadderBackground, r + lo::kLadderBody, kLbImage, kLbNoClass});
    for (int32_t part : {lo::kLadderName, lo::kLadderCaption, lo::kLadderBonusText, lo::kLadderRewardAlone})
      rows.push_back({r + part, r + part, r + lo::kLadderBody, kLbText, kLbElement});
    rows.push_back({r + lo::kLadderBonusPlate, r + lo::kLadderBonusPlate, r + lo::kLadderBody, kLbImage, kLbNoClass});
    rows.push_back({r + lo::kLadderBonusPercent, r + lo::kLadderBonusPercent, r + lo::kLadderBonusPlate, kLbText,
                    kLbElement});
    rows.push_back({r + lo::kLadderIcon, r + lo::kLadderIcon, r + lo::kLadderBody, kLbImage, kLbNoClass});
    rows.push_back({r + lo::kLadderConnector, r + lo::kLadderConnector, r + lo::kLadderBody, kLbImage, kLbNoClass});
    rows.push_back({r + lo::kLadderButton, r + lo::kLadderButton, r + lo::kLadderBody, kLbTouch, kLbButton});
  }
  return rows;
}

// Shown by their states or lists.
bool LbStartsHidden(int32_t id) {
  if (id >= lo::kFirstRow && id <= lo::kLastRowObject) return (id - lo::kFirstRow) % lo::kRowStride == 0;
  if (id >= lo::kFirstLadderRow && id <= lo::kLastLadderRowObject)
    return (id - lo::kFirstLadderRow) % lo::kLadderStride == 0;
  for (int32_t hidden : {lo::kRoot, lo::kListFrame, lo::kHiddenMark, lo::kHiddenCaption, lo::kGapMarker, lo::kZoneFrame,
                         lo::kBannerFrame, lo::kInvitePanel, lo::kLadderRoot, lo::kStandingsHeader, lo::kDivisionView})
    if (id == hidden) return true;
  for (int32_t id2 : lo::kZoneBackgrounds)
    if (id == id2) return true;
  for (int32_t id2 : lo::kBanners)
    if (id == id2) return true;
  return false;
}
}  // namespace

bool LeaderboardScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  // The panel (its parent, the menu root, named by the main state), the screen, the tabs,
  // and the League tab's two states.
  if (id >= 1292 && id <= 1298) {
    *parent = id == 1292 ? 0 : id == 1293 ? 1292 : id <= 1296 ? 1293 : 1296;
    *type = kLbScript, *scriptClass = kLbState, *visible = true;
    return true;
  }
  if (id < lo::kFirst || id > lo::kLast) return false;
  static const std::vector<LbRow> rows = LbRows();
  for (const LbRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = !LbStartsHidden(id);
  return true;
}

void AddLeaderboardScreenLooks(Definition& d, int32_t font) {
  for (int32_t id = lo::kFirst; id <= lo::kLast; ++id) d.SetInt(id, "layer", 1);
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) { SampleRect(d, id, x, y, w, h, colour); };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, s, colour);
    d.PutFloat(id, 140, 2.0f / kLbFitScale);  // legible under the fitting scale
  };
  auto at = [&d](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  auto topAnchored = [&d](int32_t id) { d.Put8(id, 85, 0); };

  // The frame: at the canvas's middle, the tall layout scaled to the canvas's height. The
  // back button's touch area is in canvas units (beside the scaled nodes).
  at(lo::kRoot, kLbCentreX, kLbCentreY);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kLbFit, axis, kLbFitScale);
  rect(19162, 0, 0, kLbWidth, kLbHeight, kLbBackdrop);
  rect(lo::kBackButton, -540 * kLbFitScale, -1100 * kLbFitScale, 120 * kLbFitScale, 100 * kLbFitScale, 0);
  rect(19163, -540, -1100, 120, 100, kLbTab);
  text(19164, -540, -1100, 110, 80, "<", kLbWhite);
  text(lo::kScreenTitle, 0, -1100, 800, 90, "", kLbWhite);
  text(lo::kSharedText, 0, 1140, 1000, 40, "", kLbDim);
  rect(lo::kHiddenMark, 540, -1100, 60, 60, kLbGold);
  const std::pair<int32_t, float> tabs[] = {{lo::kGlobalTabButton, -410}, {lo::kFriendsTabButton, 0},
                                            {lo::kLeagueTabButton, 410}};
  const int32_t labels[] = {lo::kGlobalTabLabel, lo::kFriendsTabLabel, lo::kLeagueTabLabel};
  for (int32_t k = 0; k < 3; ++k) {
    const auto& [button, x] = tabs[k];
    rect(button, x, -960, 400, 110, 0);
    rect(button + 1, x, -960, 400, 110, kLbTab);
    text(labels[k], x, -960, 380, 80, "", kLbWhite);
  }

  // The list frame: its top (local y 0) is where the tabs put it; the view runs 1,210 down.
  rect(19216, 0, kLbViewHeight / 2, kLbWidth - 40, kLbViewHeight, kLbView);
  text(lo::kListTitle, 0, -160, 1000, 70, "", kLbWhite);
  text(lo::kHiddenCaption, 400, -160, 400, 50, "", kLbDim);
  text(lo::kCaptionRank, -300, -60, 500, 50, "", kLbDim);
  text(lo::kCaptionWinnings, 380, -60, 400, 50, "", kLbDim);
  rect(lo::kListView, 0, kLbViewHeight / 2, kLbRowWidth, kLbViewHeight, kLbView);
  text(lo::kListCaption, 0, 300, 1000, 70, "", kLbDim);
  // The clip: the view's rectangle from its top-left corner (a clip moves nothing: the
  // scrolled content stays at the frame's x). Clipping is off: the menus' view scissors in
  // canvas units taken as pixels, which cuts a landscape run's list to a corner.
  at(lo::kClip, -kLbRowWidth / 2, 0);
  d.Set(lo::kClip, "width", kLbRowWidth);
  d.Set(lo::kClip, "height", kLbViewHeight);
  d.Put8(lo::kClip, 101, 0);
  // The gap marker's band and label, 128 high about the marker's y (its top).
  rect(lo::kGapBackground, 0, 64, kLbRowWidth, 128, kLbGap);
  topAnchored(lo::kGapBackground);
  d.Set(lo::kGapBackground, "y", 0);
  text(lo::kGapLabel, 0, 64, 900, 70, "", kLbDim);
  for (int32_t k = 0; k < 4; ++k) {
    rect(lo::kZoneBackgrounds[k], 0, 0, kLbRowWidth + 20, 160, kLbZones[k]);
    topAnchored(lo::kZoneBackgrounds[k]);
  }
  for (int32_t k = 0; k < 3; ++k) {
    rect(lo::kBanners[k] + 1, 0, 0, kLbRowWidth, 120, kLbGap);
    text(lo::kBannerTexts[k], 0, 0, 900, 70, "", kLbGold);
  }
  for (int32_t k = 0; k < lo::kRows; ++k) {
    const int32_t r = lo::kFirstRow + lo::kRowStride * k;
    rect(r + lo::kBackground, 0, 0, kLbRowWidth, kLbRowHeight, kLbRow);
    rect(r + lo::kRowButton, 0, 0, kLbRowWidth, kLbRowHeight, 0);
    text(r + lo::kRank, -460, 0, 110, 70, "", kLbWhite);
    rect(r + lo::kPicture, -360, 0, 100, 100, kLbPicture);
    text(r + lo::kName, -40, 0, 480, 60, "", kLbWhite);
    text(r + lo::kClanName, -40, 40, 480, 44, "", kLbDim);
    at(r + lo::kBadge, -250, 40);
    rect(r + lo::kPrizeButton, 260, 0, 110, 110, 0);
    rect(r + lo::kChestImage, 260, 0, 100, 100, kLbGold);
    text(r + lo::kWinnings, 410, 0, 200, 60, "", kLbGold);
    rect(r + lo::kCurrency, 540, 0, 56, 56, kLbGold);
  }
  // The invitation over the list's lower part; its touch areas over its two buttons.
  at(lo::kInvitePanel, 0, 880);
  text(lo::kInviteTitle, 0, -110, 1000, 60, "", kLbWhite);
  rect(19451, 0, 40, 700, 120, kLbInvite);
  text(lo::kConnectText, 0, 40, 660, 60, "", kLbWhite);
  text(lo::kChestCaption, -300, 170, 400, 44, "", kLbDim);
  rect(lo::kInviteChest, 0, 170, 90, 90, kLbGold);
  text(lo::kChestText, 300, 170, 400, 44, "", kLbDim);
  rect(19467, 0, 40, 700, 120, kLbInvite);
  text(lo::kInviteText, 0, 40, 660, 60, "", kLbWhite);
  text(lo::kInviteNote, 0, 170, 1000, 44, "", kLbDim);
  rect(lo::kConnectButton, 0, 920, 700, 120, 0);
  rect(lo::kInviteButton, 0, 920, 700, 120, 0);

  // The division ladder: under the division view's header, its view 1,600 high.
  at(lo::kLadderRoot, 0, kLbLadderTop);
  rect(lo::kLadderView, 0, kLbLadderHeight / 2, kLbRowWidth, kLbLadderHeight, kLbView);
  at(lo::kLadderClip, -kLbRowWidth / 2, 0);
  d.Set(lo::kLadderClip, "width", kLbRowWidth);
  d.Set(lo::kLadderClip, "height", kLbLadderHeight);
  d.Put8(lo::kLadderClip, 101, 0);
  for (int32_t k = 0; k < lo::kLadderRows; ++k) {
    const int32_t r = lo::kFirstLadderRow + lo::kLadderStride * k;
    rect(r + lo::kLadderBackground, 0, 0, kLbRowWidth - 80, kLbLadderRowHeight, kLbRow);
    rect(r + lo::kLadderButton, 0, 0, kLbRowWidth - 80, kLbLadderRowHeight, 0);
    rect(r + lo::kLadderConnector, -380, -208, 20, 40, kLbGold);
    rect(r + lo::kLadderIcon, -380, 0, 200, 200, kLbGold);
    text(r + lo::kLadderName, 100, -110, 700, 80, "", kLbWhite);
    text(r + lo::kLadderCaption, 100, -20, 700, 50, "", kLbDim);
    text(r + lo::kLadderBonusText, 60, 80, 560, 50, "", kLbWhite);
    text(r + lo::kLadderRewardAlone, 100, 80, 700, 50, "", kLbWhite);
    rect(r + lo::kLadderBonusPlate, 400, 80, 150, 70, kLbInvite);
    text(r + lo::kLadderBonusPercent, 0, 0, 140, 56, "", kLbWhite);
  }
  rect(19636, -540, 0, 130, 130, kLbGold);
  rect(lo::kLadderPicture, -540, 0, 110, 110, kLbPicture);

  // The standings header between the tabs and the list (which the standings put at -370).
  at(lo::kStandingsHeader, 0, -700);
  rect(19643, 0, 0, kLbWidth - 40, 260, kLbTab);
  rect(lo::kDivisionIcon, -480, -20, 150, 150, kLbGold);
  text(lo::kDivisionName, -100, -70, 560, 70, "", kLbWhite);
  text(lo::kStandingsCaption, -100, 10, 560, 50, "", kLbDim);
  text(lo::kSeasonCountdown, -100, 80, 560, 50, "", kLbGold);
  rect(lo::kDivisionsButton, 420, 0, 280, 110, 0);
  rect(19653, 420, 0, 280, 110, kLbInvite);
  text(19654, 420, 0, 260, 60, "Divisions", kLbWhite);

  // The division view's header above the ladder.
  at(lo::kDivisionView, 0, -840);
  rect(19669, 0, 0, kLbWidth - 40, 140, kLbTab);
  rect(lo::kDivisionBack, -520, 0, 120, 100, 0);
  rect(19672, -520, 0, 120, 100, kLbInvite);
  text(19673, -520, 0, 110, 80, "<", kLbWhite);
  text(lo::kDivisionTitle, 0, -30, 800, 70, "", kLbWhite);
  text(lo::kDivisionNote, 0, 40, 800, 44, "", kLbDim);
}

}  // namespace guiwriter
