#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "scripts/templates/templates.h"
#include "scripts/templates/tplrecord.h"

// The records of the result, buy-back and entry screens: the state blocks of the row and
// countdown objects that have no handler, which the reset fills with their parts' ids and
// the screen states read, and the objects the states address by id. One spelling of each
// record's words for the tables and the states; part ids are offsets from the record's
// own object.
namespace rdcrecord {

using Part = tplrecord::Part;

// ---- The standings after a match (friends and league): six rows of 21 ids, 14 words ----
namespace standingsrow {
enum Word : int32_t {
  kShown = 0,  // the entry the row shows, -1 none
  kPosition = 1,
  kName = 2,
  kSecondLine = 3,
  kBadge = 4,
  kScore = 5,
  kOwnFrame = 7,       // recoloured on the player's own row
  kPicture = 8,
  kSecondButton = 10,
  kHidden = 11,        // hidden by both modes
  kBoardImage = 12,    // takes the image of the board's prototype
  kRowButton = 13,     // disabled by both modes
  kWords = 14,
};
enum Offset : int32_t {
  kButtonPart = 3, kFacePart = 4, kOwnFramePart = 5, kGlowPart = 6, kSecondButtonPart = 8, kSecondSpringPart = 9,
  kSecondFacePart = 10, kHiddenPart = 11, kPositionPart = 12, kNamePart = 13, kBadgePart = 14, kSecondLinePart = 15,
  kScorePart = 16, kBoardImagePart = 17, kPicturePart = 19,
};
inline constexpr Part kParts[] = {
    {kPosition, kPositionPart}, {kName, kNamePart},         {kSecondLine, kSecondLinePart},
    {kBadge, kBadgePart},       {kScore, kScorePart},       {kOwnFrame, kOwnFramePart},
    {kPicture, kPicturePart},   {kSecondButton, kSecondButtonPart}, {kHidden, kHiddenPart},
    {kBoardImage, kBoardImagePart}, {kRowButton, kButtonPart},
};
// Words 6 and 9 name nothing and stay 0.
inline constexpr auto kRecord = tplrecord::WithParts(kParts, 1, kWords - 1, 6, 9);
inline constexpr int32_t kList = 22250, kFirst = 22251, kStride = 21, kRows = 6;
}  // namespace standingsrow

// ---- The tournament standings: six rows of 18 ids, 11 words ------------------------------
namespace resultrow {
enum Word : int32_t {
  kShown = 0,
  kPosition = 1,
  kName = 2,
  kSecondLine = 3,
  kBadge = 4,
  kScore = 5,
  kCount = 6,
  kOwnFrame = 7,
  kPicture = 8,
  kRowButton = 10,  // disabled while shown
  kWords = 11,
};
enum Offset : int32_t {
  kButtonPart = 3, kFacePart = 4, kOwnFramePart = 5, kGlowPart = 6, kCountPart = 9, kPositionPart = 10,
  kNamePart = 11, kBadgePart = 12, kSecondLinePart = 13, kScorePart = 14, kPicturePart = 16,
};
inline constexpr Part kParts[] = {
    {kPosition, kPositionPart}, {kName, kNamePart},   {kSecondLine, kSecondLinePart},
    {kBadge, kBadgePart},       {kScore, kScorePart}, {kCount, kCountPart},
    {kOwnFrame, kOwnFramePart}, {kPicture, kPicturePart}, {kRowButton, kButtonPart},
};
// Word 9 names nothing and stays 0.
inline constexpr auto kRecord = tplrecord::WithParts(kParts, 1, kWords - 1, 9);
inline constexpr int32_t kList = 22453, kFirst = 22454, kStride = 18, kRows = 6;
}  // namespace resultrow

// ---- Countdown groups (3 words): the league's season countdown and the stage countdown --
namespace countdown {
inline constexpr int32_t kStandings = 22396, kResult = 22582;
// Both groups hold their ring 3, text 5 and glow 1 ids after the group.
inline constexpr int32_t kRingPart = 3, kTextPart = 5, kGlowPart = 1;
inline constexpr auto kRecord = tplrecord::Countdown(kRingPart, kTextPart, kGlowPart);
static_assert(kStandings + kRingPart == 22399 && kStandings + kTextPart == 22401 && kStandings + kGlowPart == 22397);
static_assert(kResult + kRingPart == 22585 && kResult + kTextPart == 22587 && kResult + kGlowPart == 22583);
}  // namespace countdown

// ---- Objects the screen states address --------------------------------------------------
// The standings after a match.
inline constexpr int32_t kStandingsRoot = 22223, kStandingsContinue = 22388, kStandingsCaption = 22395;
// The tournament points pop-up and the tournament standings.
inline constexpr int32_t kPointsRoot = 22402, kPointsContinue = 22427, kPointsCaption = 22434;
inline constexpr int32_t kResultRoot = 22435, kResultContinue = 22574, kResultCaption = 22581;
// The tour buy-back offer.
inline constexpr int32_t kBuyBackRoot = 22588, kBuyButton = 22616, kBuyBackClose = 22626;
// The tournament entry screen; its masked picture takes 22640 as its mask.
inline constexpr int32_t kEntryRoot = 22634, kEntryPicture = 22640, kEntryMasked = 22643, kEntryContinue = 22657;

}  // namespace rdcrecord
