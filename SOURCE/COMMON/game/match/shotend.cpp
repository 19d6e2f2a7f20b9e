// After the ball rests: the shot end (2202) settles where the ball lies, the next turn
// (2204) decides whose turn follows or that the hole is over, the share prompt (2203)
// follows a recorded replay, the fade (2211) hides every switch that leaves a hole or hands
// the turn over, and the next hole (2213) adds the playoff hole after a tie.
#include "game/match/matchstates.h"

#include "game/data/ids.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/plat.h"
#include "game/data/matchplayer.h"
#include "game/match/matchdecls.h"
#include "game/match/matchdoor.h"
#include "game/match/matchwords.h"
#include "game/match/road.h"
#include "game/match/netphase.h"
#include "game/match/turnend.h"
#include "game/data/matchrecords.h"
#include "game/sim/defaultclub.h"
#include "game/sim/shotphysics.h"
#include "game/sim/snapshot.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <bit>

namespace {
namespace se {

using namespace turnend;

// Blocks of other states these write.
constexpr int32_t kNetShotState = 852, kNetUpdateState = realtime::kMatchUpdate;  // realtime states
constexpr int32_t kNetShotWord = 9, kNetSendWord = realtime::kLocalShotReadyWord,
                  kNetOpponentHoleWord = realtime::kOpponentHoleWord;
constexpr int32_t kHoleLoadedWord = 10, kHoleLoadIdWord = 12;  // of 2138
constexpr int32_t kHudReplayState = 2285, kHudReplayWord = 30;
constexpr int32_t kRecordingWord = 22;       // of 2141: a screen recording of the replay runs
constexpr int32_t kSharePromptWord = 18;     // of 2248
constexpr int32_t kPowerWord = 14;           // of 2167: the power fraction
constexpr int32_t kNextHolePopup = 2375, kPopupOpenWord = 30;
// Both the share prompt and the next hole raise and release the holds on this one list through
// HoldPanels, so an entry added here takes part in both.
constexpr int32_t kHoldPanels[] = {hud::kSpinButtonPanel, hud::kHoleBanner, hud::kChatButtonPanel, hud::kViewShiftPanel};
constexpr int32_t kUnlockOnReplay = 34;      // the achievement a watched replay unlocks
constexpr int32_t kLastPositionMarker = 0;   // the player record's reserved word that holds it
constexpr int32_t kWaterSurface = 10;

// 2203's block.
enum PromptWord : int32_t {
  // The word ranges are laid over structs: 12-20 and 21-29 each hold a TimeWindow and 30-32 a
  // ScreenSizeRecord. If either struct changes size, the ranges and kPromptWords must change with
  // it.
  kPromptTimer = 10, kPromptDuration = 11, kPromptFade = 12 /* 12-20 */, kPromptOpen = 21 /* 21-29 */,
  kPromptScreen = 30 /* 30-32 */, kPromptWords = 33,
};
constexpr int32_t kPromptPanel = 3541, kPromptLayer = 3542, kPromptText = 3547, kPromptCaption = 5618,
                  kPromptFrame = 5616, kPromptFrameTop = 5617;
// The fade is done at 0.5 s and the frame is fully open at 1 s, which leaves 3.5 s of the still
// prompt before the switch at 4.5 s.
constexpr float kPromptSeconds = 4.5f, kPromptFadeSeconds = 0.5f, kPromptOpenSeconds = 1.0f;

// 2213's block.
enum NextHoleWord : int32_t { kNextTimer = 10, kNextLimit = 11, kNextWords = 12 };

// State blocks are int32_t words, so a float is kept as its bit pattern: 1.0f is stored as
// 0x3F800000, not 1. Reading such a word as an integer gives a meaningless value.
float F(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void SetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

// The hold word is a count, not a flag, as several states may hold the same panel. Each +1 on
// enter needs its -1 on exit.
void HoldPanels(int32_t delta) {
  for (int32_t id : kHoldPanels) MatchAddWord(id, hud::kHoldWord, delta);
}

// The target goes into tvMatch first because 2211 reads it from there once the screen is dark. A
// second call before that replaces the first target.
void FadeThen(int32_t next) {
  tvMatch.nextStateId = next;
  tvState_RequestSwitch(0, matchid::kFadeThenSwitch);
}

// ---- 2202 StateShotEnded ----

void SettleLie(MatchPlayerRecord& p) {
  const ShotPhysics& s = tvShotPhysics;
  // The count is checked before it is used as an index. With no frames, or more than the array
  // holds, the position, the lie and the holed flag stay as they were.
  if (s.frameCount <= 0 || s.frameCount > kFlightMaxFrames) return;
  const FlightFrame& last = s.frames[s.frameCount - 1];
  const FlightFrame& first = s.frames[0];
  // Object contact overrides the surface: a ball that ends on dry ground still goes back when the
  // contact flag is set.
  if (s.objectContact == 0 && last.surface != kWaterSurface) {
    for (int32_t k = 0; k < 3; ++k) p.position[k] = last.end[k];
    p.lieSurface = static_cast<float>(last.surface);
  } else {
    // Water, a collision object or out of bounds: back to where it was struck.
    for (int32_t k = 0; k < 3; ++k) p.position[k] = first.start[k];
    p.lieSurface = static_cast<float>(first.surface);
    p.reserved[kLastPositionMarker] = -1;
  }
  // This is written on either path, so a shot that misses the cup clears an earlier flag.
  p.holed = s.cupBottomFrame > 0 ? 1 : 0;
}

// The order of the three cases matters. A stored view leaves first, so the flight played back
// never settles anybody's ball; then comes a live shot, and what remains is a replay.
void ShotEndedEnter() {
  MatchValues& m = tvMatch;
  if (m.storedView != 0) {
    // The flight shown was the other player's shot played back.
    m.storedView = m.storedViewCompanion = 0;
    // This swaps the seats and yields only 0 or 1: 1 gives 0, while 0 or an unexpected value such
    // as -1 gives 1.
    m.turnPlayer = m.currentPlayer = 1 - (m.currentPlayer == 1 ? 1 : 0);
    FadeThen(kTeeOff);
    return;
  }
  if (m.replayActive == 0) {
    MatchSetWord(kNetShotState, kNetShotWord, 3);
    // The lie and the holed flag must be in the record before 2204 runs, since it hands the player
    // records to NextTurnState.
    if (MatchPlayerRecord* p = tvMatch_CurrentRecord()) SettleLie(*p);
    if (m.realtimeMatch) {
      MatchSetWord(kNetUpdateState, kNetSendWord, 1);
      // The watched shot has landed: 843 stops counting toward its give-up and takes the
      // result (the hold covered the flight).
      if (m.currentPlayer != m.localSeat) {
        m.netHoldWord = 0;
        MatchSetWord(kNetUpdateState, realtime::kGiveUpWord, 1);
        MatchSetWord(kNetUpdateState, realtime::kResultReadyWord, 1);
      }
    }
    tvState_RequestSwitch(0, matchid::kNextTurn);
    return;
  }
  // A replay has ended.
  MatchSetWord(kHudReplayState, kHudReplayWord, 0);
  // While a recording runs, the prompt follows without a fade; it stops the recording itself and
  // then fades to the share state. Without one, the fade starts here.
  if (MatchWord(matchid::kTurnSetUp, kRecordingWord) != 0) {
    MatchSetWord(kShotShare, kSharePromptWord, 1);
    tvState_RequestSwitch(0, kShareVideoPrompt);
  } else {
    FadeThen(kShotShare);
  }
  const MatchBackendDoor& door = tvMatch_BackendDoor();
  const int32_t status = door.achievementStatus(kUnlockOnReplay);
  // Any status other than 0 or 1 skips the unlock.
  if (status == 0 || status == 1) door.unlockAchievement(kUnlockOnReplay);
}

void StateShotEnded(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) ShotEndedEnter();
  tvState_RunChildren(id);
}

// ---- 2203 StateShareVideoPrompt ----

void PromptPlace(int32_t* w) {
  // This runs in every phase but create and does nothing until the canvas size differs from the
  // one recorded in the block.
  if (!tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kPromptScreen))) return;
  tvObj_SetPosition(kPromptPanel, tvSettings.canvasWidth * 0.5f, tvSettings.canvasHeight * 0.5f, 0.0f);
  tvPlace_SetWidth(kPromptFrame, tvSettings.canvasWidth);
  tvPlace_SetHeight(kPromptFrame, tvSettings.canvasHeight);
}

