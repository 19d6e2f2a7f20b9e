/*
 * Lays out two card templates, each a run of twelve consecutive ids, as rows for Write.
 */
#include "blockfix/scorecard.h"

namespace blockfix {
std::vector<ObjectRow> ScorecardTemplateRows() {
  constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4;
  std::vector<ObjectRow> r;
  for (int32_t base : {1907, 1921}) {
    // base advances with each object: from 1907 these take 1907 to 1911, the transform 1912 and
    // its parts 1913 to 1918.
    for (uint8_t t : {kImage, kText, kText, kImage, kImage}) r.push_back({base++, t, 0});
    r.push_back({base, kXform, 0});
    for (int32_t i = 1; i <= 6; ++i) r.push_back({base + i, i >= 3 && i <= 5 ? kNode : kImage, base});
  }
  r.push_back({kScorecardParent, kNode, 0});
  return r;
}
}  // namespace blockfix
