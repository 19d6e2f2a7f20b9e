#include "screens/panels/panels.h"

#include "engine/log.h"
#include "gui/ids.h"
#include "gui/panel.h"
#include "gui/state.h"

namespace {
// 1577 closes the top pop-up when it opens.
void BannerPanelStep(const PanelRow&, int32_t*, int32_t phase) {
  if (phase == kPhaseEnter) LowerScreenTransitionCounts(kPopupContainerStateId, 1);
}

constexpr PanelRow kBannerPanel[] = {
    {kBannerChildPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {18866}, 0, 0, 0,
     PanelDim::kNone, 0, {}, 0, 0, BannerPanelStep, kPanelWords},
};

// A requested screen's stand-in runs its current sub-state and keeps its block's words
// (the openers write their input words there, the shop's 15 and 16 for one): a screen is
// not itself a panel, its child panel is.
constexpr uint32_t kRequestedScreenBytes = 64 * 4;
}  // namespace

void FrontEndPanels_Decls(std::vector<HandlerDecl>& out) {
  if (!tvPanel_BuildDecls("banner panel", kBannerPanel, out)) tvLog_Printf("front end: banner panel refused");
  for (int32_t screen : kRequestedScreens)
    out.push_back({screen, tvState_RunCurrentChildren, nullptr, kRequestedScreenBytes});
}
