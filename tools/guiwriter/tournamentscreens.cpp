// The sample definition's tournament card (states 1597 > 1598 > 1599-1601, root 17377, its
// panel's scaled node 17381) with
// its standings tab (17429, 18329) and the standings list's objects as the list reads them:
// the view 17435, the scrolled content 17438 with the zone boxes, the promotion line and its
// labels, eight rows of 17 ids under 17451 and eight tie markers of 6 ids under 17610.
// Everything hangs in the menus' tree (drawn by view 15 on layer 1) and starts hidden where
// a state shows it. The card stands in the middle of the run's screen.
//
// Nodes and looks are all in canvas units (under the card's scale): the list places its
// content, rows, markers and line in the units its looks are drawn in. (The run's driver
// has the card's elements drawn afresh each frame, so that none keeps the size it had
// while the card scaled open.)
#include "guiwriter/guiwriter.h"

#include "screens/tournament/tourrun.h"

namespace guiwriter {
namespace {
namespace ts = tournamentscreens;
namespace sam = tourrun::sample;

constexpr uint8_t kTsPlain = 1, kTsXform = 2, kTsImage = 3, kTsText = 4, kTsTouch = 5, kTsScript = 7, kTsCurve = 13, kTsMaterial = 19;
constexpr uint8_t kTsNoClass = 0, kTsState = 1, kTsButton = 2, kTsElement = 3;
// The middle of the canvas of the run's landscape screen (1920 x 1082), the card (1920 x
// 1080 as authored) at nine tenths of it.
constexpr float kTsCentreX = 960, kTsCentreY = 541, kTsCardScale = 0.9f;

// Objects of the card by id.
constexpr int32_t kTsOpening = 17381, kTsLooks = 17382, kTsBackdrop = 17383, kTsTabGroup = 17429, kTsTabLooks = 17430, kTsFrame = 17437,
                  kTsContent = sam::kContent, kTsBoxes = 17440, kTsLine = 17446, kTsLineLook = 17447, kTsTiePopup = 17588,
                  kTsTieLooks = 17589, kTsRowLooks = 3, kTsPictureNode = 14, kTsHeader = 18329, kTsTourArt = 18334, kTsPlay = 18383, kTsBack = 18875, kTsBackLooks = 18876;
constexpr int32_t kTsTabButtons[3] = {17386, 17401, 17413};
constexpr const char* kTsTabNames[3] = {"Standings", "Prizes", "Stages"};
// The list's window on the card: left, top, width and height (canvas units from its centre).
constexpr float kTsListX = -280, kTsListY = -300, kTsListW = 1220, kTsListH = 820;

constexpr uint32_t kTsBackdropColour = 0xFF1C3A56u, kTsTabColour = 0xFF2E5E86u, kTsRowColour = 0xFF2E5E86u,
                   kTsOwnRowColour = 0xFF2E9E44u, kTsZoneColour = 0x5080F080u, kTsLowerColour = 0x30FFFFFFu,
                   kTsLineColour = 0xFFF2C230u, kTsMarkerColour = 0xFFF2C230u, kTsPlayColour = 0xFF2E9E44u,
                   kTsTextColour = 0xFFFFFFFFu, kTsDimText = 0xFFB0C8E0u;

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
      {kTsTabGroup + 1, ts::kLast, kTsTabGroup, kTsPlain, kTsNoClass},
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
      // The stage header with the play button and its label.
      {kTsHeader, kTsHeader, kTsTabGroup, kTsXform, kTsNoClass},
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
  // A row: its root, the body the list moves, and the parts the row's block names.
  for (int32_t k = 0; k < sam::kRows; ++k) {
    const int32_t r = sam::kFirstRow + sam::kRowStride * k;
    rows.push_back({r, r, sam::kRowParent, kTsPlain, kTsNoClass});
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
  // A marker: moved node, button with its disc, then the look holding the layered
  // material and its text.
  for (int32_t k = 0; k < sam::kRows; ++k) {
    const int32_t m = sam::kFirstMarker + sam::kMarkerStride * k;
    rows.push_back({m, m, sam::kMarkerParent, kTsXform, kTsNoClass});
    rows.push_back({m + 1, m + 1, m, kTsTouch, kTsButton});
    rows.push_back({m + 2, m + 2, m + 1, kTsImage, kTsNoClass});
    rows.push_back({m + 3, m + 3, m + 1, kTsXform, kTsNoClass});
    rows.push_back({m + 4, m + 4, m + 3, kTsMaterial, kTsNoClass});
    rows.push_back({m + 5, m + 5, m + 4, kTsText, kTsElement});
  }
  return rows;
}

// Shown by their states or the list.
bool TsStartsHidden(int32_t id) {
  if (id >= sam::kFirstRow && id <= sam::kLastRowObject) return (id - sam::kFirstRow) % sam::kRowStride == 0;
  if (id >= sam::kFirstMarker && id <= sam::kLastMarkerObject) return (id - sam::kFirstMarker) % sam::kMarkerStride == 0;
  for (int32_t hidden : {ts::kCardRoot, kTsTabGroup, kTsHeader, kTsTiePopup, 17443, 17444, kTsLine, 18342, 18382})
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

  d.Set(kTsBack, "x", -880);
  d.Set(kTsBack, "y", -480);
  d.Set(kTsBack, "width", 100);
  d.Set(kTsBack, "height", 90);
  rect(kTsBackLooks + 1, -880, -480, 100, 90, kTsTabColour);
  text(kTsBackLooks + 2, -880, -480, 90, 70, "<", kTsTextColour);
}

}  // namespace guiwriter
