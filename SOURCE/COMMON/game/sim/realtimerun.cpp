#include "game/sim/realtimerun.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "game/match/matchtree.h"
#include "game/match/netphase.h"
#include "game/sim/holerun.h"

namespace {

constexpr int32_t kPrivateJoinOrMake = 1, kPrivateByName = 999;
constexpr int32_t kHole = 2, kTour = 1, kMatchType = 2;  // the scene hole of the sample's tour 1
constexpr int32_t kMatchStateWord = 2;      // word 0 of the first player record: a realtime match
constexpr int32_t kLogFrames = 30;          // 0.5 s at 60 frames a second
constexpr int32_t kSettleFrames = 60;       // the menus stand a second before the search
constexpr int32_t kJoinPatienceFrames = 240;  // a join that finds no room is tried again after 4 s
constexpr int32_t kRetryFrames = 60;
constexpr int32_t kMaxTries = 20;
constexpr int32_t kWinnerFrames = 30;       // the winner, once the result has been read a while

enum Phase : int32_t { kOff, kUnread, kWaitMenus, kSearching, kRetryWait, kInRoom, kDone };

struct Run {
  Phase phase = kUnread;
  bool create = false;
  char room[64] = {};
  int32_t frames = 0, logFrames = 0, waited = 0, tries = 0, endFrames = 0;
  bool told[5] = {};
  ScriptedPlayers players;
};
Run g_run;

enum Stage : int32_t { kStRoom, kStSetup, kStFirstTurn, kStOpponentAim, kStHoleOver };

using runwatch::Active;
using runwatch::Int;
using runwatch::LocalSeat;
using runwatch::NetPhase;
using runwatch::ServerPhase;
using runwatch::Status;

const char* SeatName(int32_t seat) {
  const MatchNetState* st = tvMatchNet_State();
  const char* name = st && (seat == 0 || seat == 1) ? st->players[seat].profile.name : "";
  return name[0] ? name : "?";
}

void Tell(Stage stage, const char* line) {
  if (g_run.told[stage]) return;
  g_run.told[stage] = true;
  tvLog_Printf("%s", line);
}

// The scripted shots of one seat's turns on the sample hole: a drive, then putts. Seat 0
// drives 60 % of the way (short of the green), seat 1 95 %; each first putt is aimed at the
// pin, later ones three times past it, so a ball in reach drops.
std::vector<ScriptedShot> SeatScript(int32_t seat) {
  std::vector<ScriptedShot> script(8);
  for (ScriptedShot& shot : script) shot.slot = 0, shot.power = 3.0f;
  script[0].slot = 1;
  script[0].power = seat == 0 ? 0.6f : 0.95f;
  // Seat 0's putt from the fringe, aimed three times past the pin, drops; seat 1's, aimed at
  // the pin from down the green, stops short: the hole is seat 0's.
  script[1].power = seat == 0 ? 3.0f : 1.0f;
  // The drive stands aimed for 10 s, so the opponent's screen shows it aiming (its turn's
  // banner and camera take some 5 s before).
  script[0].linger = 600;
  return script;
}

// The match states that run, as one text (the log says where a stage found the match).
void LogMatchStates(const char* stage) {
  char line[512];
  int32_t at = tvStr_Format(std::span<char>(line), "realtime run: %s: match states", stage);
  for (const MatchTreeRow& r : kMatchTree)
    for (int32_t id = r.first; id <= r.last && at > 0 && at < static_cast<int32_t>(sizeof line) - 8; ++id)
      if (Active(id)) at += tvStr_Format(std::span<char>(line).subspan(static_cast<size_t>(at)), " %d", id);
  tvLog_Printf("%s", line);
}

// What the match start does for a realtime match on the sample's scene hole (the room's set-up
// names the hole and the players again).
void SetUpRealtimeMatch() {
  MatchValues& m = tvMatch;
  m.holeId = kHole;
  m.tour = kTour;
  m.matchType = kMatchType;
  m.realtimeMatch = 1;
  m.replayActive = m.localSeat = 0;
  m.tutorialStage = -1;
  m.distanceMode = 0;
  m.holesPlayed = 0;
  m.forfeit = 0;
  m.bagSource = -1;
  m.currentPlayer = m.turnPlayer = 0;
  RunSetUpRecord(kHole, "", "");
  for (MatchPlayerRecord& p : tvMatchPlayers) p.holeStrokes = p.holed = 0;
}

void StartSearch() {
  MatchValues& m = tvMatch;
  SetUpRealtimeMatch();
  m.netPrivateMatch = g_run.create ? kPrivateJoinOrMake : kPrivateByName;
  tvStr_SafeCopy(std::span<char>(m.netPrivateRoom), g_run.room);
  m.netRejoinValue = 0;
  tvMatchPlayers[0].playerCount = kMatchStateWord;
  tvHandler_CallById(realtime::kStartMatchmakingOver);
  ++g_run.tries;
  g_run.waited = 0;
  tvLog_Printf("realtime run: %s private room \"%s\" (private match %d), try %d", g_run.create ? "joining or making" : "joining",
               g_run.room, m.netPrivateMatch, g_run.tries);
}

}  // namespace

std::vector<ScriptedShot> RealtimeRun_SeatScript(int32_t seat) { return SeatScript(seat); }

