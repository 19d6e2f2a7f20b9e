#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The element blocks of the dialogs, clan pop-ups, match notices and loading panels.
std::span<const TplTable> DialogNoticeTables();  // 37616-37792: match notices, friend challenge, live stream
std::span<const TplTable> DialogPopupTables();   // 37807-37870: message, tutorial hint, reconnect, waiting

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> DialogBlocks();

// 37816's handler: on every update pass the message's line-break mode goes back to 0
// (break at spaces), whatever another screen set before it was shown.
void MessageLineBreakReset(int32_t id, const void* params);
