// The sample definition's tournament card (states 1597 > 1598 > 1599-1601, root 17377, its
// panel's scaled node 17381) with
// its standings tab (17429, 18329) and the standings list's objects as the list reads them:
// the view 17435, the scrolled content 17438 with the zone boxes, the promotion line and its
// labels, eight rows of 17 ids under 17451 and eight tie markers of 6 ids under 17610.
// The card's prize page (17661) with its viewport, pan view and list of ten prize rows of 47
// ids, each row its content node, button with its background, chest, ball groups and texts.
// The details screen (root 16659) with its pop-in node, drag surface, scroller and card
// list of four cards of 49 ids: holder, button, pictures and texts where the carousel
// writes them. Everything hangs in the menus' tree (drawn by view 15 on layer 1) and starts
// hidden where a state shows it. The card stands in the middle of the run's screen. The
// round result's stage results (18681-18862): the view frame, pan view and list of four
// stage rows of 43 ids, and the player's marker that slides over them.
//
// Nodes and looks are all in canvas units (under the card's scale): the list places its
// content, rows, markers and line in the units its looks are drawn in. (The run's driver
// has the card's elements drawn afresh each frame, so that none keeps the size it had
// while the card scaled open.)
#include "guiwriter/guiwriter.h"

#include "screens/tournament/tourrun.h"
#include "scripts/tournament/tourrecords.h"

