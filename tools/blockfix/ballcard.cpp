/*
 * Builds, as a flat list of shapes, the object tree that one card copy contributes to a ball list.
 * Twenty shapes common to both lists come first, then two local lambdas append the sub-trees whose
 * first ids depend on the list. Shapes stay in ascending offset order, so the entry at index n
 * describes offset n.
 */
#include "blockfix/ballcard.h"

#include "gui/objrecord.h"

namespace blockfix {

std::vector<TableShape> BallCardShapes(bool listB, float shiftX) {
  // The five-shape and eleven-shape sub-trees swap places: list A has them at 20..24 and 25..35,
  // list B at 31..35 and 20..30, so either way a card covers offsets 0..35.
  const int32_t out = listB ? 31 : 20, stock = listB ? 20 : 25;  // first ids of the sub-trees
  std::vector<TableShape> s = {
      {0, kObjNode, -1},
      {1, kObjTransform, 0},
      {2, kObjTouch, 1, {100, 600, 40, 60}, false, shiftX, 0},
      {3, kObjTransform, 2},
      {4, kObjMaterial, 3},
      {5, kObjNode, 2},
      {6, kObjTransform, 5},
      {7, kObjTransform, 6},
      {8, kObjImage, 7, {100, 560, 40, 20}, false, shiftX, 0},
      {9, kObjImage, 8},
      {10, kObjImage, 8},
      {11, kObjText, 8},
      {12, kObjImage, 2},
      {13, kObjImage, 2},
      {14, kObjNode, 2},
      {15, kObjImage, 14, {100, 600, 40, 40}, false, shiftX, 0},
      {16, kObjImage, 14, {100, 600, 40, 40}, false, shiftX, 0},
      {17, kObjImage, 14, {100, 600, 40, 40}, false, shiftX, 0},
      {18, kObjNode, 2},
      {19, kObjText, 18, {100, 640, 40, 10}, false, shiftX, 0},
  };
  auto outGroup = [&] {
    s.push_back({out, kObjImage, 2});
    for (int32_t o = 1; o <= 3; ++o) s.push_back({out + o, kObjImage, out});
    s.push_back({out + 4, kObjText, out});
  };
  auto stockGroup = [&] {
    s.push_back({stock, kObjNode, 2});
    s.push_back({stock + 1, kObjNode, stock});                                            // stock group
    s.push_back({stock + 2, kObjImage, stock + 1, {100, 650, 40, 8}, false, shiftX, 0});  // bar frame
    s.push_back({stock + 3, kObjImage, stock + 2});
    s.push_back({stock + 4, kObjImage, stock + 2});  // fill
    s.push_back({stock + 5, kObjImage, stock + 4});
    s.push_back({stock + 6, kObjImage, stock + 5});  // great-grandparent: the bar frame
    s.push_back({stock + 7, kObjImage, stock + 2});
    s.push_back({stock + 8, kObjImage, stock + 7});
    s.push_back({stock + 9, kObjText, stock + 2});
    s.push_back({stock + 10, kObjText, stock + 1, {100, 655, 40, 5}, false, shiftX, 0});  // pack count
  };
  // Whichever sub-tree starts at 20 has to be appended first to keep the ascending order.
  if (listB) stockGroup(), outGroup();
  else outGroup(), stockGroup();
  return s;
}

}  // namespace blockfix
