#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "gui/button.h"
#include "gui/panzoom.h"
#include "gui/scroll.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplrecord.h"

// The tournament screens' records: the state blocks of the card, row and group objects
// that have no handler, which the element tables' reset fills with their parts' ids and
// the screen states read. One spelling of each record's words for both sides; part ids are
// offsets from the record's own object.
namespace tourrecord {

// A record's defaults: word 0 (the shown index) -1 and each part's id relative to the
// object, parts on words 1 to the one before the last (the refill flag, 0).
using Part = tplrecord::Part;
template <size_t N>
constexpr std::array<TplDefault, N + 1> WithIndex(const Part (&parts)[N], int16_t words) {
  return tplrecord::WithParts(parts, 1, static_cast<int16_t>(words - 2));
}
// The record object's row: no handler, its block and defaults.
template <size_t N>
constexpr TplRow RecordRow(int32_t offset, uint16_t words, const std::array<TplDefault, N>& record) {
  return tplrecord::Row(offset, words, record);
}

// ---- The details carousel's card (27 words) -------------------------------------------
// The carousel state fills a card while word 26 is set, then clears it.
namespace carousel {
enum Word : int32_t {
  kIndex = 0,         // the tournament list position shown, -1 none
  kButton = 1,        // card button: clicked, radio value
  kPicture = 3,
  kSecondPicture = 4,
  kSubtitle = 6,
  kName = 8,
  kFirstCaption = 9,
  kSecondCaption = 10,
  kFirstAmount = 11,
  kSecondAmount = 12,
  kCost = 13,
  kBar = 22,          // the progress bar element
  kRefill = 26,
  kWords = 27,
};
// Words 2, 5, 7, 14, 16-18 and 21 name parts no state reads; they are named all the same.
inline constexpr Part kParts[] = {
    {kButton, 2},  {2, 42},         {kPicture, 21},       {kSecondPicture, 9}, {5, 25},           {kSubtitle, 44},
    {7, 45},       {kName, 43},     {kFirstCaption, 37},  {kSecondCaption, 38}, {kFirstAmount, 39}, {kSecondAmount, 40},
    {kCost, 11},   {14, 35},        {16, 46},             {17, 26},            {18, 28},          {21, 19},
    {kBar, 12},
};
inline constexpr auto kRecord = WithIndex(kParts, kWords);
// The card's progress bar (card + 12): its frame and fill parts, relative to the bar.
inline constexpr int32_t kBarOffset = 12, kBarFrame = 13 - kBarOffset, kBarFill = 16 - kBarOffset;
inline constexpr TplDefault kBarParts[] = {{5, true, kBarFrame}, {6, true, kBarFill}};
inline constexpr int32_t kFirstCard = 16667, kCardStride = 49, kCards = 4;
inline constexpr int32_t kList = 16666;      // the cards' parent
inline constexpr int32_t kScroller = 16665;  // KineticScroller: its ScrollState from word 3
inline constexpr uint16_t kScrollerWords = 3 + sizeof(ScrollState) / 4;
}  // namespace carousel

// ---- A prize row (17 words), the details list's six and the hub prize page's ten --------
namespace prizerow {
enum Word : int32_t {
  kShown = 0,
  kPosition = 1,
  kCoins = 2,
  kClubs = 3,
  kRare = 4,
  kEpic = 5,
  kBackground = 6,
  kChest = 7,
  kBallGroup = 8,
  kBall = 9,
  kBallCount = 10,
  kBall2Group = 11,
  kBall2 = 12,
  kBall2Count = 13,
  kClanPoints = 14,
  kButton = 15,
  kRefill = 16,  // the list writes the row while it is set, then clears it
  kWords = 17,
};
inline constexpr Part kParts[] = {
    {kPosition, 41}, {kCoins, 46},     {kClubs, 42},  {kRare, 43},       {kEpic, 44},        {kBackground, 4},
    {kChest, 31},    {kBallGroup, 32}, {kBall, 33},   {kBallCount, 34},  {kBall2Group, 35},  {kBall2, 36},
    {kBall2Count, 37}, {kClanPoints, 40}, {kButton, 2},
};
inline constexpr auto kRecord = WithIndex(kParts, kWords);
inline constexpr int32_t kStride = 47;
inline constexpr int32_t kDetailsFirst = 17077, kDetailsRows = 6, kDetailsList = 17076, kDetailsPan = 17075;
inline constexpr int32_t kHubFirst = 17673, kHubRows = 10, kHubList = 17672, kHubPan = 17671;
}  // namespace prizerow

// ---- Standings row (13 words) -------------------------------------------------------------
// A standings row object's block: word 0 the entry shown (-1 none), the ids of the row's
// parts, and the refill flag the screen sets and clears.
namespace standings {
enum Word : int32_t {
  kShown = 0,
  kRank = 1,
  kName = 2,
  kClanName = 3,
  kBadge = 4,
  kMatches = 5,
  kWinnings = 6,
  kBackground = 7,
  kPicture = 8,
  kButton = 10,
  kRefill = 12,
  kWords = 13,
};
// A row's parts by offset from its row object.
enum Offset : int32_t {
  kBodyPart = 1, kButtonPart = 2, kFacePart = 3, kBackgroundPart = 4, kWinningsPart = 8, kRankPart = 9,
  kNamePart = 10, kBadgePart = 11, kClanNamePart = 12, kMatchesPart = 13, kPicturePart = 15,
};
inline constexpr Part kRowParts[] = {
    {kRank, kRankPart},         {kName, kNamePart},       {kClanName, kClanNamePart},
    {kBadge, kBadgePart},       {kMatches, kMatchesPart}, {kWinnings, kWinningsPart},
    {kBackground, kBackgroundPart}, {kPicture, kPicturePart}, {kButton, kButtonPart},
};
inline constexpr auto kRowRecord = WithIndex(kRowParts, kWords);
static_assert(std::size(kRowRecord) == 10, "word 0 and the nine part ids; 9, 11 and the refill stay 0");

// The standings module by offset from its first id (the hub's 17429; the result pop-up's
// copy stands 987 ids higher): eight rows of 17 ids and eight tie markers of 6 ids.
constexpr int32_t kHubModule = 17429, kResultModule = kHubModule + 987;
constexpr int32_t kViewFrame = 6, kNotice = 7, kPanView = 9, kRowList = 22, kFirstRow = 23, kTiePopup = 159,
                  kMarkerList = 181, kFirstMarker = 182, kModuleEnd = 231;
constexpr int32_t kRowStride = 17, kRows = 8, kMarkerStride = 6, kMarkers = 8;
// A marker's button, and its text: the last object of the marker's subtree.
constexpr int32_t kMarkerButton = 1, kMarkerText = 5;
}  // namespace standings

// The pan views' blocks: three element words, then the PanZoomState.
inline constexpr uint32_t kPanWord = 3;
inline constexpr uint16_t kPanWords = kPanWord + sizeof(PanZoomState) / 4;

// ---- A stage countdown group (3 words) ---------------------------------------------------
// The countdown routine reaches the group's parts only through these; 0 or less: none.
namespace countdown {
enum Word : int32_t {
  kRing = tplrecord::kCountdownRing, kText = tplrecord::kCountdownText, kGlow = tplrecord::kCountdownGlow,
  kWords = tplrecord::kCountdownWords,
};
constexpr std::array<TplDefault, 3> Record(int32_t ring, int32_t text, int32_t glow) {
  return tplrecord::Countdown(ring, text, glow);
}
inline constexpr int32_t kDetailsGroup = 17371;
inline constexpr auto kDetailsRecord = Record(17374 - kDetailsGroup, 17376 - kDetailsGroup, 17372 - kDetailsGroup);
}  // namespace countdown

// ---- A stage row (17 words): the stage lists' four rows and the hub's stage card --------
// The list writes word 0 and the refill flag; the part words keep their ids.
namespace stagerow {
enum Word : int32_t {
  kShown = 0,
  kName = 2,
  kStatus = 4,
  kPassed = 8,
  kFailed = 9,
  kButton = 10,
  kCountdown = 11,
  kProgress = 12,  // the qualifying steps, shown on the first stage only
  kAccentB = 13,
  kAccentA = 14,
  kPicture = 15,
  kRefill = 16,
  kWords = 17,
};
// A row's objects by offset from its row object (43 ids a row).
enum Offset : int32_t {
  kBodyPart = 1, kButtonPart = 2, kAccentAPart = 3, kOuterFramePart = 4, kPicturePart = 6, kPictureFramePart = 7,
  kAccentBPart = 9, kNamePart = 11, kInPlayPart = 12, kProgressPart = 13, kCountdownPart = 33, kGlowPart = 34,
  kRingPart = 36, kTimePart = 38, kStatusPart = 39, kPassedPart = 41, kFailedPart = 42,
};
inline constexpr Part kParts[] = {
    {kName, kNamePart},         {kStatus, kStatusPart},   {kPassed, kPassedPart},   {kFailed, kFailedPart},
    {kButton, kButtonPart},     {kCountdown, kCountdownPart}, {kProgress, kProgressPart}, {kAccentB, kAccentBPart},
    {kAccentA, kAccentAPart},   {kPicture, kPicturePart},
};
inline constexpr auto kRecord = WithIndex(kParts, kWords);
// The row's countdown group names its parts relative to itself.
inline constexpr auto kCountdownRecord =
    countdown::Record(kRingPart - kCountdownPart, kTimePart - kCountdownPart, kGlowPart - kCountdownPart);
inline constexpr int32_t kStride = 43, kRows = 4;

// The two lists by their view frames: the pan view, the row list and its first row follow
// at fixed offsets. The marker buttons stand one id further from their roots in the pop-up.
inline constexpr int32_t kStagesFrame = 18146, kResultsFrame = 18682;
inline constexpr int32_t kPanOffset = 2, kListOffset = 3, kFirstRowOffset = 4;
inline constexpr int32_t kStagesMarker = 18322, kResultsMarker = 18858;
inline constexpr int32_t kStagesMarkerButton = 18323, kResultsMarkerButton = 18860;
// The hub's stage card: one row's layout at its own ids, without record or button.
inline constexpr int32_t kCard = 18330;
}  // namespace stagerow

// ---- The details tabs ------------------------------------------------------------------
// A tab button's block: the button words and its height tween (words 66-72).
inline constexpr uint16_t kTabButtonWords = kButtonStateWords + 7;
// Tab buttons by the index the details state gives them (its on-screen order), and a tab's
// icon and name by their offsets from its button.
inline constexpr int32_t kDetailsTabs[] = {16906, 16893, 16921, 16880, 16867};
inline constexpr int32_t kTabIcon = 10, kTabName = 11;

}  // namespace tourrecord
