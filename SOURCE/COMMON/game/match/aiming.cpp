/*
 * Carries a shot from the wait behind the ball to the start of its flight, as four handler states
 * that hand over to one another. Pre-aim and the swipe prompt wait for a touch on the swing area;
 * aiming turns the finger's pull-back into power, angle and distance, swings a needle and launches
 * preview flights; lifting the finger launches the shot itself. Shot start then rates the needle,
 * draws the markers in and asks for the flight state. Within an aiming update the order matters:
 * input, power, needle, previews, release, visuals, then the phase moves on. The states share the
 * match, replay and shot physics globals, and shot start reads the needle and markers from the
 * aiming state's own words.
 */
#include "game/match/matchstates.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/rootstate.h"
#include "game/data/scriptfns.h"
#include "game/data/tours.h"
#include "game/data/vecproj.h"
#include "game/match/aimingblock.h"
#include "game/match/matchclub.h"
#include "game/match/matchdecls.h"
#include "game/match/netphase.h"
#include "game/match/puttsettings.h"
#include "game/match/matchwords.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"
#include "game/sim/ground.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/particle.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/touchtracker.h"
#include "gui/tween.h"
#include "render/pick.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

// Filled by LoadSwingTuning each time the aiming state is entered, and read by the power,
// distance, needle and marker arithmetic below. Code that uses it outside a swing sees the values
// of the last entry.
SwingTuning tvSwingTuning;

// A named namespace: this library builds in unity batches, where an unnamed namespace's
// constants would hide the same names that another file takes with a using-directive.
namespace aimstate {

// Objects of the aiming HUD and markers.
constexpr int32_t kShotPanel = 2845, kCamMirrorA = 2836, kCamMirrorB = 2621, kReticle = 2970, kArrow = 2972,
                  kWobbleTarget = 2975, kPerfectScale = 2984, kNeedleGlow = 2987, kKindPanelOther = 2990,
                  kKindPanelSlot0 = 2991, kKindPanelSlot0b = 3004, kBarBack = 2993, kBarPower = 2997,
                  kBarInverse = 3000, kNeedle = 2995, kNeedleShadow = 3015, kBarTilt = 2996, kRatingAnchorOther = 3002,
                  kRatingAnchorSlot0 = 3020, kZoneColour = 3008, kZoneFlash = 3012, kReleaseFlash = 3016,
                  kSwingArea = 3023, kMarkerFade = 3033, kEmitterA = 3059, kEmitterB = 3061, kSwingPanel = kMatchSwingPanel,
                  kPrompt = 3113, kPromptHand = 3114, kPromptRing = 3118, kRatingHolder = 3169,
                  kRatingText = 3171;
// These four move together: AimingVisuals slides them from 0 to -256 along y as the gap between
// the pull marker and its base grows.
constexpr int32_t kMarkerDots[4] = {3038, 3043, 3048, 3053};
constexpr int32_t kCurvePromptScale = 36, kCurveRelease = 42, kCurveEase = 43, kCurveSwipe = 73;
// Sound bank slots: the tension loop while pulling, the release swish, the rating voices,
// the club's contact (boosted or not) and the tee.
constexpr int32_t kSoundPullLoop = 7, kSoundRelease = 1, kSoundClub = 3, kSoundClubBoosted = 5, kSoundTee = 2;
constexpr int32_t kSoundPerfect[2] = {32, 33};
constexpr int32_t kSoundGood[3] = {21, 22, 23};
constexpr int32_t kTextPerfect = 129, kTextGood = 130, kTextFair = 131, kTextHook = 132, kTextSlice = 133;
constexpr int32_t kShotKindPreviewPath = 8, kShotKindPreviewAim = 6, kShotKindPreviewHoled = 19, kShotKindShot = 51,
                  kShotKindValidated = 115;
// These are compared with localStatus. AimingUpdate stops for any status of 107 or more, so it
// runs under the first replay mode, 106, but returns at once under the second, 109, although
// IsReplay accepts both.
constexpr float kPlayModeReplay = 106.0f, kPlayModeReplayB = 109.0f, kPlayModeFrozen = 107.0f;
constexpr int32_t kGlobalCameraFollow = 249;
// The match settings' set-up words that describe a golden-shot event: its special flag and its count.
constexpr int32_t kMatchSettings = 459, kEventSpecialWord = 6, kEventCountWord = 16;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The aiming state adds one to the hold word of these panels on entry and takes one off on exit.
// Shot start uses the list below, which differs in its last panel, so each state must lower the
// same list that it raised.
constexpr int32_t kHoldPanels[4] = {hud::kSpinButtonPanel, hud::kHoleBanner, hud::kPanel2278, hud::kPanel2350};
constexpr int32_t kShotStartHoldPanels[4] = {hud::kSpinButtonPanel, hud::kHoleBanner, hud::kPanel2278, hud::kViewShiftPanel};

// 2165, 2166 and 2171 keep a few words each.
enum PreAimWord : int32_t { kPreTimer = 10, kPreLimit = 11, kPreAimWords = 12 };
// The screen size record is laid over the words from 13 up to the total of 16, so it has three
// words to itself. The timer and duration are floats kept by bit pattern in integer words.
enum PromptWord : int32_t { kPromptStep = 10, kPromptTimer = 11, kPromptDuration = 12, kPromptScreen = 13, kPromptWords = 16 };
// The time window is laid over words 12 to 20, ahead of the hook flag at 21. If that record grew
// beyond nine words it would overwrite the three flags.
enum ShotStartWord : int32_t { kStartTimer = 10, kStartDuration = 11, kStartWindow = 12, kStartHook = 21, kStartSlice = 22,
                               kStartRated = 23, kShotStartWords = 24 };

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }


// Alpha is on a 0 to 255 scale here. The present colour is read back first, so a tint set earlier
// survives the change of alpha.
void SetAlpha(int32_t image, float alpha) {
  tvObj_SetImageColour(image, tvCalc_ColourSetAlpha(tvObj_GetImageColour(image, 0), alpha));
}

// The row can be null, so the needle arithmetic tests it before it reads a modifier.
const TourRow* MatchTour() { return tvTours.tours.Get(tvMatch.tour); }

bool IsReplay() { return tvMatchNetValues.localStatus == kPlayModeReplay || tvMatchNetValues.localStatus == kPlayModeReplayB; }

// The swing area counts as touched: live, its touch area's pressed output (touched while
// the finger is down: the touched output alone stays on under a lifted finger's last
// place) with no pop-up blocking; in replays, the recorded aiming camera while the aiming
// state has not begun.
bool SwingAreaTouched() {
  if (IsReplay()) {
    // Once the aiming state is active this turns false, so a replay enters aiming from the
    // recorded camera but does not enter it a second time.
    const StateRecord* aiming = tvState_Record(matchid::kAiming);
    return tvReplay.recordedCameraMode == 5 && !(aiming && aiming->active);
  }
  const GuiObject* area = tvObj_Exists(kSwingArea) && tvObj_GetType(kSwingArea) == kObjTouch ? tvGui_Object(kSwingArea) : nullptr;
  return area && tvObj_Field<int32_t>(area, touchfield::kPressed) != 0 && tvMatchHud.blocking == 0;
}

// The rate is per second: 2.0 brings the fade from 0 to 1 in half a second and 4.0 in a quarter.
// It stops at 1.
void RaiseFade(float rate) { tvMatchHud.fade = std::min(1.0f, MatchFinite(tvMatchHud.fade) + rate * MatchFrameTime()); }

// Does nothing without a player record, with an actor id of 0 or less, or when the object is
// missing or is not a material. The fade code can therefore call it for any player.
void EffectActorAlpha(float alpha) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p || p->effectActor <= 0 || !tvObj_Exists(p->effectActor)) return;
  if (tvObj_GetType(p->effectActor) == kObjMaterial) tvObj_SetLayerD(p->effectActor, 0, alpha);
}

void ApplyPose(int32_t id, const ObjectTransform& t) {
  tvObj_SetTransform(id, t.rotation[0], t.rotation[1], t.rotation[2], t.scale[0], t.scale[1], t.scale[2], t.position[0],
                     t.position[1], t.position[2]);
}

float GlobalValue(int32_t id) {
  float v = 0.0f;
  tvGlobalValue_Find(id, &v);
  return MatchFinite(v);
}

// Local +y is forward in this file: Turned(0, d, 0, heading) gives a vector of length d along the
// heading, and a negated heading brings a world vector back into the local frame.
Vec3 Turned(float x, float y, float z, float degrees) {
  Vec3 out;
  RotateXYDeg(&out, x, y, z, degrees);
  return out;
}

