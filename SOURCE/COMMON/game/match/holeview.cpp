// The hole view (2140) under the round (road.cpp): what keeps the course alive while a hole
// is shown. It waves the flag, keeps the sky, markers, wind arrow, highlight, rings and fog
// with the camera, runs the hole clock and measures the frame rates each shot reports.
#include "game/match/matchstates.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/data/wind.h"
#include "game/match/holeviewblock.h"
#include "game/match/matchdecls.h"
#include "game/match/matchwords.h"
#include "game/sim/balleffects.h"
#include "game/sim/cameras.h"
#include "game/sim/flighttrail.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/layercolour.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "render/anim.h"
#include "render/sceneenv.h"
#include "render/snow.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int32_t kHvWords = 32;      // the words other states write (2140's 11)
constexpr int32_t kHvFlagModel = 2631;
// The wind arrow's turning node and the node that copies its turn.
constexpr int32_t kHvArrowTurn = 38120, kHvArrowCopy = 38118;
// The hole view's objects: the pin and its emitter, the sky's turning node, the pin and ball
// markers' scale nodes, the markers they measure to, the horizon band, the compass, the
// near-ball highlight and the fog layer.
constexpr int32_t kHvPin = 2628, kHvEmitter = 2639, kHvSkyTurn = 2613, kHvPinScaleNode = 2936,
                  kHvBallScaleNode = 2966, kHvBallTurnNode = 2967, kHvPinMarker = 2935, kHvHorizon = 38114,
                  kHvCompass = 2634, kHvHighlight = 2636, kHvFogLayer = 2625;
constexpr int32_t kHvBallMarkers[2] = {2663, 2668};

float HvRotZ(int32_t id) {
  const GuiObject* o = tvObj_Exists(id) && tvObj_GetType(id) == kObjTransform ? tvGui_Object(id) : nullptr;
  return o ? MatchFinite(tvObj_Field<float>(o, objfield::kXformRotation + 8)) : 0.0f;
}

float HvWordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void HvSetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

float HvRotX(int32_t id) {
  const GuiObject* o = tvObj_Exists(id) && tvObj_GetType(id) == kObjTransform ? tvGui_Object(id) : nullptr;
  return o ? MatchFinite(tvObj_Field<float>(o, objfield::kXformRotation)) : 0.0f;
}

