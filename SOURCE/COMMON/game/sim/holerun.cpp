#include "game/sim/holerun.h"

#include "engine/log.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/holesetup.h"
#include "game/data/rootstate.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/matchstates.h"
#include "game/match/matchtree.h"
#include "game/match/road.h"
#include "game/sim/cameras.h"
#include "game/sim/contacts.h"
#include "game/sim/realtimerun.h"
#include "game/sim/tourrun.h"
#include "game/sim/ground.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "engine/input.h"
#include "render/view.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "render/mdlservice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kHoleRunPinNode = 2628, kHoleRunBallDrawer = 3636;
constexpr float kHoleRunFieldOfView = 45.0f;

enum HoleRunPhase : int32_t { kHrOff, kHrWaitData, kHrWaitModels, kHrDone };
HoleRunPhase g_holeRunPhase = kHrWaitData;
int32_t g_holeRunHole = 0;
int32_t g_holeRunWaits = 0;
int32_t g_holeRunRoundSeen = 0;  // the round entered after the run's hole: it hid the match screen
int32_t g_holeRunDrawerSeen = 0;  // the sample screen's ball drawer opened after the run's hole

int32_t HoleRunSetting() {
  char text[16] = {};
  Plat_GetSetting("debug.hole_scene", text, sizeof text);
  const long n = std::strtol(text, nullptr, 10);
  return n > 0 && n < 100000 ? static_cast<int32_t>(n) : 0;
}

// The model list entry names the file of its description.
bool HoleRunModelLoaded(const DynString* name) {
  const int32_t model = tvMdl_FindByStr(name);
  const GuiDefinition* def = tvGuiDefinition;
  return model >= 0 && def && def->models && model < def->modelCount &&
         tvMdl_LoadedModel(def->models[model].fileIndex) != nullptr;
}

bool HoleRunShown(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o && o->visible != 0;
}

// The sample screen's ball drawer would cover the ball: closed as the player's touch closes
// it (the spin panel's and the drawer's open requests cleared; the spin body hides the
// panel as it leaves) and hidden at once.
void RunCloseBallDrawer() {
  if (int32_t* spin = tvHandler_StateAtLeast(hud::kSpinContainer, hud::kOpenWord + 1)) spin[hud::kOpenWord] = 0;
  if (int32_t* drawer = tvHandler_StateAtLeast(hud::kBallDrawerContainer, hud::kContainerOpenWord + 1))
    drawer[hud::kContainerOpenWord] = 0;
  tvObj_Show(kHoleRunBallDrawer, 0.0f);
}

// The ball stands on the tee as a turn's set-up stands it (its centre a ball's radius above
// the ground): the players' ball objects found once (which clears the records' places), the
// default ball's model on the shown one. The ball drawer would cover it.
void HoleRunStandBall(const HoleRow& row) {
  if (tvMatchPlayers[ShownPlayerIndex()].ballObject <= 0) InitPlayerEquipment();
  MatchPlayerRecord& ball = tvMatchPlayers[ShownPlayerIndex()];
  DropPointToGround(ball.position, row.tee[0], row.tee[1], row.tee[2], tvShotPhysics.ballRadius);
  EquipBallForPlayer(ShownPlayerIndex(), tvMatch_DefaultBall());
  if (ball.ballObject > 0) {
    tvObj_SetPosition(ball.ballObject, ball.position[0], ball.position[1], ball.position[2]);
    tvObj_Show(ball.ballObject, 1.0f);
  }
  RunCloseBallDrawer();
}

}  // namespace

bool MatchRunOn();
bool SwingRunOn();

bool HoleRun_Active() { return (g_holeRunPhase != kHrOff && g_holeRunHole != 0) || MatchRunOn(); }

void SwingRun_Reset();
void MatchRun_Reset();

void HoleRun_Reset() {
  g_holeRunPhase = kHrWaitData;
  g_holeRunHole = 0;
  g_holeRunWaits = 0;
  g_holeRunRoundSeen = 0;
  g_holeRunDrawerSeen = 0;
  SwingRun_Reset();
  MatchRun_Reset();
  RealtimeRun_Reset();
  TourRun_Reset();
}