void PromptEnter(int32_t* w) {
  SetF(w, kPromptDuration, kPromptSeconds);
  SetF(w, kPromptTimer, 0.0f);
  for (int32_t at : {kPromptFade, kPromptOpen}) {
    *reinterpret_cast<TimeWindow*>(w + at) = TimeWindow{};
    // The window's first word is its force flag. It is set after the reset, which would otherwise
    // overwrite it.
    w[at] = 1;  // forced: the first pass draws the start pose
  }
  tvObj_SetLayerA(kPromptLayer, 0, 1.0f);
  tvObj_SetLayerB(kPromptLayer, 0, 1.0f);
  tvObj_SetLayerC(kPromptLayer, 0, 1.0f);
  // Layer D starts at 0 and PromptUpdate raises it with the fade's progress.
  tvObj_SetLayerD(kPromptLayer, 0, 0.0f);
  tvObj_SetTextC(kPromptText, tvGameText(1000));
  tvObj_SetTextC(kPromptCaption, tvGameText(1044));
  tvObj_Show(kPromptPanel, 1.0f);
  tvObj_Show(kPromptText, 1.0f);
  HoldPanels(1);
  MatchSetWord(hud::kTopBar, hud::kTopBarOpenWord, 0);
}

// The timer is read at the top and advanced at the end, so the first update draws the pose for
// time 0.
void PromptUpdate(int32_t* w) {
  const float t = F(w, kPromptTimer);
  auto* fade = reinterpret_cast<TimeWindow*>(w + kPromptFade);
  if (tvTween_UpdateWindow(fade, t, 0.0f, kPromptFadeSeconds)) tvObj_SetLayerD(kPromptLayer, 0, fade->progress);
  auto* open = reinterpret_cast<TimeWindow*>(w + kPromptOpen);
  if (tvTween_UpdateWindow(open, t, 0.0f, kPromptOpenSeconds)) {
    const float p = open->progress;
    for (int32_t o : {kPromptFrame, kPromptFrameTop}) {
      tvObj_SetScale(o, p, p, 1.0f);
      tvObj_Show(o, p > 0.0f ? 1.0f : 0.0f);
    }
  }
  if (t >= F(w, kPromptDuration)) {
    // ShotEndedEnter tests this word, so it is cleared with the recording; left set, the next
    // replay would lead to the prompt again.
    MatchSetWord(matchid::kTurnSetUp, kRecordingWord, 0);
    Plat_StopScreenRecording();
    FadeThen(kShotShare);
  }
  SetF(w, kPromptTimer, t + MatchFrameTime());
}

