#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

namespace {
constexpr TplRow kRootRows[] = {
    {3106, TplKind::kButton, &tplform::kGroup, tplform::kButtonWords},  // the match layer's root
};
constexpr TplTable kRootTables[] = {
    {"match root", {}, kRootRows, 1},
};
}  // namespace

std::span<const TplTable> MatchRootTables() { return kRootTables; }
