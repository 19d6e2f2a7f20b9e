/*
 * Filters and sorts the Ball table for display and finds how many of a ball the user owns.
 * BuildBallList fills both vectors of tvBallList, and the other functions read them. Membership
 * and order therefore stay as last built, while row data and quantities are looked up at the time
 * of the call.
 */
#include "screens/shop/balllist.h"

#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"

#include <algorithm>

BallList tvBallList;

namespace {
// Id 0 gives null, and the smaller of the declared count and the vector's real size bounds the
// rest.
const BallRow* ListedBallRow(int32_t b) {
  const int32_t rows = std::min<int32_t>(tvGameData.balls.count, static_cast<int32_t>(tvGameData.balls.rows.size()));
  return b >= 1 && b < rows ? &tvGameData.balls.rows[static_cast<size_t>(b)] : nullptr;
}
}  // namespace

void BuildBallList() {
  BallList& list = tvBallList;
  const int32_t rows = std::max<int32_t>(
      0, std::min<int32_t>(tvGameData.balls.count, static_cast<int32_t>(tvGameData.balls.rows.size())));
  list.balls.clear();
  list.ownedIndex.assign(static_cast<size_t>(rows), -1);
  const int32_t owned = tvUser.ownedBalls ? std::clamp(tvUser.ownedBallCount, 0, tvUser.ownedBallCapacity) : 0;
  for (int32_t i = 0; i < owned; ++i) {
    const int32_t b = tvUser.ownedBalls[i].ballId;
    // A bad id indexes nothing; the first entry of a ball counts.
    if (b >= 1 && b < rows && list.ownedIndex[static_cast<size_t>(b)] < 0) list.ownedIndex[static_cast<size_t>(b)] = i;
  }
  for (int32_t b = 1; b < rows; ++b) {
    const BallRow& r = tvGameData.balls.rows[static_cast<size_t>(b)];
    if (!r.enabled) continue;
    // Needs ownedIndex filled by the loop above. An unpriced ball with an owned entry of quantity
    // 0 is left out too.
    if (r.costSoftCurrency == 0 && r.costHardCurrency == 0 && BallList_Owned(b) < 1) continue;
    // Stable insertion: a later row goes after every equal one.
    auto at = std::upper_bound(list.balls.begin(), list.balls.end(), b, [](int32_t x, int32_t y) {
      const BallRow& a = tvGameData.balls.rows[static_cast<size_t>(x)];
      const BallRow& e = tvGameData.balls.rows[static_cast<size_t>(y)];
      return a.wageringTier < e.wageringTier || (a.wageringTier == e.wageringTier && a.rarity < e.rarity);
    });
    list.balls.insert(at, b);
  }
}

int32_t BallList_Owned(int32_t ball) {
  const BallList& list = tvBallList;
  if (ball < 0 || static_cast<size_t>(ball) >= list.ownedIndex.size()) return -1;
  const int32_t i = list.ownedIndex[static_cast<size_t>(ball)];
  // The index dates from the last build, so it is checked again against the present array before
  // use.
  if (i < 0 || !tvUser.ownedBalls || i >= tvUser.ownedBallCount || i >= tvUser.ownedBallCapacity) return -1;
  return tvUser.ownedBalls[i].quantity;
}

void BallList_Sets(std::vector<BagBallSet>& out) {
  out.clear();
  for (int32_t b : tvBallList.balls) {
    const BallRow* r = ListedBallRow(b);
    if (!r) {
      out.push_back({b, 0, nullptr, 1, 0});
      continue;
    }
    out.push_back({b, r->textId, tvStr_Text(&r->icon), r->ballPackQuantity, std::max(0, BallList_Owned(b))});
  }
}
