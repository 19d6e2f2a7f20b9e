#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The tours screen (1231): one 752-unit row per tour in the display order, scrolled to the
// tour to play next; a newly unlocked tour is celebrated with a dropping sign (1236). Its
// helpers run as the states the screen calls: the tour list 1234, the bundle check 1255,
// the tour starter 1235 and the row's rules panel 1251; 1229 and 1230 are its panels.
constexpr int32_t kToursScreenId = 1231, kTourListId = 1234, kTourStarterId = 1235, kTourCelebrationId = 1236,
                  kTourRulesId = 1251, kNoBundleForTourId = 1255, kToursBarsPanelId = 1229, kToursPanelId = 1230;

// The screen's block (1231).
enum ToursScreenWord : int32_t {
  kToursDownloadFailed = 10,  // also the starter's notice-shown flag
  kToursScreenSize = 11,      // ScreenSizeRecord, 3 words
  kToursMaintenanceShown = 14,
  kToursScrollTo = 15,        // a tour to scroll to; -1 none
  kToursNewTour = 16,         // the newly unlocked tour; -1 none
  kToursCoinsShown = 17,      // the not-enough-coins notice shown this visit
  kToursWords = 18,
};

// The tour list's block (1234). Floats: the pitch and half the view width.
constexpr int32_t kTourListMaxRows = 16, kTourListMaxTours = 64;
enum TourListWord : int32_t {
  kListPitch = 10, kListHalfView = 11, kListFirst = 12, kListFirstIndex = 13, kListRelayout = 14,
  kListRowCount = 15, kListTourCount = 16, kListStart = 17,  // float: x of position 0
  kListRows = 20,                                            // kTourListMaxRows row objects
  kListTours = kListRows + kTourListMaxRows,                 // tour per position
  kListUnlocked = kListTours + kTourListMaxTours,            // unlocked flag per position
  kListWords = kListUnlocked + kTourListMaxTours,
};

// A tour row's block (a child of 12650). Words 3-47, 80 and 83 name the row's parts; a part
// word left 0 takes the object at its offset from the row (TourRowPartOffsets).
enum TourRowWord : int32_t {
  kRowPosition = 0,
  kRowButton = 3, kRowImage = 4, kRowTitle = 6, kRowFee = 7, kRowLockText = 8, kRowFrame = 10, kRowPrize = 11,
  kRowAreaA = 12, kRowAreaB = 13, kRowBar = 14, kRowBarFrame = 15, kRowTrophies = 16, kRowTrophiesB = 17,
  kRowWon = 18, kRowLost = 19, kRowAreaC = 20, kRowAreaD = 21, kRowAreaE = 22, kRowSelectedLabel = 23,
  kRowSelectedMark = 24, kRowLockSign = 25, kRowFeeHolder = 26,
  kRowTabs = 27, kRowTabTitle0 = 29, kRowFirstTab = 30, kRowTabTitle1 = 31, kRowTabTitle2 = 33,
  kRowPage0 = 34, kRowPage1 = 35, kRowPage2 = 36, kRowCourses = 37, kRowIcons = 38, kRowTip = 39,
  kRowTipArrow = 40, kRowTipText = 41, kRowNewBadge = 42,
  kRowRuleKinds = 43,  // 5 words
  kRowTipSelection = 50, kRowTipWindow = 51, kRowTipClock = 60, kRowTabShown = 61, kRowTab = 62,
  kRowTabWindow = 63, kRowTabClock = 72, kRowTabWidths = 73,  // 3 current, 3 start (floats)
  kRowRefresh = 79,
  kRowProgress = 80,   // the download progress object
  kRowTabSeen = 81,    // the tab group's selection last seen
  kRowIconSeen = 82,   // the icon container's selection last seen
  kRowPlay = 83,       // the play button, which holds the fee or the selected label
  kRowWords = 84,
};
// Rule icons: up to five, each a button among the icon container's children with its
// label as first child; the row's part offsets name them.
constexpr int32_t kRowMaxIcons = 5;
enum TourRule : int32_t { kRuleTee = 1, kRuleWind = 2, kRulePutting = 3, kRuleNeedle = 4, kRuleSpin = 5 };

