#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "net/backend/clans.h"

// The clan search screen (1638), its results list (1667) and the introduction (1639):
// the block words other clan states address and the pieces the tests and the fuzzer
// reach without a screen.
namespace clansearch {

// The results list's block.
enum ResultsWord : int32_t {
  kItemCount = 0, kColumns = 1, kItemCountCopy = 2, kPitchX = 3, kPitchY = 4, kOriginX = 5, kOriginY = 6,
  kScrollOffset = 7, kRebuild = 8, kOrderAt = 10, kOrderCount = 11, kAdvancedFilters = 12, kPoolAt = 13,
  kPoolCount = 14, kSortMode = 15, kNaturalOrder = 16,
  kPoolWords = 20,                                // the row pool, kept in the block
  kOrderWords = kPoolWords + 32,                  // the listed order, kept in the block
  kResultsWords = kOrderWords + kClanSearchRows,
};
enum SortMode : int32_t { kByPoints = 0, kByDivision = 1, kByName = 2 };

// The filter pop-up's record (2019) as this screen reads it, after the state's ten header
// words: the editing flag, the name as 256 bytes, then the place and the clan division. A
// shorter block reads as the defaults.
enum FilterWord : int32_t {
  kFilterEditing = 10, kFilterName = 11, kFilterNameBytes = 256, kFilterPlaceId = 75, kFilterPlaceKind = 76,
  kFilterDivision = 77, kFilterWords = 83,
};
enum PlaceKind : int32_t { kRegion = 0, kLocation = 1, kAnyPlace = 2 };
// The filter's switches: include full clans, include invite-only clans, qualified clans only.
constexpr int32_t kFullClansSwitch = 36109, kInviteOnlySwitch = 36126, kQualifiedSwitch = 36143;

struct Filter {
  std::string name;
  int32_t placeId = 0, placeKind = kAnyPlace, division = 1;
  int32_t includeFull = 0, includeInviteOnly = 0, qualified = 0;
};
// The record of 2019 and its switches, checked: a name cut at its first zero within its
// 256 bytes, a place kind outside 0-2 read as any place.
Filter ReadFilter();

// The refresh's "Data" members: the default query, or with advanced filters the
// filter's, the page start given (reset to 0 unless 50-99 with more than 50 found).
std::string RefreshBody(const Filter& filter, int32_t advanced, int32_t pageStart, int32_t moreThan50);
// The listed order of the rows (indexes into them) by mode and direction, full clans
// (50 members or more) left out when hideFull; at most kClanSearchRows.
int32_t BuildOrder(std::span<const ClanListRow> rows, int32_t mode, int32_t natural, bool hideFull, int32_t* order);

// ShowClanPlace (1707): the name of a region or location row into text, its flag into flag.
void ShowClanPlace(int32_t text, int32_t flag, int32_t index, int32_t isLocation);
// The results list's run (1667) and the introduction's driver (1639).
void UpdateClanSearchResults();
void RunClanIntroAnimation();
// The time of this frame's step (the root state's), 0 when not finite.
float FrameStep();

}  // namespace clansearch
