#pragma once
#include <cstdint>
#include <span>
#include <string>

// The clan chat's message list (1681): mode 0 in the chat screen (1680), mode 1 in the
// match HUD's chat (2275), each over its own objects. Reads the handler phase itself.
void RunClanChatPanel(int32_t mode);

struct ClanChatEntry;

namespace clanchatpanel {

// The objects of one mode: the only place the two modes differ.
struct PanelObjects {
  int32_t listView, scroll, rowParent, divider, menu, profileButton, reportButton, reportText, infoBox, infoText;
  int32_t firstRow, rowStride, rowCount;
  bool panZoom;  // the scroll element keeps a PanZoomState, not a ScrollState
};
// Null for a mode other than 0 or 1.
const PanelObjects* ObjectsOf(int32_t mode);
constexpr int32_t kMeasureText = 24201;
// The keyboard words of the chat screen and the HUD chat body: a bubble tap opens no menu
// while either shows the keyboard.
constexpr int32_t kChatScreen = 1680, kHudChatBody = 2275;
constexpr int32_t kMatchGroup = 2133, kReplayScreen = 2248, kReplayLeaveWord = 14;

constexpr int32_t kMaxItems = 100;

// Words of 1681's block. 8, 18, 30 and 31 are written by the chat list and the pollers.
enum PanelWord : int32_t {
  kItemCount = 0,
  kColumns = 1,
  kPitchX = 2,        // float
  kPitchY = 3,        // float
  kOriginX = 4,       // float
  kMargin = 5,        // float
  kScrollOffset = 6,  // float: the view's top below the list's top
  kMode = 7,          // the mode of the last build, -1 none
  kRebuild = 8,
  kMinWidth = 9,      // float
  kWrapWidth = 10,    // float
  kRowsTotal = 11,    // float
  kMenuOpen = 12,
  kMenuPos = 13,      // float
  kInfoOpen = 14,
  kInfoPos = 15,      // float
  kDividerPlaced = 16,
  kPoolCount = 17,
  kRebuildRows = 18,
  kDividerItem = 19,  // -1 none
  kTweenTime = 20,    // float seconds into the follow animation, < 0 idle
  kTweenFrom = 21,    // float
  kTweenTo = 22,      // float
  kPopScale = 23,     // float
  kViewHeight = 24,   // float: the view height of the last frame
  kNewestSlot = 25,   // the newest listed slot of the last build, -1 none
  kInfoMessage = 26,  // the slot the info box is for, -1 none
  kMenuTween = 27,    // float seconds toward the menu's open or closed look
  kInfoTween = 28,    // float
  kNewestKey = 29,    // who the newest listed message of the last build is (NewestKey)
  kMenuMessage = 30,
  kStickToBottom = 31,
  kPool = 32,
  kItems = kPool + 32,  // message slot per item
  kTops = kItems + kMaxItems,  // float
  kWidths = kTops + kMaxItems,  // float
  kHeights = kWidths + kMaxItems,  // float
  kPanelWords = kHeights + kMaxItems,
};

// Words of a row's block (the row template's record): the part ids, the shown item and the
// dirty flags.
enum RowWord : int32_t {
  kRowItem = 0, kRowBubble = 1, kRowHeader = 2, kRowAvatar = 3, kRowTail = 4, kRowBody = 5, kRowCard = 6,
  kRowCorner = 7, kRowText = 8, kRowName = 12, kRowRole = 13, kRowTime = 14, kRowCourse = 15, kRowImageA = 16,
  kRowImageB = 17, kRowImageC = 18, kRowPicture = 19, kRowOnline = 20, kRowImageD = 22, kRowShotCard = 23,
  kRowOwnClanName = 25, kRowOwnBadge = 26, kRowOtherName = 27, kRowOtherClanName = 28, kRowOtherBadge = 29,
  kRowShotLine = 30, kRowShotFrame = 31, kRowReplay = 32, kRowShotTitle = 33, kRowReplayLabel = 34,
  kRowShotSender = 35, kRowTourCard = 36, kRowTrophy = 37, kRowScorecard = 38, kRowTourPanel = 39,
  kRowEmblem = 40, kRowScoreParent = 41, kRowTourTitle = 42, kRowInfo = 44, kRowDirty = 47, kRowOnlineDirty = 48,
  kRowWords = 49,
};

// ---- Layout (no GUI: the measuring and the tables come in) ----

enum class Kind : uint8_t { kText, kEvent, kShot, kResult, kSkipped };
Kind KindOf(int32_t mType);
bool IsUserMessage(int32_t mType);  // kinds 0, 7 and 8

// A text as the measuring object lays it out at a wrap width.
struct Measured {
  float widest = 0, lineHeight = 0, height = 0;
  int32_t lines = 0;
};
using MeasureFn = Measured (*)(void* context, const char* text, float wrapWidth);

struct LayoutEnv {
  std::span<const ClanChatEntry> entries;  // oldest first
  const char* userId = "";
  int32_t lastSeen = 0;  // the client data's "lastCM"
  MeasureFn measure = nullptr;
  void* measureContext = nullptr;
  // The hole count of a tournament result's round (0-50).
  int32_t (*resultHoles)(const ClanChatEntry&) = nullptr;
  // An event's or message's shown text into out.
  void (*textOf)(const ClanChatEntry&, std::span<char> out) = nullptr;
};

struct Layout {
  int32_t count = 0;
  int32_t slots[kMaxItems] = {};
  float tops[kMaxItems] = {}, widths[kMaxItems] = {}, heights[kMaxItems] = {};
  float total = 0;
  int32_t dividerItem = -1;  // the item the divider stands above
  float dividerY = 0;
  float minWidth = 0, wrapWidth = 0;  // of the last item
};
constexpr float kRowGap = 16.0f, kDividerRoom = 100.0f, kDividerAbove = 50.0f;

// Lists, sizes and stacks the messages; the divider stands above the first unread message
// from someone else unless a later message of the user's answered it.
void LayoutMessages(const LayoutEnv& env, Layout& out);
// The same sizes for one message: (minimum width, wrap width).
void SizeRule(const ClanChatEntry& e, bool own, float* minWidth, float* wrapWidth);

// An event's text (kinds 1-6 and 9) through the checked formatter; a user message's text.
void MessageText(const ClanChatEntry& e, std::span<char> out);
// A shot's score line: "%s - " with the shooter's name, then text 658 with the hole's name
// and the score ("sNumP1" when "myShot" is 1 or 2, else "sNumP0").
void ShotLine(const ClanChatEntry& e, std::span<char> out);
// Consecutive user messages of one sender: the one below loses its tail (and avatar).
bool GroupedWithAbove(std::span<const ClanChatEntry> entries, int32_t slot, int32_t slotAbove);
// "ReportChat"'s data for a message: every outside text through the escaper.
std::string ReportData(const ClanChatEntry& e, const char* language);
// A clan look as the replay record keeps it (texts through the escaper).
std::string ClanLookJson(const char* name, const char* clanId, int32_t bg, int32_t fg, int32_t bgc, int32_t fgc,
                         int32_t st);
// A time shown for a message: 0 for a send time in the future.
int32_t MessageAge(int32_t now, int32_t epoch);
// The item whose bottom first lies below offset (items tops and heights), 0 when none.
int32_t FirstVisibleItem(const float* tops, const float* heights, int32_t count, float offset);

}  // namespace clanchatpanel
