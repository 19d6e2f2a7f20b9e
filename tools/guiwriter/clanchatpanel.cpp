// The sample definition's clan chat message lists, one for each place the chat shows: the
// chat screen's (the list view 23396 and its objects to 24247, the rows 23401-24200 and the
// measuring text 24201) and the match chat's (6459-7333, its rows 6478-7277). Each list:
// the view (a touch area whose top-left corner holds the scrolled content), the scroll
// element, the rows' parent with ten rows of eighty objects, the unread divider, the menu
// with its profile and report buttons, and the info box. The chat screen's hangs in that
// screen's part (23379, in the clan screen's body); the match chat's in its window (6467),
// which the HUD's root button adopts and the open chat shows.
#include "guiwriter/guiwriter.h"

#include <array>

namespace guiwriter {
namespace clanchatlooks {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kClip = 6;
constexpr uint8_t kButtonClass = 2, kElementClass = 3;
constexpr int32_t kRowStride = 80, kRows = 10;
constexpr float kCardScale = 0.7f;

// One list's objects.
struct ChatList {
  int32_t first, last;  // the ids it claims
  int32_t view, content, scroll, rowParent, firstRow, divider, menu, profile, report, reportText, info, infoText;
  int32_t measure;      // 0: the other list's
  int32_t status;       // the status line between the divider and the menu
};
constexpr ChatList kLists[] = {
    // The chat screen's under its part 23379 (clanchat.cpp), which the screen shows.
    {23396, 24247, 23396, 23397, 23399, 23400, 23401, 24202, 24207, 24219, 24228, 24235, 24236, 24247, 24201, 24206},
    {6459, 7333, 6473, 6474, 6476, 6477, 6478, 7279, 7284, 7296, 7305, 7312, 7313, 7324, 0, 7281},
};
// The layer's canvas is 1920 wide with its origin at the top-left corner; the view's touch
// area is placed by its rectangle, its content by the content's transform.
constexpr float kViewW = 1000, kViewH = 1230;
// The match chat's window: its root (which the container places at the canvas's bottom
// centre), the slide that lifts it by its height, the panel with its backdrop, the node whose
// y is the field's inset, and the message area under the slide, whose height the open
// chat sets to the panel's less the insets; the rest of the window hangs under the root.
constexpr int32_t kWindowRoot = 6467, kWindowSlide = 6468, kWindowPanel = 6469, kWindowBack = 6470,
                  kWindowInset = 6472;
constexpr float kPanelH = 750, kInset = 16, kAreaH = kPanelH - 2 * kInset;
// The match chat's rows scroll inside the message area's clip, which holds the scroll node.
constexpr int32_t kAreaClip = 6475;
// The chat screen's list hangs in that screen's part, the marker 23379 at its top-left
// corner (clanchat.cpp), with the status line 24206 among its content.
constexpr int32_t kChatMarker = 23379, kChatStatus = 24206;

// A row's parts by offset: the body (1) holds them, the shot card (19), the result card (40),
// the replay button (68) and the avatar (76) hold the offsets after them up to the next
// holder, so the row's objects stay in depth-first order.
uint8_t PartType(int32_t offset) {
  switch (offset) {
    case 1: case 19: case 40: case 43: case 76: return kXform;
    case 4: case 51: case 68: return kTouch;
    case 6: case 11: case 23: case 42: case 44: case 49: case 77: case 79: return kImage;
    case 15: case 16: case 18: case 27: case 29: case 31: case 33: case 38: case 39: case 50: case 65: case 66: case 75:
      return kText;
    default: return kPlain;
  }
}
int32_t PartParent(int32_t offset) {
  if (offset == 1) return 0;
  if (offset > 19 && offset < 40) return 19;
  if (offset > 40 && offset < 61) return 40;
  if (offset > 68 && offset < 76) return 68;
  if (offset > 76) return 76;
  return 1;
}

const ChatList* ListOf(int32_t id) {
  for (const ChatList& l : kLists)
    if (id >= l.first && id <= l.last) return &l;
  return nullptr;
}
}  // namespace clanchatlooks

bool ClanChatPanelShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  using namespace clanchatlooks;
  const ChatList* l = ListOf(id);
  if (!l) return false;
  *scriptClass = 0;
  *visible = true;
  *type = kPlain;
  const int32_t rowsEnd = l->firstRow + kRows * kRowStride;
  if (!l->measure && id > l->first && id < l->view) {
    *parent = l->first;
    if (id == kWindowRoot) *parent = 0, *type = kXform, *visible = false;  // the open chat shows it
    if (id == kWindowSlide) *parent = kWindowRoot, *type = kXform;
    if (id == kWindowPanel) *parent = kWindowSlide, *type = kTouch;
    if (id > kWindowPanel) *parent = kWindowPanel;
    if (id >= kWindowBack && id <= kWindowInset) *type = kImage;
  } else if (!l->measure && id == l->view) {
    *parent = kWindowSlide, *type = kTouch;
  } else if (!l->measure && id > l->infoText) {
    *parent = kWindowRoot;
  } else if (id == l->first && l->measure) {
    *parent = kChatMarker, *type = kTouch;  // in the chat screen's part, which the screen shows
  } else if (id == l->first) {
    *parent = 0, *visible = false;  // the chat's screen shows it
    *type = id == l->view ? kTouch : kXform;
  } else if (id < l->view) {
    *parent = l->first;
  } else if (id == l->view) {
    *parent = l->first, *type = kTouch;
  } else if (id == l->content) {
    *parent = l->view, *type = kXform;
  } else if (id < l->scroll) {
    *parent = l->content;
    if (id == kAreaClip) *type = kClip;
  } else if (id == l->scroll) {
    *parent = l->measure ? l->content : kAreaClip;
    *type = kXform, *scriptClass = kElementClass;  // its scroll handler moves it
  } else if (id == l->rowParent) {
    *parent = l->scroll, *type = kXform;
  } else if (id >= l->firstRow && id < rowsEnd) {
    const int32_t row = l->firstRow + (id - l->firstRow) / kRowStride * kRowStride, offset = (id - l->firstRow) % kRowStride;
    if (offset == 0) {
      *parent = l->rowParent, *type = kXform, *visible = false;  // shown when it holds an item
    } else {
      *type = PartType(offset);
      *parent = row + PartParent(offset);
    }
  } else if (id <= l->divider) {
    *parent = l->scroll;
    if (id == l->measure) *type = kText, *visible = false;
    if (id == l->divider) *type = kImage, *visible = false;
  } else if (id < l->menu) {
    *parent = l->content;
    if (id == l->status) {
      *type = kText;
      if (l->measure) *visible = false;  // the chat screen shows it while no list shows
    }
  } else if (id == l->menu || id == l->info) {
    // Nodes that place their buttons and texts: the panel moves and scales them whole.
    *parent = l->content, *type = kXform, *visible = false;
  } else if (id < l->report) {
    *parent = l->menu;
    if (id == l->menu + 1) *type = kImage;  // the menu's backdrop
    if (id == l->profile) *type = kTouch;
  } else if (id == l->report) {
    *parent = l->menu, *type = kTouch;
  } else if (id < l->info) {
    *parent = l->report;
    if (id == l->reportText) *type = kText;
  } else if (id <= l->infoText) {
    *parent = l->info;
    if (id == l->info + 1) *type = kImage;  // the box's backdrop
    if (id == l->infoText) *type = kText;
  } else {
    *parent = l->first;
  }
  if (*type == kTouch) *scriptClass = kButtonClass;
  return true;
}

