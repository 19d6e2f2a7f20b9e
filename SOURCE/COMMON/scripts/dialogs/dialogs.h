#pragma once
#include <span>

#include "scripts/templates/templates.h"

// The element blocks of the dialogs, clan pop-ups, match notices and loading panels.
std::span<const TplTable> DialogNoticeTables();  // 37616-37792: match notices, friend challenge, live stream

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> DialogBlocks();
