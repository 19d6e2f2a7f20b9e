#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"

// The clubs screen (1376): the current bag's cards at the top and, below, one section per
// club type (cloned from 1379) with a card (cloned from 1383) for each enabled club of the
// type, owned or not. ShowClubTypeSection (1455) runs one section in each pass.
constexpr int32_t kClubsScreenId = 1376, kShowClubTypeSectionId = 1455;

namespace clubs {
constexpr int32_t kMaxSections = 8;  // one per bag slot
constexpr int32_t kCardsPerSection = 12, kColumns = 4;
constexpr int32_t kMaxClubRows = 1024;  // the owned-index table's rows; later rows are left out
constexpr int32_t kElementCount = 39;   // the template elements behind card words 29-67

// Words of 1376's block. The club pop-ups write 852, 853 and 877 before and while the
// screen is open (clubdetails, clubview, cardoffer, clubupgrade, the game start and the
// bag panel): they are the equipment-changed flag, the club to refresh and refresh-all.
enum Word : int32_t {
  kSelected = 10,      // selected section, -1 none
  kPrevSelected = 11,
  kSelectedClub = 12,  // -1 none
  kSectionCount = 13,  // sections built on enter
  kContentHeight = 14, // float
  kOrder = 20,         // 20-27: display order, top first
  kSections = 30,      // 30 + 71 s: the section records
  kEquipmentChanged = 852,
  kRefreshClub = 853,  // -1 none
  kRefreshAll = 877,
  kOwnedIndex = 880,   // 880 + club row: index in the owned-club list, -1 none
  kWords = kOwnedIndex + kMaxClubRows,
};
// A section record (71 words).
enum SectionWord : int32_t {
  kSecCount = 0,
  kSecClubs = 1,  // 1-12: club ids in display order
  kSecColumns = 13,
  kSecRows = 14,
  kSecHeight = 15,  // floats 15-17
  kSecY = 16,
  kSecTargetY = 17,
  kSecRefresh = 18,
  kSecType = 19,     // the ClubType row
  kSecObject = 20,   // the cloned section template
  kSecContent = 21,  // its button (the cards' parent)
  kSecTitle = 22,
  kSecNote = 23,
  kSecCards = 24,    // 24-35: the cloned cards
  kSecWords = 71,
};
static_assert(kSections + kMaxSections * kSecWords <= kEquipmentChanged);

// Layout metrics.
constexpr float kCardWidth = 238, kCardHeight = 300, kColumnGap = 16, kRowGap = 56, kHeader = 96, kMargin = 52,
                kSectionGap = 64;

// The element ids of card template 1383 behind card words 29-67 (0: none).
extern const int32_t kTemplateElements[kElementCount];

// The clubs of one club type in display order: the default club first, then by wagering
// tier, then by rarity, ties in table order. clubIds are Club rows in table order.
std::vector<int32_t> SortSection(std::span<const int32_t> clubIds);
// Section height for a club count (at least one row).
float SectionHeight(int32_t clubs);
}  // namespace clubs

void ShowClubTypeSection(int32_t section);
void ClubsScreen_Decls(std::vector<HandlerDecl>& out);
