#pragma once
#include <cstdint>
#include <span>
#include <vector>

struct HandlerDecl;

// The bag screen 1375: the shared equipment frame with the bag tab bar 9760 over the
// current bag's club slot cards (9181). A tap on an owned bag selects it ("User"
// "SelectBag"); a locked bag's tooltip names the clan division that grants it (or the
// clan notice); a gained or lost bag is announced once, the next bag hinted once.
constexpr int32_t kBagSelectId = 1375;

namespace bagselect {
constexpr int32_t kRoot = 9135, kBack = 9136, kTitle = 9146, kClubsTab = 9149, kBallsTab = 9161;
constexpr int32_t kClubsLabel = 9159, kBallsLabel = 9171, kClanCaption = 9831;
constexpr int32_t kCorner = 9139, kClip = 9140, kDragArea = 9141, kPanView = 9142, kHead = 9143, kBallsNode = 9833,
                  kBagBarNode = 9758, kSlotsNode = 9180, kClubRowsNode = 9178;
constexpr int32_t kClubsPage = 9177, kBallsPage = 9832, kSlotGroup = 9181, kTabBar = 9760;
// The tooltip: the node scaled and placed over a bag, its frame (a tap dismisses a note),
// the message and the clan button.
constexpr int32_t kTipNode = 9818, kTipFrame = 9819, kTipText = 9822, kClanButton = 9824;
constexpr float kTipSeconds = 0.25f, kNoteFrameHeight = 170.0f, kHintFrameHeight = 280.0f;
constexpr int32_t kTipCurve = 36;
constexpr int32_t kHomeScreen = 1118, kClubsScreen = 1376, kBallsScreen = 1528;
constexpr int32_t kTextTitleLow = 948, kTextTitle = 2407, kTextClubs = 287, kTextBalls = 288, kTextClans = 2452;
constexpr int32_t kTextGained = 2410, kTextLost = 2411;
constexpr int32_t kSettingClanDivision = 59;
// The next-bag hint: due (1) until shown (2), only while this many bags or fewer are unlocked.
constexpr int32_t kHintDue = 1, kHintShown = 2, kHintMaxBags = 4;

// 1375's words after the state record (0-9); 13-22 stay free (the perk index's place in
// the original block).
enum Word : int32_t {
  kScreen = 23,  // ScreenSizeRecord, 23-25
  kTipWanted = 26,
  kTipTime = 27,    // float
  kTipLength = 28,  // float
  kTipBag = 29,     // the bag the tooltip stands over, -1 none
  kNoteShown = 30,  // the tooltip shows the bag change note
  kRefillSlots = 31,
  kTipWindow = 32,  // TimeWindow, 32-40
  kWords = 41,
};
}  // namespace bagselect

// 1 while the bag screen is the current screen.
extern int32_t tvBagScreenOpen;

// The bag change note's text (text 2410 with n for a gained bag n, text 2411 with n and
// the name of the division that grants bag n for a lost one): false, text empty, for 0.
bool FormatBagChangeNote(std::span<char> out, int32_t note);
void BagSelect_Decls(std::vector<HandlerDecl>& out);
