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
// The coin request operations' handler slot (1358) and the gifting screen 1352 with its
// panel 1351, tabs 1353, 1354, 1359, 1364 and lists 1356, 1361.
void CoinRequests_Decls(std::vector<HandlerDecl>& out);
void Gifting_Decls(std::vector<HandlerDecl>& out);
// The gift hub 1365 with its sections page and sections (gifthub.cpp).
void GiftHub_Decls(std::vector<HandlerDecl>& out);
// The rewards section 1371 (rewards.h) and the support desk's inbox 1322 (support.h).
void RewardsAndSupport_Decls(std::vector<HandlerDecl>& out);
