#include "game/sim/tourrun.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/sim/holerun.h"
#include "game/sim/realtimerun.h"
#include "gui/state.h"
#include "render/pick.h"

namespace {

using namespace tourrun;
constexpr int32_t kSettleFrames = 60;     // a screen stands a second before the next request
constexpr int32_t kStageFrames = 1200;    // 20 s for a screen or a step of the match to come
constexpr int32_t kMatchFrames = 6000;    // the whole hole
constexpr int32_t kLogFrames = 30;
constexpr int32_t kWinnerFrames = 30;
constexpr int32_t kInbox = 1366, kInvite = 1352;
// The screens after a match, the screen each one's continue button leads to (0: the
// after-match chooser's, slot 1713, whose answer is word 0 of its block) and that button.
struct RankScreen {
  int32_t state, next, button;
};
constexpr RankScreen kRankScreens[] = {{1327, 1329, 22427}, {1329, 1331, 22574}, {1331, 1333, 22388}, {1333, 0, 22388}};
constexpr int32_t kAfterMatchChooser = 1713;
constexpr int32_t kResult = 2215, kResultLeave = 2246, kResultFrames = 180;
constexpr int32_t kSecondPlayerFrames = 300;  // the second player's wait at the tours screen

enum Phase : int32_t { kOff, kUnread, kWaitMenus, kWaitEvents, kWaitTours, kWaitRoom, kWaitMatch, kInMatch, kWaitHome, kDone };
const char* const kStageNames[] = {"", "", "the menus", "the events screen", "the tours screen", "the match start room",
                                   "the match", "the hole's end", "home after the match", ""};

struct Run {
  Phase phase = kUnread;
  int32_t frames = 0, settled = 0, logFrames = 0;
  bool roomJoined = false, second = false, left = false;
  int32_t resultFrames = 0, promptFrames = 0, rankFrames = 0, rankState = 0;
  bool lift = false;  // a touch went down on a continue button last frame: lift it
  float tapX = 0, tapY = 0;
  ScriptedPlayers players;
};
Run g_run;

using runwatch::Active;
using runwatch::LocalSeat;
using runwatch::NetPhase;
using runwatch::ServerPhase;
using runwatch::Status;

bool Declared(int32_t id) {
  const HandlerCatalogue& c = tvHandler_Catalogue();
  for (int32_t i = 0; i < c.count; ++i)
    if (c.decls[i].id == id && c.decls[i].fn) return true;
  return false;
}

void MoveTo(Phase phase) {
  g_run.phase = phase;
  g_run.frames = g_run.settled = 0;
}

void Stop(const char* why) {
  tvLog_Printf("tour run: stopped at %s: %s", kStageNames[g_run.phase], why);
  MoveTo(kDone);
}

// Waits for a state to run and stand a second; false until then. Past the stage's time the
// run stops, naming the state.
bool Reached(int32_t state, int32_t limit) {
  if (Active(state)) return ++g_run.settled >= kSettleFrames;
  g_run.settled = 0;
  if (++g_run.frames > limit) {
    char why[96];
    tvStr_Format(std::span<char>(why), "state %i not reached in %i s", state, limit / 60);
    Stop(why);
  }
  return false;
}

// The tours screen's play button on tour 1: the tour selected, then its starter.
void PlayTour() {
  if (!Declared(kTourStarter)) {
    Stop("no tour starter (state 1235) in this build");
    return;
  }
  stateblock::SetWord(shotglobals::kBlock, shotglobals::kTour, kTour);
  tvHandler_CallById(kTourStarter);
  tvLog_Printf("tour run: play tour %d", kTour);
  MoveTo(kWaitRoom);
}

// A screen after the match is pressed on as a player would: a touch down on its drawn
// continue button once it has stood 3 s (again every 3 s: the first press may only end its
// rows' move), up the next frame. A screen whose button is not drawn is passed with the
// switch the button's press makes, logged as such.
void PassRankScreens() {
  if (g_run.lift) {
    tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(g_run.tapX)),
                        static_cast<int32_t>(tvInput_FromCanvasY(g_run.tapY)), 2);
    g_run.lift = false;
  }
  const RankScreen* shown = nullptr;
  for (const RankScreen& r : kRankScreens)
    if (Active(r.state)) shown = &r;
  if (!shown) {
    g_run.rankState = 0;
    return;
  }
  if (g_run.rankState != shown->state) {
    g_run.rankState = shown->state;
    g_run.rankFrames = 0;
  }
  if (++g_run.rankFrames % kResultFrames != 0) return;
  if (tvPick_AreaMiddle(shown->button, &g_run.tapX, &g_run.tapY)) {
    tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(g_run.tapX)),
                        static_cast<int32_t>(tvInput_FromCanvasY(g_run.tapY)), 0);
    g_run.lift = true;
    tvLog_Printf("tour run: pressing the continue button %d of the screen after the match (state %d)", shown->button,
                 shown->state);
    return;
  }
  if (g_run.rankFrames != kResultFrames) return;
  int32_t next = shown->next;
  if (next == 0) {
    tvHandler_CallById(kAfterMatchChooser);
    next = stateblock::Word(kAfterMatchChooser, 0);
    if (next <= 0) next = kHome;  // as the rank screens read a chooser without an answer
  }
  tvLog_Printf("tour run: on from the screen after the match (state %d) to %d, its continue button not drawn",
               shown->state, next);
  stateblock::RequestScreen(next);
}

