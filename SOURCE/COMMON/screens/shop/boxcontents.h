#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

struct BoxRow;

// What a box holds, as the box purchase pop-up (1854) and the won box pop-up (1867) show
// it: the division's bonus cards beside each count, the guaranteed balls' names and icons,
// and the rarity rows with the heights they add to the content panel.
namespace boxcontents {
constexpr const char* kDefaultBoxIcon = "tex/cache/icons/boxes/chestWood.tga";
constexpr const char* kDefaultBallIcon = "tex/cache/icons/balls/amateur.tga";
constexpr int32_t kBonusText = 927;
constexpr float kBaseHeight = 640.0f, kRarityHeight = 320.0f, kBallRowHeight = 210.0f, kBuyRoom = 140.0f;

// Text 927 with the bonus (DivisionBonusCards of f and n, game/data/divisions.h) into the text object, shown when the bonus is 1 or more.
void ShowBonus(int32_t text, float f, int32_t n);
// The guaranteed ball's name (its singular text for one, else its plural text with the
// quantity) and its icon at 0.75 of the texture; an unknown ball or a missing icon shows
// the amateur ball. False when the ball is not in the Ball table.
bool ShowBallName(int32_t text, int32_t icon, int32_t ballId, int32_t quantity);
// The box type's icon on an image at 0.75 of the texture, chestWood when the box, its type
// or the icon is missing.
void ShowBoxIcon(int32_t image, int32_t boxId);
// The box of a checked id: null unless 1 <= id < the Box table's count.
const BoxRow* CheckedBox(int32_t boxId);

// One layout's rarity rows: the total clubs line and its bonus, the group of the rare and
// epic rows and the guaranteed ball rows (0: the layout has no such row).
struct RarityLayout {
  int32_t totalText, totalBonus;
  int32_t group, rareRow, rareText, rareBonus, epicRow, epicText, epicBonus;
  int32_t ballRow, ballText, ballIcon;
  int32_t ball2Row, ball2Text, ball2Icon;
  float ball2YWithGroup, ball2YAlone;
};
// The rows a box shows in that layout, and the height they add.
struct RarityRowsShown {
  bool group, rare, epic, ball, ball2;
  float height;
};
RarityRowsShown PlanRarityRows(const BoxRow& box);
// Fills and places the rows; returns the height they add to the panel.
float BuildRarityRows(const RarityLayout& ids, const BoxRow& box, float bonusFactor);
}  // namespace boxcontents

// 1854, the box purchase (a content state of the purchase frame 1853), and 1867, the won
// box, with 1868, the empty state it switches to when it leaves.
constexpr int32_t kBoxPurchaseId = 1854, kWonBoxPopupId = 1867, kEmptyPopupId = 1868;
namespace boxpurchase {
enum Word : int32_t {
  kBox = 10,
  kBuyFlag = 11,  // one-shot: cleared on every exit
  kInfoRow = 12,  // 1..5: the information row to open once its panel has closed; -1 none
  kWords = 16,
};
constexpr int32_t kBuyButton = 33272, kPriceText = 33279, kPanel = 33102, kHolder = 33101;
constexpr int32_t kInfoPopup = 1856, kInfoCategory = 43, kInfoBox = 10, kInfoFrame = 35409, kInfoPanel = 1855,
                  kInfoPanelOpen = 12;
// The buttons of the information rows 1..5 and the layout-A group.
constexpr int32_t kInfoButtons[5] = {33123, 33143, 33169, 33181, 33193};
constexpr int32_t kGroupA = 33105, kGroupB = 33200;
}  // namespace boxpurchase
namespace wonboxpopup {
enum Word : int32_t {
  kSlot = 10,
  kLastSecond = 11,
  kUnlocking = 12,
  kRefresh = 13,
  kRingPhase = 14,  // float seconds, 0..8
  kLeaving = 15,    // an unlock or instant opening went out: the pop-up is on its way to 1868
  kWords = 16,
};
constexpr int32_t kClose = 33534, kUnlockButton = 33547, kCollectGroup = 33556, kCollectButton = 33567,
                  kTimerGroup = 33557, kWaitGroup = 33564, kPriceText = 33575, kTimeText = 33563, kRingMesh = 33560;
}  // namespace wonboxpopup

// Which currency a box is bought in: gems when it has a gem price, else coins; the
// shortfall in that currency (0 when the wallet holds enough).
struct BoxPrice {
  bool gems;
  int64_t price;
};
BoxPrice BoxPriceOf(const BoxRow& box);
int64_t BoxShortfall(const BoxRow& box, int64_t coins, int64_t gems);
// The last unlocking slot of the four, -1 none.
int32_t WonBoxUnlockingSlot(int32_t now);

void BoxPopups_Decls(std::vector<HandlerDecl>& out);
// The box run of a headless run ("debug.box_run = 1"): the gem chest's purchase opened
// over the home screen. Called once a frame by the front end's stand-in script.
void BoxRun_Step();
