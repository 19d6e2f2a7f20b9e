// The sample definition's rewards section and support inbox, drawn with the menus on layer 1.
// The rewards section 8664-8922: its group (placed at the section's top by the gift hub
// page), the panel sized to the rows, the title and its frame, the empty note, and the
// list's pool of ten rows (8671, 10 ids apart: body, frame, title, sub text, value text,
// picture, the collect button's face, label and touch area). The support inbox: its panel
// state 1321 (under the menu root, as the main state names it) with the screen 1322, and
// its objects 22063-22216: root, scaled body, backdrop, headings, back button, the list's
// view, empty caption and row container with six rows (22079, 8 ids apart: body, frame,
// title, body text, open button, delete mark and button).
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {

constexpr uint8_t kIbPlain = 1, kIbXform = 2, kIbImage = 3, kIbText = 4, kIbTouch = 5, kIbScript = 7;
constexpr uint8_t kIbNoClass = 0, kIbState = 1, kIbButton = 2;
constexpr uint32_t kIbBackdrop = 0xFF1E3550u, kIbPanel = 0xFF2A4B6Eu, kIbRow = 0xFF3C6A94u, kIbButtonColour = 0xFFD8A020u,
                   kIbPicture = 0xFF6B8FB5u, kIbDelete = 0xFFB83A3Au, kIbTextColour = 0xFFFFFFFFu;

// ---- Rewards section ----
constexpr int32_t kRwGroup = 8664, kRwPanel = 8665, kRwList = 8669, kRwPool = 8670, kRwFirstRow = 8671, kRwStride = 10,
                  kRwRows = 10, kRwLastRow = kRwFirstRow + kRwStride * kRwRows - 1;
constexpr int32_t kRwEmptyNote = 8918, kRwEmptyText = 8919, kRwTitleFrame = 8921, kRwTitle = 8922;
constexpr float kRwWidth = 1000;  // as wide as the gift hub's other sections

struct IbPart {
  int32_t parent;  // offset from the row; -1 the container
  uint8_t type, scriptClass;
};
constexpr IbPart kRwRow[kRwStride] = {
    {-1, kIbXform, kIbNoClass},  // 0 the row
    {0, kIbXform, kIbNoClass},   // 1 body
    {1, kIbImage, kIbNoClass},   // 2 frame
    {1, kIbText, kIbNoClass},    // 3 title
    {1, kIbText, kIbNoClass},    // 4 sub text
    {1, kIbText, kIbNoClass},    // 5 value text
    {1, kIbImage, kIbNoClass},   // 6 picture
    {1, kIbImage, kIbNoClass},   // 7 collect face
    {1, kIbText, kIbNoClass},    // 8 collect label
    {1, kIbTouch, kIbButton},    // 9 collect button
};

bool RewardsShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id < kRwGroup || id > kRwTitle) return false;
  *scriptClass = kIbNoClass;
  *visible = true;
  if (id >= kRwFirstRow && id <= kRwLastRow) {
    const int32_t row = kRwFirstRow + (id - kRwFirstRow) / kRwStride * kRwStride;
    const IbPart& p = kRwRow[id - row];
    *parent = p.parent < 0 ? kRwPool : row + p.parent;
    *type = p.type, *scriptClass = p.scriptClass;
    *visible = id != row;  // rows show once they hold an item
    return true;
  }
  switch (id) {
    case kRwGroup: *parent = homelayer::kLayerRoot, *type = kIbXform; break;
    case kRwPanel: *parent = kRwGroup, *type = kIbImage; break;
    case kRwList: *parent = kRwGroup, *type = kIbXform; break;
    case kRwPool: *parent = kRwList, *type = kIbXform; break;
    case kRwEmptyNote: *parent = kRwGroup, *type = kIbXform, *visible = false; break;
    case kRwEmptyText: *parent = kRwEmptyNote, *type = kIbText; break;
    case kRwTitleFrame: *parent = kRwGroup, *type = kIbImage; break;
    case kRwTitle: *parent = kRwGroup, *type = kIbText; break;
    default: *parent = kRwGroup, *type = kIbPlain, *visible = false; break;
  }
  return true;
}

