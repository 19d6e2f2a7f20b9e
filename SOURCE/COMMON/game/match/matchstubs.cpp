// The match container, its holders and the match group: groups run every child, the others
// run their current sub-state, so that the tree runs end to end.
#include "game/match/matchstates.h"

#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/matchdecls.h"
#include "game/match/matchtree.h"
#include "game/match/matchwords.h"
#include "engine/log.h"
#include "gui/ids.h"
#include "gui/state.h"

#include <bit>
#include <cmath>

namespace {

constexpr int32_t kStubEntryWord = 10;  // entries since the reset
constexpr int32_t kStubWords = 80;      // room for the words other states write (2191 keeps 80)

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

}  // namespace

bool tvMatch_Running() {
  const StateRecord* r = tvState_Record(matchid::kMatchContainer);
  return r && r->active != 0 && r->current != 0;
}

void MatchStubStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({matchid::kMatchContainer, MatchContainer, nullptr, kStubWords * 4});
  out.push_back({matchid::kMatchGroup, StubGroup, nullptr, kStubWords * 4});
  // The round and the road into a hole: road.cpp; the hole view: holeview.cpp; the turn set-up: turnsetup.cpp.
  out.push_back({matchid::kTurnHolder, StubGroup, nullptr, kStubWords * 4});
  out.push_back({matchid::kAimHolder, tvState_RunCurrentChildren, nullptr, kStubWords * 4});
  out.push_back({matchid::kHolder2179, tvState_EmptyHandler, nullptr, kStubWords * 4});
  out.push_back({matchid::kHolder2186, tvState_EmptyHandler, nullptr, kStubWords * 4});
}
