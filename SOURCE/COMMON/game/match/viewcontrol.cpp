#include "game/match/matchstates.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "game/data/aim.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/scriptfns.h"
#include "game/match/matchdecls.h"
#include "game/match/puttsettings.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"
#include "game/sim/collision.h"
#include "game/sim/contacts.h"
#include "game/sim/ground.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/file.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/scene.h"
#include "gui/state.h"
#include "render/mesh.h"
#include "render/rstate.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The HUD's view buttons: camera 1 saves the view and flies to the ball, camera 2 flies
// back to the saved view.
constexpr int32_t kVcCameraButton1 = 3126, kVcCameraButton2 = 3136;
constexpr int32_t kVcGuidePanel = 5734, kVcViewLockButton = 5708, kVcTuningPanel = 5746, kVcPanelFrameA = 5747,
                  kVcPanelFrameB = 5794, kVcPanelPage = 5799;
// Guide parts the settings show: the page's marker, the fade rows, the projection rows,
// the fresnel rows; the world's projection, power ring, sonar and fade ring.
constexpr int32_t kVcPageMarker = 5748, kVcFadeRows = 5856, kVcProjectionRows = 5922, kVcFresnelRows = 6043,
                  kVcGuideProjection = 38216, kVcGuidePowerRing = 38221, kVcGuideSonar = 38224, kVcGuideFadeRing = 38227;
constexpr int32_t kVcGuideLayerA = 38217, kVcGuideLayerB = 38219;
constexpr float kVcViewLockInset = 110.0f;
constexpr int32_t kVcPlayModeReplay = 106, kVcPlayModeCameraFree = 105;
constexpr int32_t kVcGreenSurface = 5, kVcPracticeShotKind = 8;

// The clicked word of a button; a block that is no button reads 0.
bool VcClicked(int32_t button) {
  const int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords);
  return b && b[kBtnClicked] != 0;
}
void VcSetSelected(int32_t button, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords)) b[kBtnSelected] = value;
}
bool VcActive(int32_t state) {
  const int32_t* w = tvHandler_StateAtLeast(state, sizeof(StateRecord) / 4);
  return w && reinterpret_cast<const StateRecord*>(w)->active != 0;
}

// The camera node's local pose as position (3) then rotation (3).
bool VcCameraPose(float pose[6]) {
  GuiObject* o = tvGui_Object(kShotCameraNode);
  if (!o || o->type != kObjTransform) return false;
  std::memcpy(pose, tvGui_Bytes(o) + objfield::kXformPosition, 12);
  std::memcpy(pose + 3, tvGui_Bytes(o) + objfield::kXformRotation, 12);
  return true;
}
// The target words of 2159: position (16-18), then rotation (19-21).
void VcSetPresetTarget(const float pose[6]) {
  if (int32_t* w = tvHandler_StateAtLeast(matchid::kCameraToPreset, matchword::kPresetTarget + 6))
    std::memcpy(w + matchword::kPresetTarget, pose, 24);
}

void VcLive() {
  const bool camerasAllowed = tvMatchNetValues.localStatus == static_cast<float>(kVcPlayModeCameraFree) || tvMatch.realtimeMatch == 0;
  if (VcClicked(puttbtn::kPanelSwitch)) {
    tvObj_Show(kVcGuidePanel, tvObj_IsVisible(kVcGuidePanel) != 0.0f ? 0.0f : 1.0f);
  } else if (VcClicked(puttbtn::kRestart)) {
    tvFrame.reloadRequest = 1.0f;
  } else if (VcClicked(puttbtn::kDebugSwitch)) {
    tvMatch.viewLock = tvMatch.viewLock != 0 ? 0 : 1;
    RunEmptyRoundHook();
  } else if (camerasAllowed && VcClicked(kVcCameraButton1)) {
    float pose[6];
    if (VcCameraPose(pose)) {
      VcSetPresetTarget(pose);
      std::copy(pose, pose + 6, tvReplay.cameraPose);
    }
    tvState_RequestSwitch(0, matchid::kCameraToBall);
    tvReplay.cameraMode = 2;
  } else if (camerasAllowed && VcClicked(kVcCameraButton2)) {
    tvState_RequestSwitch(0, matchid::kCameraToPreset);
    tvReplay.cameraMode = 1;
  }
  RunPuttTuningPanel();
  tvObj_Show(kVcViewLockButton, 0.0f);
  if (tvMatch.clockOff != 0) tvObj_SetPosX(kVcViewLockButton, tvSettings.canvasWidth - kVcViewLockInset);
  const int32_t guideShown = tvObj_IsVisible(kVcGuidePanel) != 0.0f ? 1 : 0;
  tvMatchHud.viewLockShown = tvMatch.viewLock;
  tvMatchHud.guideShown = guideShown;
  VcSetSelected(puttbtn::kPanelSwitch, guideShown);
  VcSetSelected(puttbtn::kDebugSwitch, tvMatch.viewLock);
}

