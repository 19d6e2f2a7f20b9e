#pragma once
#include <cstdint>

// The league results (1309, 1310, 1312): the final standings of the interval that ended,
// its prize collected, and the way on to the division change screens.
namespace leagueresults {

// Where the continue button leads and which prompts it queues for the home screen.
struct Route {
  int32_t screen;         // 1314 (promoted) or 1316
  bool securityPrompt;    // "spr" = 1 and the home screen's account-security flag
  bool renameCount;       // "renameAutomatedFlow" raised by one
  bool socialPrompt;      // the home screen's social-login prompt flag
};
// What the user's account looks like to the route.
struct RouteFacts {
  int32_t previousDivision, currentDivision;
  bool linkedAccount, emailVerified, phoneVerified;
  int32_t spr;
  bool socialLoginActive;
  int32_t totalGames, renameCount;
  int64_t accountCreatedAt, serverTime;
  float gamesThreshold, accountAge;  // global values 201 and 200
};
// A promotion needs both divisions ranked in Divisions, the previous one below the current.
bool Promoted(int32_t previousDivision, int32_t currentDivision);
Route ChooseRoute(const RouteFacts& facts);

// The ids of a league standings list; the League tab's standings (1302) and the final
// standings (1312) differ only in these and in the division they are drawn for.
struct StandingsIds {
  int32_t container, scrollPanel, view, caption, frame;
  int32_t banners[3];         // after the x2 rows, after the promotion rows, before the relegation rows
  int32_t bannerTexts[3];     // the banners' text objects
  int32_t bannerTextIds[3];   // game texts
  int32_t zoneBackgrounds[4]; // x2, promotion, stay, relegation
  float chestScale;           // of the chest icon's texture
};
// Runs the standings list whose block is `list` in the current phase for the division.
void RunStandingsList(const StandingsIds& ids, int32_t* list, int32_t division);

// Shared by the league's full screens: the overlay bars' (1715, 1716) hide counts raised
// (+1) or lowered (-1), and a division's icon sized to its texture (the unranked icon
// for an empty path, a missing texture or an unknown division).
void HideOverlayBars(int32_t delta);
void ShowDivisionIcon(int32_t object, int32_t division);

}  // namespace leagueresults
