// A stored shot's round: the shooter as the round starts a replay (scores, turn, the seat
// the user watches from, the recorded ball position, and the recorded club and ball out of
// the tables' spare rows, where the replay loader wrote them), and the way out of a replay
// whose recorded stream ends before its shot flies.
#include "game/match/replayround.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/leave.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "game/match/replay.h"
#include "game/sim/contacts.h"
#include "game/sim/ground.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "gui/ids.h"
#include "gui/state.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

const ShotRow* ReplayRow(const ReplayCursor& c) {
  if (!tvUser.shots || c.row < 0 || c.row >= tvUser.shotCapacity) return nullptr;
  return &tvUser.shots[c.row];
}

// The recorded club in the shooter's bag: the spare ClubData row at the slot of its club type.
void PlaceReplayClub(MatchPlayerRecord& p) {
  GameDataTables& g = tvGameData;
  const int32_t spare = g.clubData.count;
  ClubDataRow* data = g.clubData.Get(spare);
  const ClubRow* club = data && data->club >= 0 && data->club < g.clubs.count ? g.clubs.Get(data->club) : nullptr;
  const ClubTypeRow* type =
      club && club->clubType >= 0 && club->clubType < g.clubTypes.count ? g.clubTypes.Get(club->clubType) : nullptr;
  if (!type) {
    tvLog_Printf("replay: the recorded club %d has no club type, the bag stays as it is", data ? data->club : -1);
    return;
  }
  const int32_t slot = type->bagSlot;
  if (slot < 0 || slot >= kMatchBagSlots) {
    tvLog_Printf("replay: the recorded club %d's bag slot %d is outside the bag", data->club, slot);
    return;
  }
  p.currentSlot = slot;
  p.levels[slot] = data->upgradeLevel;
  p.clubs[slot] = data->club;
  p.clubData[slot] = spare;
  // No match record holds a club factor other than the table load's 1.
  constexpr float kClubFactor = 1.0f;
  const float lo = type->smallestMaxRange, hi = type->maxRange;
  data->maxRange = Finite(lo + (hi * kClubFactor - lo) * (data->clubPower / 100.0f));
}

}  // namespace

void PlaceReplayShooter() {
  HandlerScope scope(replayid::kPlaceShooter);
  const ReplayCursor* cursor = tvReplay_Cursor();
  const ShotRow* row = cursor ? ReplayRow(*cursor) : nullptr;
  if (!row || cursor->cursor < 0) {
    tvLog_Printf("replay: no stored shot loaded, the shooter is not placed");
    return;
  }
  MatchValues& m = tvMatch;
  // A replay is a local round of the kind the loader wrote, whatever match came before it:
  // no room, no tutorial, no playoff.
  m.realtimeMatch = 0;
  m.tutorialStage = -1;
  m.distanceMode = 0;
  m.matchType = MatchWord(shotglobals::kBlock, shotglobals::kKind);
  const int32_t shooter = row->shotTaker == 1 ? 1 : 0;
  // A stored score is another client's number: no fewer than no strokes.
  for (int32_t i = 0; i < 2; ++i) tvMatchPlayers[i].holeStrokes = std::max(row->players[i].score, 0);
  tvMatchPlayers[0].playerCount = 2;
  m.shotFired = 0;
  MatchPlayerRecord& p = tvMatchPlayers[shooter];
  m.currentPlayer = m.turnPlayer = shooter;
  if (p.holeStrokes > 0) --p.holeStrokes;

  // The user watches from their own seat: the second one when player 0 is someone else.
  const RelayNetDoor& door = tvRelayDoor();
  const char* me = door.playerId ? door.playerId() : nullptr;
  m.localSeat = strcasecmp(tvStr_Text(&row->players[0].userId), me ? me : "") != 0 ? 1 : 0;
  tvHandler_CallById(realtime::kParseMatchBadges);

  MatchPlayerRecord& other = tvMatchPlayers[1 - shooter];
  for (int32_t k = 0; k < 3; ++k) {
    p.position[k] = Finite(cursor->ballStart[k]);
    other.position[k] = 0.0f;
  }
  const int32_t spareBall = tvGameData.balls.count;
  p.selectedBall = spareBall >= 1 ? spareBall : tvMatch_DefaultBall();
  EquipBallForPlayer(shooter, p.selectedBall);
  PlaceReplayClub(p);

  DropPointToGround(p.position, p.position[0], p.position[1], p.position[2], tvShotPhysics.ballRadius);
  const int32_t lie = GetBallLieSurface();
  p.lieSurface = static_cast<float>(lie);
  LoadSurfacePhysics(lie, tvGameData.clubData.count, p.selectedBall);
}

void ReplayRound_Step() {
  if (tvMatch.replayActive == 0 || !tvReplay_Loaded()) return;
  // The screen the replay was started from: the share screen's way out names it.
  if (MatchWord(kReplayShareScreen, kReplayShareLeaveWord) <= 0)
    MatchSetWord(kReplayShareScreen, kReplayShareLeaveWord, tvReplay_ReturnScreen());
  // The stream ran out with no shot in the air: nothing more will fly.
  const MatchNetState* net = tvMatchNet_State();
  if (!net || net->replayRunning != 0 || tvMatch.shotFired != 0) return;
  for (int32_t id : {matchid::kShotStart, matchid::kBallInFlight, matchid::kLeaveMatch, kReplayShareScreen})
    if (tvState_IsActive(id)) return;
  tvLog_Printf("replay: the recorded stream ended before its shot, leaving for screen %d",
               MatchWord(kReplayShareScreen, kReplayShareLeaveWord));
  StopReplayPlayback();
  LeaveMatchTo(MatchWord(kReplayShareScreen, kReplayShareLeaveWord));
}

void ReplayShooter_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(replayid::kPlaceShooter, [](int32_t, const void*) { PlaceReplayShooter(); }));
}