namespace guiwriter {
namespace {
namespace ts = tournamentscreens;
namespace sam = tourrun::sample;
namespace prow = tourrecord::prizerow;
namespace crd = tourrecord::carousel;

constexpr uint8_t kTsPlain = 1, kTsXform = 2, kTsImage = 3, kTsText = 4, kTsTouch = 5, kTsScript = 7, kTsMesh = 11, kTsCurve = 13, kTsMaterial = 19;
constexpr uint8_t kTsNoClass = 0, kTsState = 1, kTsButton = 2, kTsElement = 3;
// The middle of the canvas of the run's landscape screen (1920 x 1082), the card (1920 x
// 1080 as authored) at nine tenths of it.
constexpr float kTsCentreX = 960, kTsCentreY = 541, kTsCardScale = 0.9f;

// Objects of the card by id.
constexpr int32_t kTsOpening = 17381, kTsLooks = 17382, kTsBackdrop = 17383, kTsTabGroup = 17429, kTsTabLooks = 17430, kTsFrame = 17437,
                  kTsContent = sam::kContent, kTsBoxes = 17440, kTsLine = 17446, kTsLineLook = 17447, kTsTiePopup = 17588,
                  kTsTieLooks = 17589, kTsRowLooks = 3, kTsPictureNode = 14, kTsHeader = 18329, kTsTourArt = 18334, kTsPlay = 18383, kTsBack = 18875, kTsBackLooks = 18876;
constexpr int32_t kTsTabButtons[3] = {17386, 17401, 17413};
// The prize page: root, captions, viewport with its text and pan view; row parts by offset.
constexpr int32_t kTsPrizePage = 17661, kTsViewport = 17668, kTsViewportText = 17669, kTsPrizePan = prow::kHubPan,
                  kTsPrizeList = prow::kHubList, kTsPrizePageEnd = 18144;
// The texts right under a row's content node: clan points, position, the three club counts, coins.
constexpr int32_t kTsPrizeTexts[] = {40, 41, 42, 43, 44, 46};
// The round result's stage results: container, view frame, its spare node, pan view and
// row list, then the player's marker root with its node, button, press spring and picture.
namespace srow = tourrecord::stagerow;
constexpr int32_t kTsResults = srow::kResultsFrame - 1, kTsResultsView = srow::kResultsFrame,
                  kTsResultsPan = srow::kResultsFrame + srow::kPanOffset,
                  kTsResultsList = srow::kResultsFrame + srow::kListOffset,
                  kTsResultsFirstRow = srow::kResultsFrame + srow::kFirstRowOffset, kTsResultsMarker = srow::kResultsMarker,
                  kTsResultsMarkerButton = srow::kResultsMarkerButton, kTsResultsPicture = kTsResultsMarkerButton + 2;
static_assert(kTsResultsFirstRow + srow::kStride * srow::kRows == kTsResultsMarker, "the marker follows the rows");
// A stage row's round markers (three of 5 ids from +15) in their holder (+14) with the
// pointer (+30), and its countdown's parts.
constexpr int32_t kTsStageMarkers = 14, kTsStagePointer = 30, kTsStageRing = srow::kRingPart;
constexpr int32_t kTsStageMarker[3] = {15, 20, 25};
// The details frame and a carousel card's parts by offset.
constexpr int32_t kTsDetailsRoot = 16659, kTsPopIn = 16660, kTsDetailsBack = 16661, kTsCorner = 16663,
                  kTsDragSurface = 16664;
constexpr int32_t kTsCardTexts[] = {11, 25, 37, 38, 39, 40, 43, 44};
constexpr const char* kTsTabNames[3] = {"Standings", "Prizes", "Stages"};
// The list's window on the card: left, top, width and height (canvas units from its centre).
constexpr float kTsListX = -280, kTsListY = -300, kTsListW = 1220, kTsListH = 820;

constexpr uint32_t kTsBackdropColour = 0xFF1C3A56u, kTsTabColour = 0xFF2E5E86u, kTsRowColour = 0xFF2E5E86u,
                   kTsOwnRowColour = 0xFF2E9E44u, kTsZoneColour = 0x5080F080u, kTsLowerColour = 0x30FFFFFFu,
                   kTsLineColour = 0xFFF2C230u, kTsMarkerColour = 0xFFF2C230u, kTsPlayColour = 0xFF2E9E44u,
                   kTsTextColour = 0xFFFFFFFFu, kTsDimText = 0xFFB0C8E0u;

// The round result's standings module: the hub's, this many ids on.
constexpr int32_t kTsRoundShift = 987;

struct TsRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: first each region's plain fill, so that an id the sample leaves unused
// keeps the depth-first order, then the objects.
std::vector<TsRow> TsRows() {
  std::vector<TsRow> rows = {
      {ts::kFirst + 1, kTsOpening - 1, ts::kCardRoot, kTsPlain, kTsNoClass},
      {kTsOpening + 1, ts::kLast, kTsOpening, kTsPlain, kTsNoClass},
      {kTsLooks + 1, kTsTabGroup - 1, kTsLooks, kTsPlain, kTsNoClass},
      {kTsTabGroup + 1, kTsPrizePage - 1, kTsTabGroup, kTsPlain, kTsNoClass},
      {kTsTabLooks + 1, kTsFrame - 1, kTsTabLooks, kTsPlain, kTsNoClass},
      {kTsContent + 1, 17659, kTsContent, kTsPlain, kTsNoClass},
      {kTsHeader + 1, 18392, kTsHeader, kTsPlain, kTsNoClass},
      {18393, kTsBack - 1, kTsOpening, kTsPlain, kTsNoClass},
      // The card: its root (whose button block its panel counts on), the node its panel
      // scales open, the looks node with the backdrop, tab buttons and card texts.
      {ts::kCardRoot, ts::kCardRoot, 0, kTsXform, kTsButton},
      {kTsOpening, kTsOpening, ts::kCardRoot, kTsXform, kTsNoClass},
      {kTsLooks, kTsLooks, kTsOpening, kTsXform, kTsNoClass},
      {kTsBackdrop, kTsBackdrop, kTsLooks, kTsImage, kTsNoClass},
      {17398, 17398, kTsLooks, kTsImage, kTsNoClass},
      {17399, 17399, kTsLooks, kTsText, kTsElement},
      {17411, 17411, kTsLooks, kTsText, kTsElement},
      {17423, 17423, kTsLooks, kTsText, kTsElement},
      // The standings tab: its looks (labels, view, info text), the list's frame and content.
      {kTsTabGroup, kTsTabGroup, kTsOpening, kTsXform, kTsNoClass},
      {kTsTabLooks, kTsTabLooks, kTsTabGroup, kTsXform, kTsNoClass},
      {17431, 17434, kTsTabLooks, kTsText, kTsElement},
      {17435, 17435, kTsTabLooks, kTsTouch, kTsButton},
      {17436, 17436, kTsTabLooks, kTsText, kTsElement},
      {kTsFrame, kTsFrame, kTsTabGroup, kTsXform, kTsNoClass},
      {kTsContent, kTsContent, kTsFrame, kTsXform, kTsNoClass},
      {kTsBoxes, kTsBoxes, kTsContent, kTsXform, kTsNoClass},
      {17441, 17445, kTsBoxes, kTsPlain, kTsNoClass},
      {17443, 17444, kTsBoxes, kTsImage, kTsNoClass},
      {kTsLine, kTsLine, kTsContent, kTsXform, kTsNoClass},
      {kTsLineLook, 17450, kTsLine, kTsPlain, kTsNoClass},
      {kTsLineLook, kTsLineLook, kTsLine, kTsImage, kTsNoClass},
      {17449, 17450, kTsLine, kTsText, kTsElement},
      {sam::kRowParent, sam::kRowParent, kTsContent, kTsPlain, kTsNoClass},
      {kTsTiePopup, kTsTiePopup, kTsContent, kTsXform, kTsNoClass},
      {kTsTieLooks, sam::kMarkerParent - 1, kTsTieLooks, kTsPlain, kTsNoClass},
      {kTsTieLooks, kTsTieLooks, kTsTiePopup, kTsXform, kTsNoClass},
      {kTsTieLooks + 1, kTsTieLooks + 1, kTsTieLooks, kTsImage, kTsNoClass},
      {17602, 17602, kTsTieLooks, kTsTouch, kTsButton},
      {sam::kMarkerParent, sam::kMarkerParent, kTsContent, kTsPlain, kTsNoClass},
      // The stage header with the play button and its label (beside the prize page, which
      // the standings tab hides with its group).
      {kTsHeader, kTsHeader, kTsOpening, kTsXform, kTsNoClass},
      {18333, 18333, kTsHeader, kTsImage, kTsNoClass},
      {kTsTourArt, kTsTourArt, kTsHeader, kTsXform, kTsNoClass},
      {18335, 18335, kTsTourArt, kTsPlain, kTsNoClass},
      {18336, 18336, kTsTourArt, kTsImage, kTsNoClass},
      {18339, 18339, kTsHeader, kTsImage, kTsNoClass},
      {18341, 18341, kTsHeader, kTsText, kTsElement},
      {18342, 18342, kTsHeader, kTsImage, kTsNoClass},
      {18369, 18369, kTsHeader, kTsText, kTsElement},
      {18382, 18382, kTsHeader, kTsImage, kTsNoClass},
      {kTsPlay, kTsPlay, kTsHeader, kTsTouch, kTsButton},
      {kTsPlay + 1, 18390, kTsPlay, kTsPlain, kTsNoClass},
      {kTsPlay + 1, kTsPlay + 1, kTsPlay, kTsImage, kTsNoClass},
      {18390, 18390, kTsPlay, kTsText, kTsElement},
      // The back button with its look.
      {kTsBack, kTsBack, kTsOpening, kTsTouch, kTsButton},
      {kTsBackLooks, kTsBackLooks, kTsBack, kTsXform, kTsNoClass},
      {kTsBackLooks + 1, kTsBackLooks + 1, kTsBackLooks, kTsImage, kTsNoClass},
      {kTsBackLooks + 2, kTsBackLooks + 2, kTsBackLooks, kTsText, kTsElement},
  };
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t b = kTsTabButtons[k];
    rows.push_back({b, b, kTsLooks, kTsTouch, kTsButton});
    rows.push_back({b + 1, b + 1, b, kTsImage, kTsNoClass});
    rows.push_back({b + 2, b + 2, b, kTsText, kTsElement});
  }
  // A row: its root, the body the list moves, and the parts the row's block names; the
  // round result's standings (kTsRoundShift ids on) alike, under its own list.
  for (int32_t shift : {0, kTsRoundShift})
  for (int32_t k = 0; k < sam::kRows; ++k) {
    const int32_t r = sam::kFirstRow + sam::kRowStride * k + shift;
    rows.push_back({r, r, sam::kRowParent + shift, kTsPlain, kTsNoClass});
    rows.push_back({r + sam::kBody, r + sam::kBody, r, kTsXform, kTsNoClass});
    rows.push_back({r + kTsRowLooks + 1, r + sam::kRowStride - 1, r + kTsRowLooks, kTsPlain, kTsNoClass});
    rows.push_back({r + sam::kButton, r + sam::kButton, r + sam::kBody, kTsTouch, kTsButton});
    rows.push_back({r + kTsRowLooks, r + kTsRowLooks, r + sam::kBody, kTsXform, kTsNoClass});
    rows.push_back({r + sam::kBackground, r + sam::kBackground, r + kTsRowLooks, kTsImage, kTsNoClass});
    // The picture takes its texture's size, under a node at its place in the row.
    rows.push_back({r + kTsPictureNode, r + kTsPictureNode, r + kTsRowLooks, kTsXform, kTsNoClass});
    rows.push_back({r + sam::kPicture, r + sam::kPicture, r + kTsPictureNode, kTsImage, kTsNoClass});
    for (int32_t text : {sam::kRank, sam::kName, sam::kClanName, sam::kMatches, sam::kScore})
      rows.push_back({r + text, r + text, r + kTsRowLooks, kTsText, kTsElement});
  }
  // The prize page: captions, the viewport button with its text and the pan view holding
  // the list.
  rows.push_back({kTsPrizePage, kTsPrizePage, kTsOpening, kTsXform, kTsNoClass});
  rows.push_back({kTsPrizePage + 1, kTsPrizePageEnd, kTsPrizePage, kTsPlain, kTsNoClass});
  rows.push_back({17663, 17667, kTsPrizePage, kTsText, kTsElement});
  rows.push_back({kTsViewport, kTsViewport, kTsPrizePage, kTsTouch, kTsButton});
  rows.push_back({kTsViewportText, kTsViewportText, kTsViewport, kTsText, kTsElement});
  rows.push_back({17670, 17670, kTsViewport, kTsPlain, kTsNoClass});
  rows.push_back({kTsPrizePan, kTsPrizePan, kTsViewport, kTsXform, kTsNoClass});
  rows.push_back({kTsPrizeList, kTsPrizeList, kTsPrizePan, kTsPlain, kTsNoClass});
  // A prize row: the row, its content node that the list moves, the button with its face
  // and background, the chest, two ball groups and the texts.
  for (int32_t k = 0; k < prow::kHubRows; ++k) {
    const int32_t r = prow::kHubFirst + prow::kStride * k;
    rows.push_back({r, r, kTsPrizeList, kTsPlain, kTsNoClass});
    rows.push_back({r + 1, r + prow::kStride - 1, r + 1, kTsPlain, kTsNoClass});
    rows.push_back({r + 1, r + 1, r, kTsXform, kTsNoClass});
    rows.push_back({r + 2, r + 2, r + 1, kTsTouch, kTsButton});
    rows.push_back({r + 3, r + 5, r + 2, kTsPlain, kTsNoClass});
    rows.push_back({r + 4, r + 4, r + 2, kTsImage, kTsNoClass});
    rows.push_back({r + 31, r + 31, r + 1, kTsImage, kTsNoClass});
    for (int32_t group : {32, 35}) {
      rows.push_back({r + group, r + group, r + 1, kTsXform, kTsNoClass});
      rows.push_back({r + group + 1, r + group + 1, r + group, kTsImage, kTsNoClass});
      rows.push_back({r + group + 2, r + group + 2, r + group, kTsText, kTsElement});
    }
    rows.push_back({r + 38, r + prow::kStride - 1, r + 1, kTsPlain, kTsNoClass});
    for (int32_t text : kTsPrizeTexts) rows.push_back({r + text, r + text, r + 1, kTsText, kTsElement});
  }
  // The round result's stage results: the view frame (a touch area whose height is the
  // list's view) holding the pan view, which holds the row list and, beside it, the marker.
  rows.push_back({kTsResults, kTsResults, kTsOpening, kTsXform, kTsNoClass});
  rows.push_back({kTsResultsView, kTsResultsView, kTsResults, kTsTouch, kTsButton});
  rows.push_back({kTsResultsView + 1, kTsResultsView + 1, kTsResultsView, kTsPlain, kTsNoClass});
  rows.push_back({kTsResultsPan, kTsResultsPan, kTsResultsView, kTsXform, kTsNoClass});
  rows.push_back({kTsResultsList, kTsResultsList, kTsResultsPan, kTsPlain, kTsNoClass});
  // A stage row: the row, the body the list places, the button holding the badge, the
  // frame round the button and the picture masked by it; beside them the name, the round
  // markers, the countdown and the outlook.
  for (int32_t k = 0; k < srow::kRows; ++k) {
    const int32_t r = kTsResultsFirstRow + srow::kStride * k;
    rows.push_back({r, r, kTsResultsList, kTsPlain, kTsNoClass});
    rows.push_back({r + 1, r + srow::kStride - 1, r + srow::kBodyPart, kTsPlain, kTsNoClass});
    rows.push_back({r + srow::kBodyPart, r + srow::kBodyPart, r, kTsXform, kTsNoClass});
    rows.push_back({r + srow::kButtonPart, r + srow::kButtonPart, r + srow::kBodyPart, kTsTouch, kTsButton});
    rows.push_back({r + srow::kAccentAPart, r + srow::kAccentAPart, r + srow::kButtonPart, kTsMaterial, kTsNoClass});
    rows.push_back({r + srow::kOuterFramePart, r + srow::kOuterFramePart, r + srow::kAccentAPart, kTsImage, kTsNoClass});
    rows.push_back({r + 5, r + 5, r + srow::kOuterFramePart, kTsXform, kTsNoClass});
    rows.push_back({r + srow::kPicturePart, r + srow::kPicturePart, r + 5, kTsImage, kTsNoClass});
    rows.push_back({r + srow::kPictureFramePart, r + srow::kPictureFramePart, r + srow::kPicturePart, kTsImage, kTsNoClass});
    rows.push_back({r + srow::kAccentBPart, r + srow::kAccentBPart, r + srow::kBodyPart, kTsMaterial, kTsNoClass});
    rows.push_back({r + srow::kNamePart, r + srow::kNamePart, r + srow::kBodyPart, kTsText, kTsElement});
    rows.push_back({r + srow::kInPlayPart, r + srow::kInPlayPart, r + srow::kBodyPart, kTsImage, kTsNoClass});
    rows.push_back({r + srow::kProgressPart, r + srow::kProgressPart, r + srow::kBodyPart, kTsXform, kTsNoClass});
    rows.push_back({r + kTsStageMarkers, kTsStagePointer - 1 + r, r + kTsStageMarkers, kTsPlain, kTsNoClass});
    rows.push_back({r + kTsStageMarkers, r + kTsStageMarkers, r + srow::kProgressPart, kTsXform, kTsNoClass});
    for (int32_t at : kTsStageMarker) {
      const int32_t m = r + at;
      rows.push_back({m, m, r + kTsStageMarkers, kTsXform, kTsNoClass});
      rows.push_back({m + 1, m + 1, m, kTsImage, kTsNoClass});
      rows.push_back({m + 2, m + 2, m + 1, kTsMaterial, kTsNoClass});
      rows.push_back({m + 3, m + 3, m, kTsPlain, kTsNoClass});
      rows.push_back({m + 4, m + 4, m, kTsText, kTsElement});
    }
    rows.push_back({r + kTsStagePointer, r + kTsStagePointer, r + srow::kProgressPart, kTsImage, kTsNoClass});
    rows.push_back({r + kTsStagePointer + 1, r + srow::kCountdownPart - 1, r + srow::kProgressPart, kTsPlain, kTsNoClass});
    rows.push_back({r + srow::kCountdownPart, r + srow::kCountdownPart, r + srow::kBodyPart, kTsXform, kTsNoClass});
    rows.push_back({r + srow::kGlowPart, srow::kTimePart + r, r + srow::kCountdownPart, kTsPlain, kTsNoClass});
    rows.push_back({r + srow::kGlowPart, r + srow::kGlowPart, r + srow::kCountdownPart, kTsMaterial, kTsNoClass});
    rows.push_back({r + kTsStageRing, r + kTsStageRing, r + srow::kCountdownPart, kTsMesh, kTsNoClass});
    rows.push_back({r + srow::kTimePart, r + srow::kTimePart, r + srow::kCountdownPart, kTsText, kTsElement});
    rows.push_back({r + srow::kStatusPart, r + srow::kStatusPart, r + srow::kBodyPart, kTsText, kTsElement});
    rows.push_back({r + srow::kPassedPart, r + srow::kPassedPart, r + srow::kBodyPart, kTsImage, kTsNoClass});
    rows.push_back({r + srow::kFailedPart, r + srow::kFailedPart, r + srow::kBodyPart, kTsImage, kTsNoClass});
  }
  rows.push_back({kTsResultsMarker, kTsResultsMarker, kTsResultsPan, kTsXform, kTsNoClass});
  rows.push_back({kTsResultsMarker + 1, kTsResultsMarker + 1, kTsResultsMarker, kTsPlain, kTsNoClass});
  rows.push_back({kTsResultsMarkerButton, kTsResultsMarkerButton, kTsResultsMarker + 1, kTsTouch, kTsButton});
  rows.push_back({kTsResultsMarkerButton + 1, kTsResultsMarkerButton + 1, kTsResultsMarkerButton, kTsXform, kTsNoClass});
  rows.push_back({kTsResultsPicture, kTsResultsPicture, kTsResultsMarkerButton + 1, kTsImage, kTsNoClass});
  // A marker: moved node, button with its disc, then the look holding the layered
  // material and its text.
  for (int32_t shift : {0, kTsRoundShift})
  for (int32_t k = 0; k < sam::kRows; ++k) {
    const int32_t m = sam::kFirstMarker + sam::kMarkerStride * k + shift;
    rows.push_back({m, m, sam::kMarkerParent + shift, kTsXform, kTsNoClass});
    rows.push_back({m + 1, m + 1, m, kTsTouch, kTsButton});
    rows.push_back({m + 2, m + 2, m + 1, kTsImage, kTsNoClass});
    rows.push_back({m + 3, m + 3, m + 1, kTsXform, kTsNoClass});
    rows.push_back({m + 4, m + 4, m + 3, kTsMaterial, kTsNoClass});
    rows.push_back({m + 5, m + 5, m + 4, kTsText, kTsElement});
  }
  return rows;
}

// The details frame: the root (whose button block its panel counts on) with the node its
// panel scales open, the backdrop that the panel darkens, the drag surface over the screen
// with the scroller and the card list under it. A card: its holder, which the carousel
// places and scales, the button, the pictures and the texts.
std::vector<TsRow> TsDetailsRows() {
  std::vector<TsRow> rows = {
      {kTsDetailsRoot, kTsDetailsRoot, 0, kTsXform, kTsButton},
      {kTsPopIn, ts::kDetailsLast, kTsPopIn, kTsPlain, kTsNoClass},
      {kTsPopIn, kTsPopIn, kTsDetailsRoot, kTsXform, kTsNoClass},
      {kTsDetailsBack, kTsDetailsBack, kTsPopIn, kTsImage, kTsNoClass},
      {16662, 16662, kTsPopIn, kTsTouch, kTsButton},
      {kTsCorner, kTsCorner, kTsPopIn, kTsXform, kTsNoClass},
      {kTsDragSurface, kTsDragSurface, kTsPopIn, kTsTouch, kTsButton},
      {crd::kScroller, crd::kScroller, kTsDragSurface, kTsXform, kTsNoClass},
      {crd::kList, crd::kList, crd::kScroller, kTsXform, kTsNoClass},
  };
  for (int32_t k = 0; k < crd::kCards; ++k) {
    const int32_t c = crd::kFirstCard + crd::kCardStride * k;
    rows.push_back({c, c, crd::kList, kTsPlain, kTsNoClass});
    rows.push_back({c + 1, c + crd::kCardStride - 1, c + 1, kTsPlain, kTsNoClass});
    rows.push_back({c + 1, c + 1, c, kTsXform, kTsNoClass});
    rows.push_back({c + 2, c + 2, c + 1, kTsTouch, kTsButton});
    rows.push_back({c + 3, c + 7, c + 2, kTsPlain, kTsNoClass});
    for (int32_t picture : {9, 21}) rows.push_back({c + picture, c + picture, c + 1, kTsImage, kTsNoClass});
    for (int32_t text : kTsCardTexts) rows.push_back({c + text, c + text, c + 1, kTsText, kTsElement});
  }
  return rows;
}

// Shown by their states or the list.
bool TsStartsHidden(int32_t id) {
  if (id >= prow::kHubFirst && id < prow::kHubFirst + prow::kStride * prow::kHubRows)
    return (id - prow::kHubFirst) % prow::kStride == 0;
  if (id >= crd::kFirstCard && id < crd::kFirstCard + crd::kCardStride * crd::kCards)
    return (id - crd::kFirstCard) % crd::kCardStride == 0;
  for (int32_t shift : {0, kTsRoundShift}) {
    const int32_t at = id - shift;
    if (at >= sam::kFirstRow && at <= sam::kLastRowObject) return (at - sam::kFirstRow) % sam::kRowStride == 0;
    if (at >= sam::kFirstMarker && at <= sam::kLastMarkerObject) return (at - sam::kFirstMarker) % sam::kMarkerStride == 0;
  }
  if (id >= kTsResultsFirstRow && id < kTsResultsMarker) return (id - kTsResultsFirstRow) % srow::kStride == 0;
  for (int32_t hidden : {kTsResults, kTsResultsMarker, ts::kCardRoot, kTsTabGroup, kTsHeader, kTsTiePopup, 17443, 17444, kTsLine, 18342, 18382,
                         kTsPrizePage, kTsDetailsRoot})
    if (id == hidden) return true;
  return false;
}
}  // namespace

