#pragma once
#include <cstdint>
#include <vector>

#include "screens/shop/baggrid.h"

// The ball sets the equipment screens list: every enabled Ball row that is priced or that
// the player owns, by wagering tier then rarity (table order on ties), with each row's
// place in the user's owned-ball list.
constexpr int32_t kBuildBallListId = 1532;

struct BallList {
  std::vector<int32_t> balls;       // Ball row ids in display order
  std::vector<int32_t> ownedIndex;  // by Ball row id: index into tvUser.ownedBalls, -1 none
};
extern BallList tvBallList;

// Rebuilds tvBallList from the Ball table and the user's owned balls.
void BuildBallList();
// The owned quantity of a listed ball; -1 when the player has none listed.
int32_t BallList_Owned(int32_t ball);
// The list as the ball-set grids read it; a row gone since the list was built reads as an
// empty set of one ball a pack.
void BallList_Sets(std::vector<BagBallSet>& out);
