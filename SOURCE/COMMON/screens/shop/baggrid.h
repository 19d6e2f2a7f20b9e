#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "game/match/ballgrid.h"

// The least form of the bag screens' two ball-set grids: the grid core with the bag's
// geometries over the cards under 9834 (28) and 32013 (16), fed by a list of ball sets
// that the equipment screens own.

// One ball set as the grid reads it.
struct BagBallSet {
  int32_t id = 0;
  int32_t nameText = 0;
  const char* icon = nullptr;  // texture name; null or unknown takes the default texture
  int32_t packSize = 1;
  int32_t owned = 0;
};

// A grid: its card parent, pan view, touch area (its rectangle height is the view's) and
// geometry.
struct BagBallGrid {
  int32_t container, view, frame;
  BallGridGeometry geometry;
};
inline constexpr BagBallGrid kBagListGrid{9834, 9142, 9141, kBallGridBagList};
inline constexpr BagBallGrid kBagSetsGrid{32013, 32012, 32011, kBallGridBagSets};

// The grid's own state: the card roots and the requests the bag screen sets.
struct BagBallGridState {
  std::vector<int32_t> slots;
  bool rebuild = true;
  bool scrollToSelected = false;
  int32_t rows = 0;
  int32_t clicked = 0;  // the set whose card was clicked in the last update, 0 none
};

// Pack maths: P balls a set (below 1 counts as 1), O owned (below 0 reads 0); full packs
// beyond the current one L = max(0, ceil(O / P) - 1) and the current one's q = O - P L.
struct BagPack {
  int32_t perPack, owned, packs, left;
};
BagPack BagPack_Of(int32_t owned, int32_t packSize);

// The card fill: texts, icon, tile colours, status text (975 for the default set, 943 for
// one pack, else 944 with the count through the checked formatter), the bar and its
// "%i/%i" count; the card button takes the index and is marked changed.
void BallSetCard_Fill(int32_t* card, int32_t t, const BagBallSet& set, bool isDefault);

// One update: rebuild when asked, the view and content heights, the scroll to the selected
// set when asked, then the core's pass. `selected` and `defaultSet` are set ids.
void BagBallGrid_Update(const BagBallGrid& grid, BagBallGridState& state, std::span<const BagBallSet> sets,
                        int32_t selected, int32_t defaultSet);
