#pragma once
#include <cstdint>
#include <span>
#include <vector>

struct BoxRow;
struct HandlerDecl;

// 1856: the small pop-up over the box purchase pop-up 1854 that explains one row of a
// box's contents (the clubs of a rarity and the chance of a new one, or the balls and
// their odds); 1858 works out the chance of a club the player does not own yet.
constexpr int32_t kBoxContentsInfoId = 1856, kNewClubChancePercentId = 1858;
namespace boxinfo {
enum Word : int32_t {
  kBox = 10,       // Box row, written by 1854
  kCategory = 43,  // written by 1854: InfoCategory below
  kAdded = 44,     // height this pop-up added to the frame 35418, taken back on exit
  kRefresh = 45,   // non-zero: build the content again in the next update
  kWords = 46,
};
enum InfoCategory : int32_t { kRandomClubs = 0, kRareClubs = 2, kEpicClubs = 3, kBalls = -1, kSecondBall = -2 };

// The box purchase pop-up's row to open next (1..4, boxpurchase::kInfoRow of
// kBoxPurchaseId), which a touch on its first four information buttons picks while this
// pop-up is open.

constexpr int32_t kPanel = 1855, kRoot = 35408, kFrame = 35418;
constexpr int32_t kClubGroup = 35421, kChanceText = 35423, kChanceTitle = 35425, kNewClubTitle = 35427;
constexpr int32_t kRandomGroup = 35428, kRandomCount = 35430, kRandomTitle = 35432, kRandomShares = 35434;
constexpr int32_t kBallSection = 35435, kBallHeader = 35436, kBallHeaderTitle = 35438, kBallName = 35440,
                  kBallIcon = 35441, kOdds = 35442, kBallCount = 35444, kOddsTitle = 35446, kOddsList = 35448;

// The game text and its numbers for a box's TotalBalls (above 0): 1732 with the percent
// of one ball up to 1; above that 1731 with the whole balls and the percent of one more,
// or 1730 (a guaranteed ball shown) / 1729 with the whole balls.
struct BallCountText {
  int32_t textId, first, second;
};
BallCountText BallCount(float totalBalls, bool guaranteedShown);
// The odds lines ("%.1f%% %s", a line feed between lines) of every Ball row whose
// rarity has a share of the box's ball odds, in table order, into out (cut to fit, always
// terminated). Returns the number of lines.
int32_t BallOddsLines(const BoxRow& box, std::span<char> out);
}  // namespace boxinfo

// The chance in percent (0..100) of a club of this rarity the player does not own yet,
// among the clubs of the rarity within the box's wagering tiers, for expected clubs of it.
int32_t NewClubChancePercent(float expected, int32_t rarity, int32_t boxId);

void BoxInfo_Decls(std::vector<HandlerDecl>& out);
