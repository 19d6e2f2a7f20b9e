// The front end's corner buttons (1714, the group of the bars), the top bar with the coin
// and gem counters (1715) and the stand-alone gem counter (1731).
#include "screens/home/home.h"

#include "gui/state.h"

namespace {
constexpr uint32_t kTopBarBytes = 96 * 4;

// Least form: the group runs its children.
void RunFrontEndCornerButtons(int32_t id, const void*) {
  HandlerScope scope(id);
  if (int32_t* w = tvHandler_State(); w && HandlerPhase == kPhaseCreate) w[0] = kStateGroup;
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}
}  // namespace

int64_t CurrencyBar_DisplayedCoins() { return 0; }
int64_t CurrencyBar_DisplayedGems() { return 0; }

void FrontBars_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kCornerButtonsId, RunFrontEndCornerButtons, nullptr, kTopBarBytes});
  out.push_back({kCurrencyBarId, nullptr, nullptr, kTopBarBytes});
  out.push_back({kGemCounterId, nullptr, nullptr, kTopBarBytes});
}
