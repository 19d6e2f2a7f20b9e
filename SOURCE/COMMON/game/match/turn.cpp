// One turn (2153): the shot clock with its ring and countdown, the ball check at the start,
// and each pass the aim HUD 2180 and the pull-back marker pop-in 2173, which sit under the
// turn without being its current sub-state. Beside it the quiet tutorial turn (2174) and
// the ball basket's start.
#include "game/match/matchstates.h"

#include "engine/log.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/match/matchclub.h"
#include "game/match/matchdecls.h"
#include "game/match/turnclock.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/appear.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
// Words of 2173's block.
constexpr int32_t kPopTween = 10, kPopWindow = 17, kPopWords = 26;

// The pairs are indexed by side: 1 when currentPlayer is 1, otherwise 0.
constexpr int32_t kTnClock[2] = {3566, 3594}, kTnRingMesh[2] = {3568, 3596}, kTnRingNode[2] = {3569, 3597},
                  kTnCountdown[2] = {3570, 3598};
constexpr int32_t kTnBallCounterText = 3635, kTnSilhouette = 2962, kTnPanel = 32930;
constexpr int32_t kTnPullMarker = 3025, kTnPullCompanion = 3027;
// Blocks of other subsystems the turn reads or counts into.
constexpr int32_t kTnTurnCounter = 5536, kTnLocalTees = 512, kTnReceived = 853, kTnLocalCount = 502,
                  kTnCounterSide = 3629, kTnStartUp = 1034, kTnPopupLayer = 1732;
constexpr int32_t kTnTickSlot = 74;  // "clockTick"
constexpr int32_t kTnFallbackBall = 17, kTnFallbackQuantity = 4;
constexpr int32_t kTnTeeSurface = 2;
constexpr float kTnTurnSeconds = 30.0f, kTnCountdownFrom = 11.0f, kTnFlashFrom = 6.0f, kTnReplayClock = 14.9f;
constexpr uint32_t kTnRingBlack = 0xC0000000u, kTnRingRed = 0xC0FF0000u;
constexpr int32_t kTnPulseCurve = 43, kTnPopCurve = 39;

// The state block is an array of int32 words, so floats are stored by bit pattern. Reading such a
// word as an integer gives its bits, not its rounded value.
float TnF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void TnSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

// Local status 106 counts as a replay even when replayActive is 0, so the enter, the ball check
// and the clock treat both cases alike.
bool TnReplay() { return tvMatch.replayActive != 0 || tvMatchNetValues.localStatus == 106.0f; }
bool TnTutorial() { return tvMatch.tutorialStage != -1; }

float TnGlobal(int32_t id) {
  float v = 0.0f;
  tvGlobalValue_Find(id, &v);
  return MatchFinite(v);
}

// The full length of a turn: 30 s, or the golden-shot event's own length. An event without
// a length of its own gets the ordinary one rather than timing out at once.
float TnFullLength() {
  const float golden = TnGlobal(147);
  return tvMatch.matchType == 6 && golden > 0.0f ? golden : kTnTurnSeconds;
}

// Rotation and scale of a transform node, zeros for anything else.
void TnStopTick(int32_t* w) {
  // kVoice is -1 while no tick is held. Resetting it makes a second call harmless and keeps a
  // later stop from reaching a handle that is no longer ours.
  if (w[turnword::kVoice] >= 0) tvSound_Stop(w[turnword::kVoice]);
  w[turnword::kVoice] = -1;
}

// Step 5 of the enter: the ball counter at the tee.
void TnTeeCounter(const MatchPlayerRecord& p) {
  if (tvMatch.distanceMode || tvMatch.matchType == 6 || static_cast<int32_t>(MatchFinite(p.lieSurface)) != kTnTeeSurface ||
      TnGlobal(260) == 0.0f || MatchWord(kTnStartUp, 2) != 0)
    return;
  const bool prompt = tvMatch.turnPromptMode != 0;
  // Prompt mode takes its number from the local blocks and needs more than one there; otherwise
  // the received block must hold at least 2. When neither holds, the function returns before the
  // banner is opened.
  int32_t shown = 0;
  if (prompt && MatchWord(kTnLocalTees, 48) > 1)
    shown = MatchWord(kTnLocalCount, 412);
  else if (!prompt && MatchWord(kTnReceived, 19) >= 2)
    shown = MatchWord(kTnReceived, 18);
  else
    return;
  MatchSetWord(hud::kHoleBanner, hud::kOpenWord, 1);
  char text[16];
  // The stored number counts from 0, so a stored 2 is shown as 3.
  tvStr_Format(std::span<char>(text), "%i", shown + 1);
  tvObj_SetTextCIfChanged(kTnBallCounterText, text);
  MatchSetWord(kTnCounterSide, 2, prompt ? 0 : 1);
}

