#include "scripts/dialogs/dialogs.h"

namespace {
constexpr TplBlock kDialogBlocks[] = {
    {"match notices, friend challenge and live stream prompts", 37616, 37792, DialogNoticeTables},
    {"start-up layer, test account rows, loading bar and start-up panel", 37915, 38101, DialogStartupTables},
};
}  // namespace

std::span<const TplBlock> DialogBlocks() { return kDialogBlocks; }
