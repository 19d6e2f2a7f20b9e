#pragma once
#include <cstdint>

#include "game/data/ids.h"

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
// A container's open request (the containers keep the panel's words three lower).
constexpr int32_t kContainerOpenWord = hud::kContainerOpenWord;
// Equipping a ball writes the local aim sent to the opponent (its ball, word 16 of 852)
// and the spin panel's side-spin limit (word 22 of 2268).
constexpr int32_t kNetAimState = 852, kNetAimBallWord = 16;
constexpr int32_t kSpinBody = 2268, kSpinSideLimitWord = 22;
constexpr int32_t kColumns = 4, kPitch = 404, kTop = 80, kColumnPitch = 254;
constexpr float kCardWidth = 238.0f, kCardHeight = 340.0f;
constexpr int32_t kTextCaption = 309, kTextOnePack = 943, kTextPacks = 944, kTextDefault = 975, kTextOut = 976;
constexpr int32_t kColourA = 152, kColourB = 153;
constexpr const char* kFallbackIcon = "tex/cache/icons/balls/amateur.tga";
}  // namespace ballgridid

// The grid core's geometry: every grid lays 4 columns 254 apart (centred on x 0, or on the
// view's middle) and rows `pitch` apart from the first row's y; its content is
// contentBase + pitch x rows high, and its first shown row counts from the scroll offset
// past scrollTop.
struct BallGridGeometry {
  float firstRowY, contentBase, scrollTop;
  bool centreOnView;
};
// The bag screens' grids: 28 cards under 9834 and 16 cards under 32013.
// The list's content stands 400 below its last row, so the last row can scroll up clear of
// the frame's foot.
inline constexpr BallGridGeometry kBallGridBagList{124.0f, 400.0f, 0.0f, false};
inline constexpr BallGridGeometry kBallGridBagSets{188.0f, 188.0f - 404.0f + 300.0f, 0.0f, false};

int32_t BallGrid_Rows(int32_t listed);  // (n - 1) / 4 + 1
float BallGrid_ContentHeight(const BallGridGeometry& g, float pitch, int32_t rows);
// The first listed index on screen for a pan view at applied y: 4 rows' worth, at least 0.
int32_t BallGrid_FirstIndex(const BallGridGeometry& g, float pitch, float appliedY);
// The pan offset that puts row index / 4 in the view's middle, kept within the content.
float BallGrid_SelectedOffset(const BallGridGeometry& g, float pitch, int32_t index, float viewH, float contentH);
// One pass over the card roots: listed index t = first + o goes to root
// slot[slots - 1 - t mod slots]; a card whose index changed is marked for a refill, one
// past the list is hidden; the rest go to `visit`, which fills a marked card (clearing its
// word 25) and returns false to hide it; a card that was marked is then placed.
using BallGridVisit = bool (*)(void* context, int32_t root, int32_t* card, int32_t t);
void BallGrid_Pass(const BallGridGeometry& g, float pitch, float viewW, const int32_t* slot, int32_t slots,
                   int32_t first, int32_t listed, BallGridVisit visit, void* context);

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