void HoleRun_Step() {
  MatchRun_Step();
  RealtimeRun_Step();
  TourRun_Step();
  if (g_holeRunPhase == kHrDone) SwingRun_Step();
  // The round hides the match screen until its hole is loaded; the run loaded it, so it
  // shows the loaded hole's objects again once the round has started.
  if (g_holeRunPhase == kHrDone && !g_holeRunRoundSeen && tvState_IsActive(matchid::kRound)) {
    g_holeRunRoundSeen = 1;
    ShowHoleObjects();
  }
  // The sample screen opens its ball drawer once the player's balls come, setting the
  // equipment up again (which hides the ball): the hole run clears the tee and stands the
  // ball again (the swing and match runs set their players up themselves).
  if (g_holeRunPhase == kHrDone && !g_holeRunDrawerSeen && HoleRunShown(kHoleRunBallDrawer) && !MatchRunOn() &&
      !SwingRunOn()) {
    g_holeRunDrawerSeen = 1;
    if (const HoleRow* row = g_holeRunHole < tvGameData.holes.count ? tvGameData.holes.Get(g_holeRunHole) : nullptr)
      HoleRunStandBall(*row);
  }
  if (g_holeRunPhase == kHrOff || g_holeRunPhase == kHrDone) return;
  if (g_holeRunHole == 0) {
    g_holeRunHole = HoleRunSetting();
    if (g_holeRunHole == 0) {
      g_holeRunPhase = kHrOff;
      return;
    }
  }
  const HoleRow* row = g_holeRunHole < tvGameData.holes.count ? tvGameData.holes.Get(g_holeRunHole) : nullptr;
  if (g_holeRunPhase == kHrWaitData) {
    if (!row) return;  // the tables come with the start-up's loading
    RequestHoleModels(g_holeRunHole);
    g_holeRunPhase = kHrWaitModels;
    return;
  }
  if (!row) return;
  if (!HoleRunModelLoaded(&row->libraryPath)) {
    // A model that never comes is told once, after a few seconds of frames.
    if (++g_holeRunWaits == 600) tvLog_Printf("hole run: hole %d's model is not loaded", g_holeRunHole);
    return;
  }
  SetupHoleScene(g_holeRunHole);
  // What a loaded hole shows: the views' roots and the match screen, which the round hides
  // until its hole is loaded.
  ShowHoleObjects();
  HoleRunStandBall(*row);
  const float* pin = tvPinTarget.geometry.point;
  SetAimTarget(pin[0], pin[1], pin[2]);
  // The pin node carries the flag; a match places it when its round starts.
  tvObj_SetPosition(kHoleRunPinNode, pin[0], pin[1], pin[2]);
  // A match plays at the game camera's field of view of 45 degrees; the views and the
  // pixel distance the aiming view projects with follow it.
  if (int32_t* fit = tvHandler_StateById(kFitViewsId)) {
    fit[kFitFieldOfView] = std::bit_cast<int32_t>(kHoleRunFieldOfView);
    FitViewsToCanvas();
  }
  SetupAimCameraFixed();
  const ObjectTransform& pose = tvShotCamera.aimPose;
  tvObj_SetTransform(kShotCameraNode, pose.rotation[0], pose.rotation[1], pose.rotation[2], pose.scale[0],
                     pose.scale[1], pose.scale[2], pose.position[0], pose.position[1], pose.position[2]);
  const char* path = tvStr_Text(&row->libraryPath);
  tvLog_Printf("hole run: hole %d (%s) set up, tee (%.1f, %.1f, %.1f), pin (%.1f, %.1f, %.1f), camera at (%.1f, %.1f, %.1f)",
               g_holeRunHole, path ? path : "", static_cast<double>(row->tee[0]), static_cast<double>(row->tee[1]),
               static_cast<double>(row->tee[2]), static_cast<double>(pin[0]), static_cast<double>(pin[1]),
               static_cast<double>(pin[2]), static_cast<double>(pose.position[0]),
               static_cast<double>(pose.position[1]), static_cast<double>(pose.position[2]));
  g_holeRunPhase = kHrDone;
}

