/*
 * Runs a scrolling grid of ball-set cards on top of the shared ball-grid core. An update collects
 * the card objects if a rebuild is pending, sizes the pan view's content, applies a pending
 * scroll, then hands the core a callback that dresses a card for a given set index. The callback
 * sizes the card, marks the selected set, reports a click through the grid state, and refills
 * texts and bar only when the card's refill word is set. The sets are only read during the update;
 * the state keeps ids, flags and the row count.
 */
#include "screens/shop/baggrid.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/rootstate.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/style.h"

#include <algorithm>

namespace {
using namespace ballgridid;

constexpr uint32_t kViewStateWord = 3;
// The pan state starts at word 3 of the view's state. Dividing its size by 4 turns bytes into
// words, so the length asked for covers the whole struct that BagBallGrid_Update casts to.
constexpr uint32_t kViewWords = kViewStateWord + sizeof(PanZoomState) / 4;
constexpr int32_t kMaxSlots = 256;

struct BagVisit {
  std::span<const BagBallSet> sets;
  int32_t selected, defaultSet;
  BagBallGridState* state;
};

// Returns false, leaving the card untouched, when it has no button state or t lies outside the
// sets. The selection is rewritten on every visit, so a new selected id needs no refill.
bool VisitBagCard(void* context, int32_t, int32_t* card, int32_t t) {
  auto& c = *static_cast<BagVisit*>(context);
  int32_t* button = tvButton_Words(card[kCardButton]);
  if (!button || t < 0 || static_cast<size_t>(t) >= c.sets.size()) return false;
  const BagBallSet& v = c.sets[static_cast<size_t>(t)];
  tvPlace_SetWidth(card[kCardButton], kCardWidth);
  tvPlace_SetHeight(card[kCardButton], kCardHeight);
  card[kCardInPlay] = button[kBtnSelected] = v.id == c.selected ? 1 : 0;
  if (button[kBtnClicked]) c.state->clicked = v.id;
  if (card[kCardRefill]) BallSetCard_Fill(card, t, v, v.id == c.defaultSet);
  return true;
}

void Rebuild(const BagBallGrid& grid, BagBallGridState& state) {
  state.rebuild = false;
  state.slots.clear();
  // The slot cap also ends the walk if the sibling chain loops. Each card kept is flagged for a
  // full refill on its next visit.
  for (int32_t c = tvObj_GetFirstChild(grid.container); c >= 0 && state.slots.size() < kMaxSlots;
       c = tvObj_GetNextSibling(c)) {
    state.slots.push_back(c);
    if (int32_t* card = tvHandler_StateAtLeast(c, kCardWords)) card[kCardRefill] = 1;
  }
}
}  // namespace

// A full pack counts as the current one, not as a spare: with 6 a pack, 12 owned gives 1 spare and
// 6 left, and 13 gives 2 spares and 1 left.
BagPack BagPack_Of(int32_t owned, int32_t packSize) {
  BagPack p{std::max(1, packSize), std::max(0, owned), 0, 0};
  // ceil(O / P) - 1 without overflow; not owned is 0 of P.
  p.packs = p.owned > 0 ? (p.owned - 1) / p.perPack : 0;
  p.left = p.owned - p.perPack * p.packs;
  return p;
}

