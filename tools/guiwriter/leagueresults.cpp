// The sample definition's league results and division change screens: the panels 1309,
// 1313 and 1315 (at the root; the main state names the menu root their parent) with their
// screens 1310, 1314 and 1316 under them, and the objects 19680-20231 as the screens read
// them: the results screen with its final standings (view, scroll panel, frame, zone
// backgrounds, banners and four rows of 13 ids under 19715), the promotion celebration and
// the division change screen with its ladder (four rows of 12 ids under 20038). Each
// screen's objects hang under its button (19680, 19936, 19997), which its state shows; all
// in the menus' tree, drawn on layer 1, centred on the run's landscape canvas.
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
namespace lr = leaguelooks;

// These numbers are the definition's own object type codes, the same ones matchhud.cpp uses for
// plain, transform, image, text and touch objects, so they must not be renumbered.
constexpr uint8_t kLrPlain = 1, kLrXform = 2, kLrImage = 3, kLrText = 4, kLrTouch = 5, kLrScript = 7;
// Button class is independent of the object type: the three screen buttons are transforms that
// carry it, while the buttons inside the screens are touch objects.
constexpr uint8_t kLrNoClass = 0, kLrState = 1, kLrButton = 2;
// Half of the 1920 x 1082 backdrop, so a backdrop centred here runs from 0 to 1920 and from 0 to
// 1082.
constexpr float kLrCentreX = 960, kLrCentreY = 541;
// Colours are 0xAARRGGBB. The zone colour's alpha is 0x30, or 48 of 255, so what lies behind a
// zone stays visible.
constexpr uint32_t kLrBackdrop = 0xFF14304Au, kLrFrame = 0xFF10283Cu, kLrRow = 0xFF2E5E86u, kLrZone = 0x3080F080u,
                   kLrBanner = 0xFFF2C230u, kLrButtonColour = 0xFF2E9E44u, kLrWhite = 0xFFFFFFFFu,
                   kLrIcon = 0xFF7FA8D0u, kLrMarker = 0xFFE05040u;