void SetUpSampleTurn(int32_t slot) {
  tvMatchPlayers[0].playerCount = 2;
  InitPlayerEquipment();
  SetUpMatchPlayers();
  for (int32_t n = 0; n < 2; ++n) {
    float ground[3];
    const float* t = tvMatchSetup.players[n].start;
    DropPointToGround(ground, t[0], t[1], t[2], 0);
    for (int32_t i = 0; i < 3; ++i) tvMatchPlayers[n].position[i] = ground[i];
  }
  tvMatch.currentPlayer = tvMatch.turnPlayer = 0;
  MatchPlayerRecord& p = tvMatchPlayers[0];
  // The turn's ball stands where the player plays from, shown, as a turn's set-up shows it.
  if (p.ballObject > 0) {
    tvObj_SetPosition(p.ballObject, p.position[0], p.position[1], p.position[2]);
    tvObj_Show(p.ballObject, 1.0f);
  }
  p.lieSurface = static_cast<float>(GetBallLieSurface());
  SelectClubSlot(slot);
  // The club's attribute values, as the in-hole turn set-up leaves them for the aiming.
  ApplyEquipmentModifiers(p.clubData[slot], p.selectedBall, static_cast<int32_t>(p.lieSurface), 1);
  const float* pin = tvPinTarget.geometry.point;
  SetAimTarget(pin[0], pin[1], pin[2]);
  SetupAimCamera();
}

bool TouchAreaCentre(int32_t area, int32_t view, float* x, float* y) {
  constexpr float kStep = 8;
  double sx = 0, sy = 0;
  int32_t hits = 0;
  // The pick takes canvas units: a window smaller than the canvas would leave its lower and
  // right parts unscanned (the swing area behind the ball lies low on the screen).
  for (float cy = kStep / 2; cy < tvView_CanvasHeight(); cy += kStep)
    for (float cx = kStep / 2; cx < tvView_CanvasWidth(); cx += kStep)
      if (tvView_HitTestElement(cx, cy, area, view)) sx += cx, sy += cy, ++hits;
  if (hits == 0) return false;
  *x = static_cast<float>(sx / hits);
  *y = static_cast<float>(sy / hits);
  return true;
}

// ---- The swing run ----
namespace {

constexpr int32_t kSwingArea = 3023, kBallArea = 2968, kBallView = 11;
constexpr int32_t kSwingAimRoots[] = {2876, 2888};
constexpr int32_t kSwingMenus = 7366;  // they would cover the ball
constexpr int32_t kSwingPullFrames = 30, kSwingHoldFrames = 40;
constexpr float kSwingPullStep = 2.2f;  // canvas units a frame, away from the ball: under half power
constexpr float kSwingPullSide = 0.8f;  // and this much of it to the right, so that the shot curves
constexpr int32_t kSwingDriverSlot = 1;  // the sample bag's driver (slot 0 holds the putter)

enum SwingPhase : int32_t { kSwOff, kSwUnread, kSwWaitMatch, kSwWaitAim, kSwPull, kSwWaitFlight, kSwDone };
SwingPhase g_swingPhase = kSwUnread;
int32_t g_swingFrame = 0;
float g_swingX = 0, g_swingY = 0, g_swingDx = 0, g_swingDy = 0;
std::vector<int32_t> g_swingActive;  // the tree's states active at the last step

bool SwingRunSetting() {
  char text[16] = {};
  Plat_GetSetting("debug.swing_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

bool SwingActive(int32_t id) {
  const int32_t* b = tvHandler_StateAtLeast(id, 3);
  return b && b[2] != 0;
}

void SwingTouch(float x, float y, int32_t phase) {
  tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(x)), static_cast<int32_t>(tvInput_FromCanvasY(y)),
                      phase);
}

void SwingLogLaunch(int32_t kind, const ShotInput& s, float x, float y, float z) {
  if (!tvShot_IsReal(kind)) return;
  tvLog_Printf("swing run: launch kind %d to (%.2f, %.2f, %.2f): ball (%.2f, %.2f, %.2f), lie %.0f, club %d, ball id %d, "
               "swing %.4f, side spin %.4f, user spin %.4f, spin angle %.4f",
               kind, static_cast<double>(x), static_cast<double>(y), static_cast<double>(z),
               static_cast<double>(s.ball[0]), static_cast<double>(s.ball[1]), static_cast<double>(s.ball[2]),
               static_cast<double>(s.lieSurface), s.clubId, s.ballId, static_cast<double>(s.swing),
               static_cast<double>(s.sideSpin), static_cast<double>(s.userSpin), static_cast<double>(s.spinAngle));
}

}  // namespace

