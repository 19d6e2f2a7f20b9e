#pragma once
#include <cstdint>

// Practice: one hole alone, no opponent and no fee. The screen 1281 (inside its panel
// 1280) shows every tour as a card of a horizontal pager that the list state 1283
// (UpdatePracticeTourList) fills and recycles; a card's button fetches the tour's missing
// hole packs and then starts one random hole of it (StartPracticeHole, 1285).
constexpr int32_t kPracticeScreenId = 1281, kPracticePanelId = 1280, kPracticeListId = 1283,
                  kPracticeHoleId = 1285;
// The debug menu's second panel, of the same form as 1288.
constexpr int32_t kDebugPanelB = 1286;

// The screen's objects: root, panel body and input count, the offset node, the pager's touch
// area, the pager (a pan view: view width word 6, content width 8, applied x 23) and the
// card list; the back button and the pack notice's close button.
constexpr int32_t kPracticeRoot = 14191, kPracticeBody = 14193, kPracticeInput = 14195, kPracticeOffset = 14196,
                  kPracticeTouch = 14197, kPracticePager = 14198, kPracticeCards = 14199;
constexpr int32_t kPracticeBack = 27697, kPracticeNoticeClose = 33590;
enum PracticePagerWord : int32_t { kPagerViewWidth = 6, kPagerContentWidth = 8, kPagerScrollX = 23, kPagerWords = 24 };
constexpr int32_t kCardGroupSelection = 55;  // of 14199: the selected card, below 0 none

// Words of the screen (1281).
enum PracticeScreenWord : int32_t {
  kPracticeFailReported = 10,  // a failed pack download was reported this visit
  kPracticeScreenSize = 11,    // ScreenSizeRecord, 3 words
  kPracticeScreenWords = 14,
};

// Words of the list (1283). The row objects, listed tours and open flags live in the block.
enum PracticeListWord : int32_t {
  kPrListCount = 0,
  kPrListPitch = 1,      // float
  kPrListHalfView = 2,   // float
  kPrListLeftEdge = 3,   // float, in list units
  kPrListFirst = 4,
  kPrListRowCount = 5,
  kPrListRowsAt = 6,     // offsets in this block of the three arrays
  kPrListToursAt = 7,
  kPrListOpenAt = 8,
  kPrListPending = 9,    // the tour whose packs download for practice, 0 none
  kPrListRows = 16,
  kPrListTours = 32,
  kPrListOpen = 160,
  kPrListWords = 288,
};
constexpr int32_t kPrListMaxRows = kPrListTours - kPrListRows, kPrListMaxTours = kPrListOpen - kPrListTours;
constexpr float kPracticePitch = 752.0f;

// A card row's block: the parts it names, as the row's elements fill it.
enum PracticeRowWord : int32_t {
  kPrRowShown = 0,     // position shown
  kPrRowButton = 1,    // its word 6 clicked, word 7 the position as radio value
  kPrRowImage = 2,
  kPrRowTitle = 3,
  kPrRowName = 4,      // shown when there is no image
  kPrRowTextA = 5,     // shows only while the progress object is hidden
  kPrRowLock = 6,
  kPrRowTextB = 7,
  kPrRowTrophies = 8,
  kPrRowTextC = 9,
  kPrRowLabel = 11,
  kPrRowProgress = 12, // its value in its word 4
  kPrRowRefresh = 13,
  kPrRowWords = 14,
};

// Words of 1285: the tour, the course and the hole last chosen.
enum PracticeHoleWord : int32_t { kPrHoleTour = 0, kPrHoleCourse = 1, kPrHoleHole = 2, kPrHoleWords = 3 };

// The tour is open for practice: tours 0-2 always, others with an achievement of group 2
// whose tier is the tour and whose user record's status is above 1.
bool PracticeTourOpen(int32_t tour);
// A card's scale at a distance d from the view's centre: 1.0 centred, 0.75 one pitch away.
float PracticeCardScale(float distance);

void UpdatePracticeTourList();
// Picks a course among the tour's first three and a hole of Par above 3 in it, sets up the
// practice match and starts the match root's hole. False (with a log line), nothing set up,
// when the tour has no such hole or is not in the table.
bool StartPracticeHole(int32_t tour);