Vec3 ScreenOf(Vec3 p) {
  Vec3 s;
  ProjectWorldToScreen(&s, p.x, p.y, p.z);
  return s;
}

// A missing object reads as the origin, so a caller that needs a better fallback must test for the
// object first, as AimingEnter does for the ball marker.
Vec3 WorldOf(int32_t object) {
  Vec3 p{};
  if (tvObj_Exists(object)) GetObjectWorldPosition(&p, object);
  return p;
}

// The reticle's z rotation (the screen heading); the aim heading without the object.
float ReticleHeading() {
  const GuiObject* o = tvObj_Exists(kReticle) && tvObj_GetType(kReticle) == kObjTransform ? tvGui_Object(kReticle) : nullptr;
  // The offset of 8 skips two floats, the x and y rotations, to reach z.
  return o ? MatchFinite(tvObj_Field<float>(o, objfield::kXformRotation + 8)) : MatchFinite(tvAimTarget.heading);
}

// The ground point (at the ball's height) under a finger's canvas point.
Vec3 GroundUnderTouch(float x, float y, float ballZ) {
  // The plane is horizontal and passes through ballZ, whatever the slope of the terrain. The
  // result depends on where the camera stands, which is why AimingInput puts the aiming pose back
  // before it reads a finger.
  Vec3 screen, g;
  CanvasToScreenPoint(&screen, x, y);
  ScreenToPlanePoint(&g, screen.x, screen.y, 0.0f, {0.0f, 0.0f, ballZ}, {0.0f, 0.0f, 1.0f});
  return g;
}