// The aim input runs all turn beside the aiming states here, so it counts as taking input
// only while none of them runs: a replayed swing (mode 5) then gets the return flight, not
// the flight to the ball, whose end would start the swing again.
bool VcAimInputTakesInput() {
  return VcActive(matchid::kAimInput) && !VcActive(matchid::kPreAim) && !VcActive(matchid::kAimPrompt) &&
         !VcActive(matchid::kAiming);
}

// In a replay the recorded camera mode picks the camera state.
void VcReplay() {
  const int32_t mode = tvReplay.recordedCameraMode;
  if (mode == 1) {
    if (tvReplay.presetSwitch == 0 && tvMatch.replayActive != 0) return;
    if (!VcActive(matchid::kCameraToPreset) && !VcAimInputTakesInput())
      tvState_SwitchNow(0, matchid::kCameraReturn);
  } else if (mode == 2 || mode == 4 || mode == 5) {
    if (VcActive(matchid::kCameraToBall) || VcActive(matchid::kAimViewHold)) return;
    VcSetPresetTarget(tvReplay.recordedPose);
    int32_t to = matchid::kCameraToBall;
    if (mode == 5 && !VcActive(matchid::kCameraToPreset) && !VcAimInputTakesInput())
      to = matchid::kCameraReturn;
    tvState_SwitchNow(0, to);
  } else if (!VcActive(matchid::kCameraReturn) && tvReplay.presetSwitch != 0 && tvMatch.replayActive != 0) {
    tvMatch.replayViewReady = 1;
  }
}

void StateViewControl(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseUpdate) {
    if (tvMatchNetValues.localStatus == static_cast<float>(kVcPlayModeReplay))
      VcReplay();
    else
      VcLive();
  }
  tvState_RunChildren(id);
}

// ---- The putt tuning panel ----

