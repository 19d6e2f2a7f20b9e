#pragma once
#include <cstdint>
#include <span>

#include "game/data/equipment.h"

// The least forms of the bag screens' drivers that their element blocks rely on: the bag
// tab bar (UpdateBagSelectorStrip, 1526, lays it out) and the club card fill. The screens' states call
// them by object id; the records are the blocks' own (scripts/templates/bagforms.h).

// The tab pitch: tab i of n stands at x = 104 i - 52 (n - 1).
constexpr float kBagTabPitch = 104.0f;
constexpr int32_t kBagTabCurrentColours = 138, kBagTabUnlockedColours = 141, kBagTabLockedColours = 138;
constexpr int32_t kBagTabCurrentText = 220, kBagTabUnlockedText = 221;

// The x of tab i among n.
float BagTabs_X(int32_t i, int32_t n);
// On entering the screen: tab i's number text reads i + 1. Returns the tab count (n).
int32_t BagTabs_Number(int32_t bar);
// Every layout: the children of the bar are the tabs, each with its BagTabRecord; the
// current one, the unlocked ones and the locked ones take their colours, mark, number and
// lock, and a locked tab's button its disabled word (3). A child without a record is
// skipped with a log line. Returns the tab count.
int32_t BagTabs_Layout(int32_t bar, int32_t current, int32_t unlocked);

// A bag slot's club card (a ClubSlotCardRecord, also the club row item): filled as every
// club card is, naming the club type; then its second action button is hidden (the slot
// pops only the first) and its refresh request cleared. The in-bag flag is the card's
// equipped word, which UpdateClubCard keeps every frame. False (with a log line) when the
// card has no record.
bool BagSlotCard_Fill(int32_t card, const ClubStats& stats);