// A set-up record of two players on the hole's tee with the default ball.
void RunSetUpRecord(int32_t hole, const char* first, const char* second) {
  const HoleRow* row = hole > 0 && hole < tvGameData.holes.count ? tvGameData.holes.Get(hole) : nullptr;
  MatchSetupRecord& r = tvMatchSetup;
  r = MatchSetupRecord{};
  for (int32_t n = 0; n < 2; ++n) {
    for (int32_t i = 0; i < 3; ++i) r.players[n].start[i] = row ? row->tee[i] : 0.0f;
    r.players[n].ballId = tvMatch_DefaultBall();
  }
  std::strncpy(r.profiles[0].name, first, sizeof r.profiles[0].name - 1);
  std::strncpy(r.profiles[1].name, second, sizeof r.profiles[1].name - 1);
}

// What covers the course in a run: the ball drawer and the menus out, the aim views in.
void RunUncoverCourse() {
  for (int32_t root : kSwingAimRoots) tvObj_Show(root, 1.0f);
  RunCloseBallDrawer();
  tvObj_Show(kSwingMenus, 0.0f);
}

namespace {

// Two players on the tee from a set-up record, as the in-hole set-up leaves them. The run's
// hole is the match's: each turn's set-up places and aims by its row.
void SwingSetUpPlayers() {
  tvMatch.holeId = g_holeRunHole;
  RunSetUpRecord(g_holeRunHole, "Swing", "Rival");
  SetUpSampleTurn(kSwingDriverSlot);
  RunUncoverCourse();
}

void SwingLogStates() {
  std::vector<int32_t> now;
  for (const MatchTreeRow& r : kMatchTree)
    for (int32_t id = r.first; id <= r.last; ++id)
      if (SwingActive(id)) now.push_back(id);
  for (int32_t id : now)
    if (std::find(g_swingActive.begin(), g_swingActive.end(), id) == g_swingActive.end())
      tvLog_Printf("swing run: enter %d", id);
  for (int32_t id : g_swingActive)
    if (std::find(now.begin(), now.end(), id) == now.end()) tvLog_Printf("swing run: leave %d", id);
  g_swingActive = std::move(now);
}

}  // namespace

bool SwingRunOn() { return SwingRunSetting(); }

void SwingRun_Reset() {
  g_swingPhase = kSwUnread;
  g_swingFrame = 0;
  g_swingActive.clear();
  if (tvLaunchObserver == SwingLogLaunch) tvLaunchObserver = nullptr;
}