// One rule for a run of ids: each id in it gets the same parent, type and script class. A rule for
// a single object has first equal to last.
struct LrRow {
  // Both ends are inclusive; parent 0 puts the object at the top level.
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: each screen's plain fill first, so that unused ids keep the depth-first
// order, then the objects.
std::vector<LrRow> LrRows() {
  // Order carries meaning here. 19681 and 19682 first become plain objects, then the next row
  // turns 19681 alone into an image; swapping the two would make it plain again.
  std::vector<LrRow> rows = {
      // Results screen: button > scaled root > texts, icon, list, continue.
      {lr::kResultsButton, lr::kResultsButton, 0, kLrXform, kLrButton},
      {19681, 19682, lr::kResultsButton, kLrPlain, kLrNoClass},
      {19681, 19681, lr::kResultsButton, kLrImage, kLrNoClass},
      {lr::kResultsRoot, lr::kResultsRoot, lr::kResultsButton, kLrXform, kLrNoClass},
      {19684, 19935, lr::kResultsRoot, kLrPlain, kLrNoClass},
      {19689, 19692, lr::kResultsRoot, kLrText, kLrNoClass},
      {19693, 19693, lr::kResultsRoot, kLrImage, kLrNoClass},
      {19694, 19694, lr::kResultsRoot, kLrText, kLrNoClass},
      {19697, 19701, lr::kResultsRoot, kLrImage, kLrNoClass},
      {19703, 19703, lr::kResultsRoot, kLrXform, kLrNoClass},
      {19706, 19706, lr::kResultsRoot, kLrText, kLrNoClass},
      {19707, 19707, lr::kResultsRoot, kLrXform, kLrNoClass},
      {19710, 19710, lr::kResultsRoot, kLrText, kLrNoClass},
      {19711, 19711, lr::kResultsRoot, kLrXform, kLrNoClass},
      {19714, 19714, lr::kResultsRoot, kLrText, kLrNoClass},
      {lr::kStandingsContainer, lr::kStandingsContainer, lr::kResultsRoot, kLrXform, kLrNoClass},
      {19921, 19921, lr::kResultsRoot, kLrImage, kLrNoClass},
      {19925, 19926, lr::kResultsRoot, kLrText, kLrNoClass},
      {19927, 19927, lr::kResultsRoot, kLrXform, kLrNoClass},
      {19928, 19928, lr::kResultsRoot, kLrTouch, kLrButton},
      {19935, 19935, lr::kResultsRoot, kLrText, kLrNoClass},
      // Promotion celebration: everything under its button.
      {lr::kPromotionButton, lr::kPromotionButton, 0, kLrXform, kLrButton},
      {lr::kPromotionRoot, lr::kPromotionRoot, lr::kPromotionButton, kLrXform, kLrNoClass},
      {19938, 19996, lr::kPromotionRoot, kLrXform, kLrNoClass},
      {19938, 19938, lr::kPromotionRoot, kLrImage, kLrNoClass},
      {19946, 19946, lr::kPromotionRoot, kLrText, kLrNoClass},
      {19949, 19949, lr::kPromotionRoot, kLrImage, kLrNoClass},
      {19951, 19951, lr::kPromotionRoot, kLrImage, kLrNoClass},
      {19957, 19957, lr::kPromotionRoot, kLrText, kLrNoClass},
      {19974, 19974, lr::kPromotionRoot, kLrImage, kLrNoClass},
      {19976, 19976, lr::kPromotionRoot, kLrImage, kLrNoClass},
      {19978, 19978, lr::kPromotionRoot, kLrImage, kLrNoClass},
      {19979, 19979, lr::kPromotionRoot, kLrText, kLrNoClass},
      {19989, 19989, lr::kPromotionRoot, kLrTouch, kLrButton},
      {19996, 19996, lr::kPromotionRoot, kLrText, kLrNoClass},
      // Division change: button > root > ladder and the rest.
      {lr::kChangeButton, lr::kChangeButton, 0, kLrXform, kLrButton},
      {19998, 19999, lr::kChangeButton, kLrPlain, kLrNoClass},
      {19998, 19998, lr::kChangeButton, kLrImage, kLrNoClass},
      {lr::kChangeRoot, lr::kChangeRoot, lr::kChangeButton, kLrXform, kLrNoClass},
      {20001, 20231, lr::kChangeRoot, kLrXform, kLrNoClass},
      {20005, 20005, lr::kChangeRoot, kLrTouch, kLrButton},
      {20007, 20007, lr::kChangeRoot, kLrPlain, kLrNoClass},
      {20189, 20189, lr::kChangeRoot, kLrImage, kLrNoClass},
      {20193, 20193, lr::kChangeRoot, kLrImage, kLrNoClass},
      {20202, 20202, lr::kChangeRoot, kLrText, kLrNoClass},
      {20204, 20204, lr::kChangeRoot, kLrImage, kLrNoClass},
      {20205, 20205, lr::kChangeRoot, kLrText, kLrNoClass},
      {20211, 20212, lr::kChangeRoot, kLrImage, kLrNoClass},
      {20224, 20224, lr::kChangeRoot, kLrTouch, kLrButton},
      {20231, 20231, lr::kChangeRoot, kLrText, kLrNoClass},
  };
  // The final standings' rows: row, moved node, its parts.
  for (int32_t k = 0; k < lr::kPoolRows; ++k) {
    // Parts are addressed by their offset from r, and AddLeagueResultsLooks uses the same offsets,
    // so a change to this layout has to be made in both places.
    const int32_t r = lr::kStandingsRow + lr::kStandingsStride * k;
    rows.push_back({r, r, lr::kStandingsContainer, kLrPlain, kLrNoClass});
    // The parts hang under r + 1, directly or through another part, so moving that one node moves
    // the whole row while r stays put.
    rows.push_back({r + 1, r + 1, r, kLrXform, kLrNoClass});
    // Makes offsets 2 to 12 texts, then the rows below single out the others. Only 2, 3, 4 and 6
    // are still texts at the end.
    rows.push_back({r + 2, r + 12, r + 1, kLrText, kLrNoClass});
    rows.push_back({r + 5, r + 5, r + 1, kLrPlain, kLrNoClass});
    rows.push_back({r + 7, r + 8, r + 1, kLrImage, kLrNoClass});
    rows.push_back({r + 9, r + 9, r + 1, kLrTouch, kLrButton});
    // Hangs under the touch object r + 9, unlike the other images of the row, which are its
    // siblings.
    rows.push_back({r + 10, r + 10, r + 9, kLrImage, kLrNoClass});
    rows.push_back({r + 11, r + 11, r + 1, kLrImage, kLrNoClass});
    rows.push_back({r + 12, r + 12, r + 1, kLrTouch, kLrButton});
  }
  // Pushed after the change screen's fill of 20001-20231, which would otherwise win over the
  // ladder's rows.
  rows.push_back({lr::kLadderContainer, lr::kLadderContainer, lr::kChangeRoot, kLrXform, kLrNoClass});
  for (int32_t k = 0; k < lr::kPoolRows; ++k) {
    const int32_t r = lr::kLadderRow + lr::kLadderStride * k;
    rows.push_back({r, r, lr::kLadderContainer, kLrPlain, kLrNoClass});
    rows.push_back({r + 1, r + 1, r, kLrXform, kLrNoClass});
    // Same scheme as the standings with other offsets: after the rows below, 2 to 5 are still
    // texts under r + 1.
    rows.push_back({r + 2, r + 11, r + 1, kLrText, kLrNoClass});
    rows.push_back({r + 6, r + 6, r + 1, kLrPlain, kLrNoClass});
    // The type is already text; this row is needed to move the object from r + 1 to r + 6.
    rows.push_back({r + 7, r + 7, r + 6, kLrText, kLrNoClass});
    rows.push_back({r + 8, r + 9, r + 1, kLrImage, kLrNoClass});
    rows.push_back({r + 10, r + 10, r + 1, kLrTouch, kLrButton});
    rows.push_back({r + 11, r + 11, r + 1, kLrPlain, kLrNoClass});
  }
  return rows;
}

}  // namespace

