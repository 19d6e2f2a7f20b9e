#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The shop share's child panels: the store, bag and clan sub-screens of the front end
// (1533, 1552, 1556) and the body panels of its pop-ups (1873-1937).
void ShopPanels_Decls(std::vector<HandlerDecl>& out);
// The pop-ups' full-screen backdrop, after a screen size change: the holder (if not 0) at
// the origin, three bands of a third of the screen each from the top, and a pattern over
// all of it whose texture repeats every tile units (0 leaves its texture as it is).
void LayOutScreenBands(int32_t holder, const int32_t (&bands)[3], int32_t pattern, float tile);

// The shop's pop-ups that run under the pop-up layer 1732.
// 1870, the waiting spinner: word 10 counts its updates (the wheel turns 6 degrees each).
constexpr int32_t kWaitSpinnerId = 1870, kWaitSpinnerCount = 10, kWaitSpinnerWords = 16;
void ShopPopups_Decls(std::vector<HandlerDecl>& out);

// 1845, the club overview: the opener writes the club id into word 10 and switches the
// pop-up layer to it; word 11 asks for a refresh once the user data call is done.
namespace clubview {
constexpr int32_t kStatRows = 6;
enum Word : int32_t {
  kWClub = 10,
  kWRefresh = 11,
  kWStats = 12,    // the ClubStats record, 27 words
  kWWindows = 39,  // the six bars' time windows
  kWTime = 93,
  kWFills = 95,  // per row: base, next, boost fill and mark
  kWPhase = 119,  // the shimmer's phase
  kWBoostRequest = 120,
  kWSetUp = 121,
  kClubViewWords = 128,
};
constexpr int32_t kActionButton = 32628;  // upgrade, boost or the shortfall
}  // namespace clubview
constexpr int32_t kClubOverviewId = 1845;
void ClubView_Decls(std::vector<HandlerDecl>& out);
// 1872, the club details: the shown club (word 10, written by the opener) beside the club
// that the current bag holds in its slot (word 11); word 12 asks for a rebuild once the
// user data call is done.
namespace clubdetails {
enum Word : int32_t {
  kWClub = 10,
  kWBagClub = 11,
  kWRefresh = 12,
  kWStats = 13,     // the shown club's ClubStats record
  kWBagStats = 40,  // the bag's club's
  kWWindows = 67,   // the six bars' time windows, both cards'
  kWTime = 121,
  kWFills = 123,  // per card and row: base, next, boost fill and mark
  kWPhase = 171,  // the shimmer's phase
  kWords = 172,
};
constexpr int32_t kEquip = 34074, kActionShown = 33850, kActionBag = 33764, kClose = 33682;
}  // namespace clubdetails
constexpr int32_t kClubDetailsId = 1872;
void ClubDetails_Decls(std::vector<HandlerDecl>& out);
// 1823, the club upgrade: the opener writes the club id into word 10 and switches the
// pop-up layer to it; it sends the upgrade (or the boost) on enter and plays its timeline.
namespace clubupgrade {
enum Word : int32_t {
  kWClub = 10,
  kWScreenSize = 11,  // ScreenSizeRecord, words 11-13
  kWTime = 14,
  kWTargetTime = 15,
  kWNextNextRow = 16,  // ClubUpgradeLevel row of the level after the next; -1 none
  kWNeedAfter = 17,    // cards the step after this one needs; -1 none
  kWEmitterPhase = 18,
  kWRevealed = 19,
  kWBarStartSound = 20,
  kWTickSound = 21,
  kWTickPitchFrom = 22,
  kWTickPitchTo = 23,
  kWBarStartPitch = 24,
  kWBefore = 25,  // the ClubStats record, 27 words
  kWAfter = 53,   // the predicted one; its boosted word is the boost mode
  kWShimmer = 80,
  kWBoostSoundA = 81,
  kWBoostPitchA = 82,
  kWBoostSoundB = 83,
  kWBoostPitchB = 84,
  kWGone = 85,  // 1 once a table reload dropped the club and the pop-up closed
  kWords = 88,
};
}  // namespace clubupgrade
// The prompt's step, which pops in after the last stat row.
constexpr int32_t kClubUpgradeId = 1823, kPromptStepId = 1843;
void ClubUpgrade_Decls(std::vector<HandlerDecl>& out);
// The club run, with "debug.club_run = 1" in the host settings (never in the shipped ones;
// read on the first step): once the home screen runs and the login's user data is read, it
// opens the overview 1845 of the first owned club that can be upgraded, presses its action
// (the upgrade pop-up 1823 opens and sends its call), logs "club run: mid-timeline" while
// the stat rows count, and then the reply read. Called once a frame by the front end's
// stand-in script.
void ClubRun_Step();
// 1853, the purchase pop-ups' frame: no words of its own; its content states are its children.
constexpr int32_t kPurchaseFrameId = 1853, kPurchaseFrameWords = 10;
void PurchaseFrame_Decls(std::vector<HandlerDecl>& out);

// 1819 and 1821, the reward reveals over the frame panel 1820: the won balls of the user
// data poller's gain list one card at a time, and one bought club card (the opener writes
// the club id into word 30 of 1821).
namespace reveals {
constexpr int32_t kWonBallsId = 1819, kCardPurchaseId = 1821;
enum BallsWord : int32_t {
  kBShown = 10,  // the entry on show, -1 before the first
  kBNext = 11,
  kBTime = 12,
  kBEnd = 13,
  kBBefore = 14,
  kBAfter = 15,
  kBLastShown = 17,
  kBFlight = 18,  // time windows of 9 words
  kBFlip = 27,
  kBCount = 36,
  kBBump = 47,
  kBBumpTime = 56,
  kBBumpLength = 57,
  kBActor = 62,
  kBPack = 63,
  kWonBallsWords = 64,
};
enum PurchaseWord : int32_t {
  kPTime = 10,
  kPEnd = 11,
  kPFlight = 12,
  kPFlip = 21,
  kPClub = 30,
  kPFrom = 31,
  kPTo = 32,
  kPNeeded = 33,  // -1 without a next level
  kPCount = 34,
  kPFillFrom = 43,
  kPFillTo = 44,
  kPBump = 45,
  kPBumpTime = 54,
  kPBumpLength = 55,
  kPLastShown = 56,
  kPColours = 57,
  kPScreen = 60,
  kPGlow = 63,
  kPGlowTime = 72,
  kPGlowLength = 73,
  kPHighlight = 74,
  kPRays = 75,
  kPRaysTime = 84,
  kPActor = 85,
  kPOpen = 86,  // the club checked out on enter
  kCardPurchaseWords = 88,
};
}  // namespace reveals
void Reveals_Decls(std::vector<HandlerDecl>& out);