void BallSetCard_Fill(int32_t* card, int32_t t, const BagBallSet& set, bool isDefault) {
  card[kCardRefill] = 0;
  card[kCardItem] = t;
  if (int32_t* button = tvButton_Words(card[kCardButton])) {
    button[kBtnRadioValue] = t;
    button[kBtnChanged] = 1;  // the tag takes its state at once
  }
  tvObj_SetTextCIfChanged(card[kCardName], tvGameText(set.nameText));
  tvObj_SetTextCIfChanged(card[kCardCaption], tvGameText(kTextCaption));
  if (card[kCardIcon] >= 0) SetObjectTextureByName(card[kCardIcon], set.icon ? set.icon : "", kFallbackIcon, 0, 1.0f);
  if (card[kCardImageA] >= 0) tvObj_CopyImageColours(card[kCardImageA], kColourA);
  if (card[kCardImageB] >= 0) tvObj_CopyImageColours(card[kCardImageB], kColourB);
  const BagPack p = BagPack_Of(set.owned, set.packSize);
  char text[256];
  if (isDefault)
    tvObj_SetTextCIfChanged(card[kCardPackText], tvGameText(kTextDefault));
  else if (p.packs == 1)
    tvObj_SetTextCIfChanged(card[kCardPackText], tvGameText(kTextOnePack));
  else {
    // A game text: the checked formatter shows a text whose conversions don't match as it stands.
    tvStr_Format(std::span<char>(text), tvGameText(kTextPacks), p.packs);
    tvObj_SetTextCIfChanged(card[kCardPackText], text);
  }
  tvObj_Show(card[kCardPackText], 1.0f);
  const float fw = tvPlace_Width(card[kCardBarFrame]), fh = tvPlace_Height(card[kCardBarFrame]);
  // The fill starts at the frame's top-left corner and grows to the right: a frame 120 wide with 3
  // of 6 left gets a fill 60 wide.
  tvPlace_SetX(card[kCardBarFill], -fw * 0.5f);
  tvPlace_SetY(card[kCardBarFill], -fh * 0.5f);
  tvPlace_SetWidth(card[kCardBarFill], std::min(fw, fw / static_cast<float>(p.perPack) * static_cast<float>(p.left)));
  tvStr_Format(std::span<char>(text), "%i/%i", p.left, p.perPack);
  tvObj_SetTextCIfChanged(card[kCardStockText], text);
  tvObj_Show(card[kCardStockGroup], 1.0f);
}

void BagBallGrid_Update(const BagBallGrid& grid, BagBallGridState& state, std::span<const BagBallSet> sets,
                        int32_t selected, int32_t defaultSet) {
  // A click lasts for one update, so the caller must read it before the next.
  state.clicked = 0;
  if (state.rebuild) Rebuild(grid, state);
  int32_t* v = tvHandler_StateAtLeast(grid.view, kViewWords);
  if (!v) {
    tvLog_Printf("ball-set grid %d: no pan view %d", grid.container, grid.view);
    return;
  }
  auto* pan = reinterpret_cast<PanZoomState*>(v + kViewStateWord);
  const float pitch = static_cast<float>(kPitch);
  const int32_t n = static_cast<int32_t>(std::min<size_t>(sets.size(), 1u << 24));
  state.rows = BallGrid_Rows(n);
  if (const int32_t* frame = tvButton_Words(grid.frame)) pan->viewH = static_cast<float>(frame[kBtnSavedHeight]);
  pan->contentH = std::max(pan->viewH, BallGrid_ContentHeight(grid.geometry, pitch, state.rows));
  // This follows the height updates because the offset is worked out from both. The request is
  // dropped even when no set has the selected id, and the scroll then stays where it is.
  if (state.scrollToSelected) {
    state.scrollToSelected = false;
    int32_t i = 0;
    while (i < n && sets[static_cast<size_t>(i)].id != selected) ++i;
    if (i < n) {
      const float y = BallGrid_SelectedOffset(grid.geometry, pitch, i, pan->viewH, pan->contentH);
      *pan = SetScrollPosition(*pan, pan->applied[0], y, pan->applied[2]);
    }
  }
  BagVisit visit{sets.first(static_cast<size_t>(n)), selected, defaultSet, &state};
  BallGrid_Pass(grid.geometry, pitch, pan->viewW, state.slots.data(), static_cast<int32_t>(state.slots.size()),
                BallGrid_FirstIndex(grid.geometry, pitch, pan->applied[1]), n, VisitBagCard, &visit);
}
