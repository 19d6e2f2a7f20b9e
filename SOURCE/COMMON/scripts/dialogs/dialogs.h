#pragma once
#include <cstdint>
#include <span>

#include "scripts/templates/templates.h"

// The element blocks of the dialogs, clan pop-ups, match notices and loading panels.
std::span<const TplTable> DialogSignInCloseTables();  // 35398-35406: the sign-in prompt's close button, second part
std::span<const TplTable> DialogBoxDetailsTables();   // 35408-35448: box details pop-up
constexpr int32_t kBoxDetailsRoot = 35408, kBoxDetailsPanel = 35418;
std::span<const TplTable> DialogNoticeTables();  // 37616-37792: match notices, friend challenge, live stream
std::span<const TplTable> DialogPopupTables();   // 37807-37870: message, tutorial hint, reconnect, waiting
std::span<const TplTable> DialogStartupTables();  // 37915-38101: start-up layer, test rows, loading bar, panel

// The loading bar's elements (38068 clip, 38069 frame, 38071 percentage): each finds at
// initialise the nearest object of object 2497's class (own word 3) and follows that
// bar when its changed word (7) or its own word 2 is set.
void StartupBarClip(int32_t id, const void* params);
void StartupBarFrame(int32_t id, const void* params);
void StartupBarPercentage(int32_t id, const void* params);
// The percentage a bar value shows: truncated, the value clamped to 0..1 (NaN: 0).
int32_t StartupBarPercent(float value);

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> DialogBlocks();

// 37816's handler: on every update pass the message's line-break mode goes back to 0
// (break at spaces), whatever another screen set before it was shown.
void MessageLineBreakReset(int32_t id, const void* params);