float HvDistance(const Vec3& a, const Vec3& b) {
  const float d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void HoleViewEnter(int32_t* w) {
  using namespace holeviewword;
  w[kRateHigh] = w[kRateLow] = -1;
  HvSetWordF(w, kRateAverage, -1.0f);
  w[kRateFrames] = w[kRateSum] = w[kRateLast] = 0;
  HvSetWordF(w, kHighlight, 0.0f);
  HvSetWordF(w, kHighlightTarget, 0.0f);
  w[kMadeA] = w[kMadeB] = -1;
  // The hole scene's set-up read the hole model's wind multiplier before the view starts.
  HvSetWordF(w, kWindMultiplier, MatchFinite(tvSnow_Settings().windMultiplier));
  tvObj_EmitterStart(kHvEmitter);
  tvMatch.holeClockSpeed = 1.0f;
  RunEmptyRoundHook();
  const float* pin = tvPinTarget.geometry.point;
  tvObj_SetPosition(kHvPin, MatchFinite(pin[0]), MatchFinite(pin[1]), MatchFinite(pin[2]));
  if (int32_t* wind = tvHandler_StateAtLeast(kUpdateWindIndicatorId, kWindIndicatorWords))
    wind[kWindWaveChannelWord] = PlayElementAnimation(kHvFlagModel, "wave", 1, 0);
  tvAnim_SetPaused(kHvFlagModel, 0);
  tvHoleAnimTime = 0.0f;
}

// The sky about the eye; the markers keep their size on the screen at any distance.
void HoleViewFollowCamera(const ObjectTransform& camera) {
  const Vec3 eye{camera.position[0], camera.position[1], camera.position[2]};
  tvObj_SetPosition(kHvSkyTurn, eye.x, eye.y, eye.z);
  for (int32_t id : {kHvPinScaleNode, kHvBallTurnNode})
    tvObj_SetRotation(id, camera.rotation[0], camera.rotation[1], camera.rotation[2]);
  const int32_t* fit = tvHandler_StateAtLeast(kFitViewsId, kFitWords);
  const float scale = fit ? MatchFinite(std::bit_cast<float>(fit[kFitDistance])) : 0.0f;
  if (scale > 0.0f) {
    Vec3 at{};
    GetObjectWorldPosition(&at, kHvPinMarker);
    const float pinScale = Lerp(HvDistance(at, eye) / scale, 0.005f, 1.0f);
    tvObj_SetScale(kHvPinScaleNode, pinScale, pinScale, pinScale);
    GetObjectWorldPosition(&at, tvMatch.currentPlayer == 1 ? kHvBallMarkers[1] : kHvBallMarkers[0]);
    const float ballScale = HvDistance(at, eye) / scale;
    tvObj_SetScale(kHvBallScaleNode, ballScale, ballScale, ballScale);
  }
}

// The near-ball highlight follows its target once per engine step of the frame.
void HoleViewHighlight(int32_t* w) {
  using namespace holeviewword;
  float value = MatchFinite(HvWordF(w, kHighlight));
  const float target = MatchFinite(HvWordF(w, kHighlightTarget));
  const int32_t steps = std::clamp(static_cast<int32_t>(tvFrame.stepTime), 1, kMaxSteps);
  for (int32_t n = 0; n < steps; ++n) value = FollowWithDeadZone(value, target, 0.05f, 0.01f);
  HvSetWordF(w, kHighlight, value);
  tvObj_Show(kHvHighlight, value > 0.0f ? 1.0f : 0.0f);
  const auto alpha = static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
  SetChildLayerColourARGB(kHvHighlight, (alpha << 24) | 0x00FFFFFFu);
}

// The hole's fog shows as the camera looks down on the course.
void HoleViewFog() {
  const HoleRow* row = tvMatch.holeId >= 1 ? tvGameData.holes.Get(tvMatch.holeId) : nullptr;
  const float alpha = row ? static_cast<float>(row->fogColour >> 24) / 255.0f : 0.0f;
  tvObj_SetLayerD(kHvFogLayer, 0, alpha * std::clamp(InverseLerp(HvRotX(kShotCameraNode), 240.0f, 260.0f), 0.0f, 1.0f));
}

// The frame rate each shot reports: 60 over the engine steps this frame stood for.
void HoleViewFrameRate(int32_t* w) {
  using namespace holeviewword;
  const int32_t steps = std::clamp(static_cast<int32_t>(tvFrame.stepTime), 1, kMaxSteps);
  const int32_t z = 60 / steps;
  ++w[kRateFrames];
  w[kRateSum] += z;
  w[kRateLast] = z;
  if (w[kRateLow] == -1 || w[kRateLow] > z) w[kRateLow] = z;
  if (w[kRateHigh] == -1 || w[kRateHigh] < z) w[kRateHigh] = z;
  HvSetWordF(w, kRateAverage, DivideF(static_cast<float>(w[kRateSum]), static_cast<float>(w[kRateFrames])));
}

void HoleViewUpdate(int32_t* w) {
  using namespace holeviewword;
  const Wind& wind = tvWind;
  const float strength = MatchFinite(wind.strength);
  // Foliage sways with the wind up to twice its own strength, by the hole model's multiplier.
  tvSceneEnv().windSway =
      strength > 0.0f ? std::clamp(strength * 0.1f * MatchFinite(HvWordF(w, kWindMultiplier)), 0.0f, 2.0f) / strength
                      : 0.0f;

  const int32_t* fit = tvHandler_StateAtLeast(kFitViewsId, kFitWords);
  const int32_t cameraObject = fit && fit[kFitCamera] > 0 ? fit[kFitCamera] : kShotCameraNode;
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, cameraObject);
  HoleViewFollowCamera(camera);

  tvObj_SetRotX(kHvHorizon, Lerp(InverseLerp(HvRotX(kShotCameraNode), 180.0f, 270.0f), -180.0f, -260.0f));

  // The arrow points where the wind blows, as the shot camera looks.
  const float turn = strength > 0.0f ? tvCalc_Atan2Deg(wind.direction[0], wind.direction[1]) - HvRotZ(kShotCameraNode)
                                     : 0.0f;
  tvObj_SetRotZ(kHvArrowTurn, turn);
  tvObj_SetRotZ(kHvArrowCopy, HvRotZ(kHvArrowTurn));
  tvObj_SetRotZ(kHvCompass, MatchFinite(camera.rotation[2]));

  HoleViewHighlight(w);
  UpdateWindIndicator();
  UpdateCameraShake();
  if (tvMatch.matchType == 6) UpdateGoldenShotRings();
  HoleViewFog();

  // The hole clock, which the flag's wave follows.
  tvHoleAnimTime += MatchFrameTime() * MatchFinite(tvMatch.holeClockSpeed);
  HoleViewFrameRate(w);
}

void HoleViewExit(int32_t* w) {
  using namespace holeviewword;
  tvObj_EmitterStop(kHvEmitter);
  for (int32_t word : {kMadeA, kMadeB}) {
    if (w[word] >= 0 && tvObj_Exists(w[word])) tvObj_Delete(w[word]);
    w[word] = -1;
  }
  for (int32_t player = 0; player < 2; ++player) RemoveBallEffects(player);
}

void HoleViewState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, holeviewword::kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) HoleViewEnter(w);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate) HoleViewUpdate(w);
  if (HandlerPhase == kPhaseExit) HoleViewExit(w);
}

}  // namespace

void HoleViewStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({matchid::kHoleView, HoleViewState, nullptr, kHvWords * 4});
}