void SwingRun_Step() {
  if (g_swingPhase == kSwUnread) {
    g_swingPhase = SwingRunSetting() ? kSwWaitMatch : kSwOff;
    if (g_swingPhase == kSwWaitMatch) tvLog_Printf("swing run: waiting for the match container %d", matchid::kMatchContainer);
  }
  if (g_swingPhase == kSwOff || g_swingPhase == kSwDone) return;
  if (g_swingPhase == kSwWaitMatch) {
    if (!SwingActive(matchid::kMatchContainer)) {
      if (++g_swingFrame == 600) {
        const int32_t* b = tvHandler_StateAtLeast(matchid::kMatchContainer, 10);
        tvLog_Printf("swing run: %d is not running (parent %d, active %d)", matchid::kMatchContainer, b ? b[3] : -1,
                     b ? b[2] : -1);
      }
      return;
    }
    SwingSetUpPlayers();
    tvLaunchObserver = SwingLogLaunch;
    tvLog_Printf("swing run: two players on the tee, asking for %d", matchid::kTurnBanner);
    tvState_RequestSwitch(0, matchid::kTurnBanner);
    g_swingPhase = kSwWaitAim;
    return;
  }
  SwingLogStates();
  if (g_swingPhase == kSwWaitAim) {
    // The camera at rest: the pre-aim, asked for as the in-hole turn set-up asks for it.
    if (SwingActive(matchid::kCameraIdle) && !SwingActive(matchid::kPreAim) && !SwingActive(matchid::kAiming)) {
      tvState_RequestSwitch(0, matchid::kPreAim);
      return;
    }
    if (!SwingActive(matchid::kPreAim) && !SwingActive(matchid::kAiming)) return;
    float bx = 0, by = 0;
    if (!TouchAreaCentre(kSwingArea, kBallView, &g_swingX, &g_swingY) ||
        !TouchAreaCentre(kBallArea, kBallView, &bx, &by)) {
      tvLog_Printf("swing run: the swing area is not on the screen");
      g_swingPhase = kSwDone;
      return;
    }
    const float len = std::hypot(g_swingX - bx, g_swingY - by);
    const float ax = len > 0 ? (g_swingX - bx) / len : 0, ay = len > 0 ? (g_swingY - by) / len : 1;
    // Away from the ball, and to the right of that line on the screen (y grows downward).
    g_swingDx = (ax + ay * kSwingPullSide) * kSwingPullStep;
    g_swingDy = (ay - ax * kSwingPullSide) * kSwingPullStep;
    tvLog_Printf("swing run: touch on %d at (%.0f, %.0f)", kSwingArea, static_cast<double>(g_swingX),
                 static_cast<double>(g_swingY));
    SwingTouch(g_swingX, g_swingY, 0);
    g_swingFrame = 0;
    g_swingPhase = kSwPull;
    return;
  }
  if (g_swingPhase == kSwPull) {
    ++g_swingFrame;
    const int32_t half = kSwingPullFrames / 2;
    const int32_t moved = g_swingFrame <= half ? g_swingFrame
                          : g_swingFrame <= half + kSwingHoldFrames ? half
                                                                     : g_swingFrame - kSwingHoldFrames;
    const float x = g_swingX + g_swingDx * static_cast<float>(moved), y = g_swingY + g_swingDy * static_cast<float>(moved);
    if (g_swingFrame == half + 1) tvLog_Printf("swing run: mid-pull");
    if (moved < kSwingPullFrames) {
      SwingTouch(x, y, 1);
      return;
    }
    SwingTouch(x, y, 2);
    tvLog_Printf("swing run: release at (%.0f, %.0f)", static_cast<double>(x), static_cast<double>(y));
    g_swingPhase = kSwWaitFlight;
    g_swingFrame = 0;
    return;
  }
  // Waits for the flight to begin, and gives up after 10 s.
  if (SwingActive(matchid::kBallInFlight) || ++g_swingFrame > 600) {
    if (!SwingActive(matchid::kBallInFlight)) tvLog_Printf("swing run: no flight after the release");
    g_swingPhase = kSwDone;
    tvLaunchObserver = nullptr;
  }
}

// ---- Scripted players ----

bool ScriptedShotTarget(const ScriptedShot& shot, int32_t* slot, float target[3]) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) return false;
  const float* pin = tvPinTarget.geometry.point;
  const float aimX = shot.atPin ? pin[0] : shot.aim[0], aimY = shot.atPin ? pin[1] : shot.aim[1];
  const float dx = aimX - p->position[0], dy = aimY - p->position[1];
  int32_t s = shot.slot;
  if (s < 0) {
    // The putter when its club type reaches the aim, else the driver.
    const int32_t club = p->clubs[0];
    const ClubRow* row = club > 0 && club < tvGameData.clubs.count ? tvGameData.clubs.Get(club) : nullptr;
    const int32_t type = row ? row->clubType : 0;
    const ClubTypeRow* t = type > 0 && type < tvGameData.clubTypes.count ? tvGameData.clubTypes.Get(type) : nullptr;
    s = t && std::hypot(dx, dy) <= t->maxRange ? 0 : 1;
  }
  *slot = std::clamp(s, 0, kMatchBagSlots - 1);
  const float power = std::isfinite(shot.power) ? shot.power : 1.0f;
  DropPointToGround(target, p->position[0] + dx * power, p->position[1] + dy * power, p->position[2], 0.0f);
  return true;
}

void ScriptedPlayers::SetScript(std::vector<ScriptedShot> shots) {
  shots_ = std::move(shots);
  next_ = 0;
  played_ = false;
}

