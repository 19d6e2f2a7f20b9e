/*
 * Runs two scrolling lists of balls on one core, each as a game-logic state with its own ids and
 * block. A rebuild, on entry or on request, collects the card roots, maps ball ids to inventory
 * entries, sorts the balls worth showing and scrolls to the top. Each update then sizes the pan
 * content, finds the first index from the scroll offset and passes over the card roots, so a small
 * set of cards serves a list of any length. The pass marks cards whose index changed, and the
 * visitor handles taps and refills the marked ones. The BallGrid_ functions take geometry and a
 * visitor, so they don't depend on the match's own grid blocks.
 */
#include "game/match/ballgrid.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/trackedlist.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/match/matchstates.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "game/data/ids.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/style.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace {
using namespace ballgridid;

// Stays null until a query is installed; TutorialDone then answers false.
int32_t (*gTutorialDone)() = nullptr;

// The ids one grid works with. words is the length of its state block and also tells whether the
// block has the pitch and top words.
struct GridSetup {
  int32_t state, container, view, frame, close, words;
};
constexpr GridSetup kSetupA{kGridA, kContainerA, kViewA, kFrameA, kCloseA, kGridWordsA};
constexpr GridSetup kSetupB{kGridB, kContainerB, kViewB, kFrameB, kCloseB, kGridWordsB};

// The pan view keeps its PanZoomState from word 3 of its block.
constexpr uint32_t kViewStateWord = 3;
// The least block length at which the PanZoomState laid over word 3 onwards fits inside the view's
// block.
constexpr uint32_t kViewWords = kViewStateWord + sizeof(PanZoomState) / 4;
// More card roots than this in a container are not the grid's (a bad definition).
constexpr int32_t kMaxSlots = 256;

// The rows of a list word, at most what its block holds.
const int32_t* GridRows(int32_t handleWord, int32_t wanted, int32_t* rows) {
  *rows = std::clamp(wanted, 0, ListCapacity<int32_t>(handleWord));
  return ListRows<int32_t>(handleWord);
}

int32_t BallRowCount() { return std::max<int32_t>(0, tvGameData.balls.count); }
// Ball ids start at 1, so 0 is refused along with ids past the count or past the rows really
// loaded. Callers must expect null.
const BallRow* Ball(int32_t b) {
  return b >= 1 && b < BallRowCount() && static_cast<size_t>(b) < tvGameData.balls.rows.size()
             ? &tvGameData.balls.rows[static_cast<size_t>(b)]
             : nullptr;
}

bool TutorialDone() { return gTutorialDone && gTutorialDone() == 1; }

// The count of ball b through the inventory map (0 when not owned or not mapped).
int32_t OwnedCount(const int32_t* map, int32_t mapRows, int32_t b) {
  // Quantities are read live from the current player's record; only the map dates from the last
  // rebuild. A ball that gains its first inventory entry later counts as 0 until the grid is
  // rebuilt.
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p || !map || b < 0 || b >= mapRows) return 0;
  const int32_t slot = map[b];
  if (slot < 0 || slot >= kMatchBallEntries) return 0;
  return std::max(0, p->inventory[slot].quantity);
}