enum class PanelAct : uint8_t { kToggle, kToggleFloat, kFadeMode, kStep };
struct PanelControl {
  int32_t button;
  PanelAct act;
  int32_t word;  // of PuttSettingsRecord
  float step;    // step rows: the up button adds it, the down button (+5) takes it
  float most;    // step rows: the largest value (0: none)
};
constexpr PanelControl kVcPanelControls[] = {
    {puttbtn::kFresnel, PanelAct::kToggle, 0, 0, 0},
    {puttbtn::kPath, PanelAct::kToggle, 9, 0, 0},
    {puttbtn::kProjection, PanelAct::kToggle, 10, 0, 0},
    {puttbtn::kPlume, PanelAct::kToggle, 1, 0, 0},
    {puttbtn::kPowerWarning, PanelAct::kToggle, 2, 0, 0},
    {puttbtn::kPowerRing, PanelAct::kToggle, 12, 0, 0},
    {puttbtn::kPowerSonar, PanelAct::kToggle, 15, 0, 0},
    {puttbtn::kMarkers, PanelAct::kToggle, 11, 0, 0},
    {puttbtn::kFadeMode, PanelAct::kFadeMode, 4, 0, 0},
    {puttbtn::kFadeRing, PanelAct::kToggle, 8, 0, 0},
    {puttbtn::kScrollClampB, PanelAct::kToggleFloat, 17, 0, 0},
    {puttbtn::kStepFadeRad, PanelAct::kStep, 5, 0.25f, 0},
    {puttbtn::kStepFadeLen, PanelAct::kStep, 6, 0.25f, 0},
    {puttbtn::kStepFadeLenMin, PanelAct::kStep, 7, 0.25f, 0},
    {puttbtn::kStepPinLift, PanelAct::kStep, 3, 0.25f, 0},
    {puttbtn::kStepScrollSpeedB, PanelAct::kStep, 19, 0.1f, 0},
    {puttbtn::kStepWidthA, PanelAct::kStep, 20, 0.01f, 0},
    {puttbtn::kStepWidthB, PanelAct::kStep, 21, 0.01f, 0},
    {puttbtn::kStepAlphaA, PanelAct::kStep, 24, 0.05f, 1.0f},
    {puttbtn::kStepAlphaB, PanelAct::kStep, 25, 0.05f, 1.0f},
    {puttbtn::kStepTilesA, PanelAct::kStep, 22, 0.1f, 0},
    {puttbtn::kStepTilesB, PanelAct::kStep, 23, 0.1f, 0},
    {puttbtn::kStepFresnelBias, PanelAct::kStep, 30, 0.01f, 0},
    {puttbtn::kStepFresnelPower, PanelAct::kStep, 31, 1.0f, 0},
    {puttbtn::kStepFresnelRed, PanelAct::kStep, 32, 0.05f, 0},
    {puttbtn::kStepFresnelGrn, PanelAct::kStep, 33, 0.05f, 0},
    {puttbtn::kStepFresnelBlu, PanelAct::kStep, 34, 0.05f, 0},
};

// A texture of the guide: the record's text, the object that shows it, the text of its
// file name and the default for a short name.
struct GuideTexture {
  int32_t button;
  int32_t word;
  int32_t object, nameText;
  const char* fallback;
};
constexpr GuideTexture kVcGuideTextures[] = {
    {puttbtn::kTexPowerRing, 13, 38223, 5850, puttid::kDefaultTexture},
    {puttbtn::kTexA, 26, 38218, 6037, puttid::kDefaultTexture},
    {puttbtn::kTexB, 28, 38220, 6042, puttid::kDefaultTextureB},
};

int32_t* PanelWord(PuttSettingsRecord* r, int32_t word) { return reinterpret_cast<int32_t*>(r) + word; }
float PanelFloat(PuttSettingsRecord* r, int32_t word) {
  float v;
  std::memcpy(&v, PanelWord(r, word), 4);
  return v;
}
void PanelSetFloat(PuttSettingsRecord* r, int32_t word, float v) { std::memcpy(PanelWord(r, word), &v, 4); }
DynString* PanelText(PuttSettingsRecord* r, int32_t word) { return reinterpret_cast<DynString*>(PanelWord(r, word)); }

void PanelShowTexture(const GuideTexture& g, PuttSettingsRecord* live) {
  const char* name = tvStr_Text(PanelText(live, g.word));
  const int32_t texture = tvTex_FindByName(name);
  const GuiObject* o = tvGui_Object(g.object);
  if (o && o->type == kObjMesh)
    tvObj_MeshSetTexture(g.object, texture);
  else if (o)
    tvObj_SetImage(g.object, texture);
  tvObj_SetTextC(g.nameText, GetPathTail(name, 10));
}

// The file chooser leaves its answer in the shared text; no answer changes nothing.
void PanelPickTexture(const GuideTexture& g, PuttSettingsRecord* live) {
  SharedText_Format("");
  tvFile_ListFiles("FILES/TEX/tileable", "tga");
  const std::string_view answer = SharedText();
  if (answer.empty()) return;
  const char* name = GetPathTail(SharedText(), 1);
  tvStr_AssignN(PanelText(live, g.word), name, static_cast<int32_t>(std::strlen(name)));
  PanelShowTexture(g, live);
}