float Dist(Vec3 a, Vec3 b) { return tvCalc_VecLength(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace aimstate

// ---- Swing tuning ----

namespace aimstate {
// Falls back when the setting is empty, does not start with a number, or parses to an infinity or
// NaN. Text after a valid number is ignored: "0.8x" reads as 0.8.
float AimSwingSetting(const char* key, float fallback) {
  char text[64];
  Plat_GetSetting(key, text, sizeof text);
  if (!text[0]) return fallback;
  char* end = nullptr;
  const float v = std::strtof(text, &end);
  return end != text && std::isfinite(v) ? v : fallback;
}

}  // namespace aimstate

void LoadSwingTuning(float fullRange, float overpower) {
  SwingTuning& t = tvSwingTuning;
  using aimstate::AimSwingSetting;
  t.pullZero = AimSwingSetting("swing.pull_zero", 0.1f);
  t.markerLength = AimSwingSetting("swing.marker_length", 1.0f);
  t.pullFull = AimSwingSetting("swing.pull_full", 1.0f);
  t.distanceZero = AimSwingSetting("swing.distance_zero", 0.0f);
  // The share of the overpower metres that a full pull can reach, from 0 to 1. With a full range
  // of 200, an overpower of 20 and a reach of 0.5, distanceFull becomes 210; a negative overpower
  // adds nothing.
  const float reach = tvCalc_Clamp(AimSwingSetting("swing.overpower_reach", 1.0f), 0.0f, 1.0f);
  t.distanceFull = fullRange + std::max(0.0f, overpower) * reach;
  t.needleSpeedScale = AimSwingSetting("swing.needle_speed_scale", 1.0f);
  t.amplitudeScale = AimSwingSetting("swing.amplitude_scale", 1.0f);
}

// ---- The swipe curve ----

float AimSwipeCurve(float a, float b, float c) {
  using aimstate::kCurveSwipe;
  HandlerScope scope(matchid::kAimSwipeCurve);
  // The angle a is taken as a signed share of its bound b, and the curve blends from a itself to
  // the same share of c. For a = 10, b = 20, c = 30 the result lies between 10 and 15 for curve
  // values of 0 to 1. A zero bound gives a share of 0 instead of a division by zero.
  const float r = b != 0.0f ? a / b : 0.0f;
  return Lerp(tvObj_EvalAnim(kCurveSwipe, std::fabs(r)), a, r * c);
}

float InvertAimSwipeCurve(float x, float a, float c) {
  HandlerScope scope(matchid::kInvertAimSwipeCurve);
  // Bisection between -a and a, which relies on AimSwipeCurve rising with its input. An x beyond
  // the curve's range closes in on the nearer end, and a zero bound returns 0. A hundred halvings
  // are more than a float can resolve, so the loop ends at the limit of precision even when no
  // exact match turns up.
  float lo = -a, hi = a, mid = 0.0f;
  for (int32_t i = 0; i < 100; ++i) {
    mid = (lo + hi) * 0.5f;
    const float v = AimSwipeCurve(mid, a, c);
    if (v == x) break;
    if (x < v) hi = mid;
    else lo = mid;
  }
  return mid;
}

namespace aimstate {

// ---- 2165 ----

void PreAimEnter(int32_t* w) {
  PlaceCameraBehindBallWithMarkers(CurrentMatchClub().boosted);
  tvObj_Show(kSwingPanel, 0.0f);
  // Clears the mark left by the last swing's previews, since PreviewNearest sets it but does not
  // clear it.
  tvMatch.previewNearPin = 0;
  // The state's words are integers, so times are stored and read back through bit_cast. Assigning
  // the float directly would convert it and lose the fraction.
  w[kPreTimer] = std::bit_cast<int32_t>(0.0f);
  w[kPreLimit] = std::bit_cast<int32_t>(1.5f);
  tvReplay.cameraMode = 4;
}

// True when the state switched away (the caller stops).
bool PreAimUpdate(int32_t* w) {
  if (SwingAreaTouched()) {
    // The switch happens at once, so nothing after it may go on as if this were still the current
    // state; the true result makes StatePreAim return before it runs the children.
    tvState_SwitchNow(0, matchid::kAiming);
    return true;
  }
  if (tvMatch.turnPromptMode) {
    const float timer = std::bit_cast<float>(w[kPreTimer]), limit = std::bit_cast<float>(w[kPreLimit]);
    const MatchPlayerRecord* p = tvMatch_CurrentRecord();
    // Without a player record this is false, and the prompt waits for the longer time.
    const bool firstShot = p && p->matchStrokes == 0;
    // With the limit of 1.5 s set on entry, the prompt appears after 1.5 s on the hole's first
    // stroke and after 4.5 s on later ones.
    if ((timer > limit && firstShot) || timer > 3.0f * limit) tvState_RequestSwitch(0, matchid::kAimPrompt);
    w[kPreTimer] = std::bit_cast<int32_t>(timer + MatchFrameTime());
  }
  RaiseFade(2.0f);
  return false;
}

void StatePreAim(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = MatchWords(id, kPreAimWords);
  if (w && HandlerPhase == kPhaseEnter) PreAimEnter(w);
  if (w && HandlerPhase == kPhaseUpdate && PreAimUpdate(w)) return;
  tvState_RunChildren(id);
}

// ---- 2166 ----

void PromptStep(int32_t* w, int32_t step, float duration) {
  // The timer restarts along with the step, so each step measures its progress from 0 and none
  // inherits time left over from the one before.
  w[kPromptStep] = step;
  w[kPromptTimer] = std::bit_cast<int32_t>(0.0f);
  w[kPromptDuration] = std::bit_cast<int32_t>(duration);
}

// Plays the swipe hint as a small step machine. Step 0 scales the hand for 0.5 s, step 1 resets
// the ring, step 2 shrinks it into place for 0.25 s, step 3 slides it away for 0.75 s and step 4
// rests for 1 s. The loop then goes back to step 1, so the hand does not scale in again.
void PromptUpdate(int32_t* w) {
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kPromptScreen);
  float timer = std::bit_cast<float>(w[kPromptTimer]) + MatchFrameTime();
  const float duration = std::bit_cast<float>(w[kPromptDuration]);
  w[kPromptTimer] = std::bit_cast<int32_t>(timer);
  // Step 1 has a duration of 0; the guard gives it a finished fraction of 1 instead of dividing by
  // zero.
  const float f = duration > 0.0f ? std::min(1.0f, timer / duration) : 1.0f;
  const bool done = timer >= duration;
  switch (w[kPromptStep]) {
    case 0: {
      // The hand is moved to the ball only when the size check reports a change, and only during
      // this step. Later steps leave it where it is.
      if (tvGui_ScreenSizeChanged(screen)) {
        const MatchPlayerRecord* p = tvMatch_CurrentRecord();
        const Vec3 s = p ? ScreenOf(V(p->position)) : Vec3{};
        tvObj_SetPosX(kPromptHand, s.x);
        tvObj_SetPosY(kPromptHand, s.y);
      }
      const float k = done ? 1.0f : tvObj_EvalAnim(kCurvePromptScale, f);
      tvObj_SetScale(kPromptHand, k, k, k);
      if (done) PromptStep(w, 1, 0.0f);
      break;
    }
    case 1:
      tvObj_SetScale(kPromptRing, 1.25f, 1.25f, 1.25f);
      tvObj_SetPosX(kPromptRing, 0.0f);
      tvObj_SetPosY(kPromptRing, 0.0f);
      tvObj_SetImageColour(kPromptRing, tvCalc_PackColour(0, 255, 255, 255));
      PromptStep(w, 2, 0.25f);
      break;
    case 2: {
      const float k = done ? 1.0f : 1.0f + (1.0f - f) * 0.25f;
      tvObj_SetScale(kPromptRing, k, k, k);
      SetAlpha(kPromptRing, f * 255.0f);
      if (done) PromptStep(w, 3, 0.75f);
      break;
    }
    case 3: {
      const float q = tvObj_EvalAnim(kCurveEase, f);
      tvObj_SetPosY(kPromptRing, done ? 300.0f : q * 300.0f);
      // The factor of 512 keeps the ring opaque for about the first half of the eased slide and
      // then fades it: at q = 0.25 the alpha is capped at 255, at q = 0.75 it is 128.
      SetAlpha(kPromptRing, done ? 0.0f : std::min(255.0f, (1.0f - q) * 512.0f));
      if (done) PromptStep(w, 4, 1.0f);
      break;
    }
    // Step 4 draws nothing; it is the pause between two swipes.
    default:
      if (done) PromptStep(w, 1, 0.0f);
      break;
  }
}

void StateAimPrompt(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = MatchWords(id, kPromptWords);
  if (w && HandlerPhase == kPhaseEnter) {
    tvObj_Show(kPrompt, 1.0f);
    PromptStep(w, 0, 0.5f);
    *reinterpret_cast<ScreenSizeRecord*>(w + kPromptScreen) = {};
  } else if (w && HandlerPhase == kPhaseUpdate) {
    if (SwingAreaTouched()) {
      tvState_SwitchNow(0, matchid::kAiming);
      // Returning here skips the children of a state that has just been switched away from.
      return;
    }
    PromptUpdate(w);
    RaiseFade(2.0f);
  } else if (HandlerPhase == kPhaseExit) {
    // This branch does not ask for the state's words, so the prompt is hidden on exit even if they
    // could not be had.
    tvObj_Show(kPrompt, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- 2167 ----

void AimingHoldCounters(int32_t delta) {
  // Called with +1 on entry and -1 on exit. The holds are counts, not flags, so another state can
  // hold the same panel at the same time without either release undoing the other. The local seat
  // and the current player must be the same at both calls for the chat button's count to balance.
  for (int32_t panel : kHoldPanels) MatchAddWord(panel, hud::kHoldWord, delta);
  if (tvMatch.localSeat == tvMatch.currentPlayer) MatchAddWord(hud::kChatButtonPanel, hud::kHoldWord, delta);
}

// Sets up one swing. The tuning comes first, and the aiming pose is applied before the ball is
// projected, because the stored screen place and the reachable angle are measured through that
// camera.
void AimingEnter(AimingBlock& b) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const MatchClub club = CurrentMatchClub();
  const float fullRange = MatchFinite(club.Data().maxRange) * MatchFinite(tvEquipmentAttributes.rangeFactor);
  LoadSwingTuning(fullRange, MatchFinite(club.Data().overPowerMeters) + MatchFinite(tvEquipmentAttributes.overpowerBonus));
  for (int32_t i = 0; i < 3; ++i) b.aimDir[i] = tvAimTarget.geometry.flatDirection[i];
  b.phase = 0.0f, b.prevPhase = 0.0f, b.clock = 0.0f, b.overFraction = 0.0f, b.replayTimer = 0.0f, b.emittersStarted = 0;
  b.wobbleAmplitude = 0.01f, b.wobbleFrequency = 10.0f;
  b.nearest = 0.0f, b.nearestFlat = 0.0f, b.overSwing = 0.0f;
  b.constants[0] = 0.5f, b.constants[1] = 0.0f, b.constants[2] = 0.25f;
  for (float& t : b.touches) t = 0.0f;
  // Power is never below 0, so a previous power of -1 makes the first update count as a change.
  b.power = 0.0f, b.pull = 0.0f, b.angle = 0.0f, b.prevPower = -1.0f, b.prevAngle = 0.0f, b.released = 0;
  // The zone is a full width in needle degrees, and its users halve or quarter it. With a word3 of
  // 1 it is 18: good ends at 4.5 and fair at 9 on either side.
  b.perfectZone = 18.0f * MatchFinite(tvEquipmentAttributes.word3);

  // 1: the aiming camera.
  const ObjectTransform pose = BehindBallPose();
  // The pose is also kept in the block, since the follow camera moves the shot camera node during
  // the pull and AimingInput must be able to return to it.
  for (int32_t id : {kShotCameraNode, kCamMirrorA, kCamMirrorB}) ApplyPose(id, pose);
  b.pose = pose;
  // 2: the ball and its screen place.
  const Vec3 ball = p ? V(p->position) : Vec3{};
  b.ball[0] = ball.x, b.ball[1] = ball.y, b.ball[2] = ball.z;
  const Vec3 ballScreen = ScreenOf(ball);
  b.ballScreen[0] = ballScreen.x, b.ballScreen[1] = ballScreen.y, b.ballScreen[2] = ballScreen.z;
  // 3, 4: the sideways limit and the largest angle a finger can reach on screen.
  b.limit = MatchFinite(club.Type().curveModifier * 22.5f * club.Data().curve / 100.0f);
  // The angle is taken to a ground point far to the side of the ball and 740 further along the
  // screen's y, measured from the marker in the reticle's frame.
  Vec3 edge;
  ScreenToGroundPoint(&edge, 540.0f + tvSettings.canvasWidth * 0.5f, ballScreen.y + 740.0f, 0.0f);
  const Vec3 marker = tvObj_Exists(kAimBallMarker) ? WorldOf(kAimBallMarker) : ball;
  const Vec3 reach = Turned(marker.x - edge.x, marker.y - edge.y, 0.0f, -ReticleHeading());
  const float reachAngle = MatchFinite(std::fabs(tvCalc_Atan2Deg(reach.x, reach.y)));
  // Never above the club's limit, so the allowed angle can narrow with power but not widen.
  b.reachable = std::min(reachAngle, b.limit);
  // 5.
  StoreMatchStateTag(5);
  tvReplay.pullLength = 0.0f, tvReplay.pullAngle = 0.0f;
  // 6: the club kind's panels.
  if (int32_t* pop = MatchWords(matchid::kPullMarkerPopIn, matchword::kPullMarkerTarget + 1))
    pop[matchword::kPullMarkerTarget] = club.slot0Type ? 0 : 1;
  tvObj_Show(kKindPanelOther, club.slot0Type ? 0.0f : 1.0f);
  tvObj_Show(kKindPanelSlot0, club.slot0Type ? 1.0f : 0.0f);
  tvObj_Show(kKindPanelSlot0b, club.slot0Type ? 1.0f : 0.0f);
  const float barY = club.slot0Type ? 190.0f : 90.0f;
  tvObj_SetPosY(kBarPower, barY);
  tvObj_SetPosY(kBarBack, barY);
  tvObj_Show(kMatchViewButtons, 0.0f);
  tvObj_Show(kSwingPanel, 1.0f);
  // 7: HUD values.
  MatchSetWord(hud::kPuttingGuide, hud::kGuideWarningWord, 1);
  MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, club.slot0Type ? 1 : 0);
  AimingHoldCounters(1);
  if (tvMatch.localSeat == tvMatch.currentPlayer) MatchSetWord(hud::kClanChatContainer, hud::kOpenWord, 0);
  // 8.
  const int32_t loop = SoundBank_Get(kSoundPullLoop);
  // A voice of -1 means that no loop is playing; the later pitch, volume and stop calls all test
  // for it.
  b.voice = loop >= 0 ? tvSound_PlayEx(loop, 1, 0.0f, 1.0f, 1.0f) : -1;
  b.volume = 1.0f;
  const float tolerance = MatchFinite(tvEquipmentAttributes.word3);
  tvObj_SetScale(kPerfectScale, tolerance, tolerance, 1.0f);
  tvObj_SetScale(kReleaseFlash, 1.1f, 4.0f, 1.0f);
  tvObj_SetImageColour(kReleaseFlash, kWhite);
  tvObj_SetPosition(kAimPullTilt, 0.0f, 0.0f, 0.0f);
  tvObj_SetPosition(kAimPullSpin, 0.0f, 0.0f, 0.0f);
}

float PowerOf(float length) {
  // With pullZero at 0.1 and pullFull at 1.0, a pull of 0.55 gives a power of 0.5 and anything up
  // to 0.1 gives 0. Only the lower end is held here; AllowedAngle applies its own cap of 1.
  return std::max(0.0f, InverseLerp(length, tvSwingTuning.pullZero, tvSwingTuning.pullFull));
}
// The angle a pull of this length may turn: the limit at no power, the reachable angle at full.
float AllowedAngle(const AimingBlock& b, float length) {
  // With a limit of 18 degrees and a reachable angle of 12, half power allows 15 degrees to either
  // side.
  return Lerp(std::min(1.0f, PowerOf(length)), b.limit, b.reachable);
}

// The pull-back of a touch point: length and angle in the reticle's frame, where a pull
// away from the target points along +y. Both 0 for a forward pull or a drag lock. The
// angle keeps within the angle allowed at its power on release too, so that the shot goes
// where the markers showed it (the club's limit alone would let a lifted finger's last
// point turn it beyond the reachable angle).
void PullOfPoint(const AimingBlock& b, float sx, float sy, float heading, float* length, float* angle, Vec3* ground) {
  // The ground point is handed back before the early return, because the caller stores it even
  // when there is no pull.
  const Vec3 g = GroundUnderTouch(sx, sy, b.ball[2]);
  *ground = g;
  const Vec3 v = Turned(b.ball[0] - g.x, b.ball[1] - g.y, 0.0f, -heading);
  const float full = tvSwingTuning.pullFull;
  // Written as negated comparisons so that a NaN also counts as no pull, since every ordered
  // comparison with NaN is false. The drag lock is off only while its value is below 0.
  if (!(v.y > 0.0f) || !(tvMatchHud.dragLock < 0.0f)) {
    *length = 0.0f, *angle = 0.0f;
    return;
  }
  *length = std::min(MatchFinite(tvCalc_VecLength(v.x, v.y, 0.0f)), full);
  // The length must be capped first, because the allowed angle depends on the power of the capped
  // length.
  const float allowed = AllowedAngle(b, *length);
  *angle = tvCalc_Clamp(MatchFinite(tvCalc_Atan2Deg(v.x, v.y)), -allowed, allowed);
}

// Frames the point pulled at the swiped angle, keeping ball and pulled ground point where
// they are on the screen.
void FramePulledPoint(const AimingBlock& b, Vec3 ground, float length, float heading, float swiped) {
  const Vec3 ballV = V(b.ball);
  // Both screen places are read before the camera moves. Taken after ApplyPose they would describe
  // the new view instead of the one that the finger touched.
  const Vec3 groundScreen = ScreenOf(ground), ballScreen = ScreenOf(ballV);
  // When both points fall on the same screen place there is no direction or scale to frame by, so
  // the camera stays as it is.
  if (groundScreen.x == ballScreen.x && groundScreen.y == ballScreen.y) return;
  const Vec3 d = Turned(0.0f, length, 0.0f, heading + swiped);
  const Vec3 point{ballV.x - d.x, ballV.y - d.y, ballV.z};
  ObjectTransform framed{};
  FrameCameraOnShot(&framed, ballScreen, groundScreen, ballV, point, b.pose.rotation[0]);
  ApplyPose(kShotCameraNode, framed);
}

bool RealtimeInputHeld() {
  // Outside a realtime match nothing here holds the input, not even a cancelled touch.
  if (tvMatch.realtimeMatch == 0) return false;
  const int32_t* lost = MatchWords(matchid::kConnectionLostPanel, 3);
  const StateRecord* lostState = tvState_Record(matchid::kConnectionLostPanel);
  // The panel counts only while its record is active and its own phase word says that it is
  // updating; missing words or a missing record count as not showing.
  const bool lostActive = lost && lostState && lostState->active && lost[2] == kPhaseUpdate;
  return tvMatchNet_Phase() == 0 || lostActive || tvPlatformWords.touchCancel != 0.0f;
}

// Step 2: this update's length, angle and touch state.
void AimingInput(AimingBlock& b, bool camFollow, bool* fingerDown) {
  // In a replay the pull and angle come from the replay record. In live play they are worked out
  // from the finger and written to that same record at the end, so the two branches are the
  // reading and writing sides of one format.
  const float heading = ReticleHeading();
  if (IsReplay()) {
    b.pull = MatchFinite(tvReplay.pullLength), b.angle = MatchFinite(tvReplay.pullAngle);
    *fingerDown = tvReplay.touchState != 0;
    if (camFollow && PowerOf(b.pull) > 0.0f) {
      // The recorded pull stands for the finger: frame from the aiming pose as live play does.
      ApplyPose(kShotCameraNode, b.pose);
      const Vec3 d = Turned(0.0f, b.pull, 0.0f, heading + b.angle);
      const Vec3 ground{b.ball[0] - d.x, b.ball[1] - d.y, b.ball[2]};
      FramePulledPoint(b, ground, b.pull, heading, InvertAimSwipeCurve(b.angle, AllowedAngle(b, b.pull), b.limit));
    }
    return;
  }
  *fingerDown = TouchTracker_Float(kTrkDown) != 0.0f;
  float sx, sy;
  if (*fingerDown) {
    sx = TouchTracker_Float(kTrkSlotNow), sy = TouchTracker_Float(kTrkSlotNow + 1);
    // The finger reads in the aiming pose.
    if (camFollow) ApplyPose(kShotCameraNode, b.pose);
    // The history is five samples of x, y and a used flag, newest first. The copy runs from the
    // top down because an upward loop would smear the newest sample over all the others. It shifts
    // only while the finger is down, so after the lift every update reads the same stored point.
    for (int32_t i = 14; i >= 3; --i) b.touches[i] = b.touches[i - 3];
    b.touches[0] = sx, b.touches[1] = sy, b.touches[2] = 1.0f;
  } else if (b.touches[6] != 0.0f || b.touches[7] != 0.0f) {
    sx = b.touches[6], sy = b.touches[7];  // two updates back: the finger's lift is not aim
  } else {
    // Reached when the third newest sample is still empty, as after a touch of one or two updates;
    // the newest sample then has to serve.
    sx = b.touches[0], sy = b.touches[1];
  }
  Vec3 ground;
  float length = 0.0f, angle = 0.0f;
  PullOfPoint(b, sx, sy, heading, &length, &angle, &ground);
  b.ground[0] = ground.x, b.ground[1] = ground.y, b.ground[2] = ground.z;
  // A swing entered without a finger (a script's switch) has no pull: an empty history is
  // the canvas origin, not a point the player chose.
  bool held = false;
  // Indices 2, 5, 8, 11 and 14 are the used flags of the five samples.
  for (int32_t i = 2; i < 15; i += 3) held = held || b.touches[i] != 0.0f;
  if (!held) length = 0.0f, angle = 0.0f;
  if (RealtimeInputHeld()) {
    length = 0.0f, angle = 0.0f;
    // The cancel is used up here: it drops the pull for this update and does not hold the next
    // one.
    tvPlatformWords.touchCancel = 0.0f;
  }
  b.pull = length, b.angle = angle;
  // Without a pull the camera stays in the aiming pose applied above.
  if (*fingerDown && camFollow && length > 0.0f)
    FramePulledPoint(b, ground, length, heading, AimSwipeCurve(angle, AllowedAngle(b, length), b.limit));
  tvReplay.pullLength = b.pull, tvReplay.pullAngle = b.angle, tvReplay.touchState = *fingerDown ? 1 : 0;
  tvReplay.cameraMode = 5;
}

// Phase is in turns and the amplitude is the whole sweep. With an amplitude of 40 the needle
// stands at 20 at phase 0.25, at -20 at 0.75, and in the centre at 0 and 0.5.
float NeedleOf(float phase, float amplitude) { return tvCalc_SinTurns(phase) * amplitude * 0.5f; }

// The nearest pass of the preview flight by the pin (all frames but the last).
void PreviewNearest(AimingBlock& b) {
  const ShotPhysics& s = tvShotPhysics;
  const Vec3 pin = V(tvPinTarget.geometry.point);
  // A best of -1 means that no frame has been measured, so the first one is taken whatever its
  // distance. A flight of one frame or none stores 0 for both distances and does not mark the shot
  // as near the pin.
  float best = -1.0f, bestFlat = 0.0f;
  const int32_t n = std::min(s.frameCount, kFlightMaxFrames);
  for (int32_t i = 0; i + 1 < n; ++i) {
    const Vec3 at = V(s.frames[i].start);
    // The closest pass is chosen by full distance, height included; the flat distance kept with it
    // belongs to that same frame and need not be the smallest flat distance.
    const float d = Dist(at, pin);
    if (best < 0.0f || d < best) best = d, bestFlat = tvCalc_VecLength(at.x - pin.x, at.y - pin.y, 0.0f);
  }
  b.nearest = MatchFinite(std::max(best, 0.0f)), b.nearestFlat = MatchFinite(bestFlat);
  const PuttSettingsRecord* putt = LivePuttSettings();
  const float nearPin = putt ? MatchFinite(putt->pinLiftRadius) : 0.0f;
  // This only ever sets the flag. AimingPreviews clears it just before the call, so that an
  // earlier, closer preview does not linger.
  if (best >= 0.0f && best <= nearPin) tvMatch.previewNearPin = 1;
}

void ShotPointOnLine(AimingBlock& b, float angle) {
  // Uses the direction stored when the state was entered, so the putting line turns about a fixed
  // base throughout the swing.
  const Vec3 d = Turned(b.aimDir[0], b.aimDir[1], b.aimDir[2], angle);
  // Reads the vector as an array, which needs its x, y and z to be three consecutive floats.
  for (int32_t i = 0; i < 3; ++i) b.shotPoint[i] = b.ball[i] + (&d.x)[i] * b.distance;
}

void AimingPreviews(AimingBlock& b, const MatchClub& club, bool began) {
  // A preview runs a whole flight, so it is launched again only when the power or angle has moved
  // or a new touch has begun.
  const bool changed = b.power != b.prevPower || b.angle != b.prevAngle || began;
  if (club.slot0Type) {
    ShotPointOnLine(b, b.angle);
    if (!changed) return;
    // A putt has no side angle: its previews never bend by the last flight's.
    tvShotPhysics.spinAngle = 0.0f;
    MatchSetWord(matchid::kHoleView, matchword::kHoleViewHighlight, 0);
    const PuttSettingsRecord* putt = LivePuttSettings();
    if (putt && putt->enablePlume) {
      LaunchShot(b.shotPoint[0], b.shotPoint[1], b.shotPoint[2], kShotKindPreviewHoled);
      // The holed result must be read here, before the path preview below replaces the shot
      // physics that hold it.
      if (tvShotPhysics.holedFrame != -1) MatchSetWord(matchid::kHoleView, matchword::kHoleViewHighlight, 1);
    }
    LaunchShot(b.shotPoint[0], b.shotPoint[1], b.shotPoint[2], kShotKindPreviewPath);
    tvMatch.previewNearPin = 0;
    // Measures the path preview launched just above. Its result decides through ReleaseKind how
    // the putt is launched when the finger lifts.
    PreviewNearest(b);
    return;
  }
  const int32_t* flags = MatchWords(hud::kPuttingGuide, hud::kGuideWarningWord + 1);
  // AimingEnter sets this word to 1 and AimingRelease clears it, so a full shot gets no new
  // preview once it has been launched.
  if (!changed || !flags || flags[hud::kGuideWarningWord] != 1) return;
  const Vec3 d = Turned(0.0f, b.distance, 0.0f, tvAimTarget.heading);
  float point[3];
  DropPointToGround(point, b.ball[0] + d.x, b.ball[1] + d.y, b.ball[2] + d.z, 0.0f);
  // The point stays on the aim line; the pull's angle bends the flight (the side angle is
  // the shot's spin angle; side spin is the spin panel's).
  tvShotPhysics.spinAngle = MatchFinite(-b.angle);
  LaunchShot(point[0], point[1], point[2], kShotKindPreviewAim);
}

// Depends on the near-pin flag left by the previews, so it must be asked after the last of them.
// Shot start uses the same choice when it launches a shot itself.
int32_t ReleaseKind() { return tvMatch.previewNearPin ? kShotKindShot : kShotKindValidated; }

// The golden-shot prize of the previewed landing.
void GoldenShotRelease() {
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const ShotPhysics& s = tvShotPhysics;
  const int32_t n = std::min(s.frameCount, kFlightMaxFrames);
  // Without a flight to judge nothing is written, and the golden result's valid flag stays as it
  // was.
  if (!p || n < 1) return;
  const Vec3 landing = V(s.frames[n - 1].end);
  // The player's position is lent to the landing point while the distance text and the prize are
  // worked out, then put back. Any exit added between the two would leave the ball at the landing.
  const Vec3 kept = V(p->position);
  p->position[0] = landing.x, p->position[1] = landing.y, p->position[2] = landing.z;
  UpdateAimDistanceText();
  const int32_t prize = GoldenShotPrizeForLanding(landing.x, landing.y, s.holedFrame != -1 ? 1 : 0);
  p->position[0] = kept.x, p->position[1] = kept.y, p->position[2] = kept.z;
  tvMatch.goldenValid = 1;
  tvMatch.goldenResult = GoldenShotResultCode(tvMatch.shotType, MatchWord(kMatchSettings, kEventSpecialWord),
                                              MatchWord(kMatchSettings, kEventCountWord));
  tvMatch.goldenHoleId = tvMatch.holeId;
  tvMatch.goldenPrizeId = prize;
  tvMatch.goldenDifficulty = tvMatch.difficulty;
}

void LaunchRelease(AimingBlock& b, const MatchClub& club) {
  // Takes the phase of the previous update, the needle the player last saw, and not the one worked
  // out in this update. The needle object is turned back to match, and shot start rates this same
  // value.
  b.needle = NeedleOf(b.prevPhase, b.amplitude);
  tvObj_SetRotZ(kNeedle, b.needle);
  if (club.slot0Type) {
    tvShotPhysics.spinAngle = 0.0f;
    float angle = b.angle;
    // Within half a degree a putt goes exactly along the pull's line. Beyond that the whole needle
    // angle is added: a pull of -2 with the needle at 3 sends it at 1 degree.
    if (std::fabs(b.needle) < 0.5f) {
      tvMatch.aimSwing = 0.0f;
    } else {
      tvMatch.aimSwing = b.prevPhase;
      angle += b.needle;
    }
    ShotPointOnLine(b, angle);
    for (float& m : b.miss) m = 0.0f;
    LaunchShot(b.shotPoint[0], b.shotPoint[1], b.shotPoint[2], ReleaseKind());
    return;
  }
  const float tolerance = MatchFinite(tvEquipmentAttributes.word3), sideFactor = MatchFinite(tvEquipmentAttributes.word6);
  float side = 0.0f;
  Vec3 shot{0.0f, b.distance, 0.0f};
  // The needle is compared with the same tolerance that ShotRatingText uses for full shots, so the
  // perfect text and the exact flight go together.
  if (std::fabs(b.needle) < tolerance) {
    // A perfect swing has no needle phase, no miss and no random draw: it flies as aimed.
    tvMatch.aimSwing = 0.0f;
    for (float& m : b.miss) m = 0.0f;
    shot = Turned(shot.x, shot.y, shot.z, tvAimTarget.heading);
  } else {
    tvMatch.aimSwing = b.prevPhase;
    const float accuracy = static_cast<float>(club.Data().accuracy);
    // The error angle grows as accuracy falls. With an accuracy of 80, a minimum of 2 and a
    // maximum of 12, the blend is 0.2 of the way from 1 to 6, which is 2 degrees.
    const float e = Lerp(1.0f - accuracy / 100.0f, club.Type().accuracyErrorAngleMin * 0.5f,
                         club.Type().accuracyErrorAngleMax * 0.5f);
    const float halfZone = b.perfectZone * 0.5f;
    // The needle's share of the half zone, held to one either way. With a half zone of 9 and a
    // side factor of 1, a needle at 4.5 gives 0.5; a zone of 0 gives no miss instead of a division
    // by zero.
    const float k = halfZone > 0.0f ? tvCalc_Clamp(b.needle * sideFactor / halfZone, -1.0f, 1.0f) : 0.0f;
    const float missFactor = MatchFinite(tvShotPhysics.effect3Factor);
    // The miss starts as a sideways offset in proportion to the distance, the sine of the error
    // angle and the needle's share, and is then turned at random by up to 45 degrees either way.
    // The random part therefore shifts length as well as side.
    const Vec3 miss = Turned(-(b.distance * missFactor * tvCalc_SinDeg(e) * k), 0.0f, 0.0f,
                             tvCalc_RandomFloat(90.0f) - 45.0f);
    b.miss[0] = miss.x, b.miss[1] = miss.y, b.miss[2] = miss.z;
    const float n = b.needle * sideFactor;
    const float sign = b.needle < 0.0f ? -1.0f : b.needle > 0.0f ? 1.0f : 0.0f;
    // Turns the shot only when the needle is outside the zone, by half of the excess: a scaled
    // needle of 15 against a half zone of 9 turns it 3 degrees towards the needle's side.
    const float turn = std::max(0.0f, std::fabs(n) - halfZone) * sign * 0.5f;
    shot = Turned(shot.x + miss.x, shot.y + miss.y, shot.z + miss.z, turn);
    // The side angle is read before the shot is turned to the aim heading, so it is measured from
    // the aim line and not from the world's y axis.
    side = tvCalc_Atan2Deg(shot.x, shot.y);
    shot = Turned(shot.x, shot.y, shot.z, tvAimTarget.heading);
  }
  // The miss's own angle less the pull's: the launch takes it as the flight's spin angle.
  tvShotPhysics.spinAngle = MatchFinite(side - b.angle);
  float target[3];
  DropPointToGround(target, b.ball[0] + shot.x, b.ball[1] + shot.y, b.ball[2] + shot.z, 0.0f);
  for (int32_t i = 0; i < 3; ++i) b.shotPoint[i] = target[i];
  LaunchShot(target[0], target[1], target[2], ReleaseKind());
}

// Step 9-10: the finger is up. True when the state asked to leave.
bool AimingRelease(AimingBlock& b, const MatchClub& club) {
  const bool tutorial = tvMatch.tutorialStage != -1;
  if (tutorial) {
    // The finger stays up over many updates, so the released flag is what keeps a tutorial putt to
    // one launch. This branch does not ask for a state switch.
    if (b.power > 0.0f && club.slot0Type && !b.released) {
      LaunchRelease(b, club);
      b.released = 1;
    }
    return false;
  }
  // Letting go without power cancels the swing and returns to the wait behind the ball.
  if (b.power <= 0.0f) {
    tvState_RequestSwitch(0, matchid::kPreAim);
    StoreMatchStateTag(4);
    return true;
  }
  // A replay leaves through AimingUpdate instead, when the needle comes to its recorded value.
  if (IsReplay()) return false;
  // The switch below is only requested, so this state may be updated again before it happens; the
  // flag prevents a second launch.
  if (b.released) return true;
  // The prize is the previewed landing's: worked out before the launch replaces the preview.
  if (tvMatch.matchType == 6) GoldenShotRelease();
  LaunchRelease(b, club);
  b.released = 1;
  tvMatch.shotFired = 1;
  tvReplay.pullLength = b.pull;
  // Must come after LaunchRelease, which sets the phase copied here: 0 for a centred needle,
  // otherwise the phase of the needle at the lift.
  tvReplay.needlePhase = tvMatch.aimSwing;
  MatchSetWord(hud::kPuttingGuide, hud::kGuideWarningWord, 0);
  tvState_RequestSwitch(0, matchid::kShotStart);
  StoreMatchStateTag(8);
  tvMatchSetup.raisedValue += 0.09f;
  return true;
}

// Steps 12-17: markers, bars, needle zone, sound and wobble.
void AimingVisuals(AimingBlock& b, const MatchClub& club, bool fingerDown, bool powerChanged) {
  const float heading = ReticleHeading();
  const SwingTuning& t = tvSwingTuning;
  tvObj_SetRotZ(kArrow, b.angle);
  tvObj_SetRotZ(kNeedle, b.needle);
  tvObj_SetRotZ(kNeedleShadow, b.needle);
  Vec3 mv;
  const Vec3 dir = Turned(0.0f, -1.0f, 0.0f, heading + b.angle);
  tvCalc_VecNormalise(&mv, dir.x, dir.y, dir.z);
  // Points away from the target along the pull, with the pull's own length. It stays in the block,
  // where shot start shrinks it back to nothing.
  b.markerVector[0] = mv.x * b.pull, b.markerVector[1] = mv.y * b.pull, b.markerVector[2] = mv.z * b.pull;
  b.pullFraction = tvCalc_Clamp(InverseLerp(b.pull, t.pullZero, t.pullFull), 0.0f, 1.0f);
  const Vec3 baseDir = Turned(0.0f, -1.0f, 0.0f, heading);
  Vec3 base{baseDir.x * t.markerLength, baseDir.y * t.markerLength, baseDir.z * t.markerLength};
  float stretch;
  // Below 0.8 power the bar is white and stretches from 0.5 to 1. Above it f runs from 0 to 1 over
  // the last fifth, the marker base slides back by up to 0.04 and the bar stretches on to 1.5.
  if (b.power < 0.8f) {
    stretch = Lerp(b.power / 0.8f, 0.5f, 1.0f);
    tvObj_SetImageColour(kBarPower, kWhite);
  } else {
    const float f = (b.power - 0.8f) / 0.2f;
    base = {base.x + baseDir.x * f * 0.04f, base.y + baseDir.y * f * 0.04f, base.z + baseDir.z * f * 0.04f};
    // Blue falls at once while green holds for the first half, so the bar passes from white
    // through yellow to red: at 0.9 power green is 255 and blue 127, at full power both are 0. The
    // lower bound of 0 matters because converting a negative float to an unsigned integer is
    // undefined.
    const float green = std::min(255.0f, 2.0f * (1.0f - f) * 255.0f), blue = std::max(0.0f, (1.0f - f) * 255.0f);
    tvObj_SetImageColour(kBarPower, tvCalc_PackColour(255, 255, static_cast<uint32_t>(std::max(0.0f, green)),
                                                      static_cast<uint32_t>(blue)));
    stretch = Lerp(f, 1.0f, 1.5f);
  }
  b.markerBase[0] = base.x, b.markerBase[1] = base.y, b.markerBase[2] = base.z;
  UpdateAimMarkers(1, b.markerVector[0], b.markerVector[1], b.markerVector[2], base.x, base.y, base.z, b.pullFraction,
                   b.overFraction, club.boosted ? 1 : 0);
  tvObj_SetPosition(kAimMarkerBase, base.x, base.y, base.z);
  tvObj_SetScaleX(kBarInverse, 1.0f);
  const float barScale = club.slot0Type ? stretch + 1.0f : stretch;
  tvObj_SetScaleY(kBarBack, barScale);
  tvObj_SetScaleY(kBarPower, barScale);
  tvObj_SetScaleY(kBarInverse, stretch != 0.0f ? 1.0f / stretch : 1.0f);

  // 14: marker fade and the dots or the emitters.
  const Vec3 a = WorldOf(kAimMarkerBase), e = WorldOf(kAimPullMarker);
  // Measured after UpdateAimMarkers and the move of the base above, so the fade and the dots
  // follow this update's pull.
  b.markerWorld = Dist(a, e);
  const Vec3 sa = ScreenOf(a), se = ScreenOf(e);
  b.markerScreen = tvCalc_VecLength(sa.x - se.x, sa.y - se.y, 0.0f);
  const float w = t.markerLength > 0.0f ? tvCalc_Clamp(b.markerWorld / t.markerLength, 0.0f, 1.0f) : 0.0f;
  SetAlpha(kMarkerFade, (1.0f - w) * 255.0f);
  tvObj_SetRotZ(kAimChevrons, 2.0f * b.angle + 45.0f);
  // With the markers closer than 20 on screen, a full shot gathers its dots and starts the two
  // emitters. The flag is cleared only on entry, so they start at most once a swing.
  if (b.markerScreen < 20.0f && !club.slot0Type) {
    if (!b.emittersStarted) {
      tvObj_EmitterStart(kEmitterA);
      tvObj_EmitterStart(kEmitterB);
      b.emittersStarted = 1;
    }
    for (int32_t dot : kMarkerDots) tvObj_SetPosY(dot, 0.0f);
  } else {
    for (int32_t dot : kMarkerDots) tvObj_SetPosY(dot, -256.0f * w);
  }

  // 15: the needle zone.
  const float s = 2.5f * tvCalc_SinTurns(b.phase);
  tvObj_SetScale(kNeedleGlow, s, s, s);
  // Runs from 0 to 1 in the quarter turn after the needle passes the centre, at phases 0 and 0.5,
  // and then holds at 1 until the next pass. The glow and flash so restart at each crossing: phase
  // 0.6 gives 0.4.
  const float z = b.phase < 0.5f ? tvCalc_Clamp(b.phase, 0.0f, 0.25f) / 0.25f
                                 : (tvCalc_Clamp(b.phase, 0.5f, 0.75f) - 0.5f) / 0.25f;
  SetAlpha(kNeedleGlow, (1.0f - z) * 255.0f);
  const float q = tvObj_EvalAnim(kCurveEase, z);
  tvObj_SetImageColour(kZoneColour, tvCalc_ColourLerp(q, kWhite, tvCalc_PackColour(128, 64, 128, 128)));
  SetAlpha(kZoneFlash, (1.0f - q) * 255.0f);
  tvObj_SetScale(kZoneFlash, 1.0f + q, 1.0f + q, 1.0f);

  // 16: the pull sound follows the overpower.
  if (fingerDown && powerChanged) {
    // The volume jumps to the overpower fraction when the power changes and decays on the updates
    // that follow, so the loop dies away when the pull is held still or has no overpower.
    b.volume = b.overFraction;
    if (b.voice >= 0) tvSound_SetPitch(b.voice, 1.0f);
  }
  b.volume = std::max(0.0f, b.volume - 0.15f * static_cast<float>(tvFrame.stepTime));
  if (b.voice >= 0) tvSound_SetVolume(b.voice, b.volume);

  // 17: wobble.
  const float sf = MatchFinite(tvEquipmentAttributes.word5);
  const float c = b.clock * b.wobbleFrequency;
  tvObj_SetPosition(kWobbleTarget, tvCalc_SinTurns(c) * b.wobbleAmplitude * b.overSwing,
                    tvCalc_CosTurns(c) * b.wobbleAmplitude * b.overSwing, 0.0f);
  // All the shaking is scaled by overSwing, so it vanishes without overpower. A higher word5
  // widens this shake but slows it, from 30 turns a second at 0 to 10 at 1. The z axis runs at
  // about two thirds of the pace, which keeps the path from being one flat circle.
  const float g = Lerp(1.0f - sf, 10.0f, 30.0f) * b.clock;
  tvObj_SetPosition(kAimPullSpin, 0.1f * sf * tvCalc_SinTurns(g) * b.overSwing,
                    0.1f * sf * tvCalc_CosTurns(g) * b.overSwing,
                    0.1f * sf * tvCalc_CosTurns(0.66666f * g) * b.overSwing);
}

// True when the state switched away.
bool AimingUpdate(AimingBlock& b) {
  if (tvMatchNetValues.localStatus >= kPlayModeFrozen) return false;
  const MatchClub club = CurrentMatchClub();
  const bool tutorial = tvMatch.tutorialStage != -1;
  const float ft = MatchFrameTime();
  // 1.
  const bool camFollow = GlobalValue(kGlobalCameraFollow) > 0.0f && !club.slot0Type;
  b.cameraFollow = camFollow ? 1 : 0;
  // 2.
  bool fingerDown = false;
  AimingInput(b, camFollow, &fingerDown);
  // 3: power and distance.
  const SwingTuning& t = tvSwingTuning;
  b.power = std::max(0.0f, InverseLerp(b.pull, t.pullZero, t.pullFull));
  // With aiming disabled a live swing has no power, so lifting the finger outside a tutorial goes
  // back to pre-aim.
  if (tvMatch.aimEnabled == 0 && !IsReplay()) b.power = 0.0f;
  const float fullRange = MatchFinite(club.Data().maxRange) * MatchFinite(tvEquipmentAttributes.rangeFactor);
  const float overpower = MatchFinite(club.Data().overPowerMeters) + MatchFinite(tvEquipmentAttributes.overpowerBonus);
  b.distance = std::min(Lerp(b.power, t.distanceZero, t.distanceFull), fullRange + overpower);
  // The share of the overpower metres in use: with a range of 200 and an overpower of 20, a
  // distance of 210 gives 0.5.
  b.overFraction = tvCalc_Clamp(InverseLerp(b.distance, fullRange, fullRange + overpower), 0.0f, 1.0f);
  // 4, 5: the needle's reach and pace.
  const float sf = MatchFinite(tvEquipmentAttributes.word5);
  const TourRow* tour = MatchTour();
  float amplitude = tvCalc_Clamp(
      Lerp(b.overFraction * sf, club.Data().defaultArcAngle, club.Data().overpowerArcAngle) * t.amplitudeScale, 0.0f, 100.0f);
  // The tour moves a full shot's sweep part of the way towards 90 degrees: from 40, an increase of
  // 20 per cent gives 50. Putts are left alone.
  if (!club.slot0Type && tour && tour->needleArcAngleIncrease > 0)
    amplitude = amplitude + (90.0f - amplitude) * static_cast<float>(tour->needleArcAngleIncrease) / 100.0f;
  b.amplitude = MatchFinite(amplitude);
  const float mod = MatchFinite(club.Data().needleSpeedMod);
  // The tour closes part of the gap between the club's needle speed and 1.5. A club at 0.9 with a
  // modifier of 50 gains 0.3; one already at 1.5 or above gains nothing.
  const float extra = !club.slot0Type && tour && tour->needleSpeedModifier >= 1
                          ? tvCalc_Clamp(1.5f - mod, 0.0f, 1.5f) * static_cast<float>(tour->needleSpeedModifier) / 100.0f
                          : 0.0f;
  // In turns per second: with the other factors at 1, the needle makes 0.3 turns without overpower
  // and 0.8 at full overpower.
  b.needleSpeed = MatchFinite((0.3f + 0.5f * b.overFraction * sf) * t.needleSpeedScale * (mod + extra));
  b.overSwing = b.overFraction * sf;
  // 6: the needle.
  b.needle = NeedleOf(b.phase, b.amplitude);
  b.inCentre = b.phase >= 0.25f && b.phase < 0.75f ? 1 : 0;
  if (IsReplay() && tvReplay.hasSwing && !tvReplay.swingReached) {
    // The recorded swing: the needle runs on until it comes to the recorded value in its
    // direction of travel (falling in the centre half, rising outside it) and stops there;
    // after 3 s it is put there. A value behind the needle is not yet reached.
    const float r = NeedleOf(MatchFinite(tvReplay.recordedPhase), b.amplitude);
    const float was = NeedleOf(b.prevPhase, b.amplitude);
    b.replayTarget = r;
    b.replayTimer += ft;
    const bool crossed = b.inCentre ? was >= r && b.needle <= r : was <= r && b.needle >= r;
    // Sets the needle to exactly the recorded value, so that the equality test below holds even
    // though the crossing fell between two updates.
    if (b.replayTimer >= 3.0f || crossed) b.needle = r;
    if (b.needle == r) {
      // Stops this block from running again, so the switch is requested once.
      tvReplay.swingReached = 1;
      tvState_RequestSwitch(0, matchid::kShotStart);
    }
  }
  tvObj_SetRotX(kBarTilt, 28.0f);
  tvObj_SetScaleX(kBarPower, 1.0f);
  // 7, 8: previews while the finger is down.
  const bool powerChanged = b.power != b.prevPower;
  if (fingerDown) AimingPreviews(b, club, tvTouch.began != 0.0f);
  // Stored only after the previews have compared against them; the sound uses the powerChanged
  // value taken before.
  b.prevPower = b.power, b.prevAngle = b.angle;
  // 9, 10.
  bool left = false;
  if (!fingerDown) left = AimingRelease(b, club);
  // 11.
  const int32_t active = tutorial ? (club.slot0Type && b.power > 0.0f) : b.power > 0.0f;
  MatchSetWord(hud::kAimActive, hud::kOpenWord, active);
  // This tests the global alone, so the block's follow flag is set for putts too, although their
  // camera was not moved above.
  if (GlobalValue(kGlobalCameraFollow) > 0.0f) {
    b.cameraFollow = 1;
    tvMatchHud.fade = 0.0f;
  } else {
    RaiseFade(2.0f);
    EffectActorAlpha(tvMatchHud.fade);
  }
  AimingVisuals(b, club, fingerDown, powerChanged);
  // 18.
  b.prevPhase = b.phase;
  b.clock += ft;
  b.phase += ft * b.needleSpeed;
  // Keeps the phase at 0 or above and below 1, as the quarter-turn tests need: 1.03 wraps to 0.03.
  b.phase = MatchFinite(b.phase - std::floor(b.phase));
  return left;
}

// Undoes what entry set up: it stops the loop, restores the buttons, centres the shaken objects
// and releases the hold counts. The needle and marker values stay in the block for shot start to
// read.
void AimingExit(AimingBlock& b) {
  b.cameraFollow = 0;
  EffectActorAlpha(1.0f);
  if (b.voice >= 0) tvSound_Stop(b.voice);
  b.voice = -1;
  tvObj_Show(kShotPanel, 0.0f);
  tvObj_Show(kMatchViewButtons, 1.0f);
  tvObj_Show(kSwingPanel, 0.0f);
  for (int32_t id : {kWobbleTarget, kAimPullTilt, kAimPullSpin}) tvObj_SetPosition(id, 0.0f, 0.0f, 0.0f);
  MatchSetWord(hud::kAimActive, hud::kOpenWord, 0);
  MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, 0);
  MatchSetWord(matchid::kHoleView, matchword::kHoleViewHighlight, 0);
  MatchSetWord(matchid::kPullMarkerPopIn, matchword::kPullMarkerTarget, 0);
  AimingHoldCounters(-1);
}

void StateAiming(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = MatchWords(id, kAimingWords);
  AimingBlock* b = w ? reinterpret_cast<AimingBlock*>(w) : nullptr;
  if (b && HandlerPhase == kPhaseEnter) AimingEnter(*b);
  if (b && HandlerPhase == kPhaseUpdate) AimingUpdate(*b);
  tvState_RunChildren(id);
  // Its own exit after the children's.
  if (b && HandlerPhase == kPhaseExit) AimingExit(*b);
}

// ---- 2171 ----

void ShotStartHolds(int32_t delta) {
  // Entry adds one and exit takes one off, so the calls must stay paired.
  MatchAddWord(hud::kTopBar, hud::kTopBarHoldWord, delta);
  for (int32_t panel : kShotStartHoldPanels) MatchAddWord(panel, hud::kHoldWord, delta);
}

void PlaySound(int32_t slot, float delay) {
  const int32_t sound = SoundBank_Get(slot);
  // A slot without a sound is skipped silently.
  if (sound >= 0) tvSound_PlayEx(sound, 0, delay, 1.0f, 1.0f);
}

void MoveToScreenOf(int32_t object, int32_t anchor) {
  const Vec3 s = ScreenOf(WorldOf(anchor));
  tvObj_SetPosX(object, s.x);
  tvObj_SetPosY(object, s.y);
}

void ShotStartEnter(int32_t* w) {
  // The player's own live shot was already launched by AimingRelease. Replays and another player's
  // realtime shot have not been launched there, so they are launched here.
  const bool ownRealtimeShot = tvMatch.realtimeMatch != 0 && tvMatch.localSeat == tvMatch.currentPlayer;
  const bool replay = IsReplay() || tvMatch.replayActive != 0;
  if (replay || (tvMatch.realtimeMatch != 0 && !ownRealtimeShot))
    LaunchShot(0.0f, 0.0f, 0.0f, ReleaseKind());
  PutAimingControlsAway();
  ShotStartHolds(1);
  w[kStartTimer] = std::bit_cast<int32_t>(0.0f);
  w[kStartDuration] = std::bit_cast<int32_t>(0.25f);
  auto* window = reinterpret_cast<TimeWindow*>(w + kStartWindow);
  *window = {};
  window->force = 1;
  w[kStartHook] = w[kStartSlice] = w[kStartRated] = 0;

  const int32_t* aim = MatchWords(matchid::kAiming, kAimingWords);
  // The needle and zone are those left by the aiming state. Without its words both read as 0, the
  // value of a centred needle.
  const float n = aim ? MatchFinite(std::bit_cast<float>(aim[matchword::kNeedleValue])) : 0.0f;
  const float zone = aim ? MatchFinite(std::bit_cast<float>(aim[matchword::kPerfectZone])) : 0.0f;
  const MatchClub club = CurrentMatchClub();
  const int32_t text = ShotRatingText(n, zone, MatchFinite(tvEquipmentAttributes.word3), club.slot0Type);
  if (club.slot0Type) {
    // A putt a degree or more off centre has no rating text, so the rated flag stays 0.
    if (text > 0) {
      tvObj_SetTextCIfChanged(kRatingText, tvGameText(text));
      w[kStartRated] = 1;
    }
    MoveToScreenOf(kRatingHolder, kRatingAnchorSlot0);
  } else {
    if (text == kTextPerfect) PlaySound(kSoundPerfect[tvCalc_RandomInt(2)], 0.0f);
    if (text == kTextGood) PlaySound(kSoundGood[tvCalc_RandomInt(3)], 0.0f);
    w[kStartHook] = text == kTextHook ? 1 : 0;
    w[kStartSlice] = text == kTextSlice ? 1 : 0;
    tvObj_SetTextCIfChanged(kRatingText, tvGameText(text));
    MoveToScreenOf(kRatingHolder, kRatingAnchorOther);
    PlaySound(kSoundRelease, 0.0f);
  }
  // The delay equals the 0.25 duration set above, so the contact sound comes as the markers finish
  // closing.
  PlaySound(club.overMax ? kSoundClubBoosted : kSoundClub, 0.25f);
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (p && p->lieSurface == 2.0f) PlaySound(kSoundTee, 0.25f);
}

void ShotStartUpdate(int32_t* w) {
  float timer = std::bit_cast<float>(w[kStartTimer]);
  const float duration = std::bit_cast<float>(w[kStartDuration]);
  auto* window = reinterpret_cast<TimeWindow*>(w + kStartWindow);
  const int32_t* aim = MatchWords(matchid::kAiming, kAimingWords);
  if (aim && tvTween_UpdateWindow(window, timer, 0.0f, duration)) {
    const AimingBlock& b = *reinterpret_cast<const AimingBlock*>(aim);
    // Falls from 1 to 0 as the eased curve rises, drawing the pull marker in to its base while the
    // flash fades.
    const float u = 1.0f - tvObj_EvalAnim(kCurveRelease, window->progress);
    UpdateAimMarkers(1, b.markerVector[0] * u, b.markerVector[1] * u, b.markerVector[2] * u, b.markerBase[0],
                     b.markerBase[1], b.markerBase[2], b.pullFraction * u, b.overFraction, CurrentMatchClub().boosted ? 1 : 0);
    tvObj_SetScaleY(kReleaseFlash, Lerp(window->progress, 4.0f, 10.0f));
    SetAlpha(kReleaseFlash, u * 255.0f);
    if (window->progress >= 1.0f) {
      if (b.overFraction > 0.0f) TakeEntrySlot16(1.0f, b.overFraction * 0.25f, 15.0f, 0.0f);
      tvState_RequestSwitch(0, matchid::kBallInFlight);
    }
  }
  RaiseFade(4.0f);
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const bool opaque = !p || p->effectActor <= 0 || GlobalValue(kGlobalCameraFollow) > 0.0f;
  EffectActorAlpha(opaque ? 1.0f : tvMatchHud.fade);
  // The timer advances after it is used, so the first update draws the start of the motion.
  // Holding it at the duration lets the window come to its exact end.
  timer = std::min(duration, timer + MatchFrameTime());
  w[kStartTimer] = std::bit_cast<int32_t>(timer);
}

void StateShotStart(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = MatchWords(id, kShotStartWords);
  if (w && HandlerPhase == kPhaseEnter) ShotStartEnter(w);
  else if (w && HandlerPhase == kPhaseUpdate) ShotStartUpdate(w);
  else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kMatchViewButtons, 1.0f);
    tvObj_Show(kSwingPanel, 0.0f);
    // Leaves the fade complete, even when the state ends before RaiseFade gets there.
    tvMatchHud.fade = 1.0f;
    MatchSetWord(hud::kAimActive, hud::kOpenWord, 0);
    ShotStartHolds(-1);
    EffectActorAlpha(1.0f);
  }
  tvState_RunChildren(id);
}

}  // namespace aimstate

