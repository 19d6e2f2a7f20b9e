// The replay run: a returning player replays a stored shot from the local CDN for a
// headless run's screenshot (debug.replay_run = 1). From the home screen it asks for the
// stored shots, starts the chosen row's replay file as the stored shots screen's replay
// button does, and follows the replay until the match has gone and a screen shows again.
#include "screens/inbox/replayrun.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/share.h"
#include "net/backend/shots.h"
#include "render/pick.h"
#include "screens/account/account.h"

#include <cstdlib>
#include <cstring>

namespace replayrun {

constexpr int32_t kSettleFrames = 60, kGiveUpFrames = 3600;

enum Phase : int32_t { kUnread, kOff, kWaitHome, kWaitShots, kWaitReplay, kWaitFlight, kWaitEnd, kWaitScreen, kDone };
Phase g_phase = kUnread;
int32_t g_frames = 0;
float g_tapX = 0, g_tapY = 0;
bool g_lift = false;  // a touch went down last frame: lift it

bool Setting() {
  char text[16] = {};
  Plat_GetSetting("debug.replay_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

bool Active(int32_t id) { return tvState_IsActive(id); }

void Finish(const char* why) {
  if (why) tvLog_Printf("replay run: %s", why);
  g_phase = kDone;
}

void Next(Phase phase) {
  g_phase = phase;
  g_frames = 0;
}

// The row of the shot named by debug.replay_run_shot, else the first row.
int32_t ChosenRow() {
  char wanted[80] = {};
  Plat_GetSetting("debug.replay_run_shot", wanted, sizeof wanted);
  for (int32_t i = 0; wanted[0] && tvUser.shots && i < tvUser.shotCount; ++i)
    if (std::strcmp(tvStr_Text(&tvUser.shots[i].shotId), wanted) == 0) return i;
  return tvUser.shotCount > 0 && tvUser.shots ? 0 : -1;
}

void Step() {
  ++g_frames;
  if (g_lift) {
    tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(g_tapX)),
                        static_cast<int32_t>(tvInput_FromCanvasY(g_tapY)), 2);
    g_lift = false;
  }
  switch (g_phase) {
    case kWaitHome: {
      // Home, once the match network's first look for the relay after the login is over: it
      // clears the play mode as it leaves.
      const bool home = Active(popuplayer::kHomeScreen) && Active(kPopupContainerStateId) && tvUserPoll.callId == 0 &&
                        tvMatchNet_Phase() == 0;
      if (!home) {
        g_frames = 0;
        return;
      }
      if (g_frames < kSettleFrames) return;
      ShotsPollState* shots = ShotsState();
      if (!shots) return Finish("no stored shots poller");
      const int32_t call = SendServiceCall("Shot", "GetByUser", 0, 1);
      if (call <= 0) return Finish("the stored shots could not be asked for");
      shots->callId = call;
      tvLog_Printf("replay run: asking for the stored shots (call %d)", call);
      return Next(kWaitShots);
    }
    case kWaitShots: {
      PollShotsReply();
      const ShotsPollState* shots = ShotsState();
      if (shots && shots->callId > 0) break;
      if (shots && shots->failed) return Finish("the stored shots call failed");
      const int32_t row = ChosenRow();
      if (row < 0) return Finish("no stored shot to replay");
      tvLog_Printf("replay run: replaying shot \"%s\" (row %d of %d) on hole %d", tvStr_Text(&tvUser.shots[row].shotId),
                   row, tvUser.shotCount, tvUser.shots[row].holeId);
      FetchReplayShotFile(row);
      return Next(kWaitReplay);
    }
    case kWaitReplay:
      if (tvMatch.replayActive == 0) break;
      tvLog_Printf("replay run: the replay plays hole %d, player %d shooting", tvMatch.holeId, tvMatch.currentPlayer);
      return Next(kWaitFlight);
    case kWaitFlight:
      if (tvMatch.replayActive == 0) return Finish("the replay stopped before its shot flew");
      if (!Active(matchid::kBallInFlight)) break;
      tvLog_Printf("replay run: the recorded shot flies (player %d)", tvMatch.currentPlayer);
      return Next(kWaitEnd);
    case kWaitEnd:
      if (Active(matchid::kBallInFlight)) break;
      tvLog_Printf("replay run: the replay ended");
      return Next(kWaitScreen);
    case kWaitScreen: {
      // The share screen after a replay waits for the player: the run taps its close button.
      if (Active(share::kScreen) && !Active(matchid::kLeaveMatch)) {
        if (g_frames % kSettleFrames == 0 && tvPick_AreaMiddle(share::kCloseButton, &g_tapX, &g_tapY)) {
          tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(g_tapX)),
                              static_cast<int32_t>(tvInput_FromCanvasY(g_tapY)), 0);
          g_lift = true;
          tvLog_Printf("replay run: tapping the share screen's close button %d", share::kCloseButton);
        }
        break;
      }
      const StateRecord* container = tvState_Record(matchid::kMatchContainer);
      if (container && container->current != 0) break;
      // The front end's screen, once it shows one again.
      const StateRecord* front = tvState_Record(kFrontEndStateId);
      if (!front || front->current <= 0) break;
      tvLog_Printf("replay run: back on screen %d after the replay", front->current);
      return Finish(nullptr);
    }
    default:
      return;
  }
  if (g_frames > kGiveUpFrames) Finish("gave up waiting");
}

}  // namespace replayrun

void ReplayRun_Step() {
  using namespace replayrun;
  if (g_phase == kUnread) {
    g_phase = Setting() ? kWaitHome : kOff;
    if (g_phase == kWaitHome) tvLog_Printf("replay run: waiting for the home screen %d", popuplayer::kHomeScreen);
  }
  if (g_phase != kOff && g_phase != kDone) Step();
}
