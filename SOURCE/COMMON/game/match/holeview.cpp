// The round (2134) and the hole view under it (2140), in their least forms: what keeps
// the course alive while a hole is shown. The round starts the hole view once the hole's
// scene is set up and lets the flag element flutter; the hole view waves the flag, turns
// the wind arrow with the wind and runs the hole clock. Their other steps come with the
// rest of the in-hole states.
#include "game/match/matchstates.h"

#include "engine/handler.h"
#include "game/data/holesetup.h"
#include "game/data/wind.h"
#include "game/match/matchdecls.h"
#include "game/match/matchwords.h"
#include "game/sim/cameras.h"
#include "gui/calc.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "render/anim.h"

namespace {

constexpr int32_t kHvEntryWord = 10;  // the round's entries since the reset, as the least forms count them
constexpr int32_t kHvSceneWord = 20;  // the round's: the hole scene (its set-up count) the hole view runs for
constexpr int32_t kHvWords = 32;      // the words other states write (2134's 12, 2140's 11)
constexpr int32_t kHvFlagModel = 2631;
// The wind arrow's turning node and the node that copies its turn.
constexpr int32_t kHvArrowTurn = 38120, kHvArrowCopy = 38118;
enum HoleViewWord : int32_t { kHvHighlight = 10, kHvHighlightTarget = 11 };

float HvRotZ(int32_t id) {
  const GuiObject* o = tvObj_Exists(id) && tvObj_GetType(id) == kObjTransform ? tvGui_Object(id) : nullptr;
  return o ? MatchFinite(tvObj_Field<float>(o, objfield::kXformRotation + 8)) : 0.0f;
}

// The scene of a hole stands from its set-up until the next hole's models are asked for;
// each set-up starts the hole view anew (the flag's wave is the new flag model's).
void RoundFollowHoleScene(int32_t id, int32_t* w) {
  const bool shown = tvHoleScene.effectActor > 0, running = tvState_IsActive(matchid::kHoleView);
  if (!shown) {
    if (running) tvState_RequestSwitch(id, 0);
    return;
  }
  if (running && w[kHvSceneWord] == tvHoleScene.setUps) return;
  if (running) tvState_RequestSwitch(id, 0);
  tvState_RequestSwitch(id, matchid::kHoleView);
  w[kHvSceneWord] = tvHoleScene.setUps;
}

void RoundState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) ++w[kHvEntryWord];
  if (HandlerPhase == kPhaseUpdate) RoundFollowHoleScene(id, w);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate) UpdateFlagFlutter();
}

void HoleViewEnter(int32_t* w) {
  w[kHvHighlight] = w[kHvHighlightTarget] = 0;
  if (int32_t* wind = tvHandler_StateAtLeast(kUpdateWindIndicatorId, kWindIndicatorWords))
    wind[kWindWaveChannelWord] = PlayElementAnimation(kHvFlagModel, "wave", 1, 0);
  tvAnim_SetPaused(kHvFlagModel, 0);
  tvHoleAnimTime = 0.0f;
}

void HoleViewUpdate() {
  // The arrow points where the wind blows, as the shot camera looks.
  const Wind& wind = tvWind;
  const float turn =
      wind.strength > 0.0f ? tvCalc_Atan2Deg(wind.direction[0], wind.direction[1]) - HvRotZ(kShotCameraNode) : 0.0f;
  tvObj_SetRotZ(kHvArrowTurn, turn);
  tvObj_SetRotZ(kHvArrowCopy, HvRotZ(kHvArrowTurn));
  UpdateWindIndicator();
  // The hole clock, which the flag's wave follows, at the hole view's speed of 1.
  tvHoleAnimTime += MatchFrameTime();
}

void HoleViewState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) HoleViewEnter(w);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate) HoleViewUpdate();
}

}  // namespace

void HoleViewStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({matchid::kRound, RoundState, nullptr, kHvWords * 4});
  out.push_back({matchid::kHoleView, HoleViewState, nullptr, kHvWords * 4});
}
