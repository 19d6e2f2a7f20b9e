// The home screen (1118): its enter pass, buttons and exit; the chests' update pass and the
// won boxes run inside it.
#include "screens/home/home.h"

#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objhelp.h"
#include "gui/state.h"

#include <bit>
#include <cmath>

namespace {
constexpr int32_t kHomeContainer = 7394, kHomeLargeLabel = 7752;

// Least form: the home container 7394 shown while it runs, with the large button's label;
// the idle clock (words 115, 116) that the home layer's sweeps read.
void HomeScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kHomeScreenWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    w[kHomeIdleClock] = std::bit_cast<int32_t>(0.0f);
    w[kHomeIdlePeriod] = std::bit_cast<int32_t>(8.0f);
    tvObj_Show(kHomeContainer, 1.0f);
    tvObj_SetText(kHomeLargeLabel, tvGameText(688), 1);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kHomeContainer, 0.0f);
  } else if (HandlerPhase == kPhaseUpdate) {
    HomeChests_Update(w, 1);
    HomeChests_Update(w, 2);
  }
  UpdateWonBoxRow(kWonBoxRow, kWonBoxMarker);
  tvState_RunChildren(id);
}
}  // namespace

void HomeScreen_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kHomeScreenId, HomeScreen, nullptr, static_cast<uint32_t>(kHomeScreenWords) * 4u});
}
