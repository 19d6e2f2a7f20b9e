#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The leaderboards, the league's standings, ladder, results and division change, and the
// rank screens after a match. Each file declares its own handlers; the game catalogue
// takes them all through LeaderboardScreens_Decls.
enum LeaderboardStateId : int32_t {
  kLeaderboardsPanel = 1292, kLeaderboardsScreen = 1293, kGlobalTab = 1294, kFriendsTab = 1295, kLeagueTab = 1296,
  kLeagueStandings = 1297, kDivisionView = 1298, kGlobalList = 1300, kFriendsList = 1301,
  kLeagueStandingsList = 1302, kDivisionLadderList = 1304,
  kLeagueResultsPanel = 1309, kLeagueResults = 1310, kFinalStandingsList = 1312,
  kPromotionPanel = 1313, kPromotion = 1314, kDivisionChangePanel = 1315, kDivisionChange = 1316,
  kDivisionChangeLadder = 1318,
  kPointsPanel = 1326, kPointsScreen = 1327, kTournamentRankPanel = 1328, kTournamentRank = 1329,
  kFriendsRankPanel = 1330, kFriendsRank = 1331, kLeagueRankPanel = 1332, kLeagueRank = 1333,
};
// The after-match chooser's slot: its answer, the screen the rank chain ends in, is word 0
// of its block after it runs.
constexpr int32_t kAfterMatchChooserSlot = 1713;

void Leaderboards_Decls(std::vector<HandlerDecl>& out);     // leaderboards.cpp: 1292-1296, 1300, 1301
void LeagueStandings_Decls(std::vector<HandlerDecl>& out);  // standings.cpp: 1297, 1298, 1302, 1304
void LeagueResults_Decls(std::vector<HandlerDecl>& out);    // results.cpp: 1309, 1310, 1312
void DivisionChange_Decls(std::vector<HandlerDecl>& out);   // divisionchange.cpp: 1313-1318
void RankProgress_Decls(std::vector<HandlerDecl>& out);     // rankprogress.cpp: 1326-1333
void LeaderboardScreens_Decls(std::vector<HandlerDecl>& out);
// Blocks of the screens' objects (rows naming their parts, buttons, views) for ids that
// no element table declares yet (sampleblocks.cpp); ids already declared are left alone.
void Leaderboards_StandInDecls(std::vector<HandlerDecl>& all);
