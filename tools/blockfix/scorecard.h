#pragma once
#include <cstdint>
#include <vector>

#include "blockfix/minigui.h"

// The scorecards' templates (the round card's from 1907, the message card's from 1921:
// background, two texts, two images, then the row transform with its six parts) and a
// parent node to build the cards under, for the scorecard benchmark and fuzzer.
namespace blockfix {
constexpr int32_t kScorecardParent = 3000;
std::vector<ObjectRow> ScorecardTemplateRows();
}  // namespace blockfix
