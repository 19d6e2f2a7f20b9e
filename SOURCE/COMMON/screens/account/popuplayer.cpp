/*
 * Runs the layer that pop-ups open in: a host state, the dim behind it, an input lock, a relay and
 * two notices dismissed by a tap. A pop-up is asked for by writing the host's requested-panel word
 * or by requesting a switch, and the host's update lays out the dim before it runs the pending
 * switch. The host's level words tell how far the layer is open and where it is heading.
 * AccountScreens_Decls gathers these states, their panels and the other account pop-ups into one
 * declaration list.
 */
#include "screens/account/account.h"
#include "screens/account/accountflow.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"

namespace popuplayerstates {
namespace {
using namespace popuplayer;

// The result can be null, and users test it before touching a word.
int32_t* PlWords(int32_t id, uint32_t words) { return tvHandler_StateAtLeast(id, words); }

// A word index needs a block one word longer: word 10 asks for 11 words. A missing block is logged
// and skipped, so the caller's other counters are still changed.
void PlAdd(int32_t id, int32_t word, int32_t add) {
  if (int32_t* w = PlWords(id, static_cast<uint32_t>(word) + 1)) w[word] += add;
  else tvLog_Printf("pop-up layer: no word %d of %d", word, id);
}

// 1732: lays out the dim, closes the dim when only it is left, then the pending switch.
void RunPopupLayer(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = PlWords(tvHandler_CurrentId(), kHostOpenLevel + 1);
  if (HandlerPhase == kPhaseEnter) {
    // The root starts hidden; the input lock shows it on enter and hides it again on exit.
    tvObj_Show(kLayerRoot, 0.0f);
    tvObj_SetChildrenVisible(kFixedChildren, 0);
    tvObj_Show(kHiddenB, 0.0f);
    tvObj_Show(kHiddenA, 0.0f);
  }
  if (HandlerPhase == kPhaseUpdate) {
    // Repeated on every update, so the dim follows a change of canvas size. A 1280 by 720 canvas
    // puts the centre at 640, 360.
    tvObj_SetPosition(kCentre, 0.5f * tvSettings.canvasWidth, 0.5f * tvSettings.canvasHeight, 0.0f);
    tvPlace_SetWidth(kDimImage, tvSettings.canvasWidth);
    tvPlace_SetHeight(kDimImage, tvSettings.canvasHeight);
    // Both words must be 1. While a pop-up is still closing, with target 1 and open level 2,
    // nothing happens yet. The reset stands before the pending switch so that the switch already
    // sees the lowered levels.
    if (w && w[kHostTargetLevel] == 1 && w[kHostOpenLevel] == 1) w[kHostTargetLevel] = w[kHostOpenLevel] = 0;
    tvState_RunPendingSwitch(id);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// 1733's own step: the dim image fades to black at half alpha with the opening.
void PopupDimStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseEnter) tvObj_Show(kDimImage, 1.0f);
  if (phase == kPhaseExit) tvObj_Show(kDimImage, 0.0f);
  // The opening's time window lies inside the state block, so this cast relies on the block having
  // the panel layout that kPanelWords sizes.
  const auto* open = reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow);
  // Recolours just when the window has moved. The progress becomes the top byte, with the colour
  // bytes left at 0: 0.5 gives 64, or 0x40000000, and 1.0 gives 128, or 0x80000000.
  if (phase == kPhaseUpdate && open->changed)
    tvObj_SetImageColour(kDimImage, static_cast<uint32_t>(static_cast<int32_t>(open->progress * 128.0f)) << 24);
}

// 1734: the screens underneath take no touches while it is entered.
void RunPopupInputLock(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseExit) {
    // The lock words are counters, not flags. Exit takes off exactly what enter added, so enter
    // and exit must stay paired or the screens underneath remain locked.
    const int32_t add = HandlerPhase == kPhaseEnter ? 1 : -1;
    PlAdd(kMatchButtons, kButtonBlockWord, add);
    PlAdd(kHomeButtons, kButtonBlockWord, add);
    PlAdd(kMatchScreenState, kMatchScreenLockWord, add);
    tvObj_Show(kLayerRoot, add > 0 ? 1.0f : 0.0f);
    tvObj_Show(kDimImage, add > 0 ? 1.0f : 0.0f);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// 1735: requests the pop-up of its word 10 in the normal way.
void RunPopupRelay(int32_t id, const void*) {
  tvHandler_Enter(id);
  // The pack sizes the block: its target word is used only when the block holds it.
  int32_t* w = PlWords(tvHandler_CurrentId(), kRelayTargetWord + 1);
  if (w && HandlerPhase == kPhaseEnter) {
    if (int32_t* host = PlWords(kHost, kPanelHostWords)) host[kHostRequestedPanel] = w[kRelayTargetWord];
  }
  // A target serves one visit. Whoever enters the relay again has to write it first, or the relay
  // requests 0, which asks for no pop-up.
  if (w && HandlerPhase == kPhaseExit) w[kRelayTargetWord] = 0;
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

bool PlNewTouch() { return tvTouch.began != 0.0f; }

// 1737: a tap anywhere returns the front end to its home screen.
void RunMatchNotice(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) tvObj_Show(kNoticeA, 1.0f);
  if (HandlerPhase == kPhaseUpdate && PlNewTouch()) {
    // Clears the pop-up request, requests the container's switch, then asks the screen host for
    // the home screen. A missing block skips just its own step.
    if (int32_t* host = PlWords(kHost, kPanelHostWords)) host[kHostRequestedPanel] = 0;
    tvState_RequestSwitch(kMatchContainer, 0);
    if (int32_t* screens = PlWords(kScreenHostId, kPanelHostWords)) screens[kHostRequestedPanel] = kHomeScreen;
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kNoticeA, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// 1739: a tap closes it and hands over to 2160.
void RunStateNotice(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) tvObj_Show(kNoticeB, 1.0f);
  if (HandlerPhase == kPhaseUpdate && PlNewTouch()) {
    LowerScreenTransitionCounts(kHost, 1);
    tvState_RequestSwitch(0, kNoticeFollowUp);
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kNoticeB, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// The dim has no motion of its own, so PopupDimStep does all its visible work. The two notices
// scale their root object instead and need no step.
constexpr PanelRow kPopupLayerPanels[] = {
    {kDim, kHost, 0.25f, 0.0f, PanelMotion::kNone, 0, {}, 0, 0, 0, PanelDim::kNone, 0, {}, 0, 0, PopupDimStep,
     kPanelWords},
    {kMatchNoticePanel, kHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kNoticeA}, 0, 0, 0,
     PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
    {kStateNoticePanel, kHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kNoticeB}, 0, 0, 0,
     PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
};

// State blocks: the host words, the relay's target, the others' state records.
const HandlerDecl kPopupLayerStates[] = {
    {kHost, RunPopupLayer, nullptr, kPanelHostWords * 4, tvState_PanelHostDefaults},
    {kInputLock, RunPopupInputLock, nullptr, 40},
    {kRelay, RunPopupRelay, nullptr, 44},
    {kMatchNotice, RunMatchNotice, nullptr, 40},
    {kStateNotice, RunStateNotice, nullptr, 40},
};
}  // namespace
}  // namespace popuplayerstates

// Declared here by hand rather than through a header, so a changed signature shows up at link
// time, not when this file compiles.
void MatchOptions_Decls(std::vector<HandlerDecl>& out);
void Consents_Decls(std::vector<HandlerDecl>& out);
void Prompts_Decls(std::vector<HandlerDecl>& out);
void RatingReward_Decls(std::vector<HandlerDecl>& out);

void AccountScreens_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(popuplayerstates::kPopupLayerStates), std::end(popuplayerstates::kPopupLayerStates));
  // A refused panel table is logged and the remaining declarations are still appended.
  if (!tvPanel_BuildDecls("pop-up layer", popuplayerstates::kPopupLayerPanels, out)) tvLog_Printf("account: pop-up layer panels refused");
  MatchOptions_Decls(out);
  Consents_Decls(out);
  Prompts_Decls(out);
  RatingReward_Decls(out);
  AccountFlow_Decls(out);
}
