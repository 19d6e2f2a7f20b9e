#pragma once
#include <cstdint>

// The events hub: the golden-shot event screen (1341) with its two difficulty cards (1344),
// and the feature match screen (1346) with its cards (1348) and the match start (1349).
// Their panels 1345 and 1350 are rows of the home panel table.

constexpr int32_t kGoldenEventScreen = 1341, kGoldenEventCards = 1344, kGoldenEventPanel = 1345;
constexpr int32_t kFeatureMatchScreen = 1346, kFeatureMatchCards = 1348, kFeatureMatchStart = 1349;
constexpr int32_t kFeatureMatchPanel = 1350;

// Words of 1341. The entry flag is written by the screen that opens it (1 from a push or
// the home screen, 0 from the event cards screen).
enum GoldenEventWord : int32_t {
  kGoldenScreenSize = 10,  // ScreenSizeRecord, 3 words
  kGoldenShownLeft = 13,   // the seconds last shown (-1: nothing shown)
  kGoldenRoundClosed = 14, // the round end closed the front end this visit
  kGoldenDownloading = 15, // the card (1-based difficulty) whose course downloads, 0 none
  kGoldenSeen = 16,        // 16, 17: event 274 sent for difficulty 1, 2 this visit
  kGoldenEntryFlag = 18,
  kGoldenTimeLeft = 19,    // the time left in the round as last worked out (0: none or passed)
  kGoldenWords = 20,
};
// Words of 1344.
enum GoldenCardsWord : int32_t {
  kCardsRefresh = 10,   // set: the cards are filled again on the next pass
  kCardsFirst = 11,     // the card scrolled to
  kCardsCourse = 12,    // 12, 13: the course row of each card (-1 none)
  kCardsBox = 14,       // 14, 15: the prize box of each card (-1 none)
  kCardsWords = 16,
};
// Words of 1346.
enum FeatureMatchWord : int32_t {
  kFeatureScreenSize = 10,  // ScreenSizeRecord, 3 words
  kFeatureShownLeft = 13,
  kFeatureRoundClosed = 14,
  kFeatureFailReported = 15,  // a failed download is reported once per visit
  kFeatureTimeLeft = 16,
  kFeatureWords = 17,
};
// Words of 1348: the cards were laid out once, and the card of the last match started.
enum FeatureCardsWord : int32_t { kFeatureVisited = 10, kFeatureChosen = 11, kFeatureCardsWords = 12 };

// The golden-shot cards: two copies of one template, the ids by offset from the card.
constexpr int32_t kGoldenCards = 2, kGoldenCardBase[kGoldenCards] = {12484, 12563};
enum GoldenCardPart : int32_t {
  kGoldenCardMoved = 1, kGoldenCardPlay = 2, kGoldenCardHeadBadge = 5, kGoldenCardSidePicture = 6, kGoldenCardGradient = 8,
  kGoldenCardCourseName = 16, kGoldenCardText = 17, kGoldenCardPrizeButton = 19, kGoldenCardChest = 26, kGoldenCardPrizeA = 38,
  kGoldenCardPrizeB = 44, kGoldenCardBall = 46, kGoldenCardBalls = 47, kGoldenCardLabel = 49, kGoldenCardProgress = 50, kGoldenCardTitle = 57,
  kGoldenCardPortrait = 59, kGoldenCardLabel1717 = 64, kGoldenCardFooter = 67, kGoldenCardHeadResult = 70, kGoldenCardHeadTitle = 71,
};
constexpr int32_t kGoldenRoot = 12475, kGoldenBack = 12476, kGoldenOrigin = 12480, kGoldenSurface = 12481;
constexpr int32_t kGoldenScroller = 12482, kGoldenCardRow = 12483;

// The feature match: four opponent cards (buttons 17 apart, their titles 12 after them).
constexpr int32_t kFeatureRoot = 27619, kFeatureBack = 27620, kFeatureOrigin = 27624, kFeatureSurface = 27625;
constexpr int32_t kFeatureScroller = 27626, kFeatureCardRow = 27627;
constexpr int32_t kOpponents = 4, kOpponentButton0 = 27630, kOpponentStride = 17, kOpponentTitleOffset = 12;
constexpr int32_t kOpponentText0 = 2854;
constexpr int32_t kFeatureHole = 137, kFeatureCourse = 45, kFeatureMode = 7, kFeatureTier = 10;
constexpr const char* kFeatureHomePlayer = "Tee";

constexpr float kCardSpacing = 700.0f;
// A card's scale at a distance from the middle of the view: 1 there, 0.75 from one
// spacing on, along curve 43 between.
float EventCardScale(float distance);

// The match against opponent 0-3 (1349): queues course 45's pack when it is missing and
// none downloads; with another download queued it opens pop-up 1795 and returns false.
bool StartFeatureMatch(int32_t opponent);

// The round end (global value 68, server seconds) of a timed screen: the seconds left
// (0 when none is set or it has passed), text 829 on 27849 when the shown value changed,
// and, once per visit, the front end closed back to the login when the round ended
// outside a tour match. shown and closed are the screen's words.
int32_t FollowRoundEnd(int32_t* shown, int32_t* closed);
