#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The inbox screens: stored shots and their pop-ups, the gifting screen, the gift hub with
// its sections, the rewards section and the support inbox. Each file declares its own
// handlers; the game catalogue takes them all through InboxScreens_Decls.
void InboxScreens_Decls(std::vector<HandlerDecl>& out);
// The stored shots screen with its tabs and lists (storedshots.cpp) and its pop-ups
// (shotpopups.cpp).
void StoredShots_Decls(std::vector<HandlerDecl>& out);
void ShotPopups_Decls(std::vector<HandlerDecl>& out);
