#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The match screens' element blocks: each a set of template tables over its ids.
std::span<const TplTable> MatchRootTables();      // 3106-3171: the layer's root, prompt panels
std::span<const TplTable> MatchResultTables();    // 3172-3395: match result
std::span<const TplTable> MatchShareTables();     // 3396-3459: shot share panel
std::span<const TplTable> MatchChestTables();     // 3460-3540: chest reward panel
std::span<const TplTable> MatchHudBarTables();    // 3541-3635: players' bars, hole banner
std::span<const TplTable> MatchPanelTables();      // 3636-3683: club and ball panel, list A's frame
std::span<const TplTable> MatchBallListATables();  // 3684-4547: ball list A's 24 cards
std::span<const TplTable> MatchDetailsTables();    // 4552-4620: club details, attribute slots
std::span<const TplTable> MatchBallListBTables();  // 4622-5201: ball list B's frame and 16 cards
std::span<const TplTable> MatchHudTables();       // 5204-5629: club picker, spin, chat bubbles, notice, share
std::span<const TplTable> MatchTutorialTables();  // 5630-5706: tutorial overlay
std::span<const TplTable> MatchPuttTables();      // 5707-6118: putting strip, putt tuning panel

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> MatchBlocks();