int32_t GoldenShotResultCode(int32_t shotType, int32_t eventSpecial, int32_t eventCount) {
  // A shot type of 0 gives 2 whatever the event says. Otherwise an event with no special flag and
  // a count of at least 1 gives 3, and anything else keeps the shot type.
  if (shotType == 0) return 2;
  return eventSpecial == 0 && eventCount >= 1 ? 3 : shotType;
}

int32_t ShotRatingText(float n, float zone, float tolerance, bool slot0Type) {
  using namespace aimstate;
  const float a = std::fabs(n);
  // The half degree is the same bound within which LaunchRelease sends a putt straight. A result
  // of 0 means that there is no text to show.
  if (slot0Type) return a < 0.5f ? kTextPerfect : a < 1.0f ? kTextGood : 0;
  // Tested from the centre outwards. With a tolerance of 1 and a zone of 18, a needle at 0.6 is
  // perfect, 4 is good, 8 is fair, -10 is a hook and 10 a slice.
  if (a < tolerance) return kTextPerfect;
  if (a < zone / 4.0f) return kTextGood;
  if (a < zone / 2.0f) return kTextFair;
  return n < 0.0f ? kTextHook : kTextSlice;
}

void AimingStates_Decls(std::vector<HandlerDecl>& out) {
  using namespace aimstate;
  // Sizes are in bytes, four to a word. The counts must match those that the handlers pass to
  // MatchWords.
  out.push_back(tvHandler_Decl(matchid::kPreAim, StatePreAim, kPreAimWords * 4));
  out.push_back(tvHandler_Decl(matchid::kAimPrompt, StateAimPrompt, kPromptWords * 4));
  out.push_back(tvHandler_Decl(matchid::kAiming, StateAiming, kAimingWords * 4));
  out.push_back(tvHandler_Decl(matchid::kShotStart, StateShotStart, kShotStartWords * 4));
}