// Step 7 of the enter: a player whose next shot takes a new ball gets one to play.
void TnBallCheck(int32_t* w, MatchPlayerRecord& p) {
  // Any value but -1 means the ball is already settled, so the inventory, the basket and the ball
  // list are left alone.
  if (p.ballInPlay != -1) return;
  const int32_t f = tvMatch_DefaultBall();
  // An id outside the ball table becomes -1 and takes the same path as the default ball. Only a
  // valid, non-default selection is looked up in the inventory, where an entry with quantity 0
  // does not count.
  const int32_t e = p.selectedBall >= 1 && p.selectedBall < tvGameData.balls.count ? p.selectedBall : -1;
  int32_t found = -1;
  if (e != -1 && e != f)
    for (int32_t i = 0; i < kMatchBallEntries && found < 0; ++i)
      if (p.inventory[i].ballId == e && p.inventory[i].quantity > 0) found = i;
  int32_t ball = e, quantity = 0;
  const auto validIndex = [&p] { return p.inventoryIndex >= 0 && p.inventoryIndex < kMatchBallEntries; };
  // The ball of the inventory index, or four of ball 17 in the first entry without one.
  const auto takeIndexOrFallback = [&] {
    if (validIndex()) {
      ball = p.inventory[p.inventoryIndex].ballId;
      quantity = p.inventory[p.inventoryIndex].quantity;
    } else {
      p.inventory[0] = {kTnFallbackBall, kTnFallbackQuantity};
      ball = kTnFallbackBall;
      quantity = kTnFallbackQuantity;
    }
  };
  // Three outcomes: no usable selection or the default ball goes by the inventory index; a
  // selection without stock is replaced, except in a replay; a selection in stock keeps its ball
  // and takes the quantity of its entry.
  if (e == -1 || e == f) {
    takeIndexOrFallback();
  } else if (found < 0) {
    if (TnReplay()) {
      // A replay keeps the selected ball although the inventory has none: entry 0 is overwritten
      // with four of it, so no default ball is equipped in its place.
      p.inventory[0] = {e, kTnFallbackQuantity};
      quantity = kTnFallbackQuantity;
    } else {
      // The default ball, and when even that has no entry the four balls of id 17.
      EquipBallForPlayer(tvMatch.currentPlayer, f);
      ball = f;
      takeIndexOrFallback();
    }
  } else {
    quantity = p.inventory[found].quantity;
  }
  if (tvMatch.turnPromptMode) w[matchword::kBallRefresh] = 0;
  if (TnTutorial() || TnReplay()) return;
  const BallRow* row = ball >= 1 && ball < tvGameData.balls.count ? tvGameData.balls.Get(ball) : nullptr;
  // Held to at least 1, because the remainder below would otherwise divide by zero for a ball
  // without a row or a pack size.
  const int32_t pack = std::max(row ? row->ballPackQuantity : 0, 1);
  // In prompt mode the basket starts only for a stocked selection with an opened pack. With packs
  // of 3, a quantity of 7 leaves 1 over and starts the basket, while 6 leaves nothing and opens
  // the ball list.
  if (tvMatch.turnPromptMode == 0 || (found >= 0 && quantity % pack != 0))
    StartBallBasket(ball, validIndex() ? quantity : 1, 1);
  else
    MatchSetWord(hud::kBallListContainer, hud::kContainerOpenWord, 1);
}

