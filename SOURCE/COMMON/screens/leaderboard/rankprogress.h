#pragma once
#include <cstdint>

#include "net/backend/rankcapture.h"

// The rank screens after a match (1327 points, 1329 tournament, 1331 friends, 1333
// league): their shared numbers for the match end, the tests and the sample GUI.

constexpr int32_t kRankShownRows = 6;  // rows of a rank screen's window
// The points screen's words: the points to add, which of the two totals takes them and
// the two totals (written by whoever credits the points), and its redraw request.
constexpr int32_t kRankPointsToAddWord = 10, kRankPointsTotalIndexWord = 11, kRankPointsTotalsWord = 12,
                  kRankPointsRedrawWord = 25;

// The after-match chooser's screen (slot 1713, above this library), the home screen when
// it gives none.
int32_t AfterMatchScreen();