void AddRewardsLooks(Definition& d, int32_t font) {
  for (int32_t id = kRwGroup; id <= kRwTitle; ++id) d.SetInt(id, "layer", 1);
  d.Set(kRwGroup, "x", 960);
  // The panel hangs from its top edge: the section sets its height to the rows'.
  SampleRect(d, kRwPanel, -kRwWidth / 2, 0, kRwWidth, 256, kIbPanel);
  d.Put8(kRwPanel, 84, 0);
  d.Put8(kRwPanel, 85, 0);
  // The title in the panel's top margin, the rows below it.
  SampleRect(d, kRwTitleFrame, 0, 34, 600, 56, kIbRow);
  SampleText(d, font, kRwTitle, 0, 34, 900, 50, "", kIbTextColour);
  d.Set(kRwList, "y", 40);
  SampleText(d, font, kRwEmptyText, 0, 0, 1200, 80, "", kIbTextColour);
  for (int32_t k = 0; k < kRwRows; ++k) {
    const int32_t r = kRwFirstRow + k * kRwStride;
    SampleRect(d, r + 2, 0, 0, kRwWidth - 60, 176, kIbRow);
    // Picture on the left, the three lines in the middle, the collect button on the right.
    SampleText(d, font, r + 3, -40, -50, 520, 60, "", kIbTextColour);
    SampleText(d, font, r + 4, -40, 5, 520, 50, "", kIbTextColour);
    SampleText(d, font, r + 5, -40, 55, 520, 50, "", kIbTextColour);
    SampleRect(d, r + 6, -380, 0, 140, 140, kIbPicture);
    SampleRect(d, r + 7, 340, 0, 230, 110, kIbButtonColour);
    SampleText(d, font, r + 8, 340, 0, 210, 70, "Collect", kIbTextColour);
    SampleRect(d, r + 9, 340, 0, 230, 110, 0);
  }
}

// ---- Support inbox ----
constexpr int32_t kSiPanel = 1321, kSiScreen = 1322;
constexpr int32_t kSiRoot = 22063, kSiBody = 22064, kSiBackdrop = 22065, kSiHeader = 22066, kSiView = 22070,
                  kSiCaption = 22075, kSiContainer = 22078, kSiFirstRow = 22079, kSiStride = 8, kSiRows = 6,
                  kSiLastRow = kSiFirstRow + kSiStride * kSiRows - 1;
constexpr int32_t kSiHeadingA = 22212, kSiHeadingB = 22213, kSiBackFace = 22214, kSiBack = 22215, kSiBackLabel = 22216;
constexpr float kSiTop = 200;  // the list's view starts below the headings

constexpr IbPart kSiRow[kSiStride] = {
    {-1, kIbXform, kIbNoClass},  // 0 the row
    {0, kIbXform, kIbNoClass},   // 1 body
    {1, kIbImage, kIbNoClass},   // 2 frame
    {1, kIbText, kIbNoClass},    // 3 title
    {1, kIbText, kIbNoClass},    // 4 body text
    {1, kIbTouch, kIbButton},    // 5 open button
    {1, kIbImage, kIbNoClass},   // 6 delete mark
    {1, kIbTouch, kIbButton},    // 7 delete button
};