namespace {

void LogWinner() {
  const MatchNetState* st = tvMatchNet_State();
  const int32_t winner = st ? st->holeEnd[4] : -1;
  const MatchPlayerRecord& a = tvMatchPlayers[0];
  const MatchPlayerRecord& b = tvMatchPlayers[1];
  tvLog_Printf("realtime run: winner %d (%s), strokes %d-%d, local seat %d", winner,
               winner == 0 || winner == 1 ? SeatName(winner) : "a tie", a.holeStrokes, b.holeStrokes, LocalSeat());
}

// The stages a player sees, each logged once.
void TellStages() {
  char line[160];
  const int32_t status = Status(), server = ServerPhase();
  if (NetPhase() == 57) {
    tvStr_Format(std::span<char>(line), "realtime run: in the room \"%s\" as seat %d", g_run.room, LocalSeat());
    Tell(kStRoom, line);
  }
  if (status >= 102 && status < 200 && g_run.told[kStRoom]) {
    tvStr_Format(std::span<char>(line), "realtime run: set-up read: %s (seat 0) and %s (seat 1)", SeatName(0), SeatName(1));
    // The match screens take the place of the menus, as the match start room leaves them.
    if (!g_run.told[kStSetup]) RunUncoverCourse();
    Tell(kStSetup, line);
  }
  if (status == 105 || status == 106) {
    tvStr_Format(std::span<char>(line), "realtime run: first turn: status %d, seat %d on turn", status,
                 tvMatchNet_State() ? tvMatchNet_State()->turnOwner : -1);
    Tell(kStFirstTurn, line);
  }
  // The opponent aims, and this player's match shows the opponent's turn.
  if (status == 106 && tvMatch.netOpponentStage == 3 && Active(matchid::kTurn) &&
      tvMatch.currentPlayer != LocalSeat() && !g_run.told[kStOpponentAim]) {
    tvStr_Format(std::span<char>(line), "realtime run: opponent aiming: %s", SeatName(1 - LocalSeat()));
    LogMatchStates("opponent aiming");
    Tell(kStOpponentAim, line);
  }
  if (status >= 112 && status <= 113) {
    tvStr_Format(std::span<char>(line), "realtime run: hole over: status %d, server phase %d", status, server);
    Tell(kStHoleOver, line);
  }
}

// The local player's turns only, once the room has given it the shot (status 105); the
// opponent's are the room's. Step is still run outside a turn, where it forgets the turn it
// played.
void PlayLocalTurns() {
  if (!runwatch::LocalShotsDue()) return;
  const int32_t played = g_run.players.Step();
  if (played < 0) return;
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  tvLog_Printf("realtime run: seat %d plays shot %d from (%.2f, %.2f)", LocalSeat(), played + 1,
               p ? static_cast<double>(p->position[0]) : 0.0, p ? static_cast<double>(p->position[1]) : 0.0);
}

}  // namespace

bool RealtimeRun_On() {
  if (g_run.phase == kUnread) {
    char create[8] = {};
    Plat_GetSetting("debug.realtime_run", g_run.room, sizeof g_run.room);
    Plat_GetSetting("debug.realtime_create", create, sizeof create);
    g_run.create = std::strtol(create, nullptr, 10) == 1;
    g_run.phase = g_run.room[0] ? kWaitMenus : kOff;
    if (g_run.phase == kWaitMenus)
      tvLog_Printf("realtime run: room \"%s\", %s, waiting for the menus", g_run.room, g_run.create ? "the maker" : "the joiner");
  }
  return g_run.phase != kOff;
}

void RealtimeRun_Reset() { g_run = Run(); }

void RealtimeRun_Step() {
  if (!RealtimeRun_On()) return;
  if (g_run.phase != kWaitMenus && ++g_run.logFrames >= kLogFrames) {
    g_run.logFrames = 0;
    tvLog_Printf("realtime run: netPhase %d localStatus %d serverPhase %d", NetPhase(), Status(), ServerPhase());
  }
  switch (g_run.phase) {
    case kWaitMenus:
      if (!runwatch::AtMenus()) {
        g_run.frames = 0;
        return;
      }
      if (++g_run.frames < kSettleFrames) return;
      g_run.players.SetScript(SeatScript(0));
      StartSearch();
      g_run.phase = kSearching;
      return;
    case kSearching:
      if (NetPhase() == 57) {
        g_run.players.SetScript(SeatScript(LocalSeat()));
        g_run.phase = kInRoom;
        TellStages();
        return;
      }
      // No room to join yet: the search ends (phase 0) or waits on a room that is not there.
      if (NetPhase() == 0 || ++g_run.waited > kJoinPatienceFrames) {
        tvLog_Printf("realtime run: no room yet (netPhase %d, reason %d), trying again", NetPhase(), tvMatch.netFailReason);
        tvHandler_CallById(realtime::kLeaveMatchRoom);
        g_run.phase = g_run.tries >= kMaxTries ? kDone : kRetryWait;
        g_run.frames = 0;
        if (g_run.phase == kDone) tvLog_Printf("realtime run: gave up the search after %d tries", g_run.tries);
      }
      return;
    case kRetryWait:
      if (++g_run.frames >= kRetryFrames) {
        StartSearch();
        g_run.phase = kSearching;
      }
      return;
    case kInRoom:
      TellStages();
      PlayLocalTurns();
      if (Status() == 113 && ++g_run.endFrames >= kWinnerFrames) {
        LogWinner();
        g_run.phase = kDone;
      } else if (ServerPhase() == 255 || ServerPhase() == 107 || ServerPhase() == 108) {
        tvLog_Printf("realtime run: the room ended the match, server phase %d", ServerPhase());
        g_run.phase = kDone;
      } else if (NetPhase() != 57) {
        tvLog_Printf("realtime run: left the room, netPhase %d", NetPhase());
        g_run.phase = kDone;
      }
      return;
    default:
      return;
  }
}
