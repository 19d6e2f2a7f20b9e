#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "game/data/clantables.h"

// The numbered bag strip (which clan division first grants a number of golf bags is
// game/data/clantables.h's). The strip's children are bag tabs (bagform::BagTabRecord); its button is the
// group that reports a tapped tab.
constexpr int32_t kBagStripStateId = 1526;
// The strip's own block: a layout request (set it to recolour the tabs) and the tab count.
enum BagStripWord : int32_t { kStripLayout = 0, kStripCount = 1, kStripWords = 2 };

// Called on every pass of the owning screen: its enter numbers the tabs and asks for a
// layout; a layout marks the current bag, the owned ones and the locked ones.
void UpdateBagSelectorStrip(int32_t strip);
// The tab tapped in this pass (its index), -1 none; *button takes its button.
int32_t BagStrip_ChosenBag(int32_t strip, int32_t* button);
// The bags the player has (at least 1).
int32_t BagStrip_OwnedBags();

// The index of the divisions by golf-bag perk: IndexDivisionsByGolfBagPerk and
// GolfBagPerkDivision (game/data/clantables.h), which the match's bag panel reads too.

void BagStrip_Decls(std::vector<HandlerDecl>& out);
