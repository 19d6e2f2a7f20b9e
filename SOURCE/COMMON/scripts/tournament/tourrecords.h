#pragma once
#include <cstdint>
#include <iterator>

#include "gui/panzoom.h"
#include "scripts/templates/templates.h"

// The tournament lists' and groups' records: the words of the state blocks that the
// element tables' reset fills with part ids and the tournament screens read. One spelling
// for both sides.
namespace tourrecord {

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
enum Part : int32_t {
  kBodyPart = 1, kButtonPart = 2, kFacePart = 3, kBackgroundPart = 4, kWinningsPart = 8, kRankPart = 9,
  kNamePart = 10, kBadgePart = 11, kClanNamePart = 12, kMatchesPart = 13, kPicturePart = 15,
};
inline constexpr TplDefault kRowRecord[] = {
    {kShown, false, -1},           {kRank, true, kRankPart},       {kName, true, kNamePart},
    {kClanName, true, kClanNamePart}, {kBadge, true, kBadgePart},   {kMatches, true, kMatchesPart},
    {kWinnings, true, kWinningsPart}, {kBackground, true, kBackgroundPart}, {kPicture, true, kPicturePart},
    {kButton, true, kButtonPart},
};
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

}  // namespace tourrecord
