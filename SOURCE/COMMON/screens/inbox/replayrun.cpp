// The replay run: a returning player replays a stored shot from the local CDN for a
// headless run's screenshot (debug.replay_run = 1). From the home screen it goes as a player
// does: it opens the stored shots screen on its recent games, taps the game of the chosen
// shot open, taps that shot's drawn replay button, and follows the replay until the match
// has gone and a screen shows again.
#include "screens/inbox/replayrun.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/share.h"
#include "net/backend/shots.h"
#include "render/pick.h"
#include "screens/account/account.h"
#include "screens/inbox/storedshots.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace replayrun {

using namespace storedshots;

constexpr int32_t kSettleFrames = 60, kPanelFrames = 40, kGiveUpFrames = 3600, kHoldFrames = 2;

enum Phase : int32_t {
  kUnread, kOff, kWaitHome, kWaitShots, kWaitGame, kWaitReplay, kWaitFlight, kWaitFollow, kWaitEnd, kWaitScreen, kDone
};
Phase g_phase = kUnread;
int32_t g_frames = 0;  // frames in this phase
int32_t g_ready = 0;   // frames what the phase waits for has been on screen
tvPick_RunFinger g_finger(kHoldFrames);
int32_t g_row = -1;   // the stored shot row replayed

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
  g_frames = g_ready = 0;
}

// Counts the frames a wanted sight has held; false (and the count back to 0) without it.
bool Held(bool on, int32_t frames) {
  g_ready = on ? g_ready + 1 : 0;
  return on && g_ready >= frames;
}

bool Tap(int32_t area) { return g_finger.Tap(area); }

int32_t Word(int32_t block, int32_t word) {
  const int32_t* w = block > 0 ? tvHandler_StateAtLeast(block, static_cast<uint32_t>(word) + 1) : nullptr;
  return w ? w[word] : -1;
}

int32_t GameNumber(int32_t row) {
  return row >= 0 && row < tvUser.shotGameNumberCapacity && tvUser.shotGameNumbers ? tvUser.shotGameNumbers[row] : 0;
}

// The row of the shot named by debug.replay_run_shot, else the first row.
int32_t ChosenRow() {
  char wanted[80] = {};
  Plat_GetSetting("debug.replay_run_shot", wanted, sizeof wanted);
  for (int32_t i = 0; wanted[0] && tvUser.shots && i < tvUser.shotCount; ++i)
    if (std::strcmp(tvStr_Text(&tvUser.shots[i].shotId), wanted) == 0) return i;
  return tvUser.shotCount > 0 && tvUser.shots ? 0 : -1;
}

// The drawn pool row of a list that shows item, 0 when none does.
int32_t RowShowing(int32_t first, int32_t stride, int32_t count, int32_t item) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t row = first + k * stride;
    if (Word(row, 0) == item && tvObj_IsShown(row) != 0.0f) return row;
  }
  return 0;
}

// The game row drawn for the chosen shot's game, 0 while there is none.
int32_t GameRowOfChosen() {
  int32_t end = 0;
  const std::vector<int32_t> games = ListedGames(&end);
  for (size_t i = 0; i < games.size(); ++i)
    if (GameNumber(games[i]) == GameNumber(g_row))
      return RowShowing(kGameRowFirst, kGameRowStride, kGameRowCount, static_cast<int32_t>(i));
  return 0;
}

// The chosen shot's row in the open game's panel (its place among the game's rows), 0
// while neither panel draws it.
int32_t ShotRowOfChosen() {
  int32_t item = 0;
  for (int32_t r = 0; r < g_row; ++r) item += GameNumber(r) == GameNumber(g_row) ? 1 : 0;
  if (tvObj_IsShown(kShotPanelA) != 0.0f)
    if (int32_t row = RowShowing(kShotRowFirstA, kShotRowStrideA, kShotRowCount, item)) return row;
  if (tvObj_IsShown(kShotPanelB) != 0.0f)
    if (int32_t row = RowShowing(kShotRowFirstB, kShotRowStrideB, kShotRowCount, item)) return row;
  return 0;
}

void Step() {
  ++g_frames;
  g_finger.Step();
  switch (g_phase) {
    case kWaitHome: {
      // Home, once the match network's first look for the relay after the login is over.
      const bool home = Active(popuplayer::kHomeScreen) && Active(kPopupContainerStateId) && tvUserPoll.callId == 0 &&
                        tvMatchNet_Phase() == 0;
      if (!Held(home, kSettleFrames)) {
        g_frames = 0;
        return;
      }
      int32_t* host = tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1);
      if (!host) return Finish("no screen host to open the stored shots screen");
      host[kHostRequestedPanel] = kShotsScreen;
      tvLog_Printf("replay run: asking for the stored shots: opening the stored shots screen %d", kShotsScreen);
      return Next(kWaitShots);
    }
    case kWaitShots: {
      // The recent games, listed once the screen's Shot/GetByUser has answered.
      const ShotsPollState* shots = ShotsState();
      if (shots && shots->failed) return Finish("the stored shots call failed");
      const bool listed = Active(kRecentTab) && shots && shots->callId == 0 && tvUser.shotCount > 0;
      if (listed && g_row < 0) g_row = ChosenRow();
      if (listed && g_row < 0) return Finish("no stored shot to replay");
      const int32_t game = listed ? GameRowOfChosen() : 0;
      // The panel opens before its row is tapped.
      if (!Held(game != 0, kPanelFrames) || !Tap(Word(game, kGrExpand))) break;
      tvLog_Printf("replay run: opening game %d of the recent games (game row %d)", GameNumber(g_row), game);
      return Next(kWaitGame);
    }
    case kWaitGame: {
      const int32_t row = ShotRowOfChosen();
      if (!Held(row != 0, kPanelFrames) || !Tap(Word(row, kSrReplay))) break;
      tvLog_Printf("replay run: replaying shot \"%s\" (row %d of %d) on hole %d: tapping its replay button %d",
                   tvStr_Text(&tvUser.shots[g_row].shotId), g_row, tvUser.shotCount, tvUser.shots[g_row].holeId,
                   Word(row, kSrReplay));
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
      return Next(kWaitFollow);
    case kWaitFollow:
      // The flight camera turns from the launch to the ball: from the side of its landing, or
      // looking back at it from above when it leaves the course.
      for (int32_t camera : {matchid::kFlightCamFollow, matchid::kFlightCamLanding})
        if (Active(camera)) {
          tvLog_Printf("replay run: the camera follows the recorded shot (%d)", camera);
          return Next(kWaitEnd);
        }
      if (Active(matchid::kBallInFlight)) break;
      tvLog_Printf("replay run: the replay ended");
      return Next(kWaitScreen);
    case kWaitEnd:
      if (Active(matchid::kBallInFlight)) break;
      tvLog_Printf("replay run: the replay ended");
      return Next(kWaitScreen);
    case kWaitScreen: {
      // The share screen after a replay waits for the player: the run taps its close button.
      if (Active(share::kScreen) && !Active(matchid::kLeaveMatch)) {
        if (g_frames % kSettleFrames == 0 && Tap(share::kCloseButton))
          tvLog_Printf("replay run: tapping the share screen's close button %d", share::kCloseButton);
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
