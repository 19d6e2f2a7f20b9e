// The match container and its holders, and least forms of the states whose own Parts are
// still to come (the road into a hole, the in-hole states but the hole view, the golden-shot
// validation, the flight and the shot end, the banners and landing pop-ups): each counts its
// entries in its block and runs its current sub-state, so that the tree runs end to end and
// tests can see who was entered.
#include "game/match/matchstates.h"

#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/matchdecls.h"
#include "game/match/matchtree.h"
#include "game/match/matchwords.h"
#include "game/match/spinbag.h"
#include "engine/log.h"
#include "gui/ids.h"
#include "gui/state.h"

#include <bit>
#include <cmath>

namespace {

constexpr int32_t kStubEntryWord = 10;  // entries since the reset
constexpr int32_t kStubTimerWord = 11;  // banners: seconds shown (float)
constexpr int32_t kStubWords = 80;      // room for the words other states write (2191 keeps 80)
constexpr float kBannerSeconds = 2.0f;
constexpr int32_t kHudGroup = 2289;  // the HUD panels' group

// Enter counts; every other phase but create runs the current sub-state.
void StubState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    ++w[kStubEntryWord];
  }
  tvState_RunChildren(id);
}

// A group: every child runs.
void StubGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseEnter) ++w[kStubEntryWord];
  tvState_RunChildren(id);
}

// The match container: names the tree's parents before its descendants are built.
void MatchContainer(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) {
    for (const MatchTreeRow& r : kMatchTree)
      for (int32_t s = r.first; s <= r.last; ++s) tvState_NameParent(s, r.parent);
    return;
  }
  tvState_RunChildren(id);
}

// A banner: shown for 2 s under the banner group, then it closes itself.
void StubBanner(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    ++w[kStubEntryWord];
    w[kStubTimerWord] = std::bit_cast<int32_t>(0.0f);
  }
  if (HandlerPhase == kPhaseUpdate) {
    const float shown = std::bit_cast<float>(w[kStubTimerWord]) + MatchFrameTime();
    w[kStubTimerWord] = std::bit_cast<int32_t>(shown);
    if (shown >= kBannerSeconds) tvState_RequestSwitch(hud::kBannerGroup, 0);
  }
  tvState_RunChildren(id);
}

// The spin and bag containers until the HUD panel table runs them: no tween; the body is
// in while the open request is set and nobody holds the container.
void StubContainer(int32_t id, int32_t inner, bool spin) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, spinbag::kSpinContainerWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter && spin) {
    SpinContainer_Enter(w);
    SpinContainer_GrowOffset(w);
  }
  bool changed = false;
  if (HandlerPhase == kPhaseUpdate) {
    if (spin) SpinContainer_BeforeChildren(w);
    if (spin) SpinContainer_OpenRequest(w);
    else BagContainer_OpenRequest(w);
    const bool open = w[hud::kPanelFlagWord] != 0 && w[hud::kHoldWord] == 0;
    const int32_t current = reinterpret_cast<const StateRecord*>(w)->current;
    if (open != (current == inner)) {
      tvState_SwitchNow(id, open ? inner : 0);
      changed = true;
    }
  }
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate && spin) {
    const bool open = reinterpret_cast<const StateRecord*>(w)->current == inner;
    SpinContainer_Look(w, open ? kTweenOpen : kTweenClosed, changed, open ? 1.0f : 0.0f, open ? 1.0f : 0.0f);
  }
}
void StubSpinContainer(int32_t id, const void*) { StubContainer(id, spinbag::kSpinBody, true); }
void StubBagContainer(int32_t id, const void*) { StubContainer(id, spinbag::kBagBody, false); }

void AddRange(std::vector<HandlerDecl>& out, int32_t first, int32_t last, HandlerFn fn) {
  for (int32_t id = first; id <= last; ++id) out.push_back({id, fn, nullptr, kStubWords * 4});
}

}  // namespace

void MatchStubStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({matchid::kMatchContainer, MatchContainer, nullptr, kStubWords * 4});
  out.push_back({matchid::kMatchGroup, StubGroup, nullptr, kStubWords * 4});
  // The round and the road into a hole: road.cpp; the hole view: holeview.cpp; the turn set-up: turnsetup.cpp.
  out.push_back({matchid::kTurnHolder, StubGroup, nullptr, kStubWords * 4});
  out.push_back({matchid::kAimHolder, tvState_RunCurrentChildren, nullptr, kStubWords * 4});
  out.push_back({matchid::kHolder2179, tvState_EmptyHandler, nullptr, kStubWords * 4});
  out.push_back({matchid::kHolder2186, tvState_EmptyHandler, nullptr, kStubWords * 4});
  out.push_back({hud::kBannerGroup, tvState_RunCurrentChildren, nullptr, kStubWords * 4});
  AddRange(out, hud::kTurnBanner, hud::kGoldenShotBanner, StubBanner);
  out.push_back({kHudGroup, StubGroup, nullptr, kStubWords * 4});
  out.push_back({spinbag::kSpinContainer, StubSpinContainer, nullptr, kStubWords * 4});
  out.push_back({spinbag::kBagContainer, StubBagContainer, nullptr, kStubWords * 4});
  out.push_back({hud::kLandingGroup, tvState_RunCurrentChildren, nullptr, kStubWords * 4});
  AddRange(out, hud::kLandingGroup + 1, hud::kLandingGroup + 18, StubState);
}
