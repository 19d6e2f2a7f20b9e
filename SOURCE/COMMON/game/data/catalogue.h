#pragma once
#include <cstdint>

#include "engine/handler.h"

// Blocks of the HUD panels that the match states and the login flow write (hud:: in
// game/data/ids.h), at the sizes those writers need, until the panels' own handlers
// declare them. The top bar 2255 and the hole banner 2257 are declared by their handlers.
const HandlerDecl* HudPanelBlocks_Decls(int32_t* count);