// Answers for one id: true with all four outputs set if the id belongs to these screens, false
// with the outputs untouched if it does not, so a caller can go on to ask elsewhere.
bool LeagueResultsShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  // Pairs of state and parent: each panel is at the top level and its screen under it, as 1314
  // under 1313. They are matched before the range test below, which would reject them.
  for (const auto& [state, stateParent] : {std::pair{1309, 0}, std::pair{1310, 1309}, std::pair{1313, 0},
                                           std::pair{1314, 1313}, std::pair{1315, 0}, std::pair{1316, 1315}})
    if (id == state) {
      *parent = stateParent;
      *type = kLrScript, *scriptClass = kLrState, *visible = true;
      return true;
    }
  if (id < lr::kFirst || id > lr::kLast) return false;
  // Built on the first call that gets this far and kept, since the function is asked about one id
  // at a time.
  static const std::vector<LrRow> rows = LrRows();
  // Runs through the whole table without stopping, because the last match has to win: 19928
  // matches the plain fill of 19684-19935 first and its touch button row later. The rows must
  // cover the whole range, as an id without a match would still return true with its parent and
  // type unset.
  for (const LrRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // The states show their screens.
  *visible = id != lr::kResultsButton && id != lr::kPromotionButton && id != lr::kChangeButton;
  return true;
}