void StateShareVideoPrompt(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPromptWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  PromptPlace(w);
  if (HandlerPhase == kPhaseEnter) PromptEnter(w);
  if (HandlerPhase == kPhaseUpdate) PromptUpdate(w);
  if (HandlerPhase == kPhaseExit) HoldPanels(-1);
  tvState_RunChildren(id);
}

// ---- 2204 StateNextTurn ----

void NextTurnEnter() {
  MatchValues& m = tvMatch;
  // The turn is over: the next one's set-up makes it ready again.
  m.netTurnReady = 0;
  if (tvState_IsActive(aimhud::kStateId)) tvState_SwitchNow(aimhud::kStateId, matchid::kAimFollowTarget);
  MatchSetWord(aimhud::kStateId, aimhud::kReplayLatch, 0);
  // Offline the next turn is settled here, on enter. A realtime match depends on the server's
  // phase and the opponent, so NextTurnRealtime decides it during the updates.
  if (!m.realtimeMatch) {
    if (m.matchType == 6) {
      tvState_RequestSwitch(0, kRings);
    } else {
      const int32_t count = tvMatchPlayers[0].playerCount >= 2 ? 2 : 1;
      // A seat out of range counts as 0. With two players, p = 1 gives o = 0; with one, o = (0 +
      // 1) % 1 = 0, so the same player goes on.
      const int32_t p = m.turnPlayer >= 0 && m.turnPlayer < count ? m.turnPlayer : 0;
      const int32_t o = (p + 1) % count;
      // In a tutorial no switch is requested here, but the turn and the club slot below are still
      // set.
      if (m.tutorialStage == -1) FadeThen(NextTurnState(m.distanceMode, tvMatchPlayers[p], tvMatchPlayers[o]));
      m.turnPlayer = m.currentPlayer = o;
      // Slot -1 means no club is selected yet.
      tvMatchPlayers[o].currentSlot = -1;
    }
  }
  MatchSetWord(matchid::kAiming, kPowerWord, std::bit_cast<int32_t>(0.0f));
  MatchSetWord(matchid::kPullMarkerPopIn, matchword::kPullMarkerTarget, 0);
}

