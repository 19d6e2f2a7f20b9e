#pragma once
#include <cstdint>
#include <span>

#include "engine/handler.h"

// The game's handler catalogue: the root state with its records, the view set-ups and the
// login flow's states, then the screens' declarations given. It gathers every layer's
// declarations, so it sits above the backend, beside the screens that hand it theirs.
std::span<const HandlerDecl> GameCatalogue_Build(std::span<const HandlerDecl> screens);
// Builds it and hands it to the engine.
void GameCatalogue_Set(std::span<const HandlerDecl> screens);
