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

// The chest screen 1809 (a child of its panel transition 1808) with the chest states: land
// 1810, closed 1811, opened idle 1812, opening 1813; and the reward reveals 1814-1818 under
// 1812 that go on to the won balls 1819. The openers write the chest (a box id) into word
// 10 of 1809 and ask the pop-up layer for 1810.
namespace chest {
constexpr int32_t kPanelId = 1808, kScreenId = 1809, kLandId = 1810, kClosedId = 1811, kIdleId = 1812,
                  kOpeningId = 1813, kBadgeId = 1814, kCoinsId = 1815, kGemsId = 1816, kClanPointsId = 1817,
                  kClubsId = 1818;
enum ScreenWord : int32_t {
  kSEntry = 10,  // the box id; -1 after the screen closes
  kSScreen = 11,  // ScreenSizeRecord, 11-13
  kSLeftShown = 14,
  kSLeft = 15,  // rewards left to reveal, counted down by the reveals
  kSBadgeShow = 16,  // the rewards-left badge
  kSBadgeWindow = 17,
  kSBadgeClock = 26,
  kSBadgeLength = 27,
  kSBonus = 28,
  kSModelBox = 29,  // the box whose chest model the screen asked for
  kSSecondShow = 40,  // the second badge (the failure text)
  kSSecondWindow = 41,
  kSSecondClock = 50,
  kSFlashWindow = 51,
  kSFlashClock = 60,
  kSFlashLength = 61,
  kSFlash = 62,
  kSRingWindow = 63,
  kSRingClock = 72,
  kSColourA = 73,  // reveal colours: A, B, B without alpha
  kSColourB = 74,
  kSColourBOpaque = 75,
  kSGiftMode = 76,  // a given ball instead of a reply; skips the drop
  kSGiftBall = 77,
  kSGiftQuantity = 78,
  kScreenWords = 80,
};
enum LandWord : int32_t { kLClock = 10, kLDuration = 11, kLDrop = 12, kLTournament = 31, kLandWords = 32 };
enum OpeningWord : int32_t { kOClock = 10, kOpeningWords = 12 };
enum IdleWord : int32_t { kILightTarget = 10, kILight = 11, kIdleWords = 12 };
// 1815-1818: the shared card steps' words, then the counters; 1816 and 1818 keep their
// note words at 99-108 (1819 reads 1818's note window there).
enum RevealWord : int32_t {
  kRTime = 10,
  kREnd = 11,
  kRFlight = 12,
  kRFlip = 21,
  kRCount = 30,
  kRBump = 39,
  kRBumpTime = 48,
  kRBumpLength = 49,
  kRLastShown = 50,
  kRActor = 51,
  kRShowing = 52,  // something to show this visit
  kRShownLow = 53,  // 64-bit shown counter, 53-54; 1817's is not reset on enter
  kRShownHigh = 54,
  kRStart = 55,  // 1817: the count's start (64-bit, 55-56)
  // 1818's card.
  kCCurrent = 60,
  kCShown = 61,
  kCBefore = 62,
  kCOwned = 63,  // n
  kCNeed = 64,   // N, negative without a next step
  kCLevel = 65,
  kCLimit = 66,
  kCTimed = 67,
  kCAboveNeed = 68,  // K
  kCLimitStep = 69,
  kCNew = 70,
  kCRarity = 71,
  kCBarFrom = 72,
  kCBarTo = 73,
  kCRise = 74,
  kCBumpRun = 75,
  kCBumpClock = 76,
  kCBumpWindow = 77,  // 77-85
  kCZoomOpen = 86,
  kCZoomClock = 87,
  kCZoomLength = 88,
  kCZoomWindow = 89,  // 89-97
  kNoteWindow = 99,  // 99-107, its progress at 107
  kNoteClock = 108,
  kNoteFlag = 109,
  kRevealWords = 112,
};
// 1814's words.
enum BadgeWord : int32_t {
  kBClock = 10,
  kBEnd = 11,
  kBHolderWindow = 12,
  kBFlashWindow = 21,
  kBIconWindow = 30,
  kBTitleA = 39,
  kBTitleB = 48,
  kBRollStarted = 57,
  kBShowing = 58,
  kBFrom = 59,  // the holder's start y and z, 59-60
  kBadgeWords = 64,
};
}  // namespace chest
// 1808's own step (its row is in the shop's panel table).
struct PanelRow;
namespace chest {
void ChestPanelStep(const PanelRow& row, int32_t* block, int32_t phase);
}  // namespace chest
void Chest_Decls(std::vector<HandlerDecl>& out);
void ChestReveal_Decls(std::vector<HandlerDecl>& out);