void PlayLocalTurns() {
  if (!runwatch::LocalShotsDue()) return;
  const int32_t played = g_run.players.Step();
  if (played >= 0) tvLog_Printf("tour run: seat %d plays shot %d", LocalSeat(), played + 1);
}

}  // namespace

bool TourRun_On() {
  if (g_run.phase == kUnread) {
    char value[8] = {};
    Plat_GetSetting("debug.tour_run", value, sizeof value);
    const long mode = std::strtol(value, nullptr, 10);
    g_run.phase = mode == 1 || mode == 2 ? kWaitMenus : kOff;
    g_run.second = mode == 2;
    if (g_run.phase == kWaitMenus) tvLog_Printf("tour run: waiting for the menus");
  }
  return g_run.phase != kOff;
}

void TourRun_Reset() { g_run = Run(); }

void TourRun_Step() {
  if (!TourRun_On()) return;
  if (g_run.phase >= kWaitRoom && g_run.phase < kDone && ++g_run.logFrames >= kLogFrames) {
    g_run.logFrames = 0;
    const MatchNetState* st = tvMatchNet_State();
    tvLog_Printf("tour run: netPhase %d localStatus %d serverPhase %d (realtime %d, replay %d, stored view %d, player %d, "
                 "shot ready %d)",
                 NetPhase(), Status(), ServerPhase(), tvMatch.realtimeMatch, tvMatch.replayActive,
                 tvMatch.storedView, tvMatch.currentPlayer, st ? st->localShotReady : -1);
  }
  switch (g_run.phase) {
    case kWaitMenus:
      if (!runwatch::AtMenus()) {
        g_run.settled = 0;
        return;
      }
      if (++g_run.settled < kSettleFrames) return;
      tvLog_Printf("tour run: home");
      stateblock::RequestScreen(kEvents);
      MoveTo(kWaitEvents);
      return;
    case kWaitEvents:
      if (!Reached(kEvents, kStageFrames)) return;
      tvLog_Printf("tour run: events");
      stateblock::RequestScreen(kTours);
      MoveTo(kWaitTours);
      return;
    case kWaitTours:
      if (!Reached(kTours, kStageFrames)) return;
      if (g_run.second && g_run.settled < kSettleFrames + kSecondPlayerFrames) return;  // Reached counts on
      tvLog_Printf("tour run: tours");
      PlayTour();
      return;
    case kWaitRoom:
      if (!Reached(kRoom, kStageFrames)) return;
      tvLog_Printf("tour run: match start room");
      MoveTo(kWaitMatch);
      return;
    case kWaitMatch:
      // In the room with the opponent: the room server's set-up is read (above 102).
      if (NetPhase() == 57 && Status() > 102 && !g_run.roomJoined) {
        g_run.roomJoined = true;
        // The realtime run's shots without its 10 s aimed drive (a picture of its own): on a
        // loaded machine that wait alone nears the room server's minute for a shot.
        std::vector<ScriptedShot> script = RealtimeRun_SeatScript(LocalSeat());
        for (ScriptedShot& shot : script) shot.linger = 0;
        g_run.players.SetScript(script);
        tvLog_Printf("tour run: in the room as seat %d", LocalSeat());
      }
      if (Active(kMatch)) {
        tvLog_Printf("tour run: in the match");
        MoveTo(kInMatch);
      } else if (++g_run.frames > kStageFrames * 3) {
        Stop(g_run.roomJoined ? "the room's pot never started the match (2137)" : "no opponent joined");
      }
      return;
    case kInMatch:
      PlayLocalTurns();
      // The result is read a while after 113 (as the realtime run waits for its winner).
      if (Status() == 113 && ++g_run.settled >= kWinnerFrames) {
        const MatchNetState* st = tvMatchNet_State();
        tvLog_Printf("tour run: hole over: status %d, winner seat %d, local seat %d", Status(), st ? st->holeEnd[4] : -1,
                     LocalSeat());
        MoveTo(kWaitHome);
      } else if (++g_run.frames > kMatchFrames) {
        Stop("the hole did not end in 100 s");
      }
      return;
    case kWaitHome:
      // The result stands 3 s, then the player leaves it as its leave button does (the flash
      // 2246, then the screen after the match).
      if (Active(kResult) && !g_run.left && ++g_run.resultFrames >= kResultFrames) {
        g_run.left = true;
        tvLog_Printf("tour run: leaving the result");
        tvState_RequestSwitch(0, kResultLeave);
      }
      if (g_run.left) PassRankScreens();
      // A fresh install's first match ends at the connect prompt (the inbox 1366 or the
      // invite 1352); the player closes it for home, as its close button does.
      for (int32_t prompt : {kInbox, kInvite})
        if (Active(prompt) && g_run.left) {
          if (++g_run.promptFrames == kResultFrames) {
            tvLog_Printf("tour run: closing the connect prompt (state %d)", prompt);
            stateblock::RequestScreen(kHome);
          }
          break;  // one count a frame
        }
      if (!Reached(kHome, kMatchFrames)) return;
      tvLog_Printf("tour run: home again after the match");
      MoveTo(kDone);
      return;
    default:
      return;
  }
}
