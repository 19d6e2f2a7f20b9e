#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The tours screens: the tours list, the match start room, practice, the tour fee
// buy-back and the tour unlocked screen. Each file declares its own handlers; the game
// catalogue takes them all through TourScreens_Decls.
void ToursScreen_Decls(std::vector<HandlerDecl>& out);   // toursscreen.cpp, rules.cpp
void MatchRoom_Decls(std::vector<HandlerDecl>& out);     // room.cpp
void Practice_Decls(std::vector<HandlerDecl>& out);      // practice.cpp
void TourBuyBack_Decls(std::vector<HandlerDecl>& out);   // buyback.cpp
void TourUnlocked_Decls(std::vector<HandlerDecl>& out);  // unlocked.cpp
void TourScreens_Decls(std::vector<HandlerDecl>& out);
