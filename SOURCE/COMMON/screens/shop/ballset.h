#pragma once
#include <cstdint>
#include <vector>

struct BallRow;
struct HandlerDecl;

// The ball set pop-ups of the pop-up layer 1732: 1849 out of a match (the store, bag and
// reward screens open it) and 1851 during a match (the ball grids open it). Both show one
// Ball row, how the owned balls group into packs, a select button and three purchase rows.
constexpr int32_t kBallSetSelectId = 1849, kBallSetInMatchId = 1851;

// 1849's words; the opener writes the ball, select allowed and purchase allowed.
namespace ballsetselect {
enum Word : int32_t {
  kBall = 10,
  kOwnedIndex = 11,  // in the owned ball list, -1 not owned
  kCount = 12,
  kRefresh = 14,
  kModelPath = 15,  // DynString, words 15-16: the model requested, released on exit
  kBubbleOpen = 18,
  kBubbleTime = 19,
  kBubbleLength = 20,
  kBubbleWindow = 21,  // TimeWindow, 21-29
  kSelectAllowed = 30,
  kCountWindow = 31,  // TimeWindow, 31-39
  kCountTime = 40,
  kCountLength = 41,
  kShownCount = 42,  // float, moves toward the count
  kPurchaseAllowed = 43,
  kRowShift = 44,  // how far the purchase rows stand moved down for the gem count
  kSpinAngle = 47,
  kSpinSpeed = 48,
  kWords = 64,
};
}  // namespace ballsetselect

// 1851's words; the opener writes the ball (word 11) and select allowed (word 32).
namespace ballsetmatch {
enum Word : int32_t {
  kPlayer = 10,  // the local player's record
  kBall = 11,
  kInventoryIndex = 12,  // of the player's 150 ball pairs, -1 none
  kCount = 13,
  kRefresh = 15,
  kModel = 16,
  kCycleTime = 18,
  kCycleLength = 19,
  kBubbleOpen = 20,
  kBubbleTime = 21,
  kBubbleLength = 22,
  kBubbleWindow = 23,  // TimeWindow, 23-31
  kSelectAllowed = 32,
  kCountWindow = 33,  // TimeWindow, 33-41
  kCountTime = 42,
  kCountLength = 43,
  kShownCount = 44,  // float
  kBought = 45,      // the use-now offer is up
  kJustBought = 46,
  kModelPath = 47,  // DynString, words 47-48
  kCall = 49,       // the purchase call out, 0 none
  kRefused = 50,    // the server refused it: the balls added at the click go again
  kWords = 64,
};
}  // namespace ballsetmatch

// Packs of P balls: the full packs before the current one and the balls in it. A count
// that fills its packs exactly shows the last pack full (P/P) and one pack fewer; a pack
// size below 1 shows nothing in a pack.
struct BallSetPacks {
  int32_t full, current, pack;
};
BallSetPacks BallSetPackView(int32_t count, int32_t packSize);

// One purchase row: v packs of the ball, or a single ball, and its price in the one
// currency it shows, checks and charges: a single ball costs Cost1Ball gems, a pack row
// v x CostHardCurrency gems when the ball has a gem cost, else v x CostSoftCurrency coins.
// Out of a match row n takes v from Settings row 13 + n; in a match row 0 is the single
// ball and rows 1 and 2 take Settings rows 13 and 14. A pack count below 1 makes the row a
// single ball.
struct BallSetOffer {
  int32_t packs;  // 0 for a single ball
  int64_t balls;
  bool single;
  bool priceInGems;
  int64_t price;
};
BallSetOffer BallSetRowOffer(const BallRow& ball, int32_t row, bool inMatch);

void BallSet_Decls(std::vector<HandlerDecl>& out);
