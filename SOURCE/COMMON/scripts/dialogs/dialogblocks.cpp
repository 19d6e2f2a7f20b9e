#include "scripts/dialogs/dialogs.h"

namespace {
constexpr TplBlock kDialogBlocks[] = {
    {"match notices, friend challenge and live stream prompts", 37616, 37792, DialogNoticeTables},
};
}  // namespace

std::span<const TplBlock> DialogBlocks() { return kDialogBlocks; }
