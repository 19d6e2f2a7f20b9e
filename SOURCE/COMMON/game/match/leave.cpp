// The golden-shot continuation, which starts the next attempt, asks for a new hole or
// leaves, and the leave state, through which every match ends: it closes the match once
// the transition is done and, on its exit, releases everything the hole loaded.
#include "game/match/leave.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/clanbadge.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/match/matchdecls.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "game/match/replay.h"
#include "game/sim/course.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/obj.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "render/actor.h"
#include "render/anim.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "render/sceneenv.h"
#include "render/terrain.h"
#include "render/view.h"

#include <cstddef>

MatchTransition tvMatchTransition;

namespace {

// Backend handlers reached by their ids: the wallet poller (its failed word), the wind
// poller (its pending call), the golden-shot hole request (shot type and difficulty in its
// block) and the realtime room's leave.
constexpr int32_t kLvWalletPoller = 883, kLvWalletFailedWord = 102;
constexpr int32_t kLvWindPoller = 910, kLvWindCallWord = 0;
constexpr int32_t kLvGoldenHoleRequest = 1127, kLvLeaveMatchRoom = 855;
constexpr int32_t kLvGoldenMode = 151;
// The ring display's objects, hidden when the attempt is over.
constexpr int32_t kLvRingObjects[4] = {38139, 38154, 2700, 2728};
constexpr int32_t kLvHoleModel = 2626;
// The match network watch's connection-notice word (0 none, 1 keep asking for the
// lost-connection pop-up, -1 suppressed).
constexpr int32_t kLvNetworkWatch = 2135, kLvConnectionNoticeWord = 10;
constexpr int32_t kLvTargets[2] = {16450, 16451};
// The share screen's share-offered word.
constexpr int32_t kLvShareScreen = 2248, kLvShareOfferedWord = 22, kLvShareLeaveWord = 14;
// Player 0's record word 52 (the first ball entry's quantity): one ball for the next attempt.
static_assert(offsetof(MatchPlayerRecord, inventory[0].quantity) == 52 * 4);

void LvHideRings() {
  for (int32_t id : kLvRingObjects) tvObj_Show(id, 0.0f);
}

// A golden-shot request whose calls failed (nothing answered, or nothing could be sent):
// the alert, and out to the home screen.
bool LvGoldenRequestFailed() {
  const MatchBackendDoor& door = tvMatch_BackendDoor();
  const int32_t call = door.validationCall();
  if (call <= 0 || door.callStatus(call) >= 0) return false;
  Plat_ShowAlert(tvGameText(kLeaveAlertTitle), tvGameText(kLeaveAlertBody), tvGameText(kLeaveAlertButton), nullptr);
  door.releaseGoldenShot();
  door.requestUserProperties();
  LeaveMatchTo(kLeaveHomeScreen);
  return true;
}

void ContinueEnter() {
  LvHideRings();
  tvMatchPlayers[0].inventory[0].quantity = 1;
  if (LvGoldenRequestFailed()) return;
  // The request's wind call went with a failed validation: ask for the wind again.
  if (MatchWord(kLvWalletPoller, kLvWalletFailedWord) != 0) tvMatch_BackendDoor().sendGoldenShotWind();
}

void ContinueUpdate() {
  if (LvGoldenRequestFailed()) return;
  const bool golden = tvMatch.shotType != 0;
  if (golden && MatchWord(kLvWindPoller, kLvWindCallWord) > 0) {
    tvHandler_CallById(kLvWindPoller);
  } else if (golden) {
    tvState_RequestSwitch(0, matchid::kTeeOff);
  } else {
    float mode = 0.0f;
    if (!tvGlobalValue_Find(kLvGoldenMode, &mode) || mode != 1.0f) {
      LeaveMatchTo(kLeaveHomeScreen);
    } else {
      MatchSetWord(kLvGoldenHoleRequest, 0, 1);
      MatchSetWord(kLvGoldenHoleRequest, 1, 1);
      tvHandler_CallById(kLvGoldenHoleRequest);
    }
  }
}

void StateGoldenShotContinue(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) ContinueEnter();
  if (HandlerPhase == kPhaseUpdate) ContinueUpdate();
  tvState_RunChildren(id);
}

// ---- 2251 ----

void LvRelease(const char* name) {
  if (name && *name) tvMdl_Request(name, 0);
}

