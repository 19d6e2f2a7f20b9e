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
  kListCount = 0,
  kListPitch = 1,      // float
  kListHalfView = 2,   // float
  kListLeftEdge = 3,   // float, in list units
  kListFirst = 4,
  kListRowCount = 5,
  kListRowsAt = 6,     // offsets in this block of the three arrays
  kListToursAt = 7,
  kListOpenAt = 8,
  kListPending = 9,    // the tour whose packs download for practice, 0 none
  kListRows = 16,
  kListTours = 32,
  kListOpen = 160,
  kListWords = 288,
};
constexpr int32_t kListMaxRows = kListTours - kListRows, kListMaxTours = kListOpen - kListTours;
constexpr float kPracticePitch = 752.0f;

// A card row's block: the parts it names, as the row's elements fill it.
enum PracticeRowWord : int32_t {
  kRowShown = 0,     // position shown
  kRowButton = 1,    // its word 6 clicked, word 7 the position as radio value
  kRowImage = 2,
  kRowTitle = 3,
  kRowName = 4,      // shown when there is no image
  kRowTextA = 5,     // shows only while the progress object is hidden
  kRowLock = 6,
  kRowTextB = 7,
  kRowTrophies = 8,
  kRowTextC = 9,
  kRowLabel = 11,
  kRowProgress = 12, // its value in its word 4
  kRowRefresh = 13,
  kRowWords = 14,
};

// Words of 1285: the tour, the course and the hole last chosen.
enum PracticeHoleWord : int32_t { kHoleTour = 0, kHoleCourse = 1, kHoleHole = 2, kHoleWords = 3 };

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
