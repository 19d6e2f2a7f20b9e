#pragma once
#include <cstdint>

#include "scripts/tournament/tourrecords.h"

// The tournament carousel (1594), the tournament card (1598) and the card's prizes (1600)
// and stages (1601) tabs. Their own words follow each state's record.
namespace tournamentcard {
// The carousel's words: the channel's tournament count, the item width (float), half the
// panel's view width (float), the scroll offset (float), the first item shown, the item
// container and the item objects' count.
enum CarouselWord : int32_t {
  kCarouselCount = 10, kCarouselItemWidth = 11, kCarouselHalfView = 12, kCarouselScroll = 13, kCarouselFirst = 14,
  kCarouselItemList = 15, kCarouselItemCount = 16, kCarouselWords = 17,
};
// An item object's record is the carousel card's (tourrecord::carousel).
// The card's word: the tournament it shows.
enum CardWord : int32_t { kCardTournament = 10, kCardWords = 11 };
}  // namespace tournamentcard

namespace tourcard {
// Asks for the tour's missing course packs (all when the tour changed since its local copy);
// a changed tour that needs data asks for the restart pop-up instead.
void RequestTourPacks(int32_t tourId);
}  // namespace tourcard
