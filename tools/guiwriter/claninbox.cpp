// The sample definition's clan inbox: its panel 2033 under the pop-up layer's input lock
// with the inbox 2034 in it, the custom message's panel 2035 with the editor 2036 (states),
// the inbox's objects 28097-28760 and the editor's 37114-37154. Each root is a button over
// the whole canvas that starts hidden, its body at the canvas's middle; the message list is
// a view whose row parent holds eight copies of the row template 28129 (a group, its body,
// then the parts in the order the row's block names them) and the report bubble.
#include "guiwriter/guiwriter.h"

#include "screens/clan/clanscreens.h"
#include "screens/clan/inbox.h"

#include <vector>

namespace guiwriter {
namespace {
namespace ci = claninbox;
constexpr uint8_t kCiPlain = 1, kCiXform = 2, kCiImage = 3, kCiText = 4, kCiTouch = 5, kCiState = 7;
constexpr uint8_t kCiNoClass = 0, kCiStateClass = 1, kCiButton = 2;
constexpr int32_t kCiInputLock = 1734, kCiInboxLast = 28760, kCiEditorLast = 37154;
constexpr int32_t kCiCloseLook = 28111, kCiBubbleBack = 28734;
constexpr uint32_t kCiPanelColour = 0xFF1C3A56u, kCiRowColour = 0xFF2E5E86u, kCiButtonColour = 0xFF2E9E44u,
                   kCiWhite = 0xFFFFFFFFu, kCiSoft = 0xFFB0C8E0u, kCiClose = 0xFFE05040u, kCiDark = 0xFF10283Cu;
// The list's view in the body: its top-left corner and size.
constexpr float kCiViewLeft = -471, kCiViewTop = -430, kCiViewW = 942, kCiViewH = 950;

struct CiRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win.
std::vector<CiRow> CiRows() {
  std::vector<CiRow> rows = {
      {ci::kInboxRoot + 1, kCiInboxLast, ci::kInboxBody, kCiPlain, kCiNoClass},
      {ci::kInboxRoot, ci::kInboxRoot, 0, kCiTouch, kCiButton},
      {ci::kInboxBody, ci::kInboxBody, ci::kInboxRoot, kCiXform, kCiNoClass},
      {ci::kInboxPanel, ci::kInboxPanel, ci::kInboxBody, kCiImage, kCiNoClass},
      {ci::kInboxClose, ci::kInboxClose, ci::kInboxBody, kCiTouch, kCiButton},
      {kCiCloseLook, kCiCloseLook, ci::kInboxClose, kCiText, kCiNoClass},
      {ci::kInboxTitle, ci::kInboxTitle, ci::kInboxBody, kCiText, kCiNoClass},
      {ci::kEmptyText, ci::kEmptyText, ci::kInboxBody, kCiText, kCiNoClass},
      {ci::kListView, ci::kListView, ci::kInboxBody, kCiImage, kCiNoClass},
      {ci::kRowParent, ci::kRowParent, ci::kListView, kCiXform, kCiNoClass},
      {ci::kMeasureText, ci::kMeasureText, ci::kInboxBody, kCiText, kCiNoClass},
      {ci::kBubble, ci::kBubbleText, ci::kBubble, kCiPlain, kCiNoClass},
      {ci::kBubble, ci::kBubble, ci::kInboxBody, kCiXform, kCiNoClass},
      {ci::kBubbleButton, ci::kBubbleButton, ci::kBubble, kCiTouch, kCiButton},
      {kCiBubbleBack, kCiBubbleBack, ci::kBubble, kCiImage, kCiNoClass},
      {ci::kBubbleText, ci::kBubbleText, ci::kBubble, kCiText, kCiNoClass},
      {ci::kComposeButton, ci::kComposeText, ci::kComposeButton, kCiPlain, kCiNoClass},
      {ci::kComposeButton, ci::kComposeButton, ci::kInboxBody, kCiTouch, kCiButton},
      {ci::kComposeText, ci::kComposeText, ci::kComposeButton, kCiText, kCiNoClass},
      // The editor.
      {ci::kEditorRoot + 1, kCiEditorLast, ci::kEditorBody, kCiPlain, kCiNoClass},
      {ci::kEditorRoot, ci::kEditorRoot, 0, kCiTouch, kCiButton},
      {ci::kEditorRoot + 1, ci::kEditorBody - 1, ci::kEditorRoot, kCiPlain, kCiNoClass},
      {ci::kEditorBody, ci::kEditorBody, ci::kEditorRoot, kCiXform, kCiNoClass},
      {ci::kEditorTitle, ci::kEditorTitle, ci::kEditorBody, kCiText, kCiNoClass},
      {ci::kEditorClose, ci::kEditorClose, ci::kEditorBody, kCiTouch, kCiButton},
      {ci::kSendButton, ci::kSendLabel, ci::kSendButton, kCiPlain, kCiNoClass},
      {ci::kSendButton, ci::kSendButton, ci::kEditorBody, kCiTouch, kCiButton},
      {ci::kSendLabel, ci::kSendLabel, ci::kSendButton, kCiText, kCiNoClass},
      {ci::kFieldButton, ci::kFieldButton, ci::kEditorBody, kCiTouch, kCiButton},
      {ci::kFieldText, ci::kFieldText, ci::kEditorBody, kCiText, kCiNoClass},
      {ci::kPlaceholder, ci::kPlaceholder, ci::kEditorBody, kCiText, kCiNoClass},
      {ci::kCounter, ci::kCounter, ci::kEditorBody, kCiText, kCiNoClass},
  };
  for (int32_t k = 0; k < ci::kRows; ++k) {
    const int32_t r = ci::kFirstRow + k * ci::kRowStride, body = r + 1;
    auto part = [&](int32_t word, int32_t parent, uint8_t type, uint8_t scriptClass = kCiNoClass) {
      const int32_t id = ci::RowPart(r, word);
      rows.push_back({id, id, parent, type, scriptClass});
    };
    rows.push_back({r, r, ci::kRowParent, kCiPlain, kCiNoClass});
    rows.push_back({body, body, r, kCiXform, kCiNoClass});
    part(ci::kRowTouch, body, kCiTouch, kCiButton);
    part(ci::kRowFrame, body, kCiImage);
    for (int32_t b : {ci::kRowAccept, ci::kRowReject, ci::kRowDismiss, ci::kRowHelp, ci::kRowPictureButton,
                      ci::kRowSenderButton})
      part(b, body, kCiTouch, kCiButton);
    // Every part hangs in the body (a subtree's ids run together): the labels and the
    // picture stand where their buttons are.
    part(ci::kRowPicture, body, kCiImage);
    for (int32_t label : {ci::kRowAcceptLabel, ci::kRowRejectLabel, ci::kRowIcon}) part(label, body, kCiText);
    for (int32_t t : {ci::kRowTitle, ci::kRowBody, ci::kRowTime, ci::kRowSender, ci::kRowSenderRole, ci::kRowExpiry})
      part(t, body, kCiText);
    part(ci::kRowBadge, body, kCiXform);
  }
  return rows;
}
}  // namespace

bool ClanInboxShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  struct StateRow {
    int32_t id, parent;
  };
  namespace cs = clanscreens;
  constexpr StateRow kStates[] = {{cs::kInboxPanel, kCiInputLock},
                                  {cs::kInbox, cs::kInboxPanel},
                                  {cs::kCustomMessagePanel, kCiInputLock},
                                  {cs::kCustomMessage, cs::kCustomMessagePanel}};
  for (const StateRow& s : kStates)
    if (id == s.id) {
      *parent = s.parent, *type = kCiState, *scriptClass = kCiStateClass;
      return true;
    }
  const bool inbox = id >= ci::kInboxRoot && id <= kCiInboxLast, editor = id >= ci::kEditorRoot && id <= kCiEditorLast;
  if (!inbox && !editor) return false;
  static const std::vector<CiRow> rows = CiRows();
  for (const CiRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // Shown by their states: the roots, the measuring text never, the bubble on a tap.
  *visible = id != ci::kInboxRoot && id != ci::kEditorRoot && id != ci::kMeasureText && id != ci::kBubble;
  return true;
}

void AddClanInboxLooks(Definition& d, int32_t font) {
  SampleRect(d, ci::kInboxRoot, 960, 541, 1920, 1082, 0);
  d.Set(ci::kInboxBody, "x", 960);
  d.Set(ci::kInboxBody, "y", 541);
  SampleRect(d, ci::kInboxPanel, 0, 0, 1000, 1040, kCiPanelColour);
  SampleText(d, font, ci::kInboxTitle, -200, -480, 500, 70, "", kCiWhite);
  SampleRect(d, ci::kInboxClose, 440, -480, 80, 80, 0);
  SampleText(d, font, kCiCloseLook, 0, 0, 80, 80, "X", kCiClose);
  SampleText(d, font, ci::kEmptyText, 0, 0, 800, 80, "", kCiSoft);
  // The view's corner is its place, its size the list's.
  SampleRect(d, ci::kListView, kCiViewLeft, kCiViewTop, kCiViewW, kCiViewH, 0);
  d.Put8(ci::kListView, 84, 0);
  d.Put8(ci::kListView, 85, 0);
  // An image is no frame: the row parent takes the view's corner for the rows.
  d.Set(ci::kRowParent, "x", kCiViewLeft);
  d.Set(ci::kRowParent, "y", kCiViewTop);
  SampleText(d, font, ci::kMeasureText, 0, 0, 700, 60, "", kCiWhite);
  SampleRect(d, ci::kBubbleButton, 300, 60, 260, 70, 0);
  SampleRect(d, kCiBubbleBack, 300, 60, 280, 90, kCiDark);
  SampleText(d, font, ci::kBubbleText, 300, 60, 260, 60, "", kCiWhite);
  d.LinkLast(ci::kBubbleText);
  // Beside the title: the list takes the rest of the body.
  SampleRect(d, ci::kComposeButton, 250, -480, 220, 70, 0);
  SampleText(d, font, ci::kComposeText, 250, -480, 200, 60, "", kCiButtonColour);
  for (int32_t k = 0; k < ci::kRows; ++k) {
    const int32_t r = ci::kFirstRow + k * ci::kRowStride;
    auto at = [r](int32_t word) { return ci::RowPart(r, word); };
    SampleRect(d, at(ci::kRowTouch), 0, 125, ci::kTouchWidth, 250, 0);
    SampleRect(d, at(ci::kRowFrame), 0, 125, ci::kRowWidth, 250, kCiRowColour);
    SampleRect(d, at(ci::kRowAccept), 330, 286, 220, 70, 0);
    SampleText(d, font, at(ci::kRowAcceptLabel), 330, 286, 200, 60, "", kCiButtonColour);
    SampleRect(d, at(ci::kRowReject), 80, 286, 220, 70, 0);
    SampleText(d, font, at(ci::kRowRejectLabel), 80, 286, 200, 60, "", kCiClose);
    SampleRect(d, at(ci::kRowDismiss), 430, 30, 60, 60, 0);
    SampleRect(d, at(ci::kRowHelp), 330, 200, 220, 60, 0);
    SampleText(d, font, at(ci::kRowIcon), 330, 200, 200, 50, "", kCiSoft);
    SampleRect(d, at(ci::kRowPictureButton), -400, 70, 110, 110, 0);
    SampleRect(d, at(ci::kRowPicture), -400, 70, 100, 100, kCiWhite);
    d.Set(at(ci::kRowBadge), "x", -400);
    d.Set(at(ci::kRowBadge), "y", 70);
    SampleText(d, font, at(ci::kRowTitle), -20, 40, 600, 50, "", kCiWhite);
    SampleText(d, font, at(ci::kRowBody), -20, 120, 700, 80, "", kCiSoft);
    SampleText(d, font, at(ci::kRowTime), 330, 40, 200, 40, "", kCiSoft);
    SampleText(d, font, at(ci::kRowExpiry), 330, 80, 200, 40, "", kCiSoft);
    SampleRect(d, at(ci::kRowSenderButton), -250, 190, 300, 50, 0);
    SampleText(d, font, at(ci::kRowSender), -250, 190, 300, 40, "", kCiWhite);
    SampleText(d, font, at(ci::kRowSenderRole), -250, 230, 300, 40, "", kCiSoft);
    // The row's own touch under the buttons: they take the taps that land on them.
    for (int32_t b : {ci::kRowAccept, ci::kRowReject, ci::kRowDismiss, ci::kRowHelp, ci::kRowPictureButton,
                      ci::kRowSenderButton, ci::kRowAcceptLabel, ci::kRowRejectLabel, ci::kRowIcon})
      d.LinkLast(at(b));
  }

  SampleRect(d, ci::kEditorRoot, 960, 541, 1920, 1082, 0);
  d.Set(ci::kEditorBody, "x", 960);
  d.Set(ci::kEditorBody, "y", 541);
  SampleText(d, font, ci::kEditorTitle, 0, -200, 700, 70, "", kCiWhite);
  SampleRect(d, ci::kEditorClose, 380, -200, 80, 80, 0);
  SampleRect(d, ci::kFieldButton, 0, -40, 760, 160, 0);
  SampleText(d, font, ci::kFieldText, 0, -40, 740, 140, "", kCiWhite);
  SampleText(d, font, ci::kPlaceholder, 0, -40, 740, 140, "", kCiSoft);
  SampleText(d, font, ci::kCounter, 300, 70, 160, 50, "", kCiSoft);
  SampleRect(d, ci::kSendButton, 0, 180, 300, 80, 0);
  SampleText(d, font, ci::kSendLabel, 0, 180, 280, 60, "", kCiButtonColour);
}

}  // namespace guiwriter
