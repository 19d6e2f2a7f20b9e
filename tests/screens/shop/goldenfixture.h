#pragma once
// The golden-shot prize screen's and the free-box countdown's objects and states for the
// pop-up fixture (tests, benchmark, fuzzer): 1876's objects 30709-31014 with the ten ring
// markers under 30752, each with the subtree the screen walks, the ring view 38184 > 38185
// > 38186 with ten meshes, 1878's objects, the panels and pop-ups under the input lock, the
// blocks of the states the screen writes and the element tables' blocks of both screens.
#include "../popupfixture.h"

#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "screens/shop/goldenprizes.h"
#include "scripts/shop/shop.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace goldenfixture {
using namespace popupfixture;
namespace gp = goldenprizes;
inline constexpr int32_t kRingBase = 30753, kRingStride = 21;
inline constexpr int32_t kNotes[kMaxRings] = {14, 10, 5, 2, -2, -7, -10, -14, -19, -22};

// 1876's objects (30709-31014 with the ten ring markers under 30752, each with the subtree
// the screen walks), the ring view 38184 > 38185 > 38186 with ten meshes, and 1878's.
inline void AddObjects() {
  auto add = [](int32_t id, uint8_t type, int32_t parent) { pfExtraObjects.push_back({id, type, parent}); };
  add(gp::kRoot, kObjTransform, 0);
  constexpr int32_t kTexts[] = {30726, 30727, 30729, 30731, 30739, 30740, 30964, 30966, 30976,
                                30985, 30994, 31003, 31012, 31013, 31014};
  constexpr int32_t kImages[] = {30712, 30713, 30724, 30746, 30747, 30965, 30978};
  for (int32_t id = gp::kRoot + 1; id <= 31014; ++id) {
    if (id > gp::kMarkers && id < gp::kTitle) continue;
    uint8_t type = kObjTransform;
    if (std::find(std::begin(kTexts), std::end(kTexts), id) != std::end(kTexts)) type = kObjText;
    if (std::find(std::begin(kImages), std::end(kImages), id) != std::end(kImages)) type = kObjImage;
    if (id == 30710) type = kObjMaterial;
    add(id, type, gp::kRoot);
  }
  for (int32_t j = 0; j < kMaxRings; ++j) {
    const int32_t m = kRingBase + kRingStride * j;
    add(m, kObjTransform, gp::kMarkers);
    add(m + 1, 1, m);               // the ring's button
    add(m + 2, 1, m + 1);
    add(m + 3, kObjMaterial, m + 2);  // the highlight layer
    add(m + 4, kObjTransform, m + 3);  // prize group
    add(m + 5, kObjImage, m + 4);
    add(m + 6, kObjTransform, m + 4);  // label offset
    add(m + 7, kObjTransform, m + 3);  // name group
    add(m + 8, kObjTransform, m + 7);
    add(m + 9, kObjText, m + 8);       // box name
    add(m + 10, kObjTransform, m + 3);  // chest group
    add(m + 11, kObjTransform, m + 10);
    add(m + 12, kObjImage, m + 11);    // chest image
    add(m + 13, kObjImage, m + 3);     // won mark
    for (int32_t k = 14; k < kRingStride; ++k) add(m + k, 1, m);
  }
  // The screens' buttons and ladder rows as the shop's element tables declare them.
  for (std::span<const TplTable> tables : {ShopGoldenShotTables(), ShopGoldenPopupTables()})
    for (const TplTable& t : tables) tvTpl_BuildDecls(t, pfStandIns);
  add(kRingBase + kRingStride * kMaxRings, 1, gp::kMarkers);
  add(gp::kRingView, kObjTransform, 0);
  add(38185, kObjTransform, gp::kRingView);
  add(gp::kMeshParent, kObjTransform, 38185);
  for (int32_t k = 1; k <= kMaxRings; ++k) add(gp::kMeshParent + k, kObjMesh, gp::kMeshParent);
  add(freebox::kRoot, kObjTransform, 0);
  for (int32_t id = freebox::kRoot + 1; id <= freebox::kPlayText; ++id) {
    const bool text = id == freebox::kTimer || id == freebox::kTitle || id == freebox::kBody || id == freebox::kPlayText;
    add(id, text ? kObjText : kObjTransform, id == freebox::kRoot + 1 ? freebox::kRoot : freebox::kRoot + 1);
  }
  pfExtraStates = {{1875, kInputLock}, {1876, 1875}, {1877, kInputLock}, {1878, 1877}};
  // The title's and the leave state's words, the event hub's, the golden-shot view's and
  // the ball simulation's blocks, the friend match waiting.
  for (auto [id, words] : std::vector<std::pair<int32_t, uint32_t>>{
           {matchid::kGoldenTitle, 16}, {matchid::kLeaveMatch, 16}, {1124, 72}, {343, 4}, {468, 4}, {2363, 20}})
    pfStandIns.push_back({id, nullptr, nullptr, words * 4});
  std::sort(pfExtraObjects.begin(), pfExtraObjects.end(), [](const PfObject& a, const PfObject& b) { return a.id < b.id; });
}

}  // namespace goldenfixture
