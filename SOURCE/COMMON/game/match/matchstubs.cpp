// The match container, its holders and the match group: groups run every child, the others
// run their current sub-state, so that the tree runs end to end.
#include "game/match/matchstates.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/numberformat.h"
#include "game/data/scriptfns.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/leave.h"
#include "game/match/livestream.h"
#include "game/data/matchplayer.h"
#include "game/match/matchdecls.h"
#include "game/match/matchtree.h"
#include "game/match/matchwords.h"
#include "engine/log.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/state.h"

#include <algorithm>
#include <bit>
#include <climits>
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

// The match group (2133): a countdown on the status line to the time play stops (global
// 68), and the way out when a match outlives it.
constexpr int32_t kPlayStopGlobal = 68, kCountdownText = 829, kStopScreen = 1116;
constexpr int32_t kShownWord = 10;    // the remaining seconds last shown
constexpr int32_t kRaisedForWord = 11;  // the stop time the flag was raised for: once per time
constexpr int32_t kZeroShownWord = 12;  // a stop already past on entry has shown its 0
constexpr int32_t kShotGlobalsExitWord = 36;  // of the shot globals, cleared on exit
constexpr int32_t kMatchHiddenOnExit[] = {2612, 2624, 2876, 2888, 3105, 38138, 38153, 3172};

void ShowRemaining(int32_t left) {
  char text[256];
  // A game text is a format only through the checked formatter.
  tvStr_Format(text, tvGameText(kCountdownText), FormatDurationText(left, 3));
  stateblock::SetTextIfText(livestreamid::kStatusLine, text);
}

void MatchGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kZeroShownWord + 1);
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseEnter) {
    stateblock::SetWord(kSelectFrameIntervalId, 0, 1);
    w[kShownWord] = 0;
    w[kRaisedForWord] = w[kZeroShownWord] = 0;
    stateblock::SetTextIfText(livestreamid::kStatusLine, "");
  } else if (HandlerPhase == kPhaseUpdate) {
    // The group runs in the menus too: with no match there is nothing to leave.
    const bool running = tvMatch_Running();
    if (tvFrame.playStopFlag != 0.0f) {
      tvFrame.playStopFlag = 0.0f;
      if (running) {
        stateblock::SetWord(matchid::kLeaveMatch, leaveword::kScreen, kStopScreen);
        tvState_RequestSwitch(matchid::kMatchContainer, matchid::kLeaveMatch);
      }
    }
    const int64_t stop = tvGlobalValue_Seconds(kPlayStopGlobal);
    if (stop > 0) {
      const int64_t left = std::max<int64_t>(stop - GetServerTime(), 0);
      const int32_t shown = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
      if (shown != w[kShownWord]) {
        w[kShownWord] = shown;
        ShowRemaining(shown);
      } else if (shown == 0 && w[kZeroShownWord] == 0) {
        ShowRemaining(0);  // a stop time already past on entry still shows its 0 once
      }
      if (shown == 0) w[kZeroShownWord] = 1;
      // A running match has outlived the stop time: raised once per stop time.
      const int32_t stopWord = static_cast<int32_t>(std::min<int64_t>(stop, INT32_MAX));
      if (left == 0 && running && w[kRaisedForWord] != stopWord) {
        w[kRaisedForWord] = stopWord;
        tvFrame.playStopFlag = 1.0f;
      }
    }
  }
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) {
    stateblock::SetWord(realtime::kMatchUpdate, realtime::kRealtimeStartWord, 0);
    stateblock::SetWord(shotglobals::kBlock, kShotGlobalsExitWord, 0);
    stateblock::SetWord(matchid::kPlayerSetUp, 10, 0);
    stateblock::SetWord(kSelectFrameIntervalId, 0, 0);
    for (int32_t o : kMatchHiddenOnExit) tvObj_Show(o, 0.0f);
  }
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
  out.push_back({matchid::kMatchGroup, MatchGroup, nullptr, kStubWords * 4});
  // The round and the road into a hole: road.cpp; the hole view: holeview.cpp; the turn set-up: turnsetup.cpp.
  out.push_back({matchid::kTurnHolder, StubGroup, nullptr, kStubWords * 4});
  out.push_back({matchid::kAimHolder, tvState_RunCurrentChildren, nullptr, kStubWords * 4});
  out.push_back({matchid::kHolder2179, tvState_EmptyHandler, nullptr, kStubWords * 4});
  out.push_back({matchid::kHolder2186, tvState_EmptyHandler, nullptr, kStubWords * 4});
}