void LeaveExit() {
  tvAnim_StopAll(kLvHoleModel);
  for (MatchPlayerRecord& p : tvMatchPlayers) {
    if (p.effectActor > 0) linkRemove(p.effectActor);
    p.effectActor = 0;
  }
  if (const HoleRow* hole = tvHoleScene.holeIndex > 0 ? tvGameData.holes.Get(tvHoleScene.holeIndex) : nullptr) {
    LvRelease(tvStr_Text(&hole->libraryPath));
    LvRelease(tvStr_Text(&hole->skyBox));
  }
  const BallRow* ball = tvGameData.balls.Get(tvMatchPlayers[tvMatch.localSeat & 1].selectedBall);
  const char* matchBall = ball ? tvStr_Text(&ball->modelPath) : nullptr;
  for (const char* model : {"MDL/ball/ball.bdl", "mdl/tee/tee.bdl", "MDL/golfBallBasket/golfBallBasket.bdl",
                            "MDL/Arc/Arc.bdl", matchBall, "MDL/wind/windArrow/windArrow.bdl",
                            "MDL/wind/windArrowShadow/windArrowShadow.bdl", "MDL/wind/windPlate/windPlate.bdl"})
    LvRelease(model);
  // An object that is not there is no error on the way out.
  if (tvObj_Exists(kLvHoleModel)) tvObj_Delete(kLvHoleModel);
  // The hole and the sky are objects of the definition, which a delete keeps: their models
  // come off, or the course would go on drawing under the screens after the match.
  for (int32_t id : {kLvHoleModel, holescene::kSkyModel})
    if (tvObj_Exists(id)) tvObj_SetModel(id, -1);
  for (int32_t view : tvSceneEnv().goldenShotViews)
    if (view >= 0 && view < 32) tvView_SetRenderTarget(static_cast<uint32_t>(view), 0, 0);
  for (int32_t target : kLvTargets) tvTex_FreeTarget(target);
  Course_FreeCollision();
  tvTerrain_Unload();
  LvHideRings();
  tvHoleScene.holeIndex = -1;
  tvHoleScene.course = -1;
  MatchSetWord(kLvNetworkWatch, kLvConnectionNoticeWord, 0);
  Plat_SetStoredString("SentShotData", "");
  if (tvMatchNet_InRoom()) tvHandler_CallById(kLvLeaveMatchRoom);
  tvFrame.textureReload = 1;
  MatchSetWord(kLvShareScreen, kLvShareOfferedWord, 1);
  // A replay ends with its match: the next match is no replay, and its share screen names
  // its own way out.
  if (tvMatch.replayActive != 0 || tvReplay_Loaded()) StopReplayPlayback();
  MatchSetWord(kLvShareScreen, kLvShareLeaveWord, 0);
}

void StateLeaveMatch(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = tvHandler_StateAtLeast(id, leaveword::kWords);
  MatchTransition& t = tvMatchTransition;
  if (HandlerPhase == kPhaseEnter) {
    t.target = t.matchValue;
    if (w) w[leaveword::kRequested] = 0;
    UpdateClanUnreadBadge();
  } else if (HandlerPhase == kPhaseUpdate) {
    if (t.level == t.target) {
      if (w && !w[leaveword::kRequested]) {
        w[leaveword::kRequested] = 1;
        tvState_RequestSwitch(matchid::kMatchContainer, 0);
        // A caller that named no screen leaves the front end's own request alone.
        if (w[leaveword::kScreen] > 0) MatchSetWord(kLeaveFrontEnd, kLeaveFrontEndScreenWord, w[leaveword::kScreen]);
      }
    } else {
      t.level = StepToward(t.level, t.target);
    }
  } else if (HandlerPhase == kPhaseExit) {
    // The next match's way out names its own screen.
    if (w) w[leaveword::kScreen] = 0;
    LeaveExit();
  }
  tvState_RunChildren(id);
}

}  // namespace

void LeaveMatchTo(int32_t screen) {
  MatchSetWord(matchid::kLeaveMatch, leaveword::kScreen, screen);
  tvState_RequestSwitch(0, matchid::kLeaveMatch);
}

void LeaveStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kGoldenContinue, StateGoldenShotContinue, 4 * 10));
  out.push_back(tvHandler_Decl(matchid::kLeaveMatch, StateLeaveMatch, leaveword::kWords * 4));
}
