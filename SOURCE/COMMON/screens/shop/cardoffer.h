#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// 1863: one of the store's offered club cards, its stock and price, and the buy button.
constexpr int32_t kClubCardOfferId = 1863;
namespace cardoffer {
enum Word : int32_t {
  kClub = 10,
  kPending = 12,  // a purchase was sent (or the card asked for a refresh); the next idle read rebuilds
  kPrice = 13,
  kOffer = 14,  // 0..5, written by the opener
  kStats = 15,  // the club's ClubStats, words 15-41
  kWindows = 42,  // the six bars' time windows
  kTime = 96,
  kFills = 98,  // per row: base, next, boost fill and mark
  kPhase = 122,  // the shimmer's phase
  kWords = 123,
};
constexpr int32_t kRoot = 33280, kCardWidget = 33304, kTitle = 33289, kPriceText = 33464, kStockText = 33465,
                  kBuyLabel = 33475, kMoreText = 33474, kOwnedText = 33455, kSoldOutText = 33456, kBuyButton = 33457,
                  kInfoButton = 33467, kCloseButton = 33291;
constexpr int32_t kPanel = 1871, kPanelHome = 1734, kDetails = 1872, kDetailsClub = 10, kReveal = 1821,
                  kRevealClub = 30;
}  // namespace cardoffer

// How many more cards of an offer can be bought: t is the rarity's number of price tiers
// and k the offer's tier (the cards of that rarity bought, plus one).
enum class OfferStock : int32_t { kNotOwned, kLeft, kLast, kSoldOut };
struct OfferAvailability {
  OfferStock stock;
  int32_t left;  // cards left while stock is kLeft
};
// Rarity 2 rare, 3 epic, any other common.
int32_t ClubOfferTierCount(int32_t rarity);
OfferAvailability ClubOfferAvailability(int32_t rarity, int32_t tier, bool owned);

// What a pass's clicks do: close first; the information only while no purchase is
// pending; a buy shows the shortfall, the reveal for a club not owned, or buys.
enum class OfferAction : int32_t { kNone, kClose, kDetails, kShortfall, kReveal, kBuy };
struct OfferClicks {
  bool close, info, buy;
};
OfferAction ClubOfferAction(OfferClicks clicks, bool pending, int64_t gems, int32_t price, bool owned);

void ClubCardOffer_Decls(std::vector<HandlerDecl>& out);