bool SupportShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kSiPanel || id == kSiScreen) {
    *parent = id == kSiPanel ? 0 : kSiPanel;  // the main state names the panel's parent (1114)
    *type = kIbScript, *scriptClass = kIbState, *visible = true;
    return true;
  }
  if (id < kSiRoot || id > kSiBackLabel) return false;
  *scriptClass = kIbNoClass;
  *visible = true;
  if (id >= kSiFirstRow && id <= kSiLastRow) {
    const int32_t row = kSiFirstRow + (id - kSiFirstRow) / kSiStride * kSiStride;
    const IbPart& p = kSiRow[id - row];
    *parent = p.parent < 0 ? kSiContainer : row + p.parent;
    *type = p.type, *scriptClass = p.scriptClass;
    *visible = id != row;
    return true;
  }
  switch (id) {
    case kSiRoot: *parent = homelayer::kLayerRoot, *type = kIbXform, *scriptClass = kIbButton, *visible = false; break;
    case kSiBody: *parent = kSiRoot, *type = kIbXform; break;
    case kSiBackdrop: *parent = kSiBody, *type = kIbImage; break;
    case kSiHeader: *parent = kSiBody, *type = kIbImage; break;
    case kSiView: *parent = kSiBody, *type = kIbTouch; break;
    case kSiCaption: *parent = kSiBody, *type = kIbText; break;
    case kSiContainer: *parent = kSiBody, *type = kIbXform; break;
    case kSiHeadingA: case kSiHeadingB: *parent = kSiBody, *type = kIbText; break;
    case kSiBackFace: *parent = kSiBody, *type = kIbImage; break;
    case kSiBack: *parent = kSiBody, *type = kIbTouch, *scriptClass = kIbButton; break;
    case kSiBackLabel: *parent = kSiBody, *type = kIbText; break;
    default: *parent = kSiBody, *type = kIbPlain, *visible = false; break;
  }
  return true;
}

void AddSupportLooks(Definition& d, int32_t font) {
  for (int32_t id = kSiRoot; id <= kSiBackLabel; ++id) d.SetInt(id, "layer", 1);
  // The screen's middle is the root's place; the view and the rows' container sit at the
  // view's top-left corner, where the list places its rows from.
  d.Set(kSiRoot, "x", 960);
  d.Set(kSiRoot, "y", 541);
  SampleRect(d, kSiBackdrop, 0, 0, 1920, 1082, kIbBackdrop);
  SampleRect(d, kSiHeader, 0, -541 + kSiTop / 2, 1920, kSiTop, kIbPanel);
  SampleText(d, font, kSiHeadingA, 0, -490, 1200, 70, "", kIbTextColour);
  SampleText(d, font, kSiHeadingB, 0, -420, 1400, 50, "", kIbTextColour);
  SampleRect(d, kSiBackFace, -840, -470, 160, 90, kIbButtonColour);
  SampleText(d, font, kSiBackLabel, -840, -470, 150, 60, "Back", kIbTextColour);
  SampleRect(d, kSiBack, -840, -470, 160, 90, 0);
  SampleRect(d, kSiView, -960, -541 + kSiTop, 1920, 1082 - kSiTop, 0);
  d.Put8(kSiView, 84, 0);
  d.Put8(kSiView, 85, 0);
  d.Set(kSiContainer, "x", -960);
  d.Set(kSiContainer, "y", -541 + kSiTop);
  SampleText(d, font, kSiCaption, 0, 0, 1400, 80, "", kIbTextColour);
  for (int32_t k = 0; k < kSiRows; ++k) {
    const int32_t r = kSiFirstRow + k * kSiStride;
    SampleRect(d, r + 2, 0, 0, 1700, 176, kIbRow);
    SampleText(d, font, r + 3, -80, -40, 1400, 60, "", kIbTextColour);
    SampleText(d, font, r + 4, -80, 30, 1400, 50, "", kIbTextColour);
    SampleRect(d, r + 5, 0, 0, 1700, 176, 0);
    SampleRect(d, r + 6, 760, 0, 110, 110, kIbDelete);
    SampleRect(d, r + 7, 760, 0, 110, 110, 0);
  }
}

}  // namespace

bool InboxScreensShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  return RewardsShape(id, parent, type, scriptClass, visible) || SupportShape(id, parent, type, scriptClass, visible);
}

void AddInboxScreensLooks(Definition& d, int32_t font) {
  AddRewardsLooks(d, font);
  AddSupportLooks(d, font);
}

}  // namespace guiwriter