void TnEnter(int32_t* w) {
  const bool replay = TnReplay(), tutorial = TnTutorial();
  const bool opponentsTurn = tvMatch.realtimeMatch && tvMatch.currentPlayer != tvMatch.localSeat;
  // 2180 is not running yet: the switch only re-links it, so its own pass below enters 2181
  // once rather than a second time.
  if ((replay || opponentsTurn) && !tutorial) tvState_RequestSwitch(matchid::kAimHud, matchid::kAimAutoRange);
  tvMatch.turnActive = 1;
  const int32_t type = tvMatch.matchType;
  // Besides hiding the clock, a 0 here disarms the time-out in TnUpdate, so these match types can
  // stay in the turn without limit.
  w[turnword::kClockShown] = !replay && type != 1 && type != 4 && type != 7 && tvMatch.clockOff == 0 ? 1 : 0;
  const float full = TnFullLength();
  // A realtime turn starts from the opponent's reported time, so 28500 ms gives 28.5 of 30
  // seconds; a local turn starts full. All four words get the same value, which leaves the first
  // update no gap to close.
  const float length = tvMatch.realtimeMatch ? TurnClock_OpponentSeconds(tvRoomResume.opponentClockMs, full) : full;
  for (int32_t word : {turnword::kLength, turnword::kLocal, turnword::kOpponent, turnword::kShown})
    TnSetF(w, word, length);
  TnSetF(w, turnword::kFull, full);
  // The HUD values of a turn.
  MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, 1);
  MatchSetWord(hud::kPuttingGuide, hud::kGuideWarningWord, 1);
  MatchSetWord(hud::kTopBar, hud::kTopBarOpenWord, 1);
  MatchSetWord(hud::kPanel2277, hud::kOpenWord, tvMatch.turnPromptMode);
  MatchSetWord(hud::kPlayerMarkers, hud::kMarkersOpenWord, 1);
  MatchSetWord(hud::kPlayerMarkers, hud::kMarkersDelayWord, 0);
  tvMatch.previewNearPin = 0;
  // TnExit takes this 1 off again under the same condition, so the count balances only while
  // turnPromptMode keeps its value through the turn.
  if (tvMatch.turnPromptMode == 0) MatchAddWord(kTnTurnCounter, 2, 1);
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (p) TnTeeCounter(*p);
  const int32_t side = tvMatch.currentPlayer == 1 ? 1 : 0;
  tvObj_Show(kTnClock[0], w[turnword::kClockShown] && side == 0 ? 1.0f : 0.0f);
  tvObj_Show(kTnClock[1], w[turnword::kClockShown] && side == 1 ? 1.0f : 0.0f);
  if (p) TnBallCheck(w, *p);
  // Must be -1 before the first update, which would otherwise test and adjust whatever voice
  // number the block still held.
  w[turnword::kVoice] = -1;
}

// Draws the clock from the value the previous pass left, then takes in a watched shot, and steps
// the clock last. A local clock that reaches 0 is therefore drawn at 0 for one pass before the
// turn ends.
void TnUpdate(int32_t* w) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (p) {
    if (p->ballChild2 > 0 && static_cast<int32_t>(MatchFinite(p->lieSurface)) == kTnTeeSurface)
      tvObj_SetRotation(p->ballChild2, 270.0f, -tvAimTarget.heading, 0.0f);
    CopyBallLook(kTnSilhouette);
  }
  const float full = TnF(w, turnword::kFull);
  const float frame = MatchFrameTime();
  // Refreshed before the step further down, so the shown time moves toward this pass's report and
  // not the last one.
  if (tvMatch.realtimeMatch)
    TnSetF(w, turnword::kOpponent, TurnClock_OpponentSeconds(tvRoomResume.opponentClockMs, full));
  float r = std::max(0.0f, MatchFinite(TnF(w, turnword::kShown)));
  const int32_t side = tvMatch.currentPlayer == 1 ? 1 : 0;
  if (w[turnword::kClockShown]) {
    const TurnClockLook look = TurnClock_Look(r, full);
    if (look.countdown) {
      char text[16];
      // The cast drops the fraction: 10.9 reads 10, and the whole last second reads 0.
      tvStr_Format(std::span<char>(text), "%i", static_cast<int32_t>(r));
      tvObj_SetTextCIfChanged(kTnCountdown[side], text);
      tvObj_Show(kTnCountdown[side], 1.0f);
      const int32_t tick = SoundBank_Get(kTnTickSlot);
      // A new tick starts only when none is held or the held one has finished; a running tick just
      // gets the new volume. Starting one each pass would pile up voices.
      if (tick >= 0 && (w[turnword::kVoice] < 0 || !tvSound_IsPlaying(w[turnword::kVoice])))
        w[turnword::kVoice] = tvSound_PlayEx(tick, 1, 0.0f, look.volume, 1.0f);
      if (w[turnword::kVoice] >= 0) tvSound_SetVolume(w[turnword::kVoice], look.volume);
    } else {
      tvObj_Show(kTnCountdown[side], 0.0f);
      TnStopTick(w);
    }
    // With 22.5 of 30 seconds left, elapsed is 0.25, so both angles come to 90. The two always add
    // up to 180, which keeps one end of the arc fixed while the other moves.
    BuildDashedArcMesh(kTnRingMesh[side], 180.0f - 360.0f * look.elapsed, 360.0f * look.elapsed, 5.625f, 1, 0.0f, 80.0f,
                       look.colour, look.colour);
    tvObj_SetScale(kTnRingNode[side], look.scale, look.scale, 1.0f);
  }
  // The opponent's shot has come in (843's stage 5): it flies as the opponent played it. A
  // replay's recorded shot comes the same way, whoever shot it.
  const bool watched = tvMatch.replayActive != 0 || (tvMatch.realtimeMatch && tvMatch.currentPlayer != tvMatch.localSeat);
  if (watched && tvMatch.netOpponentStage == 5) {
    // Cleared before the switch is requested, so a further pass of this state cannot fire the same
    // shot twice.
    tvMatch.netOpponentStage = 0;
    tvMatch.shotFired = 1;
    tvState_RequestSwitch(0, matchid::kShotStart);
  }
  // The local clock runs down in every mode, but only an ordinary local turn copies it to the
  // shown time below.
  const float local = std::max(0.0f, MatchFinite(TnF(w, turnword::kLocal)) - frame);
  TnSetF(w, turnword::kLocal, local);
  if (TnReplay()) {
    // Held above the 11 seconds at which the countdown begins, so a replay neither ticks nor runs
    // out.
    TnSetF(w, turnword::kShown, kTnReplayClock);
  } else if (tvMatch.realtimeMatch) {
    TnSetF(w, turnword::kShown, TurnClock_StepRealtime(r, TnF(w, turnword::kOpponent), full, frame));
  } else {
    // Only a running clock ends the turn: no clock, no time-out (the tutorial holds it too).
    if (TnF(w, turnword::kShown) <= 0.0f && w[turnword::kClockShown] && !TnTutorial())
      tvState_RequestSwitch(0, matchid::kValidateGoldenShot);
    TnSetF(w, turnword::kShown, local);
  }
}