// Called on every update: it gathers one view of the exchange and acts on the number the rule
// returns. An unlisted number changes nothing, and the rule is asked again on the next update.
void NextTurnRealtime() {
  MatchValues& m = tvMatch;
  const MatchNetExchange& x = tvMatchNetExchange;
  // The phase codes of the rule (203, 205-207, 212, 213) are the room server's.
  const RealtimeTurnView v{MatchFinite(tvMatchNetValues.serverPhase), tvMatchNetValues.localStatus, m.storedView,
                           m.storedViewCompanion, x.turnSent, x.turnReceived,
                           MatchWord(kNetUpdateState, kNetOpponentHoleWord),
                           MatchWord(matchid::kPlayerSetUp, kHoleLoadIdWord)};
  switch (RealtimeTurnRule(v)) {
    case 1:
      // 102 lies just below the range 103 to 111 that NextHoleUpdate waits for, so the next hole
      // holds until the status moves on.
      tvMatchNetValues.localStatus = 102.0f;
      MatchSetWord(matchid::kPlayerSetUp, kHoleLoadedWord, 0);
      FadeThen(kNextHole);
      m.storedView = m.storedViewCompanion = 0;
      break;
    case 2:
      m.storedViewCompanion = 0;
      FadeThen(kTeeOff);
      break;
    case 3:
      // The opponent's hole 0 never matches. Opponent 7 with 7 loaded goes straight to the tee;
      // opponent 9 with 7 loaded goes through the next hole.
      FadeThen(v.opponentHole != 0 && v.opponentHole == v.loadedHole ? kTeeOff : kNextHole);
      break;
    case 4:
      FadeThen(kHoleFinished);
      break;
    case 5:
      // The local result is shown: 843 may store the ball's rest and go on (status 111).
      MatchSetWord(kNetUpdateState, kNetSendWord, 1);
      MatchSetWord(kNetUpdateState, realtime::kResultAckWord, 1);
      break;
    default:
      break;
  }
}

void StateNextTurn(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) NextTurnEnter();
  if (HandlerPhase == kPhaseUpdate) {
    if (tvMatch.realtimeMatch)
      NextTurnRealtime();
    else if (tvMatch.tutorialStage == -1 && tvMatch.matchType != 6)
      tvLog_Printf("state 2204: shouldnt get here");
  }
  tvState_RunChildren(id);
}

// ---- 2211 StateFadeThenSwitch ----

enum FadeSwitchWord : int32_t { kFadeLogged = 10, kFadeSwitchWords = 11 };

void StateFadeThenSwitch(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kFadeSwitchWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  int32_t* fade = tvHandler_StateAtLeast(kUpdateScreenFadeId, kFadeWords);
  if (HandlerPhase == kPhaseEnter) {
    w[kFadeLogged] = 0;
    // Both words hold float bits, so the plain copy keeps the value exactly.
    if (fade) fade[kFadeTarget] = fade[kFadeDuration];
  }
  // Without a fade block the switch happens on the first update. Otherwise the level must equal
  // the target exactly, so the fade has to end on it and not merely near it.
  if (HandlerPhase == kPhaseUpdate && (!fade || F(fade, kFadeLevel) == F(fade, kFadeTarget))) {
    const int32_t next = tvMatch.nextStateId;
    // The target is read again on each update, so a valid one set later is still followed. Until
    // then the state stays here and logs once per visit.
    if (next > 0 && next != id) {
      tvState_RequestSwitch(0, next);
    } else if (!w[kFadeLogged]) {
      w[kFadeLogged] = 1;
      tvLog_Printf("state 2211: no state to go to (%d)", next);
    }
  }
  tvState_RunChildren(id);
}

