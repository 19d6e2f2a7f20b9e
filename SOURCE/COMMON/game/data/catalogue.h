#pragma once
#include <cstdint>

#include "engine/handler.h"

// Blocks of the HUD panels that the match states and the login flow write (hud:: in
// game/data/ids.h), at the sizes those writers need, until the panels' own handlers
// declare them: the putting guide 2291, the quick-chat bar 2350 and the
// tip card 2375. The HUD's panels and containers are declared by game/match/hudpanels.cpp.
const HandlerDecl* HudPanelBlocks_Decls(int32_t* count);