// Listing and order: enabled balls that are priced, the default ball or owned, by wagering
// tier then rarity (stable); the inventory map from ball id to its first entry.
void GridRebuild(int32_t* w, const GridSetup& g) {
  // Cleared before the work, so a failed allocation below isn't retried on every pass; it waits
  // for the next entry or request.
  w[kGridRebuild] = 0;
  w[kGridColumns] = kColumns;
  // The shorter block ends at word 9, so writing pitch and top there would run past its end.
  if (g.words > kGridTop) {
    w[kGridPitch] = kPitch;
    w[kGridTop] = kTop;
  }
  // The children are walked twice: once to size the list, once to store them. Both walks stop at
  // the same limit.
  int32_t slots = 0;
  for (int32_t c = tvObj_GetFirstChild(g.container); c >= 0 && slots < kMaxSlots; c = tvObj_GetNextSibling(c)) ++slots;
  int32_t* slot = GrowList<int32_t>(&w[kGridSlots], slots, "ball grid slot");
  w[kGridSlotCount] = slot ? slots : 0;
  int32_t k = 0;
  for (int32_t c = tvObj_GetFirstChild(g.container); slot && c >= 0 && k < slots; c = tvObj_GetNextSibling(c)) {
    slot[k++] = c;
    // The marks force a redraw even where a card keeps its index, as the ball behind that index
    // may have changed.
    if (int32_t* card = tvHandler_StateAtLeast(c, kCardWords)) card[kCardRefill] = 1;
  }

  const int32_t balls = BallRowCount();
  int32_t* map = GrowList<int32_t>(&w[kGridInventory], balls, "ball grid inventory");
  int32_t* listed = GrowList<int32_t>(&w[kGridListed], balls, "ball grid");
  // Zeroed before the early return, so a failed allocation leaves an empty list and not a stale
  // one.
  w[kGridListedCount] = w[kGridListedCopy] = 0;
  if (!map || !listed) return;
  std::fill(map, map + std::max(balls, 1), -1);
  if (const MatchPlayerRecord* p = tvMatch_CurrentRecord()) {
    for (int32_t i = 0; i < kMatchBallEntries; ++i) {
      const int32_t b = p->inventory[i].ballId;
      if (b < 1 || b >= balls) continue;  // a bad id indexes nothing
      // With duplicate entries for a ball the first one wins.
      if (map[b] < 0) map[b] = i;
    }
  }
  const int32_t defaultBall = tvMatch_DefaultBall();
  int32_t n = 0;
  for (int32_t b = 1; b < balls; ++b) {
    const BallRow* r = Ball(b);
    if (!r || !r->enabled) continue;
    if (!(r->costHardCurrency || b == defaultBall || r->costSoftCurrency || OwnedCount(map, balls, b) > 0)) continue;
    // Insertion sort while listing. The comparison is strict, so equals stay in id order: with
    // ball 3 in tier 2 and balls 5 and 7 both in tier 1 with the same rarity, 5 moves ahead of 3,
    // then 7 passes 3 but stops at 5, giving 5, 7, 3.
    int32_t at = n++;
    for (; at > 0; --at) {
      const BallRow* e = Ball(listed[at - 1]);
      if (!(r->wageringTier < e->wageringTier || (r->wageringTier == e->wageringTier && r->rarity < e->rarity))) break;
      listed[at] = listed[at - 1];
    }
    listed[at] = b;
  }
  w[kGridListedCount] = w[kGridListedCopy] = n;

  if (int32_t* v = tvHandler_StateAtLeast(g.view, kViewWords)) {
    auto* pan = reinterpret_cast<PanZoomState*>(v + kViewStateWord);
    *pan = SetScrollPosition(*pan, 0.0f, 0.0f, 0.0f);
  }
}