bool TournamentScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  // The card's panel, the card and its three tabs are states under one another.
  if (id >= ts::kCardPanel && id <= ts::kStagesTab) {
    *parent = id == ts::kCardPanel ? 0 : id == ts::kCard ? ts::kCardPanel : ts::kCard;
    *type = kTsScript, *scriptClass = kTsState, *visible = true;
    return true;
  }
  // The details screen's panel, the screen and its carousel; the rest of its range plain.
  if (id >= ts::kDetailsPanel && id <= ts::kLastDetailsState) {
    const bool state = id == ts::kDetailsPanel || id == ts::kDetailsScreen || id == ts::kCarousel;
    *parent = id == ts::kDetailsPanel ? 0 : id == ts::kDetailsScreen ? ts::kDetailsPanel : ts::kDetailsScreen;
    *type = state ? kTsScript : kTsPlain, *scriptClass = state ? kTsState : kTsNoClass, *visible = true;
    return true;
  }
  if (id >= ts::kDetailsFirst && id <= ts::kDetailsLast) {
    static const std::vector<TsRow> rows = TsDetailsRows();
    for (const TsRow& r : rows)
      if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
    *visible = !TsStartsHidden(id);
    return true;
  }
  if (id == ts::kPulseCurve) {
    *type = kTsCurve;
    return true;
  }
  if (id == ts::kRowPrototype || id == ts::kOwnRowPrototype) {
    *type = kTsImage, *visible = false;
    return true;
  }
  if (id < ts::kFirst || id > ts::kLast) return false;
  static const std::vector<TsRow> rows = TsRows();
  for (const TsRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  *visible = !TsStartsHidden(id);
  return true;
}

