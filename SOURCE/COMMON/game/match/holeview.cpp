// The hole view (2140) under the round (road.cpp), in its least form: what keeps the
// course alive while a hole is shown. The round starts it once the hole's scene is set up;
// the hole view waves the flag, turns the wind arrow with the wind and runs the hole clock.
// Its other steps come with the rest of the in-hole states.
#include "game/match/matchstates.h"

#include "engine/handler.h"
#include "game/data/holesetup.h"
#include "game/data/wind.h"
#include "game/match/matchdecls.h"
#include "game/match/matchwords.h"
#include "game/sim/cameras.h"
#include "gui/calc.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "render/anim.h"

namespace {

constexpr int32_t kHvWords = 32;      // the words other states write (2140's 11)
constexpr int32_t kHvFlagModel = 2631;
// The wind arrow's turning node and the node that copies its turn.
constexpr int32_t kHvArrowTurn = 38120, kHvArrowCopy = 38118;
enum HoleViewWord : int32_t { kHvHighlight = 10, kHvHighlightTarget = 11 };

float HvRotZ(int32_t id) {
  const GuiObject* o = tvObj_Exists(id) && tvObj_GetType(id) == kObjTransform ? tvGui_Object(id) : nullptr;
  return o ? MatchFinite(tvObj_Field<float>(o, objfield::kXformRotation + 8)) : 0.0f;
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
  out.push_back({matchid::kHoleView, HoleViewState, nullptr, kHvWords * 4});
}
