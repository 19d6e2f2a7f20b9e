// The sample definition's equipment frame (9135-10702): the frame the bag, clubs and balls
// screens share. The root with its back button, the centre node, the corner node the bag
// screen moves to the screen's top-left, the clipped page, the drag area and its pan view
// carrying the tab head (title, the clubs and balls toggle tabs), the scrolled content with
// the clubs page (the bag's eight club slot cards, the bag tab bar with its five tabs and
// the tooltip) and the balls page (the 28 ball-set cards of the recycled grid). Every
// object takes layer 1 (the menus' view); the root and both pages start hidden, the
// screens show them.
#include "guiwriter/guiwriter.h"

#include <vector>

namespace guiwriter {
namespace {
namespace ef = equipframe;

constexpr uint8_t kEfPlain = 1, kEfXform = 2, kEfImage = 3, kEfText = 4, kEfTouch = 5, kEfMaterial = 19;
constexpr uint8_t kEfNoClass = 0, kEfButton = 2, kEfElement = 3;
constexpr uint32_t kEfPageColour = 0xFF14304Au, kEfHeadColour = 0xFF1C3A56u, kEfTabColour = 0xFF2E5E86u,
                   kEfCardColour = 0xFF2E5E86u, kEfArtColour = 0xFFF2C230u, kEfBarColour = 0xFF10283Cu,
                   kEfFillColour = 0xFF2E9E44u, kEfTextColour = 0xFFFFFFFFu, kEfLockColour = 0xFF808890u,
                   kEfMarkColour = 0xFFF2C230u, kEfTipColour = 0xFF244A6Au;

struct EfRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// A push button b under parent p: the touch area, its spring and face.
void EfPush(std::vector<EfRow>& rows, int32_t b, int32_t p) {
  rows.push_back({b, b, p, kEfTouch, kEfButton});
  rows.push_back({b + 1, b + 1, b, kEfXform, kEfElement});
  rows.push_back({b + 2, b + 2, b + 1, kEfMaterial, kEfElement});
}

// A toggle tab from t: the touch area, its selected node with two frames, the face, the
// unselected node with two frames and the label.
void EfToggleTab(std::vector<EfRow>& rows, int32_t t) {
  rows.push_back({t, t, ef::kTabGroup, kEfTouch, kEfButton});
  rows.push_back({t + 1, t + 10, t, kEfPlain, kEfNoClass});
  rows.push_back({t + 1, t + 1, t, kEfXform, kEfElement});
  rows.push_back({t + 2, t + 3, t + 1, kEfPlain, kEfNoClass});
  rows.push_back({t + 4, t + 5, t + 1, kEfImage, kEfElement});
  rows.push_back({t + 6, t + 6, t, kEfMaterial, kEfElement});
  rows.push_back({t + 7, t + 7, t, kEfXform, kEfElement});
  rows.push_back({t + 8, t + 9, t + 7, kEfImage, kEfElement});
  rows.push_back({t + 10, t + 10, t, kEfText, kEfElement});
}

// A club slot card from r (72 ids): the record root, the placed node, the card button with
// spring and face; the card's parts under the spring; the two popped action buttons.
void EfClubSlotCard(std::vector<EfRow>& rows, int32_t r) {
  rows.push_back({r, r, ef::kClubSlotGroup, kEfPlain, kEfNoClass});
  rows.push_back({r + 1, r + 71, r + 3, kEfPlain, kEfNoClass});
  rows.push_back({r + 1, r + 1, r, kEfXform, kEfNoClass});
  rows.push_back({r + 2, r + 2, r + 1, kEfTouch, kEfButton});
  rows.push_back({r + 3, r + 3, r + 2, kEfXform, kEfElement});
  rows.push_back({r + 4, r + 4, r + 3, kEfMaterial, kEfElement});
  for (int32_t o : {7, 17, 20}) rows.push_back({r + o, r + o, r + 3, kEfXform, kEfElement});
  for (int32_t o : {9, 10, 13, 14, 16, 23, 24, 25, 29, 30}) rows.push_back({r + o, r + o, r + 3, kEfImage, kEfElement});
  for (int32_t o : {11, 19, 40, 47}) rows.push_back({r + o, r + o, r + 3, kEfText, kEfElement});
  for (int32_t o : {31, 49}) rows.push_back({r + o, r + o, r + 3, kEfImage, kEfElement});
  for (int32_t pop : {54, 63}) {
    rows.push_back({r + pop, r + pop, r + 3, kEfXform, kEfElement});
    EfPush(rows, r + pop + 1, r + pop);
    rows.push_back({r + pop + 4, r + pop + 7, r + pop + 2, kEfImage, kEfElement});
    rows.push_back({r + pop + 8, r + pop + 8, r + pop + 2, kEfText, kEfElement});
  }
  rows.push_back({r + 58, r + 58, r + 56, kEfPlain, kEfNoClass});
  rows.push_back({r + 67, r + 67, r + 65, kEfPlain, kEfNoClass});
}

// A bag tab from t (10 ids): the record root, the node the bar places, the button with its
// current-bag mark, spring and face; tile, glow, number and lock under the spring.
void EfBagTab(std::vector<EfRow>& rows, int32_t t) {
  rows.push_back({t, t, ef::kBagTabBar, kEfPlain, kEfNoClass});
  rows.push_back({t + 1, t + 1, t, kEfXform, kEfNoClass});
  rows.push_back({t + 2, t + 2, t + 1, kEfTouch, kEfButton});
  rows.push_back({t + 3, t + 3, t + 2, kEfImage, kEfNoClass});
  rows.push_back({t + 4, t + 4, t + 2, kEfXform, kEfElement});
  rows.push_back({t + 5, t + 5, t + 4, kEfMaterial, kEfElement});
  rows.push_back({t + 6, t + 7, t + 4, kEfImage, kEfElement});
  rows.push_back({t + 8, t + 8, t + 4, kEfText, kEfElement});
  rows.push_back({t + 9, t + 9, t + 4, kEfImage, kEfNoClass});
}

// A ball-set card from c (31 ids): the record root, the node the grid places, the button
// with spring and face; the tag, frames, texts, icon and the stock bar under the spring.
void EfBallSetCard(std::vector<EfRow>& rows, int32_t c) {
  rows.push_back({c, c, ef::kBallCards, kEfPlain, kEfNoClass});
  rows.push_back({c + 1, c + 30, c + 3, kEfPlain, kEfNoClass});
  rows.push_back({c + 1, c + 1, c, kEfXform, kEfNoClass});
  rows.push_back({c + 2, c + 2, c + 1, kEfTouch, kEfButton});
  rows.push_back({c + 3, c + 3, c + 2, kEfXform, kEfElement});
  rows.push_back({c + 4, c + 4, c + 3, kEfMaterial, kEfElement});
  rows.push_back({c + 7, c + 7, c + 3, kEfXform, kEfElement});
  // The in-use tag: a plate with its two frames and the caption ("in play"), all riding in
  // the tag node, which slides up from behind the card's body for the equipped set only.
  // The body is the card's own frames (12, 13), drawn after the tag.
  rows.push_back({c + 8, c + 8, c + 7, kEfImage, kEfNoClass});
  for (int32_t o : {9, 10}) rows.push_back({c + o, c + o, c + 8, kEfImage, kEfElement});
  rows.push_back({c + 11, c + 11, c + 8, kEfText, kEfElement});
  for (int32_t o : {12, 13}) rows.push_back({c + o, c + o, c + 3, kEfImage, kEfElement});
  rows.push_back({c + 16, c + 16, c + 3, kEfImage, kEfNoClass});
  rows.push_back({c + 17, c + 17, c + 3, kEfXform, kEfElement});
  for (int32_t o : {19, 30}) rows.push_back({c + o, c + o, c + 3, kEfText, kEfElement});
  rows.push_back({c + 21, c + 21, c + 3, kEfXform, kEfNoClass});  // the stock bar group
  rows.push_back({c + 22, c + 22, c + 21, kEfImage, kEfNoClass});
  rows.push_back({c + 23, c + 23, c + 22, kEfImage, kEfElement});
  rows.push_back({c + 24, c + 24, c + 22, kEfImage, kEfNoClass});
  for (int32_t o : {25, 26, 27, 28}) rows.push_back({c + o, c + o, c + 22, kEfImage, kEfElement});
  rows.push_back({c + 29, c + 29, c + 21, kEfText, kEfElement});
}

// Later rows win.
std::vector<EfRow> EfRows() {
  std::vector<EfRow> rows = {
      // Unnamed ids: plain objects under the nearest node that is still open in the
      // depth-first order.
      {ef::kRoot + 1, ef::kLast, ef::kRoot, kEfPlain, kEfNoClass},
      {ef::kHead + 1, ef::kHead + 2, ef::kHead, kEfPlain, kEfNoClass},
      {ef::kTabGroup + 1, ef::kTabGroup + 1, ef::kTabGroup, kEfPlain, kEfNoClass},
      {ef::kBagTabBase + ef::kBagTabStride * ef::kBagTabs, ef::kTipNode - 1, ef::kBagBarNode, kEfPlain, kEfNoClass},
      {ef::kRoot, ef::kRoot, 0, kEfPlain, kEfButton},
      {ef::kBack, ef::kBack, ef::kRoot, kEfTouch, kEfButton},
      {ef::kCentre, ef::kCentre, ef::kRoot, kEfXform, kEfNoClass},
      {ef::kHolder, ef::kHolder, ef::kCentre, kEfPlain, kEfNoClass},
      {ef::kCorner, ef::kCorner, ef::kCentre, kEfXform, kEfNoClass},
      {ef::kClip, ef::kClip, ef::kCorner, kEfImage, kEfNoClass},
      {ef::kDragArea, ef::kDragArea, ef::kClip, kEfTouch, kEfButton},
      {ef::kPanView, ef::kPanView, ef::kDragArea, kEfXform, kEfElement},
      {ef::kHead, ef::kHead, ef::kPanView, kEfXform, kEfNoClass},
      {ef::kTitle, ef::kTitle, ef::kHead, kEfText, kEfElement},
      {ef::kTabGroup, ef::kTabGroup, ef::kHead, kEfPlain, kEfButton},
      {ef::kTabPlate, ef::kTabPlate + 1, ef::kTabGroup, kEfImage, kEfElement},
      {ef::kContent, ef::kContent, ef::kPanView, kEfPlain, kEfButton},
      {ef::kContent + 1, ef::kContent + 2, ef::kContent, kEfImage, kEfElement},
      // The clubs page: its rows' holder and the bag's slot group; the bag tab bar's node.
      {ef::kClubsPage, ef::kClubsPage, ef::kContent, kEfPlain, kEfNoClass},
      {ef::kClubRowsNode, ef::kClubRowsNode, ef::kClubsPage, kEfXform, kEfNoClass},
      {ef::kClubRows, ef::kClubRows, ef::kClubRowsNode, kEfPlain, kEfButton},
      {ef::kSlotsNode, ef::kSlotsNode, ef::kClubsPage, kEfXform, kEfNoClass},
      {ef::kClubSlotGroup, ef::kClubSlotGroup, ef::kSlotsNode, kEfPlain, kEfButton},
      {ef::kBagBarNode, ef::kBagBarNode, ef::kClubsPage, kEfXform, kEfNoClass},
      {ef::kBagBarNode + 1, ef::kBagBarNode + 1, ef::kBagBarNode, kEfPlain, kEfNoClass},
      {ef::kBagTabBar, ef::kBagTabBar, ef::kBagBarNode, kEfPlain, kEfButton},
      // The tooltip: the node the screen scales and places over a bag, its frame (a tap
      // dismisses a note), the frames and message, the clan button with its caption.
      {ef::kTipNode, ef::kTipNode, ef::kBagBarNode, kEfXform, kEfNoClass},
      {ef::kTipFrame, ef::kTipFrame, ef::kTipNode, kEfTouch, kEfButton},
      {ef::kTipFrame + 1, ef::kTipFrame + 2, ef::kTipFrame, kEfImage, kEfElement},
      {ef::kTipText, ef::kTipText, ef::kTipFrame, kEfText, kEfElement},
      {ef::kTipText + 1, ef::kTipText + 1, ef::kTipFrame, kEfPlain, kEfNoClass},
      {ef::kTipCaption, ef::kTipCaption, ef::kClanButton + 1, kEfText, kEfElement},
      // The balls page: its node and the cards' parent.
      {ef::kBallsPage, ef::kBallsPage, ef::kContent, kEfPlain, kEfNoClass},
      {ef::kBallsNode, ef::kBallsNode, ef::kBallsPage, kEfXform, kEfNoClass},
      {ef::kBallCards, ef::kBallCards, ef::kBallsNode, kEfPlain, kEfButton},
  };
  EfToggleTab(rows, ef::kClubsTab);
  rows.push_back({ef::kClubsTab + 11, ef::kClubsTab + 11, ef::kTabGroup, kEfPlain, kEfNoClass});
  EfToggleTab(rows, ef::kBallsTab);
  for (int32_t k = 0; k < ef::kClubSlotCards; ++k) EfClubSlotCard(rows, ef::kClubSlotCardBase + ef::kClubSlotCardStride * k);
  for (int32_t k = 0; k < ef::kBagTabs; ++k) EfBagTab(rows, ef::kBagTabBase + ef::kBagTabStride * k);
  EfPush(rows, ef::kClanButton, ef::kTipFrame);
  rows.push_back({ef::kClanButton + 3, ef::kClanButton + 6, ef::kClanButton + 1, kEfImage, kEfElement});
  rows.push_back({ef::kTipCaption, ef::kTipCaption, ef::kClanButton + 1, kEfText, kEfElement});
  for (int32_t k = 0; k < ef::kBallCardCount; ++k) EfBallSetCard(rows, ef::kBallCardBase + ef::kBallCardStride * k);
  return rows;
}
}  // namespace

bool EquipFrameShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == ef::kBagState || id == ef::kBallsState) {
    *parent = 0;  // the main state names its parent (1114), above it
    *type = 7;
    return true;
  }
  if (id < ef::kRoot || id > ef::kLast) return false;
  static const std::vector<EfRow> rows = EfRows();
  for (const EfRow& r : rows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // The screens show the frame and their page; the tooltip starts closed, and so do the
  // ball-set cards' tags: the tag's slide shows the one in play.
  const int32_t card = id - ef::kBallCardBase;
  const bool ballTag = card >= 0 && card < ef::kBallCardStride * ef::kBallCardCount && card % ef::kBallCardStride == 7;
  *visible = id != ef::kRoot && id != ef::kClubsPage && id != ef::kBallsPage && id != ef::kTipNode && !ballTag;
  return true;
}