// Needs a valid ball id and button words; VisitMatchCard checks both first. Clearing the refill
// word and storing t here stops the card being filled again until its index changes or a rebuild
// marks it.
void FillCard(int32_t* card, int32_t* button, int32_t t, int32_t b, const BallStock& s, bool defaultBall) {
  card[kCardRefill] = 0;
  card[kCardItem] = t;
  button[kBtnRadioValue] = t;
  button[kBtnChanged] = 1;
  const bool done = TutorialDone();
  // Once the tutorial is done no card is disabled, so a tap on an empty ball can reach the pop-up.
  // Before that, balls without stock can't be chosen, except the default one.
  const int32_t disabled = done ? 0 : (!defaultBall && s.count < 1 ? 1 : 0);
  button[kBtnDisabled] = button[kBtnBlocked] = disabled;
  const BallRow* r = Ball(b);
  tvObj_SetTextCIfChanged(card[kCardName], tvGameText(r->textId));
  tvObj_SetTextCIfChanged(card[kCardCaption], tvGameText(kTextCaption));
  if (card[kCardIcon] >= 0) SetObjectTextureByName(card[kCardIcon], tvStr_Text(&r->icon), kFallbackIcon, 0, 1.0f);
  if (card[kCardImageA] >= 0) tvObj_CopyImageColours(card[kCardImageA], kColourA);
  if (card[kCardImageB] >= 0) tvObj_CopyImageColours(card[kCardImageB], kColourB);
  if (s.pack <= 0) tvLog_Printf("ball %i: pack size %i, shown out of stock", b, s.pack);
  // Before the tutorial is done, a ball with a valid pack size but no stock goes on to show an
  // empty bar instead of the out-of-stock group.
  if (s.outOfStock || (s.count < 1 && done)) {
    tvObj_Show(card[kCardOutGroup], 1.0f);
    tvObj_SetTextCIfChanged(card[kCardOutText], tvGameText(kTextOut));
    tvObj_Show(card[kCardPackText], 0.0f);
    tvObj_Show(card[kCardStockGroup], 0.0f);
    return;
  }
  tvObj_Show(card[kCardOutGroup], 0.0f);
  tvObj_Show(card[kCardPackText], 1.0f);
  char text[256];
  if (defaultBall)
    tvObj_SetTextCIfChanged(card[kCardPackText], tvGameText(kTextDefault));
  else if (s.packs == 1)
    tvObj_SetTextCIfChanged(card[kCardPackText], tvGameText(kTextOnePack));
  else {
    // A game text: the checked formatter shows a text whose conversions don't match as it stands.
    tvStr_Format(std::span<char>(text), tvGameText(kTextPacks), s.packs);
    tvObj_SetTextCIfChanged(card[kCardPackText], text);
  }
  const float fw = tvPlace_Width(card[kCardBarFrame]), fh = tvPlace_Height(card[kCardBarFrame]);
  tvPlace_SetX(card[kCardBarFill], -fw * 0.5f);
  tvPlace_SetY(card[kCardBarFill], -fh * 0.5f);
  // The pack size is at least 1 here, since smaller ones returned above. A frame 200 wide with 3
  // left of 5 gives a fill of 120.
  tvPlace_SetWidth(card[kCardBarFill], std::min(fw, fw / static_cast<float>(s.pack) * static_cast<float>(s.rest)));
  tvStr_Format(std::span<char>(text), "%i/%i", s.rest, s.pack);
  tvObj_SetTextCIfChanged(card[kCardStockText], text);
  tvObj_Show(card[kCardStockGroup], 1.0f);
}

// A tap: a ball with balls (or the default ball) is equipped: the basket brings the balls left
// in its pack, the opponent is sent the new ball, the spin panel takes the side-spin limit
// the ball allows, and the list closes. Else the ball set pop-up is asked for with the ball.
void TapCard(const GridSetup& g, int32_t b, const BallStock& s, bool defaultBall) {
  if (s.count > 0 || defaultBall) {
    EquipBallForPlayer(tvMatch.currentPlayer, b);
    StartBallBasket(b, s.rest, 1);
    if (const MatchPlayerRecord* p = tvMatch_CurrentRecord())
      if (int32_t* aim = tvHandler_StateAtLeast(kNetAimState, kNetAimBallWord + 1)) aim[kNetAimBallWord] = p->selectedBall;
    // The limit is a float kept in an integer word, so its bits are copied unchanged and not
    // rounded.
    if (int32_t* spin = tvHandler_StateAtLeast(kSpinBody, kSpinSideLimitWord + 1))
      spin[kSpinSideLimitWord] = std::bit_cast<int32_t>(tvEquipmentAttributes.word4);
    if (int32_t* c = tvHandler_StateAtLeast(g.close, kContainerOpenWord + 1)) c[kContainerOpenWord] = 0;
    return;
  }
  int32_t* popup = tvHandler_StateAtLeast(kBallSetPopup, kPopupModeWord + 1);
  int32_t* host = tvHandler_StateAtLeast(kPopupContainerStateId, kHostRequestedPanel + 1);
  // Both blocks are needed before either is written, so the panel is never requested without its
  // ball.
  if (!popup || !host) {
    tvLog_Printf("ball %i: no ball set pop-up to ask for", b);
    return;
  }
  popup[kPopupBallWord] = b;
  popup[kPopupModeWord] = 0;
  host[kHostRequestedPanel] = kBallSetPopup;
}

// Values looked up once per pass and shared by all its cards.
struct MatchVisit {
  const GridSetup* g;
  const int32_t* listed;
  const int32_t* map;
  int32_t mapRows, inPlay, defaultBall;
};

