#pragma once
#include <cstdint>

#include "engine/str.h"

// The road into a hole (states 2134-2139): the round, the golden-shot hole choice and its
// rings, the hole's content, the hole load and the tee-off. What they decide from outside
// data is here on its own, for the tests and the fuzzer.

// Of the user data's golden-shot hole entries (tvUser.goldenShotHoles), the one the event
// plays: marker -1, the event's shot type (0 counts as 2) and difficulty, the highest
// priority (the first of equal ones). Its index, -1 when none fits.
int32_t ChooseGoldenShotHole(int32_t shotType, int32_t difficulty);

// The golden-shot ring list of a ring set into tvMatch.ringPrizeRows and ringCount: the
// GoldenShot rows of the set in table order, at most kGoldenShotRingsListed (one more is
// logged and left out), then sorted by ring order with equal orders kept in table order.
// A ring set of 0 or less (none assigned) lists no rings.
constexpr int32_t kGoldenShotRingsListed = 7;
int32_t ListGoldenShotRings(int32_t ringSet);

// A hole row's model path opens below "files/" only when it is relative, holds no "..",
// starts with neither '/' nor '\', has no NUL inside and is shorter than 256 bytes.
constexpr int32_t kHoleModelPathBytes = 256;
bool HoleModelPathAllowed(const DynString* path);

// Appends a hole to the match's played holes; false (with a log line) once 64 are kept.
bool AppendPlayedHole(int32_t hole);

// Block words other states and tests read.
namespace roadword {
constexpr int32_t kRoundSaveOnExit = 14;                  // of 2134
constexpr int32_t kPromptOffer = 10;                      // of 2135: 0 not offered, 1 offered, -6 set by 2137
constexpr int32_t kGoldenParam1 = 10, kGoldenParam2 = 11;  // of 2136
constexpr int32_t kLoadLoaded = 10, kLoadStarted = 11, kLoadHole = 12, kLoadStopped = 13,
                  kLoadPlayersSetUp = 14;                  // of 2138
constexpr int32_t kTeeFirst = 10, kTeeLeft = 11;           // of 2139
}  // namespace roadword

// The tip card (hud::kTipCard) reads this in its shown word while it shows.
constexpr int32_t kTipCardShown = 2;

// The tip card (2375) shows: its word 14 is 2. A card with no place in the state tree (its
// panel not authored) is never drawn, so it counts as shown and nothing waits for it.
bool TipCardShows();

// Shows what a loaded hole shows: the match screen roots (3106, 3105; the round hides 3106
// until then), the sky and world views' roots and the aim markers' views.
void ShowHoleObjects();
