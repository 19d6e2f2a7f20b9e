#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// The balls screen 1528: the ball sets in the recycled four-column grid under 9834 (the
// shared equipment frame's balls page 9832), each cell with its packs and the current
// pack's fill; a tap opens the ball set pop-up 1849. UpdateBallGrid (1530) is its grid.
constexpr int32_t kBallsScreenId = 1528, kUpdateBallGridId = 1530;
constexpr int32_t kEquipFrame = 9135, kBallsPage = 9832, kBallsTabButton = 9161, kBallsContent = 9834;
constexpr int32_t kBallsScrollView = 9142, kBallsTouchArea = 9141, kBallsScrolledContent = 9174;

namespace ballsscreen {
// 1528's words: the refresh request the ball set pop-up sets after a purchase.
enum Word : int32_t { kRefreshRequest = 19, kWords = 20 };
}  // namespace ballsscreen

// 1530's words (the game-start pop-up writes the scroll request).
namespace ballgrid1530 {
enum Word : int32_t {
  kOffset = 0,  // minus the scroll y
  kColumns = 1,
  kRows = 2,
  kListed = 3,
  kPoolSize = 5,
  kRefresh = 6,           // rebuild the list and refill every cell once no user-data call is pending
  kScrollToEquipped = 8,  // waits until no equipment call is pending
  kWords = 9,
};
}  // namespace ballgrid1530

// One pass of the grid: `scroll` the pan view keeping the scroll state, `content` the
// cells' parent. The second argument is ignored.
void UpdateBallGrid(int32_t scroll, int32_t unused, int32_t content);
// The ball the player plays with: the selected bag's ball set, -1 none.
int32_t EquippedBallSet();
// Asks the pop-up layer for the ball set pop-up 1849 on a ball, select and purchase allowed.
void OpenBallSetSelect(int32_t ball);
void BallsScreen_Decls(std::vector<HandlerDecl>& out);
