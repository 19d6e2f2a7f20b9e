/*
 * Joins the dialogs' element tables into one list: each block pairs a label and its first and last
 * id with the function that returns its tables.
 */
#include "scripts/dialogs/dialogs.h"

namespace {
// Ids rise without overlap: 35406 ends before 35408 begins.
constexpr TplBlock kDialogBlocks[] = {
    {"sign-in prompt close button, second part", 35398, 35406, DialogSignInCloseTables},
    {"box details pop-up", 35408, 35448, DialogBoxDetailsTables},
    {"match notices, friend challenge and live stream prompts", 37616, 37792, DialogNoticeTables},
    {"message, tutorial hint, reconnect and waiting pop-ups", 37807, 37870, DialogPopupTables},
    {"start-up layer, test account rows, loading bar and start-up panel", 37915, 38101, DialogStartupTables},
};
}  // namespace

std::span<const TplBlock> DialogBlocks() { return kDialogBlocks; }
