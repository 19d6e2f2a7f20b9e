/*
 * Returns a constant 0, so it needs no match to be loaded.
 */
#include "game/data/shownplayer.h"

int32_t ShownPlayerIndex() { return 0; }