// A spot on the green round the pin: a random heading, a random distance from 1 to 21
// shortened by 0.5 while above 0.1. False when none lies on the green (the ball stays).
bool DropPracticeBall() {
  const float heading = tvCalc_RandomFloat(360.0f);
  float reach = 1.0f + tvCalc_RandomFloat(20.0f);
  const float* pin = tvPinTarget.geometry.point;
  Vec3 along;
  RotateXYDeg(&along, 0.0f, 1.0f, 0.0f, heading);
  float ground[3];
  int32_t surface = 0;
  while (reach > 0.1f) {
    // A drop that misses the course leaves the last hit behind: it must not read as green.
    CollisionHit.surfaceId = 0.0f;
    DropPointToGround(ground, pin[0] + along.x * reach, pin[1] + along.y * reach, pin[2] + along.z * reach, 0.0f);
    reach -= 0.5f;
    surface = GetBallLieSurface();
    if (surface == kVcGreenSurface) break;
  }
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (surface != kVcGreenSurface || !p) return false;
  p->position[0] = ground[0];
  p->position[1] = ground[1];
  p->position[2] = ground[2] + tvShotPhysics.ballRadius;
  p->lieSurface = static_cast<float>(surface);
  for (int32_t object : {kAimBallMarker, p->ballObject, p->shadowObject})
    if (object > 0) tvObj_SetPosition(object, p->position[0], p->position[1], p->position[2]);
  UpdateAimDecal(tvMatch.currentPlayer);
  UpdateAimDistanceText();
  p->currentSlot = -1;
  SelectClubSlot(0);
  SetAimTarget(pin[0], pin[1], pin[2]);
  LaunchShot(pin[0], pin[1], pin[2], kVcPracticeShotKind);
  SetupAimCamera();
  tvState_RequestSwitch(0, matchid::kCameraToBall);
  return true;
}

// In 64 bits: the index comes from the file and may sit at either end of the int range.
int32_t PanelWrap(int64_t i, int32_t count) { return static_cast<int32_t>(((i % count) + count) % count); }

// Stores the live record into the current preset.
void PanelStoreLive(PuttSettingsTable* t, const PuttSettingsRecord& live) {
  if (PuttSettingsRecord* r = PuttPreset(t->index)) CopyPuttRecord(r, live);
}

bool PanelRunControl(const PanelControl& c, PuttSettingsRecord* live) {
  if (c.act == PanelAct::kStep) {
    float sign = 0.0f;
    if (VcClicked(c.button)) sign = 1.0f;
    else if (VcClicked(c.button + puttbtn::kStepDown)) sign = -1.0f;
    if (sign == 0.0f) return false;
    float v = std::max(PanelFloat(live, c.word) + sign * c.step, 0.0f);
    if (c.most > 0.0f) v = std::min(v, c.most);
    PanelSetFloat(live, c.word, v);
    return true;
  }
  if (!VcClicked(c.button)) return false;
  int32_t* w = PanelWord(live, c.word);
  if (c.act == PanelAct::kToggle) *w = static_cast<int32_t>(1 - int64_t{*w});
  else if (c.act == PanelAct::kToggleFloat) PanelSetFloat(live, c.word, 1.0f - PanelFloat(live, c.word));
  else *w = PanelWrap(int64_t{*w} + 1, 3);
  return true;
}

// The panel's buttons; the first clicked one counts.
void PanelRunButtons(PuttSettingsTable* t, PuttSettingsRecord* live) {
  if (VcClicked(puttbtn::kPracticeBall)) {
    DropPracticeBall();
    return;
  }
  for (const PanelControl& c : kVcPanelControls)
    if (PanelRunControl(c, live)) return;
  for (const GuideTexture& g : kVcGuideTextures)
    if (VcClicked(g.button)) return PanelPickTexture(g, live);
  if (VcClicked(puttbtn::kNext) || VcClicked(puttbtn::kPrevious)) {
    PanelStoreLive(t, *live);
    if (t->count > 0) t->index = PanelWrap(int64_t{t->index} + (VcClicked(puttbtn::kNext) ? 1 : -1), t->count);
  } else if (VcClicked(puttbtn::kSave)) {
    PanelStoreLive(t, *live);
    SavePuttSettings();
  } else if (VcClicked(puttbtn::kReload)) {
    LoadPuttSettings(1);
    t->applied = -1;
  } else if (VcClicked(puttbtn::kCopy)) {
    if (const PuttSettingsRecord* r = PuttPreset(t->index)) CopyPuttRecord(&t->clipboard, *r);
  } else if (VcClicked(puttbtn::kPaste)) {
    if (PuttSettingsRecord* r = PuttPreset(t->index)) CopyPuttRecord(r, t->clipboard);
    t->applied = -1;
  } else if (VcClicked(puttbtn::kRevert)) {
    t->applied = -1;
  } else if (VcClicked(puttbtn::kAdd)) {
    AddPuttPreset();
  }
}