int32_t ScriptedPlayers::Step() {
  if (!SwingActive(matchid::kTurn)) {
    played_ = false;
    aimed_ = 0;
    return -1;
  }
  const bool aiming = SwingActive(matchid::kPreAim) || SwingActive(matchid::kAimPrompt) || SwingActive(matchid::kAiming);
  if (played_ || next_ >= shots_.size()) return -1;
  if (!aiming) {
    // The camera at rest: the pre-aim, as the in-hole turn set-up asks for it.
    if (SwingActive(matchid::kCameraIdle)) tvState_RequestSwitch(0, matchid::kPreAim);
    return -1;
  }
  const ScriptedShot& shot = shots_[next_];
  int32_t slot = 0;
  float target[3];
  if (!ScriptedShotTarget(shot, &slot, target)) return -1;
  MatchPlayerRecord& p = *tvMatch_CurrentRecord();
  SelectClubSlot(slot);
  ApplyEquipmentModifiers(p.clubData[slot], p.selectedBall, static_cast<int32_t>(p.lieSurface), 1);
  SetAimTarget(target[0], target[1], target[2]);
  if (aimed_++ < shot.linger) return -1;
  tvMatch.aimSwing = shot.swing;
  if (!shot.panelSpin) ChooseSpin(shot.sideSpin, shot.userSpin);
  tvShotPhysics.spinAngle = shot.spinAngle;
  LaunchShot(target[0], target[1], target[2], aimstate::ReleaseKind());
  tvMatch.shotFired = 1;
  tvState_RequestSwitch(0, matchid::kShotStart);
  played_ = true;
  return static_cast<int32_t>(next_++);
}