void AddClanChatPanelLooks(Definition& d, int32_t font) {
  using namespace clanchatlooks;
  constexpr uint32_t kBack = 0xFFD8E2EAu, kWhite = 0xFFFFFFFFu, kDark = 0xFF1F1F1Fu, kSoft = 0xFFB0C8E0u,
                     kBubble = 0xFFE8EEF4u, kCard = 0xFFD6E4F0u, kGold = 0xFFF2C230u, kMenu = 0xFF2E4A66u,
                     kButton = 0xFF3FA04Au;
  for (const ChatList& l : kLists) {
    // The match chat draws in the HUD's view, the chat screen's in the menus' layer.
    for (int32_t id = l.first; id <= l.last; ++id) d.SetInt(id, "layer", l.measure ? 1 : 0);
    if (l.measure) {
      // The chat screen's: from the marker's origin down (the screen sets its height), the
      // content's origin there too; the status line in the middle of the view.
      SampleRect(d, l.view, 0, 0, kChatListW, kViewH, kBack);
      d.Put8(l.view, 84, 0);
      d.Put8(l.view, 85, 0);
      SampleText(d, font, kChatStatus, kChatListW * 0.5f, 400, kChatListW - 100, 60, "", kDark);
    } else {
      // The window hangs from its slide's origin: the panel on a light field, the message
      // area inside it by the inset, the content's origin at the area's top-left; the status
      // line in the middle of the area.
      const float middle = kPanelH * 0.5f;
      SampleRect(d, kWindowPanel, 0, middle, kViewW, kPanelH, 0);
      SampleRect(d, kWindowBack, 0, middle, kViewW + 2 * kInset, kPanelH, kMenu);
      SampleRect(d, kWindowBack + 1, 0, middle, kViewW, kAreaH, kBack);
      SampleRect(d, kWindowInset, 0, kInset, 1, 1, 0);
      SampleRect(d, l.view, 0, middle, kViewW, kAreaH, 0);
      d.Set(l.content, "x", -kViewW * 0.5f);
      d.Set(l.content, "y", kInset);
      d.Set(kAreaClip, "width", kViewW);
      d.Set(kAreaClip, "height", kAreaH);
      d.SetInt(kAreaClip, "clipMode", 1);
      SampleText(d, font, l.status, kViewW * 0.5f, kAreaH * 0.5f, kViewW - 100, 60, "", kDark);
      // The HUD's root button takes the window into its tree, whose view draws it.
      if (matchhud::kRootButton < d.Count() && d.Type(matchhud::kRootButton) == kPlain) d.Adopt(kWindowRoot, matchhud::kRootButton);
    }
    if (l.measure) SampleText(d, font, l.measure, 0, 0, 775, 60, "", kDark);
    SampleRect(d, l.divider, kViewW * 0.5f, 0, kViewW - 80, 6, kGold);
    d.Set(l.menu, "x", kViewW * 0.5f);
    SampleRect(d, l.menu + 1, 0, 0, 360, 220, kMenu);
    SampleRect(d, l.profile, 0, -50, 320, 80, kButton);
    SampleRect(d, l.report, 0, 50, 320, 80, kButton);
    SampleText(d, font, l.reportText, 0, 0, 300, 60, "", kWhite);
    d.Set(l.info, "x", kViewW * 0.5f);
    SampleRect(d, l.info + 1, 0, 0, 520, 140, kMenu);
    SampleText(d, font, l.infoText, 0, 0, 480, 110, "", kWhite);
    for (int32_t k = 0; k < kRows; ++k) {
      const int32_t r = l.firstRow + k * kRowStride;
      // The bubble, its touch area and tail; the panel sizes and places them per message.
      SampleRect(d, r + 4, 0, 0, 530, 120, kWhite);
      SampleRect(d, r + 6, 0, 0, 530, 120, kBubble);
      SampleRect(d, r + 11, 0, 0, 24, 24, kBubble);
      SampleText(d, font, r + 15, 0, 0, 300, 40, "", kDark);
      SampleText(d, font, r + 16, 0, 0, 200, 40, "", kDark);
      SampleText(d, font, r + 18, 0, 0, 735, 60, "", kDark);
      SampleText(d, font, r + 65, 0, 0, 200, 36, "", kDark);
      SampleText(d, font, r + 66, 0, 0, 500, 36, "", kDark);
      // The avatar with its picture and online dot.
      SampleRect(d, r + 77, 0, 0, 90, 90, kSoft);
      SampleRect(d, r + 79, 35, 35, 22, 22, kButton);
      // The shared shot's card, one line each, between the words above and the replay
      // button below: its title; the sender and the opponent; their clans; the score line.
      // The card's holder draws it at a smaller scale, so that its texts (the font has one
      // size) fit the bubble's width; the numbers below are before that scale.
      for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(r + 19, axis, kCardScale);
      SampleRect(d, r + 23, 0, 0, 480 / kCardScale, 185 / kCardScale, kCard);
      for (auto [part, x, y, w] : {std::array{38.0f, 0.0f, -95.0f, 640.0f}, std::array{39.0f, -165.0f, -45.0f, 310.0f},
                                   std::array{29.0f, 165.0f, -45.0f, 310.0f}, std::array{27.0f, -165.0f, 5.0f, 310.0f},
                                   std::array{31.0f, 165.0f, 5.0f, 310.0f}, std::array{33.0f, 0.0f, 75.0f, 640.0f}})
        SampleText(d, font, r + static_cast<int32_t>(part), x, y, w, 40, "", kDark);
      SampleRect(d, r + 68, 0, 100, 260, 70, kButton);
      SampleText(d, font, r + 75, 0, 0, 240, 50, "", kWhite);
      // The tournament result's card: its panel, trophy, emblem, title and info button.
      SampleRect(d, r + 42, 0, 0, 700, 170, kCard);
      SampleRect(d, r + 44, -300, -50, 70, 70, kGold);
      SampleRect(d, r + 49, 300, -50, 60, 60, kGold);
      SampleText(d, font, r + 50, 0, -60, 460, 44, "", kDark);
      d.Set(r + 43, "x", -330);
      SampleRect(d, r + 51, 320, 60, 60, 60, kButton);
    }
  }
}

}  // namespace guiwriter