// ---- 2213 StateNextHole ----

void NextHoleEnter(int32_t* w) {
  MatchValues& m = tvMatch;
  m.distanceMode = 1;
  MatchAddWord(hud::kTopBar, hud::kTopBarHoldWord, 1);
  HoldPanels(1);
  MatchSetWord(hud::kClanChatContainer, hud::kOpenWord, 0);
  Plat_CloseTextEntry();
  // Offline the playoff hole is picked here; in a realtime match it comes from the opponent and is
  // appended in NextHoleUpdate.
  if (!m.realtimeMatch) {
    const int32_t last = m.holeId;
    const int32_t hole = PickPlayoffHole(m.tour, last);
    if (!tvMatch_AppendHole(m, hole)) {
      tvLog_Printf("state 2213: the match's hole list is full (%d holes)", m.holeListCount);
      LeaveMatchFor(kLeaveHome);
      return;
    }
    // The index of the hole just added: with four holes in the list, it is 3.
    m.holesPlayed = m.holeListCount - 1;
  }
  SetF(w, kNextTimer, 0.0f);
  // A limit of 0 ends the wait at once, as 0 < 0 is false on the first update.
  SetF(w, kNextLimit, 0.0f);
}

void NextHoleUpdate(int32_t* w) {
  MatchValues& m = tvMatch;
  const float timer = F(w, kNextTimer);
  if (timer < F(w, kNextLimit)) {
    SetF(w, kNextTimer, timer + MatchFrameTime());
    return;
  }
  MatchSetWord(kNextHolePopup, kPopupOpenWord, 1);
  // The card is requested on each update, and nothing goes on until it shows.
  if (!TipCardShows()) return;
  if (!m.realtimeMatch) {
    tvState_RequestSwitch(0, kHoleIntro);
    return;
  }
  const float mode = MatchFinite(tvMatchNetValues.localStatus);
  if (mode < 103.0f || mode > 111.0f) return;
  const int32_t hole = tvMatchNetExchange.playoffHole;
  // The hole number comes from the opponent, so it must belong to this tour before it enters the
  // match's list.
  if (!TourHasHole(m.tour, hole)) {
    tvLog_Printf("state 2213: the opponent's playoff hole %d is no hole of tour %d", hole, m.tour);
    LeaveMatchFor(kLeaveHome);
    return;
  }
  if (!tvMatch_AppendHole(m, hole)) {
    tvLog_Printf("state 2213: the match's hole list is full (%d holes)", m.holeListCount);
    LeaveMatchFor(kLeaveHome);
    return;
  }
  m.holesPlayed = m.holeListCount - 1;
  tvState_RequestSwitch(0, kHoleIntro);
}

void StateNextHole(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kNextWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) NextHoleEnter(w);
  if (HandlerPhase == kPhaseUpdate) NextHoleUpdate(w);
  // Enter raises these holds before it can return early on a full hole list, so releasing them
  // here balances on that path too.
  if (HandlerPhase == kPhaseExit) {
    MatchAddWord(hud::kTopBar, hud::kTopBarHoldWord, -1);
    HoldPanels(-1);
  }
  tvState_RunChildren(id);
}

}  // namespace se
}  // namespace

// The last argument is the block's size in bytes, four per word. It must cover the count each
// handler asks for: 80 words are ample for the 11 of 2211 and the 12 of 2213, while the prompt
// gets exactly its 33.
void ShotEndStates_Decls(std::vector<HandlerDecl>& out) {
  using namespace se;
  out.push_back(tvHandler_Decl(matchid::kShotEnded, StateShotEnded, 80 * 4));
  out.push_back(tvHandler_Decl(kShareVideoPrompt, StateShareVideoPrompt, kPromptWords * 4));
  out.push_back(tvHandler_Decl(matchid::kNextTurn, StateNextTurn, 80 * 4));
  out.push_back(tvHandler_Decl(matchid::kFadeThenSwitch, StateFadeThenSwitch, 80 * 4));
  out.push_back(tvHandler_Decl(matchid::kNextHole, StateNextHole, 80 * 4));
}