// ---- The match run ----
namespace {

constexpr int32_t kMatchRunHole = 2, kMatchRunTour = 1, kMatchRunType = 2, kMatchRunTurns = 16;
// The third turn is Ann's first putt; she stands aimed for 2 s.
constexpr int32_t kMatchRunFirstPutt = 2, kMatchRunPuttLinger = 120;
constexpr int32_t kMatchRunStallFrames = 600;  // 10 s without a state entered
constexpr int32_t kMatchRunWinnerWord = 13;    // HoleWinnerIndex, of 2215's block

enum MatchRunPhase : int32_t { kMrOff, kMrUnread, kMrWaitMatch, kMrRunning, kMrWaitHole };
MatchRunPhase g_matchRunPhase = kMrUnread;
int32_t g_matchRunFrames = 0, g_matchRunIdle = 0, g_matchRunPlayer = -1, g_matchRunLast = 0;
bool g_matchRunStallTold = false, g_matchRunRoadTaken = false, g_matchRunPuttTold = false;
std::vector<int32_t> g_matchRunActive;
ScriptedPlayers g_matchRunPlayers;

bool MatchRunSetting() {
  char text[16] = {};
  Plat_GetSetting("debug.match_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

const char* MatchRunName(int32_t player) {
  const char* name = player == 0 || player == 1 ? tvMatchSetup.profiles[player].name : "";
  return name[0] ? name : "?";
}

// Logs the match states entered since the last step and returns them.
std::vector<int32_t> MatchRunLogEntries() {
  std::vector<int32_t> now, entered;
  for (const MatchTreeRow& r : kMatchTree)
    for (int32_t id = r.first; id <= r.last; ++id)
      if (SwingActive(id)) now.push_back(id);
  for (int32_t id : now)
    if (std::find(g_matchRunActive.begin(), g_matchRunActive.end(), id) == g_matchRunActive.end()) {
      tvLog_Printf("match run: enter %d", id);
      g_matchRunLast = id;
      entered.push_back(id);
    }
  g_matchRunActive = std::move(now);
  return entered;
}

// The road state (2137-2139) that holds the match, 0 none.
int32_t MatchRunRoadState() {
  for (int32_t id = matchid::kHoleLoad; id <= matchid::kTeeOff; ++id)
    if (SwingActive(id)) return id;
  return 0;
}

void MatchRunStart() {
  MatchValues& m = tvMatch;
  m.holeId = kMatchRunHole;
  m.tour = kMatchRunTour;
  m.matchType = kMatchRunType;
  m.realtimeMatch = m.replayActive = 0;
  m.localSeat = 0;
  m.tutorialStage = -1;
  m.distanceMode = 0;
  m.holesPlayed = 0;
  m.bagSource = -1;
  m.currentPlayer = m.turnPlayer = 0;
  RunSetUpRecord(kMatchRunHole, "Ann", "Ben");
  tvMatchPlayers[0].playerCount = 2;
  // The players come from the set-up record as a match's start sets them up: their names
  // (the turn panels and the result show them) and balls. The hole load sets them up itself
  // only on the realtime set-up request; a local match keeps its play mode. Each turn's
  // set-up then stands them on the course, shows the turn player's ball and fills the panels.
  const float mode = tvMatchNetValues.localStatus;
  SetUpMatchPlayers();
  tvMatchNetValues.localStatus = mode;
  RunUncoverCourse();
  // On the scene hole: Ann's drive aimed 60 % of the way to the pin stops on the fringe some
  // 13 m short, Ben's aimed 95 % of the way rolls back down the green to some 37 m; Ann's
  // putt aimed three times past the pin drops, Ben's aimed at it stops short, and the hole is
  // Ann's. Any later turn putts three times past the pin.
  std::vector<ScriptedShot> script(kMatchRunTurns);
  for (ScriptedShot& shot : script) shot.slot = 0, shot.power = 3.0f;
  script[0].slot = script[1].slot = kSwingDriverSlot;
  script[0].power = 0.6f;
  script[1].power = 0.95f;
  script[3].power = 1.0f;
  // Ann stands aimed at her putt for a while, so the HUD shows its putting guide.
  script[kMatchRunFirstPutt].linger = kMatchRunPuttLinger;
  g_matchRunPlayers.SetScript(std::move(script));
  tvLog_Printf("match run: a local match of %s and %s on hole %d of tour %d, asking for %d", MatchRunName(0),
               MatchRunName(1), kMatchRunHole, kMatchRunTour, matchid::kHoleLoad);
  tvState_RequestSwitch(0, matchid::kHoleLoad);
}

// The road into the hole stands still: the hole set up as the hole run does it, then the turn
// banner.
void MatchRunTakeRoad(int32_t road) {
  tvLog_Printf("match run: %d does not go on, setting hole %d up here", road, kMatchRunHole);
  g_matchRunRoadTaken = true;
  g_holeRunHole = kMatchRunHole;
  g_holeRunPhase = kHrWaitData;
  g_matchRunPhase = kMrWaitHole;
}

void MatchRunLogShot(int32_t turn) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const ShotInput& s = tvLiveShot;
  const int32_t player = tvMatch.currentPlayer;
  tvLog_Printf("match run: turn %d: player %d (%s), stroke %d, plays club %d from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f)",
               turn + 1, player, MatchRunName(player), p ? p->holeStrokes + 1 : 0, s.clubId,
               static_cast<double>(s.ball[0]), static_cast<double>(s.ball[1]), static_cast<double>(s.ball[2]),
               static_cast<double>(s.target[0]), static_cast<double>(s.target[1]), static_cast<double>(s.target[2]));
  const ShotPhysics& f = tvShotPhysics;
  if (f.frameCount > 0 && f.frameCount <= kFlightMaxFrames) {
    const FlightFrame& last = f.frames[f.frameCount - 1];
    tvLog_Printf("match run: launch of turn %d rests at (%.2f, %.2f, %.2f) after %d frames%s", turn + 1,
                 static_cast<double>(last.end[0]), static_cast<double>(last.end[1]), static_cast<double>(last.end[2]),
                 f.frameCount, f.cupBottomFrame >= 0 ? ", in the cup" : "");
  }
}

void MatchRunLogWinner() {
  const int32_t* b = tvHandler_StateAtLeast(matchid::kMatchResult, kMatchRunWinnerWord + 1);
  const int32_t winner = b ? b[kMatchRunWinnerWord] : -1;
  const MatchPlayerRecord& a = tvMatchPlayers[0];
  const MatchPlayerRecord& c = tvMatchPlayers[1];
  tvLog_Printf("match run: winner %d (%s), strokes %d-%d, holed %d-%d%s", winner,
               winner == 0 || winner == 1 ? MatchRunName(winner) : "a tie", a.holeStrokes, c.holeStrokes, a.holed,
               c.holed, tvMatch.distanceMode ? ", closest to the pin" : "");
}

}  // namespace

bool MatchRunOn() {
  if (g_matchRunPhase == kMrUnread) {
    g_matchRunPhase = MatchRunSetting() ? kMrWaitMatch : kMrOff;
    if (g_matchRunPhase == kMrWaitMatch) tvLog_Printf("match run: waiting for the match container %d", matchid::kMatchContainer);
  }
  return g_matchRunPhase != kMrOff;
}

void MatchRun_Reset() {
  g_matchRunPhase = kMrUnread;
  g_matchRunFrames = g_matchRunIdle = 0;
  g_matchRunPlayer = -1;
  g_matchRunLast = 0;
  g_matchRunStallTold = g_matchRunRoadTaken = g_matchRunPuttTold = false;
  g_matchRunActive.clear();
  g_matchRunPlayers.SetScript({});
}

void MatchRun_Step() {
  if (!MatchRunOn()) return;
  if (g_matchRunPhase == kMrWaitMatch) {
    if (!SwingActive(matchid::kMatchContainer)) {
      if (++g_matchRunFrames == kMatchRunStallFrames) tvLog_Printf("match run: %d is not running", matchid::kMatchContainer);
      return;
    }
    MatchRunStart();
    g_matchRunFrames = 0;
    g_matchRunPhase = kMrRunning;
    return;
  }
  const std::vector<int32_t> entered = MatchRunLogEntries();
  if (g_matchRunPhase == kMrWaitHole) {
    if (g_holeRunPhase != kHrDone) return;
    // The turn banner enters the turn's set-up, which stands the players on the tee.
    RunUncoverCourse();
    tvLog_Printf("match run: the hole set up, asking for %d", matchid::kTurnBanner);
    tvState_RequestSwitch(0, matchid::kTurnBanner);
    g_matchRunPhase = kMrRunning;
    g_matchRunIdle = 0;
    return;
  }
  if (!entered.empty()) {
    g_matchRunIdle = 0;
    g_matchRunStallTold = false;
    // The winner, a step later.
    if (std::find(entered.begin(), entered.end(), matchid::kMatchResult) != entered.end()) g_matchRunFrames = 1;
  } else if (++g_matchRunIdle >= kMatchRunStallFrames) {
    const int32_t road = MatchRunRoadState();
    if (road != 0 && !g_matchRunRoadTaken) {
      MatchRunTakeRoad(road);
      return;
    }
    if (!g_matchRunStallTold) tvLog_Printf("match run: no match state entered for 10 s, the last %d", g_matchRunLast);
    g_matchRunStallTold = true;
  }
  if (g_matchRunFrames > 0 && SwingActive(matchid::kMatchResult) && --g_matchRunFrames == 0) MatchRunLogWinner();
  if (tvMatch.currentPlayer != g_matchRunPlayer && SwingActive(matchid::kTurn)) {
    if (g_matchRunPlayer >= 0)
      tvLog_Printf("match run: turn passes to player %d (%s)", tvMatch.currentPlayer, MatchRunName(tvMatch.currentPlayer));
    g_matchRunPlayer = tvMatch.currentPlayer;
  }
  if (!g_matchRunPuttTold && g_matchRunPlayers.Played() == kMatchRunFirstPutt &&
      (SwingActive(matchid::kPreAim) || SwingActive(matchid::kAiming))) {
    g_matchRunPuttTold = true;
    // The turn opened the ball list (her balls are whole packs); she closes it to putt.
    if (int32_t* list = tvHandler_StateAtLeast(hud::kBallListContainer, hud::kContainerOpenWord + 1);
        list && list[hud::kContainerOpenWord] != 0) {
      list[hud::kContainerOpenWord] = 0;
      tvLog_Printf("match run: closing the ball list");
    }
    tvLog_Printf("match run: aiming the first putt");
  }
  const int32_t turn = g_matchRunPlayers.Step();
  if (turn >= 0) MatchRunLogShot(turn);
}