// The celebration's block (1236).
enum TourCelebrationWord : int32_t {
  kCelebratePeriod = 10,  // float
  kCelebrateClock = 11,   // float
  kCelebrateLoop = 12,    // the looping sound's handle, 0 none
  kCelebrateSignUp = 13,  // the sign is dropping (the element count is raised)
  kCelebrateRow = 20,     // the row of the unlocked tour; 0 nothing to do
  kCelebrateWindowA = 21, kCelebrateWindowB = 30, kCelebrateWindowC = 39,
  kCelebrateWords = 48,
};

// The offset of each part word's object from the row object (0: none), and the icons'.
struct TourRowPart {
  int32_t word, offset;
};
std::span<const TourRowPart> TourRowPartOffsets();
constexpr int32_t kRowIconOffset = 40;  // icon i at row + 40 + 2i, its label at + 1
constexpr int32_t kRowSignRopeOffset = 50;  // the lock sign's four ropes: row + 50..53
constexpr int32_t kRowObjects = 54;         // objects per row, the row included

// Where the list starts, and what it celebrates, from what the player has now.
struct TourStartFacts {
  std::vector<int32_t> tours;      // display order
  std::vector<int32_t> unlocked;   // per position
  std::vector<int32_t> remembered; // per position: the unlock state last shown (-1 none)
  std::vector<int32_t> trophies;   // per position
  std::vector<int32_t> entryFee;   // per position
  std::vector<int32_t> noBundle;   // per position: NoBundleForTour
  int64_t coins = 0;
  int32_t gamesOutsideFriends = 0;
  int32_t scrollTo = -1;           // word 15 of the screen
};
struct TourStart {
  int32_t position = 0;  // start position
  int32_t newTour = -1;  // the newly unlocked tour, -1 none
  int32_t changedAt = -1; // the position whose remembered state changed, -1 none
};
TourStart ChooseTourStart(const TourStartFacts& f);

// The rule kinds of a tour, in their order, and the icon layout (x, y) of icon i of n.
struct TourRow;
int32_t TourRuleKinds(const TourRow& tour, int32_t* kinds);
void TourRuleIconPlace(int32_t i, int32_t n, float* x, float* y);
// The wind icon by "MaxWind"; the needle icon by "NeedleSpeedModifier"; the tee icon.
const char* TourWindIcon(int32_t maxWind);
const char* TourNeedleIcon(int32_t modifier);
const char* TourTeeIcon(int32_t teeLevel);
// The progress bar's value: clamp(trophies / max, 0, 1); 0 for a max of 0 or below.
float TourTrophyBar(int32_t trophies, int32_t max);
// The scroll content's width for n tours in a view of the given width.
float TourListContentWidth(float viewWidth, int32_t tours);

// A time window that reports a change on its next update.
struct TimeWindow;
void TourRestartWindow(TimeWindow* window);

// The state functions.
void UpdateTourList();
void CelebrateTourUnlock();
int32_t NoBundleForTour(int32_t tour);
void StartTourMatch();
// The values of a tour match on the tour, as the match and its room read them: the match
// mode, the shot globals' kind and tour, the match values' kind and tour, two players.
void SetUpTourMatch(int32_t tour);
void ShowTourRulesPanel(int32_t row, int32_t position, int32_t tour, int32_t mode);
// A tour row's block: null for no object or a block shorter than a row's.
int32_t* TourRowBlock(int32_t row);
// The tour list's tour and unlocked flag at a position; -1 and 0 outside the list.
int32_t TourList_TourAt(int32_t position);
int32_t TourList_UnlockedAt(int32_t position);