void AddEquipFrameLooks(Definition& d, int32_t font) {
  for (int32_t id = ef::kRoot; id <= ef::kLast; ++id) d.SetInt(id, "layer", 1);
  auto text = [&](int32_t id, float x, float y, float w, float h) { SampleText(d, font, id, x, y, w, h, "", kEfTextColour); };
  auto topLeft = [&d](int32_t id) {
    d.Put8(id, 84, 0);
    d.Put8(id, 85, 0);
  };
  const float w = 2 * ef::kCentreX, h = 2 * ef::kCentreY;
  SampleRect(d, ef::kBack, 90, 70, 140, 100, kEfTabColour);
  d.Set(ef::kCentre, "x", ef::kCentreX);
  d.Set(ef::kCentre, "y", ef::kCentreY);
  d.Set(ef::kCorner, "x", -ef::kCentreX);
  d.Set(ef::kCorner, "y", -ef::kCentreY);
  SampleRect(d, ef::kClip, 0, 0, w, h, kEfPageColour);
  topLeft(ef::kClip);
  SampleRect(d, ef::kDragArea, 0, 0, w, h, 0);
  topLeft(ef::kDragArea);
  // The head, the pages' nodes and the bag bar's node where the bag screen lays them out.
  d.Set(ef::kHead, "x", ef::kCentreX);
  d.Set(ef::kHead, "y", 340);
  text(ef::kTitle, 0, -200, 1200, 80);
  SampleRect(d, ef::kTabPlate, 0, 0, 680, 180, kEfHeadColour);
  SampleRect(d, ef::kTabPlate + 1, 0, 0, 720, 200, 0);
  for (int32_t t : {ef::kClubsTab, ef::kBallsTab}) {
    const float x = t == ef::kClubsTab ? -160.0f : 160.0f;
    SampleRect(d, t, x, 0, 300, 128, 0);
    SampleRect(d, t + 4, 0, 0, 300, 128, kEfArtColour);
    SampleRect(d, t + 8, 0, 0, 300, 128, kEfTabColour);
    text(t + 10, 0, 0, 280, 80);
  }
  d.Set(ef::kBagBarNode, "x", ef::kCentreX);
  d.Set(ef::kBagBarNode, "y", 390);
  d.Set(ef::kSlotsNode, "x", ef::kCentreX);
  d.Set(ef::kSlotsNode, "y", 820);
  d.Set(ef::kClubRowsNode, "x", ef::kCentreX);
  d.Set(ef::kClubRowsNode, "y", 1260);
  d.Set(ef::kBallsNode, "x", ef::kCentreX);
  d.Set(ef::kBallsNode, "y", 526);
  // The club slot cards: two rows of four.
  for (int32_t k = 0; k < ef::kClubSlotCards; ++k) {
    const int32_t r = ef::kClubSlotCardBase + ef::kClubSlotCardStride * k;
    d.Set(r + 1, "x", -390.0f + 260.0f * static_cast<float>(k % 4));
    d.Set(r + 1, "y", -120.0f + 340.0f * static_cast<float>(k / 4));
    SampleRect(d, r + 2, 0, 0, 240, 300, 0);
    SampleRect(d, r + 9, 0, 0, 240, 300, kEfCardColour);
    // Top down: type, art, name, status, tour; the action buttons pop below the card.
    text(r + 11, 0, -125, 220, 36);
    SampleRect(d, r + 16, 0, -48, 110, 110, kEfArtColour);
    text(r + 19, 0, 30, 220, 38);
    text(r + 40, 0, 72, 220, 32);
    text(r + 47, 0, 110, 220, 32);
    // The pop node carries the button below the card: the touch area's own x and y do not
    // move the label under it.
    for (int32_t pop : {54, 63}) {
      d.Set(r + pop, "y", 190);
      SampleRect(d, r + pop + 1, 0, 0, 200, 64, kEfFillColour);
      text(r + pop + 8, 0, 0, 180, 44);
    }
  }
  // The bag tabs: the bar places them; a tile, a number, a lock and the current-bag mark.
  for (int32_t k = 0; k < ef::kBagTabs; ++k) {
    const int32_t t = ef::kBagTabBase + ef::kBagTabStride * k;
    SampleRect(d, t + 2, 0, 0, 90, 90, 0);
    SampleRect(d, t + 3, 0, 56, 60, 12, kEfMarkColour);
    SampleRect(d, t + 6, 0, 0, 90, 90, kEfTabColour);
    text(t + 8, 0, 0, 80, 70);
    SampleRect(d, t + 9, 0, 0, 40, 50, kEfLockColour);
  }
  // The tooltip over a bag: its frame stands above the node.
  d.Set(ef::kTipNode, "y", -70);
  SampleRect(d, ef::kTipFrame, 0, -150, 560, 280, 0);
  SampleRect(d, ef::kTipFrame + 1, 0, -150, 560, 280, kEfTipColour);
  text(ef::kTipText, 0, -190, 520, 120);
  SampleRect(d, ef::kClanButton, 0, -60, 260, 70, kEfFillColour);
  text(ef::kTipCaption, 0, 0, 240, 50);
  // The ball-set cards: the grid places their nodes.
  for (int32_t k = 0; k < ef::kBallCardCount; ++k) {
    const int32_t c = ef::kBallCardBase + ef::kBallCardStride * k;
    SampleRect(d, c + 2, 0, 0, 238, 340, 0);
    // The tag slides to y -130 (its plate's centre); the parts below keep clear of it.
    // The body leaves the card's top 60 to the tag, which rests there at y -130.
    SampleRect(d, c + 12, 0, 30, 238, 280, kEfCardColour);
    SampleRect(d, c + 13, 0, 30, 238, 280, 0);
    SampleRect(d, c + 8, 0, 0, 200, 44, kEfMarkColour);
    SampleRect(d, c + 9, 0, 0, 200, 44, 0);
    SampleRect(d, c + 10, 0, 0, 200, 44, 0);
    SampleText(d, font, c + 11, 0, 0, 200, 36, "", kEfBarColour);
    SampleRect(d, c + 16, 0, -30, 120, 120, kEfArtColour);
    text(c + 19, 0, 55, 220, 40);
    text(c + 30, 0, 97, 220, 34);
    d.Set(c + 21, "y", 145);
    SampleRect(d, c + 22, 0, 0, 200, 30, kEfBarColour);
    SampleRect(d, c + 24, 0, 0, 200, 30, kEfFillColour);
    topLeft(c + 24);
    // The bar's overlays fit themselves over it once the card's elements run: clear, and a
    // faint shine on its upper half, so the fill and its count stay readable.
    for (int32_t o : {25, 26, 28}) SampleRect(d, c + o, 0, 0, 200, 30, 0);
    SampleRect(d, c + 27, 0, 0, 200, 15, 0x30FFFFFFu);
    text(c + 29, 0, 0, 200, 30);
  }
}

}  // namespace guiwriter
