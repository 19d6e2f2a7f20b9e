#pragma once
#include <cstdint>
#include <string>

// The clan league screen (1686) with its list (1688), the divisions ladder (1692, 1694),
// the season result (1697) and the champions league (1699, 1702): the block words other
// states and the tests address, and the pieces they reach without a screen.
namespace clanleague {

// Words of the league screen's block (1686).
enum LeagueWord : int32_t { kLeagueRefresh = 10, kBackdropPhase = 11, kLeagueWords = 16 };
// Words of the divisions ladder (1692).
enum DivisionsWord : int32_t {
  kDivisionsScreenSize = 10, kOwnDivision = 13, kOwnDivisionOrder = 14, kScrollRow = 15, kDivisionsWords = 16
};
// Words of the season result (1697).
enum ResultWord : int32_t {
  kResultScreenSize = 10, kStageTimer = 13, kStagesShown = 14, kPreviousDivision = 16, kCurrentDivision = 17,
  kPreviousOrder = 36, kCurrentOrder = 37, kResultWords = 40
};
// Words of the champions league (1699): what its opener stores.
enum ChampionsWord : int32_t { kTriggerCode = 13, kReturnScreen = 14, kChampionsWords = 16 };
// The shared counts (the block of 1689): open full-screen clan screens, result screens shown.
enum CountWord : int32_t { kOpenClanScreens = 0, kResultScreensShown = 1, kCountWords = 4 };

// The recycled lists' blocks (1688, 1694, 1702): the item count, the pool, then per item a
// word of the list's own (the champions' medal badges).
enum ListWord : int32_t {
  kListCount = 10, kListPoolCount = 11, kListBuilt = 12, kListPool = 16,
  kListItems = kListPool + 32, kListWords = kListItems + 100,
};
constexpr int32_t kListMaxItems = kListWords - kListItems;
// A row's block: the item, its parts (the children of the row's body, in order), the dirty flag.
enum RowWord : int32_t { kRowItem = 0, kRowPart = 1, kRowParts = 12, kRowDirty = kRowPart + kRowParts };
// The parts of a league or champions row.
enum StandingPart : int32_t {
  kPartButton, kPartFrame, kPartRank, kPartName, kPartBadge, kPartMedal, kPartPoints, kPartFlag, kPartMove,
  kPartArrow, kStandingParts
};
// The parts of a division row.
enum DivisionPart : int32_t {
  kPartIcon, kPartRibbon, kPartDivisionName, kPartHead1, kPartHead2, kPartHead3, kPartTrophies, kPartGems, kPartBags,
  kPartPromotion, kPartRelegation, kPartClanBadge, kDivisionParts
};

// The text of a division's perks: text 909, then each perk as an indented line (gem bonus
// rounded to a whole percent, trophies, golf bags above 1; "-" when none), then with the
// division's clan or league count known a separator and the counts. An unknown division
// has no perks.
std::string BuildClanDivisionPerksText(int32_t divisionId);

// The league row's move: "-" without a snapshot entry (or one outside the snapshot), else
// the places gained since it ("%i", negative for places lost).
std::string LeagueMoveText(int32_t snapshotIndex, int32_t position);

// The champions row's move against its rank in the stored standings (0 or less: none,
// unchanged).
struct ChampionsMove {
  std::string text;
  bool arrow, turned;
  uint32_t colour, textColour;  // 0xAARRGGBB
};
ChampionsMove ChampionsMoveOf(int32_t position, int32_t storedRank);

// The place of division row `row` (from the bottom of the order): y 0, -469.957, -813.762,
// then a row pitch (height + gap) higher for each further row.
struct RowOffset {
  float x, y;
};
constexpr float kDivisionRowHeight = 300.0f, kDivisionRowGap = 43.805f;
RowOffset GetClanDivisionRowOffset(int32_t row, float rowHeight = kDivisionRowHeight,
                                   float rowGap = kDivisionRowGap);

// The text of the season result's announcement: promoted (2752) when the previous
// division stands lower in the order than the current one, staying (2753) when level,
// relegated (2751) otherwise.
int32_t SeasonResultTextId(int32_t previousDivision, int32_t currentDivision);

// The season countdown of 1704 drawn into a badge root whose children are, in order, the
// ring mesh, the text and the second layer.
void UpdateSeasonCountdownBadge(int32_t root, int32_t withText, int32_t withSeason);
void UpdateSeasonCountdownRing(int32_t root, int32_t withText);

}  // namespace clanleague
