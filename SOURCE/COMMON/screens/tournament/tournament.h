/*
 * Gives the tournament handlers their numeric ids and declares the functions that append handler
 * declarations to a caller's vector. The ids tie the screens together: the standings tab is
 * registered under kStandingsTab, runs its list by kStandingsList and asks for the game start
 * pop-up by kGameStartPopup. Changing a value therefore affects registration, requests and state
 * block reads alike.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The tournament screens and their functions. Each file declares its own handlers; the
// game catalogue takes them all through Tournament_Decls.
enum TournamentStateId : int32_t {
  // The gaps are not free: the panel table uses 1581, 1583, 1585, 1587, 1589, 1619, 1621, 1625,
  // 1627, 1631 and 1633 as bare numbers.
  kIntroPanel = 1579, kIntroRoot = 1580, kIntroStages = 1582, kIntroEntry = 1584, kIntroRounds = 1586,
  kIntroTies = 1588, kSideObjects = 1590, kTournamentScreenPanel = 1591, kTournamentScreen = 1592,
  kTournamentCarousel = 1594, kTournamentPrizeList = 1596, kTournamentCardPanel = 1597, kTournamentCard = 1598,
  kStandingsTab = 1599, kPrizesTab = 1600, kStagesTab = 1601, kStandingsList = 1603, kStagesList = 1605,
  kPrizesTabList = 1607, kRoundResult = 1620, kRoundStandings = 1622, kRoundStandingsList = 1624,
  kPrizeScreen = 1626, kStageAdvance = 1628, kStageAdvanceList = 1630, kResultGroup = 1632,
  kGameStartPopup = 1934, kGameStartBallGrid = 1936,
};

void TournamentSchedule_Decls(std::vector<HandlerDecl>& out);    // schedule.cpp
void TournamentScorecards_Decls(std::vector<HandlerDecl>& out);  // scorecards.cpp
void TournamentEntry_Decls(std::vector<HandlerDecl>& out);       // entry.cpp
void TournamentViews_Decls(std::vector<HandlerDecl>& out);       // views.cpp
void TournamentIntro_Decls(std::vector<HandlerDecl>& out);       // intro.cpp
void TournamentPanels_Decls(std::vector<HandlerDecl>& out);      // tourpanels.cpp
void TournamentLists_Decls(std::vector<HandlerDecl>& out);       // lists.cpp
void TournamentScreen_Decls(std::vector<HandlerDecl>& out);      // screen.cpp
void TournamentCard_Decls(std::vector<HandlerDecl>& out);        // card.cpp
void TournamentMemberCard_Decls(std::vector<HandlerDecl>& out);  // membercard.cpp: 1904
void TournamentStandings_Decls(std::vector<HandlerDecl>& out);   // standings.cpp
void TournamentResult_Decls(std::vector<HandlerDecl>& out);      // result.cpp
void TournamentGameStart_Decls(std::vector<HandlerDecl>& out);   // gamestart.cpp
// A group added above must also be called in this function's body, or its handlers do not reach
// the vector.
void Tournament_Decls(std::vector<HandlerDecl>& out);
