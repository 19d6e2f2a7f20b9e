// The panels that open and close the tournament screens.
#include "screens/tournament/tournament.h"

#include "engine/log.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/ids.h"
#include "gui/panel.h"
#include "gui/tween.h"

namespace {

// The introduction's pages fade in: the first object's layer 0 alpha follows the curve.
void IntroPageFadeStep(const PanelRow& row, int32_t* w, int32_t phase) {
  // The window is read in place from the panel's own words, so the block must be declared with
  // kPanelWords, as IntroPagePanel does.
  const TimeWindow& open = *reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow);
  // Alpha is written only on updates in which the window moved. The row's curve turns the progress
  // into the alpha, and row.objects[0] must name the object to fade.
  if (phase == kPhaseUpdate && open.changed) tvObj_SetLayerD(row.objects[0], 0, tvObj_EvalAnim(row.curve, open.progress));
}

// The intro pages differ only in id: they all fade object 16598 and name object 16588 for the
// button block.
constexpr PanelRow IntroPagePanel(int32_t id) {
  return {id, kScreenHostId, 0.25f, 0.25f, PanelMotion::kNone, kPanelCurveFade, {16598}, 0, 0, 0, PanelDim::kNone, 0,
          {{16588, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, IntroPageFadeStep, kPanelWords};
}
// The count argument fills the place where IntroPagePanel puts object 16588, so callers pass an
// object id, such as 17377 for the card. Panels without such an object pass 0.
constexpr PanelRow TourScalePanel(int32_t id, int32_t object, int32_t count) {
  return {id, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {object}, 0, 0, 0, PanelDim::kNone, 0,
          {{count, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords};
}

// Rows 1621, 1625 and 1627 name the same two objects, 18404 and 18401, so a change to either
// object affects all three panels.
constexpr PanelRow kTournamentPanels[] = {
    TourScalePanel(kIntroPanel, 16589, 0),
    IntroPagePanel(1581), IntroPagePanel(1583), IntroPagePanel(1585), IntroPagePanel(1587),
    {1589, kScreenHostId, 0.5f, 0.0f, PanelMotion::kScale, kPanelCurveScale, {18874, 18883}, 0, 0, 0, PanelDim::kNone,
     0, {}, 0, 0, nullptr, kPanelWords, nullptr, true},
    {kTournamentScreenPanel, kScreenHostId, 0.5f, 0.0f, PanelMotion::kScale, kPanelCurveScale, {16660}, 0, 0, 0,
     PanelDim::kFirstChild, 16660, {{16659, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords, nullptr, true},
    TourScalePanel(kTournamentCardPanel, 17381, 17377),
    TourScalePanel(1619, 18889, 0),
    TourScalePanel(1621, 18404, 18401), TourScalePanel(1625, 18404, 18401), TourScalePanel(1627, 18404, 18401),
    {1631, kScreenHostId, 0.0f, 0.0f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone, 0, {}, 0, 0,
     nullptr, kPanelWords, nullptr, true},
    {1633, kScreenHostId, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kFirstChild, 12305,
     {{22665, kButtonBlockWord, kPanelHidden}, {27781, kButtonBlockWord, kPanelHidden}}, 0, 0, nullptr, kPanelWords},
};

}  // namespace

void TournamentPanels_Decls(std::vector<HandlerDecl>& out) {
  // A refused table is logged and nothing more, so Tournament_Decls goes on to register the groups
  // that follow.
  if (!tvPanel_BuildDecls("tournament panels", kTournamentPanels, out)) tvLog_Printf("tournament: panels refused");
}