// Gives the objects their layer, place, size and colour. Coordinates are relative to the parent
// chosen in LeagueResultsShape, so reparenting an object there can shift it here.
void AddLeagueResultsLooks(Definition& d, int32_t font) {
  // Includes the unused ids; the six state objects lie outside this range and get no layer here.
  for (int32_t id = lr::kFirst; id <= lr::kLast; ++id) d.SetInt(id, "layer", 1);
  auto rect = [&d](int32_t id, float x, float y, float w, float h, uint32_t colour) { SampleRect(d, id, x, y, w, h, colour); };
  auto text = [&d, font](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleText(d, font, id, x, y, w, h, "", colour);
  };
  // Each screen's backdrop first, over the home screen.
  rect(19681, kLrCentreX, kLrCentreY, 1920, 1082, kLrBackdrop);
  // Like 19681, this hangs under the screen's button and not under its centred root, so it needs
  // the canvas centre as its position.
  rect(19998, kLrCentreX, kLrCentreY, 1920, 1082, kLrBackdrop);
  // Hangs under the promotion root, which is itself moved to the centre below, so its own offset
  // is 0.
  rect(19938, 0, 0, 1920, 1082, kLrBackdrop);
  for (int32_t root : {lr::kResultsRoot, lr::kPromotionRoot, lr::kChangeRoot}) {
    // From here on, children of the roots are placed from the canvas centre: the continue button
    // at y 470 lands at 541 + 470 = 1011, and its lower edge at 1061 is still inside 1082.
    d.Set(root, "x", kLrCentreX);
    d.Set(root, "y", kLrCentreY);
  }
  text(19689, -300, -470, 900, 60, kLrWhite);
  text(19690, 500, -470, 500, 60, kLrWhite);
  text(19691, -300, -410, 900, 50, kLrWhite);
  text(19692, 500, -410, 500, 50, kLrWhite);
  rect(19921, -760, -430, 120, 120, kLrIcon);
  text(19925, -560, -430, 300, 60, kLrWhite);
  text(19926, -560, -370, 300, 40, kLrWhite);
  // Colour 0 has alpha 0, so this image adds nothing visible; it covers the same box as the frame
  // on the next line.
  rect(19693, 0, 40, 1100, 760, 0);
  rect(19697, 0, 40, 1100, 760, kLrFrame);
  text(19694, 0, 40, 900, 60, kLrWhite);
  // All four start at the same spot. At 1060 x 160 a zone is 10 units wider and higher than a
  // row's 1040 x 150 plate and still fits in the 1100 wide frame.
  for (int32_t zone = 19698; zone <= 19701; ++zone) rect(zone, 0, 0, 1060, 160, kLrZone);
  for (int32_t banner : {19703, 19707, 19711}) d.Set(banner, "x", 0);
  // Each label is its banner node's id plus 3, but hangs beside it under the results root, not
  // under it, so it needs a position of its own.
  for (int32_t label : {19706, 19710, 19714}) text(label, 0, -330, 900, 50, kLrBanner);
  // The top edge of the 760 high view centred on y 40: 40 - 380 = -340.
  d.Set(lr::kStandingsContainer, "y", -340);
  // Sets the parts within a row only. The nodes r + 1 get no offset here, so the four rows
  // coincide until those nodes are moved.
  for (int32_t k = 0; k < lr::kPoolRows; ++k) {
    const int32_t r = lr::kStandingsRow + lr::kStandingsStride * k;
    rect(r + 7, 0, 0, 1040, 150, kLrRow);
    text(r + 2, -460, 0, 100, 60, kLrWhite);
    text(r + 3, -160, 0, 420, 60, kLrWhite);
    text(r + 4, -160, 40, 420, 40, kLrWhite);
    rect(r + 8, -340, 0, 110, 110, kLrIcon);
    text(r + 6, 260, 0, 220, 60, kLrWhite);
    rect(r + 11, 130, 0, 50, 50, kLrBanner);
    rect(r + 9, 440, 0, 120, 120, 0);
    rect(r + 10, 0, 0, 100, 100, kLrBanner);
    // Touch area over the whole plate, which also covers the smaller area of r + 9 at x 380 to
    // 500.
    rect(r + 12, 0, 0, 1040, 150, 0);
  }
  rect(19928, 0, 470, 360, 100, kLrButtonColour);
  // The label is the button's sibling, so it repeats the button's position; move both together.
  text(19935, 0, 470, 340, 60, kLrWhite);
  // Promotion celebration.
  text(19946, 0, -380, 900, 80, kLrBanner);
  rect(19951, 0, -120, 260, 260, kLrIcon);
  text(19957, 0, 60, 600, 70, kLrWhite);
  rect(19974, -400, 250, 140, 140, kLrIcon);
  text(19979, -200, 250, 200, 60, kLrWhite);
  rect(19989, 0, 440, 360, 100, kLrButtonColour);
  text(19996, 0, 440, 340, 60, kLrWhite);
  // Division change and its ladder (rows 416 apart under the container).
  text(20202, 0, -480, 900, 60, kLrWhite);
  text(20205, 0, -420, 900, 60, kLrBanner);
  rect(20193, -520, -440, 100, 100, kLrIcon);
  rect(20005, 0, 20, 900, 800, 0);
  // Top edge of the 800 high touch area 20005 centred on y 20: 20 - 400 = -380.
  d.Set(lr::kLadderContainer, "y", -380);
  for (int32_t k = 0; k < lr::kPoolRows; ++k) {
    const int32_t r = lr::kLadderRow + lr::kLadderStride * k;
    // Stands in the gap above the row's icon. With rows 416 apart, the icon above ends at -416 +
    // 90 = -326 and this row's begins at -90; the bar fills -295 to -205.
    rect(r + 9, -280, -250, 12, 90, kLrIcon);
    rect(r + 8, -280, 0, 160, 180, kLrIcon);
    text(r + 2, 60, -60, 400, 60, kLrWhite);
    text(r + 3, 60, 0, 400, 40, kLrWhite);
    text(r + 4, 60, 60, 400, 40, kLrWhite);
    // Shares its box with r + 4, so the two would overprint each other if both held text at once.
    text(r + 5, 60, 60, 400, 40, kLrWhite);
    text(r + 7, 300, 0, 120, 50, kLrBanner);
    // At 400 high against a row distance of 416, neighbouring touch areas stay 16 apart and do not
    // overlap.
    rect(r + 10, 0, 0, 860, 400, 0);
  }
  // One marker for the whole ladder, under the change root and not in a row, so moving the
  // container does not carry it along. It ends at x -370, 10 left of the icons, which begin at
  // -360.
  rect(20189, -400, 0, 60, 60, kLrMarker);
  rect(20224, 0, 470, 360, 100, kLrButtonColour);
  text(20231, 0, 470, 340, 60, kLrWhite);
}

}  // namespace guiwriter