void AddTournamentScreenLooks(Definition& d, int32_t font) {
  for (int32_t id = ts::kFirst; id <= ts::kLast; ++id) d.SetInt(id, "layer", 1);
  for (int32_t id = ts::kDetailsFirst; id <= ts::kDetailsLast; ++id) d.SetInt(id, "layer", 1);
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) { SampleRect(d, id, x, y, w, h, colour); };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, const char* s, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, s, colour);
  };
  // The tie markers' pulse: up and back down.
  d.SetSampledCurve(ts::kPulseCurve, {0.0f, 1.0f, 0.0f});
  // The row colours the list copies (prototypes 132 and 138), never drawn themselves.
  rect(ts::kRowPrototype, 0, 0, 4, 4, kTsRowColour);
  rect(ts::kOwnRowPrototype, 0, 0, 4, 4, kTsOwnRowColour);

  d.Set(ts::kCardRoot, "x", kTsCentreX);
  d.Set(ts::kCardRoot, "y", kTsCentreY);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(ts::kCardRoot, axis, kTsCardScale);
  rect(kTsBackdrop, 0, 0, 1920, 1080, kTsBackdropColour);
  for (int32_t k = 0; k < 3; ++k) {
    const float x = -300 + 400 * static_cast<float>(k);
    rect(kTsTabButtons[k], x, -480, 380, 90, 0);
    rect(kTsTabButtons[k] + 1, x, -480, 380, 90, kTsTabColour);
    text(kTsTabButtons[k] + 2, x, -480, 360, 70, kTsTabNames[k], kTsTextColour);
  }
  rect(17398, -840, -400, 80, 80, kTsTabColour);
  text(17399, -560, -400, 480, 60, "", kTsTextColour);
  text(17411, 300, -400, 360, 50, "", kTsDimText);
  text(17423, 700, -400, 360, 50, "", kTsDimText);

  // The tab: column labels over the list, the list's view and its info text.
  const float labelsY = kTsListY - 40;
  text(17431, kTsListX + 60, labelsY, 140, 44, "", kTsDimText);
  text(17432, kTsListX + 420, labelsY, 400, 44, "", kTsDimText);
  text(17433, kTsListX + 900, labelsY, 160, 44, "", kTsDimText);
  text(17434, kTsListX + 1120, labelsY, 180, 44, "", kTsDimText);
  rect(17435, kTsListX + kTsListW / 2, kTsListY + kTsListH / 2, kTsListW, kTsListH, 0);
  d.Set(17435, "height", kTsListH);  // the list's view height, in the list's own units
  text(17436, kTsListX + kTsListW / 2, kTsListY + kTsListH / 2, kTsListW, 60, "", kTsTextColour);
  // The list's frame at the view's top-left corner; content places are the list's.
  d.Set(kTsFrame, "x", kTsListX);
  d.Set(kTsFrame, "y", kTsListY);
  // The list sets the boxes' height and the edge they share: the promotion zone hangs above
  // it (anchored at its bottom), the rest below (at its top).
  for (int32_t box : {17443, 17444}) {
    rect(box, kTsListW / 2, 0, kTsListW, 160, box == 17443 ? kTsZoneColour : kTsLowerColour);
    d.Put8(box, 85, box == 17443 ? 2 : 0);
  }
  rect(kTsLineLook, kTsListW / 2, 0, kTsListW, 8, kTsLineColour);
  text(17449, kTsListW * 0.3f, -40, 560, 50, "", kTsLineColour);
  text(17450, kTsListW * 0.7f, 40, 560, 50, "", kTsLineColour);
  rect(kTsTieLooks + 1, 0, -120, 600, 200, kTsBackdropColour);

  // Rows: the body at the row's middle, its parts from the left edge.
  for (int32_t k = 0; k < sam::kRows; ++k) {
    const int32_t r = sam::kFirstRow + sam::kRowStride * k;
    rect(r + sam::kButton, kTsListW / 2, 0, kTsListW, 150, 0);
    rect(r + sam::kBackground, kTsListW / 2, 0, kTsListW - 20, 148, kTsRowColour);
    text(r + sam::kRank, 60, 0, 110, 60, "", kTsTextColour);
    d.Set(r + kTsPictureNode, "x", 200);
    rect(r + sam::kPicture, 0, 0, 110, 110, 0xFF3A8FD8u);
    text(r + sam::kName, 420, 0, 420, 56, "", kTsTextColour);
    text(r + sam::kClanName, 420, 40, 420, 40, "", kTsDimText);
    text(r + sam::kMatches, 900, 0, 160, 56, "", kTsTextColour);
    text(r + sam::kScore, 1120, 0, 180, 56, "", kTsTextColour);
  }
  // Markers: a disc with "=" on the line between two rows, near the ranks; the layered
  // material that the list lights holds the text.
  for (int32_t k = 0; k < sam::kRows; ++k) {
    const int32_t m = sam::kFirstMarker + sam::kMarkerStride * k;
    rect(m + 1, 0, 0, 70, 70, 0);
    rect(m + 2, 0, 0, 56, 56, kTsMarkerColour);
    text(m + 5, 0, 0, 56, 56, "", 0xFF10283Cu);
  }

  // The stage header left of the list, the play button under it.
  // The tour's image, which the tab sizes to its texture, hanging from its node at the top.
  d.Set(kTsTourArt, "x", -640);
  d.Set(kTsTourArt, "y", -440);
  rect(18336, 0, 0, 560, 900, kTsTabColour);
  d.Put8(18336, 85, 0);
  rect(18333, -640, -260, 170, 170, 0xFF10283Cu);
  rect(18339, -640, -260, 150, 150, kTsMarkerColour);
  text(18341, -640, -120, 520, 60, "", kTsTextColour);
  text(18369, -640, 60, 520, 50, "", kTsTextColour);
  rect(18342, -860, 60, 40, 40, kTsOwnRowColour);
  rect(18382, -420, 60, 40, 40, 0xFFE05040u);
  rect(kTsPlay, -640, 380, 480, 120, 0);
  rect(kTsPlay + 1, -640, 380, 480, 120, kTsPlayColour);
  text(18390, -640, 380, 440, 70, "", kTsTextColour);

  // The prize page in the list's window: captions over the columns, the viewport (whose
  // height is the list's view) and rows laid out from the left edge, the body at the row's
  // middle.
  const float captionsY = kTsListY - 40;
  const float captionX[5] = {60, 260, 520, 800, 1080};
  for (int32_t k = 0; k < 5; ++k) text(17663 + k, kTsListX + captionX[k], captionsY, 220, 44, "", kTsDimText);
  rect(kTsViewport, kTsListX + kTsListW / 2, kTsListY + kTsListH / 2, kTsListW, kTsListH, 0);
  d.Set(kTsViewport, "height", kTsListH);
  text(kTsViewportText, kTsListX + kTsListW / 2, kTsListY + kTsListH / 2, kTsListW - 64, 60, "", kTsTextColour);
  d.Set(kTsPrizePan, "x", kTsListX);
  d.Set(kTsPrizePan, "y", kTsListY);
  for (int32_t k = 0; k < prow::kHubRows; ++k) {
    const int32_t r = prow::kHubFirst + prow::kStride * k;
    rect(r + 2, kTsListW / 2, 0, kTsListW, 130, 0);
    rect(r + 4, kTsListW / 2, 0, kTsListW - 20, 128, kTsRowColour);
    text(r + 41, 60, 0, 110, 60, "", kTsTextColour);
    rect(r + 31, 260, 0, 110, 90, 0xFF8A5A2Cu);
    text(r + 42, 520, -24, 200, 44, "", kTsTextColour);
    text(r + 43, 480, 24, 100, 40, "", kTsDimText);
    text(r + 44, 580, 24, 100, 40, "", kTsDimText);
    d.Set(r + 32, "x", 110);
    d.Set(r + 35, "x", 180);
    for (int32_t group : {32, 35}) {
      d.Set(r + group, "y", 0);
      rect(r + group + 1, 690, 0, 50, 50, 0xFFE0E0E0u);
      text(r + group + 2, 740, 0, 60, 44, "", kTsTextColour);
    }
    text(r + 46, 1000, 0, 200, 56, "", kTsTextColour);
    text(r + 40, 1140, 0, 120, 56, "", kTsDimText);
  }

  // The round result's stage results in the list's window: the view frame (whose height is
  // the list's view), the pan view at its top-left corner, rows from the left edge with the
  // body at the row's middle (542 units a row, as the list places them) and the player's
  // marker left of the rows, which the list and the advance move down the content.
  rect(kTsResultsView, kTsListX + kTsListW / 2, kTsListY + kTsListH / 2, kTsListW, kTsListH, 0);
  d.Set(kTsResultsView, "height", kTsListH);
  d.Set(kTsResultsPan, "x", kTsListX);
  d.Set(kTsResultsPan, "y", kTsListY);
  constexpr float kRowW = kTsListW - 160, kRowH = 500, kRowX = 160 + kRowW / 2;
  for (int32_t k = 0; k < srow::kRows; ++k) {
    const int32_t r = kTsResultsFirstRow + srow::kStride * k;
    rect(r + srow::kButtonPart, kRowX, 0, kRowW, kRowH, 0);
    rect(r + srow::kOuterFramePart, kRowX, 0, kRowW + 8, kRowH + 8, kTsRowColour);
    d.Set(r + 5, "x", 260);
    rect(r + srow::kPicturePart, 0, 0, 160, 160, kTsTabColour);
    rect(r + srow::kPictureFramePart, 0, 0, 200, 200, kTsLineColour);
    text(r + srow::kNamePart, kRowX, -180, 640, 70, "", kTsTextColour);
    rect(r + srow::kInPlayPart, kRowX + kRowW / 2 - 60, -180, 60, 60, kTsOwnRowColour);
    d.Set(r + srow::kProgressPart, "x", kRowX);
    d.Set(r + srow::kProgressPart, "y", -60);
    for (int32_t m = 0; m < 3; ++m) {
      const int32_t at = r + kTsStageMarker[m];
      d.Set(at, "x", -160 + 160 * static_cast<float>(m));
      rect(at + 1, 0, 0, 90, 90, kTsTabColour);
      text(at + 4, 0, 0, 80, 60, "", kTsTextColour);
    }
    rect(r + kTsStagePointer, 0, 70, 40, 30, kTsMarkerColour);
    d.Set(r + srow::kCountdownPart, "x", kRowX);
    text(r + srow::kTimePart, 0, 60, 600, 56, "", kTsDimText);
    text(r + srow::kStatusPart, kRowX, 190, 640, 56, "", kTsTextColour);
    rect(r + srow::kPassedPart, kRowX + 380, 190, 56, 56, kTsOwnRowColour);
    rect(r + srow::kFailedPart, kRowX + 380, 190, 56, 56, 0xFFE05040u);
  }
  d.Set(kTsResultsMarker, "x", 80);
  rect(kTsResultsMarkerButton, 0, 0, 120, 120, 0);
  rect(kTsResultsPicture, 0, 0, 110, 110, 0xFF3A8FD8u);

  // The details screen across the whole canvas: a backdrop, and each card's holder (which
  // the carousel places in content units and scales) with its art, texts and button.
  d.Set(kTsDetailsRoot, "x", 0);
  d.Set(kTsDetailsRoot, "y", 0);
  rect(kTsDetailsBack, kTsCentreX, kTsCentreY, 1920, 1082, kTsBackdropColour);
  rect(kTsDragSurface, kTsCentreX, kTsCentreY, 1920, 1082, 0);
  for (int32_t k = 0; k < crd::kCards; ++k) {
    const int32_t c = crd::kFirstCard + crd::kCardStride * k;
    rect(c + 2, 0, 0, 640, 860, 0);
    rect(c + 21, 0, 0, 640, 860, kTsTabColour);
    rect(c + 9, 0, -250, 560, 300, kTsRowColour);
    text(c + 43, 0, -330, 560, 70, "", kTsTextColour);
    text(c + 44, 0, -250, 560, 50, "", kTsDimText);
    text(c + 25, 0, -170, 560, 40, "", kTsDimText);
    text(c + 37, -150, 80, 260, 50, "", kTsDimText);
    text(c + 38, 150, 80, 260, 50, "", kTsDimText);
    text(c + 39, -150, 150, 260, 60, "", kTsTextColour);
    text(c + 40, 150, 150, 260, 60, "", kTsTextColour);
    text(c + 11, 0, 330, 560, 60, "", kTsLineColour);
  }

  d.Set(kTsBack, "x", -880);
  d.Set(kTsBack, "y", -480);
  d.Set(kTsBack, "width", 100);
  d.Set(kTsBack, "height", 90);
  rect(kTsBackLooks + 1, -880, -480, 100, 90, kTsTabColour);
  text(kTsBackLooks + 2, -880, -480, 90, 70, "<", kTsTextColour);
}

}  // namespace guiwriter