// Closes what the enter opened and also the panels opened during the turn, since several of them
// are set by the update or the ball check.
void TnExit(int32_t* w) {
  MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, 0);
  MatchSetWord(hud::kTopBar, hud::kTopBarOpenWord, 0);
  MatchSetWord(hud::kPanel2277, hud::kOpenWord, 0);
  MatchSetWord(hud::kPlayerMarkers, hud::kMarkersOpenWord, 0);
  MatchSetWord(hud::kHoleBanner, hud::kOpenWord, 0);
  for (int32_t panel : {hud::kSpinButtonPanel, hud::kSpinContainer, hud::kBagContainer, hud::kPanel2278, hud::kViewShiftPanel})
    MatchSetWord(panel, hud::kOpenWord, 0);
  MatchSetWord(hud::kBallDrawerContainer, hud::kContainerOpenWord, 0);
  MatchSetWord(hud::kBallListContainer, hud::kContainerOpenWord, 0);
  tvMatch.turnActive = 0;
  if (tvMatch.turnPromptMode == 0) MatchAddWord(kTnTurnCounter, 2, -1);
  tvObj_Show(kTnPanel, 0.0f);
  if (MatchWord(matchid::kMatchMakingPopup, 2) == 0) LowerScreenTransitionCounts(kTnPopupLayer, 1);
  TnStopTick(w);
}

// The enter comes before the children, so they find the block filled; the update and exit come
// after them. The aim HUD and the marker pop-in are not current sub-states, so they are run by
// hand in each of these phases and see their own enter and exit.
void StateTurn(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = tvHandler_StateAtLeast(id, turnword::kWords);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) TnEnter(w);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate) TnUpdate(w);
  if (HandlerPhase == kPhaseExit) TnExit(w);
  tvState_Run(matchid::kAimHud);
  // Written anew on every update, so a club change during the turn opens or closes both panels at
  // once. An exit pass skips this and leaves the zeros of TnExit in place.
  if (HandlerPhase == kPhaseUpdate) {
    const int32_t club = CurrentMatchClub().slot0Type ? 0 : 1;
    MatchSetWord(hud::kSpinButtonPanel, hud::kOpenWord, club);
    MatchSetWord(hud::kViewShiftPanel, hud::kOpenWord, club);
  }
  tvState_Run(matchid::kPullMarkerPopIn);
}

