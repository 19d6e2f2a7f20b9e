#pragma once
#include <cstdint>

// The league standings (1297) with their list (1302) and the division view (1298) with its
// ladder (1304).
namespace standings {

// Block of the standings list 1302: the recycled list's words, then the zones it placed.
enum ListWord : int32_t {
  kRows = 0, kRowHeight = 1, kMargin = 2, kScrollOffset = 3, kRebuild = 4, kPoolAt = 5, kPoolCount = 6,
  kFirstVisible = 7, kGapRow = 8, kGapPosition = 9, kGapHeight = 10, kOwnRow = 11,
  kX2 = 12, kPromotion = 13, kStay = 14, kRelegation = 15, kBoundary = 16,  // 16-18
  kBoundaryGap = 19,                                                         // 19-21, floats
  kWaiting = 22, kDivision = 23, kContent = 24, kPoolWords = 32,
};
// Block of the ladder 1304: the same first words; its own row is the user's division.
enum LadderWord : int32_t { kLadderUser = 12, kLadderPoolWords = 16 };

// A standings row's block (and a ladder row's, whose dirty flag is word 12 and button 11).
enum RowWord : int32_t {
  kRowItem = 0, kRowRank = 1, kRowName = 2, kRowClanName = 3, kRowBadge = 4, kRowWinnings = 5, kRowBackground = 7,
  kRowPicture = 8, kRowChest = 9, kRowPrizeButton = 10, kRowChestImage = 11, kRowCurrency = 12, kRowButton = 13,
  kRowDirty = 14, kRowWords = 15,
};
enum LadderRowWord : int32_t {
  kRungName = 2, kRungCaption = 3, kRungBonusText = 4, kRungRewardAlone = 5, kRungBonusFrame = 6, kRungBonus = 7,
  kRungIcon = 9, kRungConnector = 10, kRungButton = 11, kRungDirty = 12, kRungWords = 13,
};

// The season countdown on the standings is the menu root's league widget, whose display
// lives above this library: the catalogue installs it; until then nothing is drawn.
void SetCountdownDisplay(void (*show)(int32_t widget));
// Draws the season countdown into a widget (ring, text and icon ids in its words 0-2).
void ShowSeasonCountdown(int32_t widget);

}  // namespace standings
