#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/sim/holerun.h"

// The realtime run, with "debug.realtime_run = ROOM" in the host settings (never in the
// shipped ones): once the login has taken the player to the menus and its region check is
// over, it starts a private-room match as the match start room does: the private-match value
// and the room name (with "debug.realtime_create = 1" the room is joined or made, value 1;
// else it is joined by name, value 999), the match state word 2 and the match network's
// search (850). A join that finds no room yet (the other player still on its way) is given
// up after a few seconds and tried again. The local player's turns are played by
// ScriptedPlayers, the opponent's left to the room. Every 0.5 s it logs
// "realtime run: netPhase N localStatus S serverPhase P", the stages once each (in the
// room, set-up read, first turn, opponent aiming, hole over) and at the end
// "realtime run: winner SEAT".
void RealtimeRun_Step();
bool RealtimeRun_On();
// Forgets the run's progress (a restart, tests).
void RealtimeRun_Reset();
// The scripted shots of one seat's turns on the sample hole (the tours run plays them too).
std::vector<ScriptedShot> RealtimeRun_SeatScript(int32_t seat);

// What both runs watch: a state runs when its block's phase word is set (as the other runs
// read it); the match network's words as whole numbers.
namespace runwatch {
inline bool Active(int32_t id) {
  const int32_t* b = tvHandler_StateAtLeast(id, 3);
  return b && b[2] != 0;
}
inline int32_t Int(float v) { return tvMatchNet_Whole(v); }
inline int32_t NetPhase() { return Int(tvMatchNetValues.netPhase); }
inline int32_t Status() { return Int(tvMatchNetValues.localStatus); }
inline int32_t ServerPhase() { return Int(tvMatchNetValues.serverPhase); }
inline int32_t LocalSeat() { return Int(tvMatchNetValues.localPlayerIndex); }
// The login's region check (phases 20, 21) is over: the menus (1114) and the match
// container run and no match is under way.
inline bool AtMenus() { return Active(1114) && Active(matchid::kMatchContainer) && NetPhase() == 0; }
// The local player's scripted shots may step: outside a turn (where the player forgets the
// turn it played), or on its own turn once the room has given it the shot (status 105).
inline bool LocalShotsDue() {
  return !Active(matchid::kTurn) || (tvMatch.currentPlayer == LocalSeat() && Status() == 105);
}
}  // namespace runwatch