void StatePullMarkerPopIn(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = tvHandler_StateAtLeast(id, kPopWords);
  if (!w) return;
  // Both structures lie directly in the state block, the tween from word 10 and the window from
  // word 17. If either grows, the offsets and kPopWords must grow with it, or they overlap or run
  // past the block.
  auto* tween = reinterpret_cast<OpenCloseTween*>(w + kPopTween);
  auto* window = reinterpret_cast<TimeWindow*>(w + kPopWindow);
  if (HandlerPhase == kPhaseEnter) {
    tween->duration = 0.25f;
    window->time = 0.0f;
    window->force = 1;
  } else if (HandlerPhase == kPhaseUpdate) {
    // The handler follows the tween's target but never sets it; the marker opens or closes when
    // that word is changed from outside.
    tvTween_InitOpenClose(tween, tween->target, tween->state, tween->changed, tween->position, tween->duration,
                          tween->progress, tween->force);
    if (tween->changed) tvObj_Show(kTnPullCompanion, tween->state != kTweenClosed ? 1.0f : 0.0f);
    if (tvTween_UpdateWindow(window, tween->position, 0.0f, tween->duration)) {
      const float s = tvObj_EvalAnim(kTnPopCurve, window->progress);
      tvObj_SetScaleX(kTnPullMarker, s);
      tvObj_SetScaleY(kTnPullMarker, s);
      tvObj_Show(kTnPullMarker, window->progress > 0.0f ? 1.0f : 0.0f);
    }
  } else if (HandlerPhase == kPhaseExit) {
    // Closing the tween and zeroing the time makes the next enter begin from a hidden marker
    // rather than a half-played pop.
    tween->state = kTweenClosed;
    window->time = 0.0f;
    tvObj_Show(kTnPullMarker, 0.0f);
  }
  tvState_RunChildren(id);
}

void StateTurnPaused(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    PutAimingControlsAway();
  } else if (HandlerPhase == kPhaseExit) {
    MatchSetWord(hud::kAimActive, hud::kOpenWord, 0);
  }
  tvState_RunChildren(id);
}

}  // namespace

// Starts from a zeroed look, so above 11 seconds volume and pulse stay 0 and the scale is 1. At
// 5.5 of 30 seconds the volume is 0.5, the pulse is the curve's value at 0.5, and the ring takes a
// colour between black and red.
TurnClockLook TurnClock_Look(float remaining, float full) {
  TurnClockLook look{};
  const float r = std::max(0.0f, MatchFinite(remaining));
  // A clock without length counts as fully run down, which avoids dividing by zero.
  look.elapsed = full > 0.0f ? std::clamp(1.0f - r / full, 0.0f, 1.0f) : 1.0f;
  look.countdown = r <= kTnCountdownFrom ? 1 : 0;
  if (look.countdown) {
    look.volume = tvCalc_Clamp(1.0f - r / kTnCountdownFrom, 0.0f, 1.0f);
    look.pulse = tvObj_EvalAnim(kTnPulseCurve, r - std::floor(r));
  }
  look.scale = 1.0f + look.pulse;
  look.colour = r <= kTnFlashFrom ? tvCalc_ColourLerp(look.pulse, kTnRingBlack, kTnRingRed) : kTnRingBlack;
  return look;
}

float TurnClock_OpponentSeconds(float milliseconds, float full) {
  const float s = MatchFinite(milliseconds) / 1000.0f;
  // The upper bound is raised to at least 0 because std::clamp requires the bounds in order. With
  // a full length of 30, a report of 45000 ms gives 30.
  return std::clamp(MatchFinite(s), 0.0f, std::max(0.0f, full));
}

// Lagging more than 5 seconds behind, the shown time jumps; otherwise it runs down and closes part
// of the gap. Shown 10, opponent 20, full 30 and a frame of 0.1 give 20, then 19.9, then about
// 19.903. The pull is applied per call, not per second, and grows as the opponent's time falls:
// none at 30 left, a tenth of the gap at 0.
float TurnClock_StepRealtime(float shown, float opponent, float full, float frameTime) {
  if (shown + 5.0f < opponent) shown = opponent;
  shown = std::max(0.0f, shown - frameTime);
  return shown + (opponent - shown) * 0.01f * ((full - opponent) / 3.0f);
}

// Sizes are in bytes, hence the factor 4. The first two states ask for the same word counts when
// they fetch their blocks, so both places must stay in step.
void TurnStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kTurn, StateTurn, turnword::kWords * 4));
  out.push_back(tvHandler_Decl(matchid::kPullMarkerPopIn, StatePullMarkerPopIn, kPopWords * 4));
  out.push_back(tvHandler_Decl(matchid::kTurnPaused, StateTurnPaused, 10 * 4));
}