// BallGrid_Pass calls this only for t below the listed count, so the lookup stays inside the list.
// Returning false hides the card and leaves its refill mark set.
bool VisitMatchCard(void* context, int32_t, int32_t* card, int32_t t) {
  const auto& c = *static_cast<const MatchVisit*>(context);
  const int32_t b = c.listed[t];
  const BallRow* r = Ball(b);
  int32_t* button = tvButton_Words(card[kCardButton]);
  if (!r || !button) return false;
  const bool isDefault = b == c.defaultBall;
  const BallStock s = BallGrid_Stock(OwnedCount(c.map, c.mapRows, b), r->ballPackQuantity, isDefault);
  tvPlace_SetWidth(card[kCardButton], kCardWidth);
  tvPlace_SetHeight(card[kCardButton], kCardHeight);
  // Written on every pass, so the highlight moves without a refill. The ball in play was read
  // before the pass, so a tap shows its highlight from the next one.
  card[kCardInPlay] = button[kBtnSelected] = b == c.inPlay ? 1 : 0;
  if (button[kBtnClicked]) TapCard(*c.g, b, s, isDefault);
  if (card[kCardRefill]) FillCard(card, button, t, b, s, isDefault);
  return true;
}

// The pan extents and offset are written before the check for card roots, so scrolling limits stay
// current even with no cards to lay out.
void GridUpdate(int32_t* w, const GridSetup& g) {
  int32_t* v = tvHandler_StateAtLeast(g.view, kViewWords);
  if (!v) return;
  auto* pan = reinterpret_cast<PanZoomState*>(v + kViewStateWord);
  // Pitch and top may be written by others: kept in floats, a pitch below 1 is the default.
  const float pitch = static_cast<float>(g.words > kGridTop && w[kGridPitch] > 0 ? w[kGridPitch] : kPitch);
  const float top = static_cast<float>(g.words > kGridTop ? w[kGridTop] : kTop);
  const BallGridGeometry geometry{top + 124.0f, top, top, true};
  int32_t listedRows = 0, slots = 0, mapRows = 0;
  const int32_t* listed = GridRows(w[kGridListed], w[kGridListedCount], &listedRows);
  const int32_t* slot = GridRows(w[kGridSlots], w[kGridSlotCount], &slots);
  // The map was sized at the last rebuild. If the ball table has grown since, the row count is cut
  // to what the block holds and OwnedCount gives 0 for the ids beyond.
  const int32_t* map = GridRows(w[kGridInventory], BallRowCount(), &mapRows);
  const int32_t rows = BallGrid_Rows(listedRows);
  w[kGridRows] = rows;
  const int32_t* frame = tvButton_Words(g.frame);
  pan->viewH = frame ? static_cast<float>(frame[kBtnSavedHeight]) : pan->viewH;
  // Never less than the view's height, so a short list has no negative scroll range.
  pan->contentH = std::max(pan->viewH, BallGrid_ContentHeight(geometry, pitch, rows));
  const float offset = -pan->applied[1] - top;
  // Converting a non-finite or out-of-range float to an integer is undefined; 2e9 lies just inside
  // the 32-bit range.
  w[kGridOffset] = std::isfinite(offset) ? static_cast<int32_t>(std::clamp(offset, -2e9f, 2e9f)) : 0;
  const int32_t first = BallGrid_FirstIndex(geometry, pitch, pan->applied[1]);
  if (slots < 1) return;

  const MatchPlayerRecord* player = tvMatch_CurrentRecord();
  // Without a player, -1 matches no listed ball, as ids start at 1.
  MatchVisit visit{&g, listed, map, mapRows, player ? player->selectedBall : -1, tvMatch_DefaultBall()};
  BallGrid_Pass(geometry, pitch, pan->viewW, slot, slots, first, listedRows, VisitMatchCard, &visit);
}

// On entry both steps run in one call, rebuild first, because the update lays out the lists the
// rebuild makes. A requested rebuild is honoured in whatever phase the state is run.
void GridRun(int32_t id, const GridSetup& g) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(g.state, static_cast<uint32_t>(g.words));
  if (!w) return;
  if (HandlerPhase == kPhaseEnter || w[kGridRebuild]) GridRebuild(w, g);
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) GridUpdate(w, g);
}

const HandlerDecl kBallGridDecls[] = {
    {kGridA, StateBallGrid, nullptr, kGridWordsA * 4},
    {kGridB, StateBallGridB, nullptr, kGridWordsB * 4},
};
}  // namespace

// 8 balls give 7 / 4 + 1 = 2 rows and 9 give 3. An empty list still counts as 1 row, since -1 / 4
// truncates to 0.
int32_t BallGrid_Rows(int32_t listed) { return (listed - 1) / kColumns + 1; }

