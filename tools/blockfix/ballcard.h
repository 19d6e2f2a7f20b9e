#pragma once
#include <vector>

#include "blockfix/fromtable.h"

// The ball card's object tree, one shape per row offset of a card copy of ball list A or
// B, for fixtures and benchmarks that build the lists from their card tables.
namespace blockfix {

// The same tree in both lists but for the two swapped sub-trees: root, the placement
// node 1, the card button 2 (spring 3 with face 4; the badge 7 under 5, 6 with its frames
// and caption; the owner frames; the masked icon 17 over 15 and 16; the name), the
// out-of-stock group and the stock group (its bar frame holding fill, clip and glow).
// Copy k's placed objects are moved by k x shiftX.
std::vector<TableShape> BallCardShapes(bool listB, float shiftX);

}  // namespace blockfix
