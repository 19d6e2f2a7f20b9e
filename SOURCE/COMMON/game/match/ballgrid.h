#pragma once
#include <cstdint>

struct HandlerDecl;

// The match's two ball grids: the drawer grid (state 2266, list A: 24 cards in container
// 3683 under pan view 3682, touch area 3681) and the ball list grid (state 2261, list B:
// 16 cards in 4625 under 4624, frame 4622). One core lists the balls, lays the cards out
// in 4 columns, recycles them as the view pans, fills them with the stock of each ball and
// acts on taps. Game-logic states: phase 1 enter (rebuild), 2 update.

// Grid state words. The lists are tracked-block handles (32-bit words).
enum BallGridWord : int32_t {
  kGridOffset = 0,    // -top - pan y
  kGridColumns = 1,   // 4
  kGridRows = 2,
  kGridListedCopy = 3,
  kGridSlots = 4,     // handle: the card roots in child order
  kGridSlotCount = 5,
  kGridRebuild = 6,   // set by others: rebuild on the next pass
  kGridListed = 7,    // handle: ball ids in display order
  kGridInventory = 8, // handle: inventory index per ball id, -1 none
  kGridListedCount = 9,
  kGridPitch = 10,    // the drawer grid only: row pitch and top margin
  kGridTop = 11,
  kGridWordsB = 10,
  kGridWordsA = 12,
};

// A card root's record (BallCardRow, 26 words): the ids of the card's parts.
enum BallCardWord : int32_t {
  kCardItem = 0,  // listed index shown, -1 none
  kCardInPlay = 1,
  kCardButton = 2,
  kCardName = 7,
  kCardCaption = 8,
  kCardPackText = 10,
  kCardImageA = 11,
  kCardImageB = 12,
  kCardIcon = 14,
  kCardStockGroup = 17,
  kCardBarFrame = 18,
  kCardBarFill = 19,
  kCardStockText = 22,
  kCardOutGroup = 23,
  kCardOutText = 24,
  kCardRefill = 25,
  kCardWords = 26,
};

namespace ballgridid {
constexpr int32_t kGridA = 2266, kContainerA = 3683, kViewA = 3682, kFrameA = 3681, kCloseA = 2262;
constexpr int32_t kGridB = 2261, kContainerB = 4625, kViewB = 4624, kFrameB = 4622, kCloseB = 2258;
constexpr int32_t kBallSetPopup = 1851;
constexpr int32_t kPopupBallWord = 11, kPopupModeWord = 32;
constexpr int32_t kColumns = 4, kPitch = 404, kTop = 80, kColumnPitch = 254;
constexpr float kCardWidth = 238.0f, kCardHeight = 340.0f;
constexpr int32_t kTextCaption = 309, kTextOnePack = 943, kTextPacks = 944, kTextDefault = 975, kTextOut = 976;
constexpr int32_t kColourA = 152, kColourB = 153;
constexpr const char* kFallbackIcon = "tex/cache/icons/balls/amateur.tga";
}  // namespace ballgridid

// Stock of one card: packs K beyond the current one and the rest A of it out of pack size
// B. A pack size of 0 or less divides nothing and shows as out of stock.
struct BallStock {
  int32_t count, packs, rest, pack;
  bool outOfStock;
};
BallStock BallGrid_Stock(int32_t count, int32_t packSize, bool defaultBall);

// Whether the first-time tutorial is done (client data "FTUEDone"); the backend installs
// the query at start-up, until then the tutorial counts as not done.
void tvBallGrid_SetTutorialDoneQuery(int32_t (*query)());

void StateBallGrid(int32_t id, const void* params);
void StateBallGridB(int32_t id, const void* params);
// Both grid states' blocks, for the catalogue.
const HandlerDecl* BallGrid_Decls(int32_t* count);