float BallGrid_ContentHeight(const BallGridGeometry& g, float pitch, int32_t rows) {
  return g.contentBase + pitch * static_cast<float>(rows);
}

// With scrollTop 80 and pitch 404, an applied y of -500 gives floor(420 / 404) = 1, so the first
// index is 4. The result is always a multiple of the column count, which keeps columns aligned.
int32_t BallGrid_FirstIndex(const BallGridGeometry& g, float pitch, float appliedY) {
  const float firstRow = std::floor((-appliedY - g.scrollTop) / pitch);
  // Not above 0 (or not a number) is the top; a far offset stays an int.
  return firstRow > 0 ? static_cast<int32_t>(std::min(firstRow, 1e8f)) * kColumns : 0;
}

// With firstRowY 124, pitch 404, a view of 1000 and content of 2016, index 9 is in row 2: 500 -
// 202 - 932 = -634, within the limit of -1016. Index 0 gives 174, held to 0. Content shorter than
// the view also ends at 0.
float BallGrid_SelectedOffset(const BallGridGeometry& g, float pitch, int32_t index, float viewH, float contentH) {
  const float row = static_cast<float>(std::max(0, index) / kColumns);
  const float y = 0.5f * viewH - 0.5f * pitch - (g.firstRowY + pitch * row);
  return std::min(0.0f, std::max(y, -(contentH - viewH)));
}

void BallGrid_Pass(const BallGridGeometry& g, float pitch, float viewW, const int32_t* slot, int32_t slots,
                   int32_t first, int32_t listed, BallGridVisit visit, void* context) {
  if (!slot || slots < 1) return;
  // Four columns 254 apart span 762, so around x 0 they stand at -381, -127, 127 and 381.
  const float left = (g.centreOnView ? viewW * 0.5f : 0.0f) - static_cast<float>((kColumns - 1) * kColumnPitch) * 0.5f;
  for (int32_t o = 0; o < slots; ++o) {
    const int32_t t = first + o;
    // Consecutive indexes have different remainders, so each root is used once per pass. With 24
    // roots, moving first from 0 to 4 hands the roots of 0 to 3 to 24 to 27; the other 20 keep
    // their index and need no refill.
    const int32_t root = slot[slots - 1 - (t % slots)];
    int32_t* card = tvHandler_StateAtLeast(root, kCardWords);
    if (!card) continue;
    if (t != card[kCardItem]) card[kCardRefill] = 1;
    // Taken before the visit, because filling the card clears the word and the placement below
    // still has to know.
    const bool refill = card[kCardRefill] != 0;
    if (t >= listed || !visit(context, root, card, t)) {
      tvObj_Show(root, 0.0f);
      continue;
    }
    if (refill) {
      const int32_t u = t / kColumns, column = t - kColumns * u;
      // The root's first child is moved, not the root itself.
      const int32_t place = tvObj_GetFirstChild(root);
      if (place >= 0)
        tvObj_SetPosition(place, left + static_cast<float>(kColumnPitch * column),
                          g.firstRowY + pitch * static_cast<float>(u), 0.0f);
    }
    tvObj_Show(root, 1.0f);
  }
}

// Taking 1 off before dividing makes an exact multiple show a full current pack: 10 balls in packs
// of 5 give 1 further pack and 5 left, not 2 and 0; 11 balls give 2 and 1.
BallStock BallGrid_Stock(int32_t count, int32_t packSize, bool defaultBall) {
  BallStock s{std::max(0, count), 0, 0, packSize, false};
  if (packSize <= 0) {
    s.outOfStock = true;
    return s;
  }
  // A default ball with none counted is shown as one full pack.
  if (s.count == 0 && defaultBall) s.count = packSize;
  // ceil(N / B) - 1 without overflow.
  s.packs = s.count > 0 ? (s.count - 1) / packSize : 0;
  s.rest = s.count - packSize * s.packs;
  return s;
}

void tvBallGrid_SetTutorialDoneQuery(int32_t (*query)()) { gTutorialDone = query; }

void StateBallGrid(int32_t id, const void*) { GridRun(id, kSetupA); }
void StateBallGridB(int32_t id, const void*) { GridRun(id, kSetupB); }

// The table is static, so the caller must not free it; count must not be null.
const HandlerDecl* BallGrid_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kBallGridDecls));
  return kBallGridDecls;
}