// A preset not yet applied is copied into the live record; short texture names take the
// defaults and the textures go to the guide.
void PanelApplyPreset(PuttSettingsTable* t, PuttSettingsRecord* live) {
  if (t->index == t->applied) return;
  const PuttSettingsRecord* preset = PuttPreset(t->index);
  if (!preset) return;
  CopyPuttRecord(live, *preset);
  for (const GuideTexture& g : kVcGuideTextures) {
    if (PanelText(live, g.word)->length <= 4) tvStr_Assign(PanelText(live, g.word), g.fallback);
    PanelShowTexture(g, live);
  }
  t->applied = t->index;
}

// The live record onto the guide, the panel's rows and its switches' selected words.
void PanelApplyLive(PuttSettingsRecord* r) {
  const PuttSettingsRecord& live = *r;
  tvObj_SetLayerD(kVcGuideLayerA, 0, live.ProjectionAlphaA);
  tvObj_SetLayerD(kVcGuideLayerB, 0, live.ProjectionAlphaB);
  const auto show = [](int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); };
  show(kVcPageMarker, tvObj_IsVisible(kVcPanelPage) != 0.0f);
  show(kVcProjectionRows, live.enablePathProjection != 0);
  show(kVcGuideProjection, live.enablePathProjection != 0);
  show(kVcFadeRows, live.pathFadeMode >= 1);
  show(puttbtn::kFadeRing, live.pathFadeMode >= 1);
  show(kVcGuidePowerRing, live.enablePowerRing != 0);
  show(kVcGuideSonar, live.enablePowerSonar != 0);
  show(kVcFresnelRows, live.enableFresnel != 0);
  show(kVcGuideFadeRing, live.enablePathFadeRing == 1 && live.pathFadeMode > 0);
  // The fresnel glow of the green: its five shading values and its switch.
  const float fresnel[5] = {live.fresnelBias, live.fresnelPower, live.fresnelRed, live.fresnelGrn, live.fresnelBlu};
  std::copy(fresnel, fresnel + 5, tvSceneValues.greenFresnel);
  tvRenderSwitches.greenFresnel = live.enableFresnel != 0 ? 1.0f : 0.0f;
  for (const PanelControl& c : kVcPanelControls) {
    if (c.act == PanelAct::kToggle) VcSetSelected(c.button, *PanelWord(r, c.word));
    else if (c.act == PanelAct::kFadeMode) VcSetSelected(c.button, live.pathFadeMode > 0 ? 1 : 0);
    else if (c.act == PanelAct::kToggleFloat) VcSetSelected(c.button, static_cast<int32_t>(PanelFloat(r, c.word)));
  }
}
}  // namespace

void RunPuttTuningPanel() {
  HandlerScope scope(matchid::kRunPuttTuningPanel);
  if (!PuttTools_Active() || tvObj_IsShown(kVcTuningPanel) == 0.0f) return;
  PuttSettingsTable* t = PuttTable();
  PuttSettingsRecord* live = LivePuttSettings();
  if (!t || !live) return;
  tvObj_SetPosX(kVcPanelFrameB, tvSettings.canvasWidth);
  tvObj_SetPosY(kVcPanelFrameB, tvSettings.canvasHeight);
  tvObj_SetPosX(kVcPanelFrameA, 0.0f);
  tvObj_SetPosY(kVcPanelFrameA, tvSettings.canvasHeight);
  PanelRunButtons(t, live);
  PanelApplyPreset(t, live);
  PanelApplyLive(live);
}

void ViewControl_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kViewControl, StateViewControl, sizeof(StateRecord)));
}
