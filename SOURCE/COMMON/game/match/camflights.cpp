// The camera flights of a turn: the shot camera 2833 flies behind the ball (2157), toward a
// touched point (2158), to a stored view (2159), back to the aiming view (2160) or glides
// over the green (2163); 2164 holds it behind the ball with the aim markers. Each flight
// runs a timed window and asks for its successor when the window is full.
#include "game/match/matchstates.h"

#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/scriptfns.h"
#include "game/data/vecproj.h"
#include "game/match/gestures.h"
#include "game/match/matchdecls.h"
#include "game/match/matchclub.h"
#include "game/match/matchwords.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/courseload.h"
#include "game/sim/shotresult.h"
#include "game/match/netphase.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/touchtracker.h"
#include "gui/tween.h"
#include "render/pick.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
// Words of the flights' blocks.
enum FlightWord : int32_t {
  kCfStartRot = 10,
  kCfStartPos = 13,
  // 2160 uses the two as 2159 does, position in A and rotation in B; 2163 keeps only a target
  // position, in B. Each vector takes three words.
  kCfTargetA = 16,  // 2159: target position; 2157, 2158: target pitch, roll, heading
  kCfTargetB = 19,  // 2159: target rotation; 2157, 2158: target position
  kCfTimer = 22,
  kCfDuration = 23,
  kCfWindow = 24,   // a TimeWindow, 24-32
  kCfStartLook = 33,
  kCfTargetLook = 36,
  kCfWords = 39,
};
// 2163's current position; 2164's cycle clock and ball-hidden flag.
constexpr int32_t kCfGlideCurrent = 27, kCfGlideWords = 30;
// These words, like the glide's current position, lie inside the window at 24 to 32, and both
// blocks end before word 33. The glide and the hold must therefore stay away from CfFlightStart
// and CfFlightStep, which use the window.
constexpr int32_t kCfCycleTimer = 24, kCfCycleLength = 25, kCfBallHidden = 29, kCfHoldWords = 30;

constexpr int32_t kCfFlightCurve = 44, kCfReturnCurve = 43;
constexpr float kCfMaxCameraHeight = 800.0f;
constexpr float kCfGlideFactor = 0.075f, kCfGlideSnap = 0.01f, kCfClearance = 0.5f;
// The HUD panels whose hold counters the flights raise while they run.
constexpr int32_t kCfHeldPanels[] = {hud::kSpinButtonPanel, hud::kHoleBanner, hud::kPanel2278, hud::kPanel2350};
// Objects of the green view and of the hold behind the ball.
constexpr int32_t kCfGreenSize = 11312, kCfGreenCentre = 2827, kCfGreenBallLevel = 2829, kCfGreenArea = 11320,
                  kCfGreenTouch = 2828, kCfGreenEye = 11332, kCfGreenOut = 2831, kCfGreenScreen = 37909;
constexpr int32_t kCfStrokeText[2] = {3581, 3609};
constexpr int32_t kCfStrokeGameText = 657;

// The blocks are arrays of int32 words, so floats are stored by their bits; a plain conversion
// would drop the fraction.
Vec3 CfV(const int32_t* w, int32_t i) {
  return {std::bit_cast<float>(w[i]), std::bit_cast<float>(w[i + 1]), std::bit_cast<float>(w[i + 2])};
}
void CfSetV(int32_t* w, int32_t i, Vec3 v) {
  w[i] = std::bit_cast<int32_t>(v.x);
  w[i + 1] = std::bit_cast<int32_t>(v.y);
  w[i + 2] = std::bit_cast<int32_t>(v.z);
}
float CfF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void CfSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
TimeWindow* CfWindow(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kCfWindow); }

// Without a current player the ball counts as lying at the origin, so callers always get a usable
// point.
Vec3 CfBall() {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  return p ? Vec3{p->position[0], p->position[1], p->position[2]} : Vec3{};
}

void CfPlace(Vec3 rotation, Vec3 position) {
  tvObj_SetRotation(kShotCameraNode, rotation.x, rotation.y, rotation.z);
  tvObj_SetPosition(kShotCameraNode, position.x, position.y, position.z);
}
Vec3 CfRot(const ObjectTransform& t) { return {t.rotation[0], t.rotation[1], t.rotation[2]}; }
Vec3 CfPos(const ObjectTransform& t) { return {t.position[0], t.position[1], t.position[2]}; }

// Where 2833's forward axis meets the horizontal plane at the ball's height: the point
// under the screen centre.
Vec3 CfLookAt() {
  // The plane is taken through the ball with an upward normal, so every look point of a flight has
  // the ball's height and two of them can be blended or subtracted directly.
  Vec3 axis, out;
  GetCameraAxisZ(&axis);
  const Vec3 eye = CfPos(ShotCamera_Pose());
  tvCalc_RayPlaneIntersect(&out, eye, axis, CfBall(), {0.0f, 0.0f, 1.0f});
  return out;
}
// The look-at point of a pose, 2833 put back afterwards.
Vec3 CfLookAtPose(Vec3 rotation, Vec3 position) {
  // CfLookAt reads the live camera node, so the pose has to be applied for a moment. The restore
  // must stay on every path, or the flight would start from its own target.
  const ObjectTransform saved = ShotCamera_Pose();
  CfPlace(rotation, position);
  const Vec3 look = CfLookAt();
  CfPlace(CfRot(saved), CfPos(saved));
  return look;
}
// Moves 2833 so that the look point lies under the screen centre again.
void CfKeepLookAt(Vec3 look) {
  // With the rotation fixed, moving the camera by some amount moves its look point by the same
  // amount. If the centre lies over (12, 1) and should lie over (10, 0), the camera moves by (-2,
  // -1). Both points have the ball's height, so the camera keeps its own.
  const Vec3 now = CfLookAt(), pos = CfPos(ShotCamera_Pose());
  tvObj_SetPosition(kShotCameraNode, pos.x + (look.x - now.x), pos.y + (look.y - now.y), pos.z + (look.z - now.z));
}

// The target heading moved by 360 to lie within 180 of the start; both first in [0, 360).
float CfUnwrap(float start, float target) {
  // Start 350 and target 10 give 370, a turn of 20 degrees and not of 340 the other way; start 10
  // and target 350 give -10. The result may lie outside [0, 360) and is meant for blending from a
  // start that is already wrapped.
  start = WrapToRange(start, 0.0f, 360.0f);
  target = WrapToRange(target, 0.0f, 360.0f);
  if (target - start > 180.0f) target -= 360.0f;
  else if (start - target > 180.0f) target += 360.0f;
  return target;
}

// The count takes the first entries of kCfHeldPanels, so the order of that array matters: 2159
// holds one panel, 2164 three and 2157 all four. Enter and exit of a state must pass the same
// count.
void CfCounters(int32_t count, int32_t delta) {
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(std::size(kCfHeldPanels)); ++i)
    MatchAddWord(kCfHeldPanels[i], hud::kHoldWord, delta);
}
int32_t CfAimCameraFlag() { return tvMatch.turnPromptMode != 0 && !CurrentMatchClub().slot0Type ? 1 : 0; }
bool CfReplay() { return tvMatch.replayActive != 0 || tvMatchNetValues.localStatus == 106.0f; }

// The common step: the window over the timer, its eased progress handed to apply, the
// successor asked for at its end. Returns after the timer's step.
template <class Apply>
void CfFlightStep(int32_t* w, int32_t curve, int32_t next, Apply apply) {
  // The callers' lambdas receive the eased value and set the camera pose from the start and target
  // words of the same block.
  TimeWindow* window = CfWindow(w);
  if (tvTween_UpdateWindow(window, CfF(w, kCfTimer), 0.0f, CfF(w, kCfDuration))) {
    const float p = window->progress;
    apply(tvObj_EvalAnim(curve, p));
    // The end is judged by the raw progress, not by the eased value, so the shape of the curve
    // cannot end a flight early or keep it from ending.
    if (p >= 1.0f) tvState_RequestSwitch(0, next);
  }
  // Stepped after the pose is applied, so the first update works from time 0 and the successor is
  // asked for only once the full duration has been applied.
  CfSetF(w, kCfTimer, StepToward(CfF(w, kCfTimer), CfF(w, kCfDuration)));
}

void CfFlightStart(int32_t* w, float duration) {
  ObjectTransform start = ShotCamera_Pose();
  // Headings are wrapped into [0, 360) before the target is unwrapped against them, or a
  // camera left at -60 degrees would sweep a full turn on its way to 300.
  start.rotation[2] = WrapToRange(start.rotation[2], 0.0f, 360.0f);
  // The start pose is kept for the whole flight and each update blends from it, not from the
  // camera's last position, so no error builds up. Enter steps may read these words as soon as
  // this function returns.
  CfSetV(w, kCfStartRot, CfRot(start));
  CfSetV(w, kCfStartPos, CfPos(start));
  CfSetF(w, kCfTimer, 0.0f);
  CfSetF(w, kCfDuration, duration);
  CfWindow(w)->force = 1;
}

// ---- 2157 ----
void CfToBallEnter(int32_t* w) {
  StoreMatchStateTag(7);
  CfFlightStart(w, 1.0f);
  // Taken from the camera before it moves; together with the target's look point below it gives
  // the line the screen centre will follow.
  CfSetV(w, kCfStartLook, CfLookAt());
  const ObjectTransform target = BehindBallPose();
  // Of these three only the heading is read by the update, which derives the pitch from the height
  // and keeps the roll at 0.
  CfSetV(w, kCfTargetA, {target.rotation[0], 0.0f, target.rotation[2]});
  CfSetV(w, kCfTargetB, CfPos(target));
  CfSetV(w, kCfTargetLook, CfLookAtPose(CfRot(target), CfPos(target)));
  CfCounters(4, 1);
  tvMatchHud.aimCameraFlag = CfAimCameraFlag();
}

void CfToBallUpdate(int32_t* w) {
  CfFlightStep(w, kCfFlightCurve, matchid::kPreAim, [w](float e) {
    // What moves evenly is the point under the screen centre. CfPlace sets the pitch, heading and
    // height for this step, then CfKeepLookAt shifts the camera until the blended look point is
    // centred, so it has to come last.
    Vec3 look, pos;
    LerpVec3(&look, e, CfV(w, kCfStartLook), CfV(w, kCfTargetLook));
    LerpVec3(&pos, e, CfV(w, kCfStartPos), CfV(w, kCfTargetB));
    const float start = CfV(w, kCfStartRot).z;
    const float heading = Lerp(e, start, CfUnwrap(start, CfV(w, kCfTargetA).z));
    CfPlace({EvalShotViewCurve(pos.z), 0.0f, heading}, pos);
    CfKeepLookAt(look);
  });
}

// Undoes the enter step: the flag, all four holds and the state tag, which goes from 7 to 4.
void CfToBallExit() {
  tvMatchHud.aimCameraFlag = 0;
  CfCounters(4, -1);
  StoreMatchStateTag(4);
}

// ---- 2158 ----
void CfToPointEnter(int32_t* w) {
  CfFlightStart(w, 1.0f);
  // Read back from the block, so CfFlightStart has to run first.
  const Vec3 eye = CfV(w, kCfStartPos);
  Vec3 q;
  const Vec3 g = Touch_Read().gesture;
  // The touch is projected onto the horizontal plane at the ball's height, not onto the terrain.
  UnprojectScreenToWorld(&q, g.x, g.y, CfBall().z, 0);
  Vec3 d;
  // The direction is flattened to the ground plane, so the target below stops one unit short of
  // the point as seen from above. From (0, 0) toward (30, 40), d is (0.6, 0.8) and the camera ends
  // over (29.4, 39.2).
  const float length = tvCalc_VecNormalise(&d, q.x - eye.x, q.y - eye.y, 0.0f);
  // A point straight below the camera has no direction: stay over it, facing as now.
  if (length == 0.0f) d = {0.0f, 0.0f, 0.0f};
  // One unit above the point, but raised to AimViewHeight when that is higher and capped at 800.
  const float height = tvCalc_Clamp(q.z + 1.0f, AimViewHeight(), kCfMaxCameraHeight);
  const float heading = length == 0.0f ? CfV(w, kCfStartRot).z : tvCalc_Atan2Deg(d.x, d.y);
  CfSetV(w, kCfTargetA, {0.0f, 0.0f, heading});
  CfSetV(w, kCfTargetB, {q.x - d.x, q.y - d.y, height});
}

void CfToPointUpdate(int32_t* w) {
  CfFlightStep(w, kCfFlightCurve, matchid::kCameraIdle, [w](float e) {
    Vec3 pos;
    // The camera position itself is blended here, with no look point to keep, so the view centre
    // may wander during the flight.
    LerpVec3(&pos, e, CfV(w, kCfStartPos), CfV(w, kCfTargetB));
    const float start = CfV(w, kCfStartRot).z;
    CfPlace({EvalShotViewCurve(pos.z), 0.0f, Lerp(e, start, CfUnwrap(start, CfV(w, kCfTargetA).z))}, pos);
  });
}

// ---- 2159 ----
void CfToPresetEnter(int32_t* w) {
  StoreMatchStateTag(6);
  CfFlightStart(w, 1.0f);
  CfSetV(w, kCfStartLook, CfLookAt());
  CfCounters(1, 1);
  // Targets A and B are read but not written here: the position and rotation must be in the block
  // before this state is entered.
  CfSetV(w, kCfTargetLook, CfLookAtPose(CfV(w, kCfTargetB), CfV(w, kCfTargetA)));
}

void CfToPresetUpdate(int32_t* w) {
  CfFlightStep(w, kCfFlightCurve, matchid::kCameraIdle, [w](float e) {
    Vec3 look;
    LerpVec3(&look, e, CfV(w, kCfStartLook), CfV(w, kCfTargetLook));
    const float height = Lerp(e, CfV(w, kCfStartPos).z, CfV(w, kCfTargetA).z);
    const float start = CfV(w, kCfStartRot).z;
    const float heading = Lerp(e, start, CfUnwrap(start, CfV(w, kCfTargetB).z));
    // x and y can be 0 because they cancel out: CfKeepLookAt measures where the camera looks from
    // there and shifts it by the difference. Only the height and the rotation affect the result.
    CfPlace({EvalShotViewCurve(height), 0.0f, heading}, {0.0f, 0.0f, height});
    CfKeepLookAt(look);
  });
}

void CfToPresetExit() {
  StoreMatchStateTag(1);
  CfCounters(1, -1);
}

// ---- 2160 ----
void CfReturnEnter(int32_t* w) {
  StoreMatchStateTag(6);
  // Already there: the pose as it stands, before the flight wraps its heading.
  const ObjectTransform now = ShotCamera_Pose();
  CfFlightStart(w, 2.0f);
  const ObjectTransform& aim = tvShotCamera.aimPose;
  CfSetV(w, kCfTargetA, CfPos(aim));
  CfSetV(w, kCfTargetB, CfRot(aim));
  // The comparison uses the unwrapped pose. CfFlightStart stores a heading of -60 as 300, which
  // would not match an aim pose that still says -60, and a camera already in place would fly for
  // nothing.
  const Vec3 sp = CfPos(now), sr = CfRot(now), tp = CfPos(aim), tr = CfRot(aim);
  if (tvCalc_VecEqual(sp.x, sp.y, sp.z, tp.x, tp.y, tp.z) && tvCalc_VecEqual(sr.x, sr.y, sr.z, tr.x, tr.y, tr.z))
    tvState_RequestSwitch(0, matchid::kCameraIdle);
}

void CfReturnUpdate(int32_t* w) {
  const int32_t touches = TouchTracker_DownCount();
  const int32_t before = static_cast<int32_t>(TouchTracker_Float(kTrkPrevDownCount));
  // A change in the number of fingers with at least one still down hands the camera to the drag
  // state. A finger resting since before the flight does not, as the count stays the same. The
  // return keeps the flight from moving the camera in that update.
  if (touches >= 1 && touches != before) {
    tvState_SwitchNow(0, matchid::kDragCamera);
    return;
  }
  CfFlightStep(w, kCfReturnCurve, matchid::kCameraIdle, [w](float e) {
    Vec3 pos;
    LerpVec3(&pos, e, CfV(w, kCfStartPos), CfV(w, kCfTargetA));
    const Vec3 sr = CfV(w, kCfStartRot), tr = CfV(w, kCfTargetB);
    // Unlike the other timed flights, the pitch is blended between the two stored poses and not
    // taken from the height curve, so the flight ends at the aim pose's own pitch.
    CfPlace({Lerp(e, sr.x, tr.x), 0.0f, Lerp(e, sr.z, CfUnwrap(sr.z, tr.z))}, pos);
  });
}

void CfReturnExit() {
  // Runs however the state ends, so a return cut short by a touch also marks the replay view as
  // ready.
  if (CfReplay()) tvMatch.replayViewReady = 1;
  StoreMatchStateTag(1);
}

// ---- 2163 ----
void CfGreenViewEnter(int32_t* w) {
  CfSetF(w, kCfTimer, 0.0f);
  CfSetF(w, kCfDuration, 1.0f);
  const Vec3 eye = CfPos(ShotCamera_Pose());
  CfSetV(w, kCfGlideCurrent, eye);
  Vec3 g, c;
  // g is the point the view should centre on, and c below is where the screen centre meets the
  // horizontal plane through g. Moving the eye by g - c brings g to the centre: with c = (10, 0)
  // and g = (4, 3) the camera moves by (-6, 3). The ground sample then sets the height with its
  // clearance.
  ComputeGreenViewCamera(&g);
  const GameCamera cam = GameCamera_Get();
  ScreenToPlanePoint(&c, cam.centreX, cam.centreY, 0.0f, g, {0.0f, 0.0f, 1.0f});
  Vec3 target;
  SampleGroundHeight(&target, eye.x - (c.x - g.x), eye.y - (c.y - g.y), eye.z - (c.z - g.z), kCfClearance);
  CfSetV(w, kCfTargetB, target);
}

void CfGreenViewUpdate(int32_t* w) {
  const Vec3 target = CfV(w, kCfTargetB), now = CfPos(ShotCamera_Pose());
  // This state ends by position and not by time: the successor is asked for when the camera stands
  // on the target.
  if (tvCalc_VecEqual(now.x, now.y, now.z, target.x, target.y, target.z)) {
    tvState_RequestSwitch(0, matchid::kCameraIdle);
  } else {
    // The target's own height goes down the probe, so that ground missed under the new
    // point still lands on the target once x and y have.
    Vec3 next;
    // Only x and y glide toward the target; the height is sampled anew at each step, so the camera
    // follows the ground between the two points. The rotation is left alone.
    SampleGroundHeight(&next, FollowWithDeadZone(now.x, target.x, kCfGlideFactor, kCfGlideSnap),
                       FollowWithDeadZone(now.y, target.y, kCfGlideFactor, kCfGlideSnap), target.z, kCfClearance);
    tvObj_SetPosition(kShotCameraNode, next.x, next.y, next.z);
    CfSetV(w, kCfGlideCurrent, next);
  }
  CfSetF(w, kCfTimer, StepToward(CfF(w, kCfTimer), CfF(w, kCfDuration)));
}

// ---- 2164 ----

void CfHoldEnter(int32_t* w) {
  const MatchClub club = CurrentMatchClub();
  // Comes first because the sight test further down reads the camera pose this call sets.
  PlaceCameraBehindBallWithMarkers(club.boosted);
  CopyBallLook(2964);
  for (int32_t id : {2971, 2974, 3021}) tvObj_Show(id, 1.0f);
  for (int32_t id : {2902, 2897}) tvObj_Show(id, 0.0f);
  const bool slot0 = club.slot0Type;
  // A club of the slot0 type goes without object 2976 and leaves 2996 untilted; the others show
  // the one and tilt the other by 20 degrees.
  tvObj_Show(2976, slot0 ? 0.0f : 1.0f);
  tvObj_SetRotX(2996, slot0 ? 0.0f : 20.0f);
  MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, 0);
  MatchSetWord(matchid::kPullMarkerPopIn, matchword::kPullMarkerTarget, 0);
  CfCounters(3, 1);
  tvMatchHud.aimCameraFlag = CfAimCameraFlag();
  ComputePowerMeterZones();
  CfSetF(w, kCfCycleTimer, 0.0f);
  CfSetF(w, kCfCycleLength, 2.0f);
  if (CfReplay()) tvMatch.replayViewReady = 1;
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  Vec3 ball{};
  if (p) GetObjectWorldPosition(&ball, p->ballObject);
  const Vec3 eye = CfPos(ShotCamera_Pose());
  // The ball counts as hidden when the straight line from the camera to it meets the course or an
  // object. Without a player record both tests are skipped and the ball counts as visible.
  const bool hidden = p && (CollideSegmentWithCourse(eye.x, eye.y, eye.z, ball.x, ball.y, ball.z, 255) != 0 ||
                            CollideSegmentWithObjects(eye.x, eye.y, eye.z, ball.x, ball.y, ball.z) != 0);
  // Tested once per enter, so the word and object 2962 describe the view as the hold began.
  w[kCfBallHidden] = hidden ? 1 : 0;
  if (hidden) tvObj_Show(2962, 1.0f);
  tvObj_SetLayerD(2961, 0, 0.375f);
}

void CfHoldExit() {
  // 2962 is hidden whether or not the enter step showed it, so the exit need not read the flag.
  for (int32_t id : {2971, 3021, 2962}) tvObj_Show(id, 0.0f);
  for (int32_t id : {2902, 2897}) tvObj_Show(id, 1.0f);
  // Game text 657 is a translation: it goes through the checked formatter with its one number.
  for (int32_t player = 0; player < 2; ++player) {
    char text[128];
    tvStr_Format(std::span<char>(text), tvGameText(kCfStrokeGameText), tvMatchPlayers[player].holeStrokes);
    tvObj_SetTextCIfChanged(kCfStrokeText[player], text);
  }
  tvMatchHud.aimCameraFlag = 0;
  tvMatchHud.fade = 1.0f;
  CfCounters(3, -1);
  // The record is read again here and not kept from the enter step; an actor id of 0 or below
  // means there is none to restore.
  if (const MatchPlayerRecord* p = tvMatch_CurrentRecord(); p && p->effectActor > 0)
    tvObj_SetLayerD(p->effectActor, 0, 1.0f);
}

// One handler for every flight: the phase picks the step, the children run after it.
struct CfFlightSteps {
  // enter and update are called without a null test and must be set; exit may be null for a state
  // with nothing to undo. words must cover every word the steps touch, as it is the size asked for
  // before they run.
  void (*enter)(int32_t*);
  void (*update)(int32_t*);
  void (*exit)();
  uint32_t words;
  bool exitAfterChildren;  // the hold closes after its children, as the aiming states beside it do
};
constexpr CfFlightSteps kCfToBall{CfToBallEnter, CfToBallUpdate, CfToBallExit, kCfWords, false};
constexpr CfFlightSteps kCfToPoint{CfToPointEnter, CfToPointUpdate, nullptr, kCfWords, false};
constexpr CfFlightSteps kCfToPreset{CfToPresetEnter, CfToPresetUpdate, CfToPresetExit, kCfWords, false};
constexpr CfFlightSteps kCfReturn{CfReturnEnter, CfReturnUpdate, CfReturnExit, kCfWords, false};
constexpr CfFlightSteps kCfGreenView{CfGreenViewEnter, CfGreenViewUpdate, nullptr, kCfGlideWords, false};
// The hold has no successor of its own: its update only keeps the two-unit cycle clock running,
// and the state lasts until something else switches it.
void CfHoldUpdate(int32_t* w) { CfSetF(w, kCfCycleTimer, GetTimeInCycle(CfF(w, kCfCycleTimer), CfF(w, kCfCycleLength))); }
constexpr CfFlightSteps kCfHold{CfHoldEnter, CfHoldUpdate, CfHoldExit, kCfHoldWords, true};

void CfCameraFlightState(int32_t id, const void* params) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  const auto* steps = static_cast<const CfFlightSteps*>(params);
  // Without parameters or a large enough block nothing runs, the children included.
  int32_t* w = steps ? tvHandler_StateAtLeast(id, steps->words) : nullptr;
  if (!w) return;
  // Fixed before the children run, so the choice made on entry also decides the late exit after
  // them.
  const bool exit = HandlerPhase == kPhaseExit && steps->exit;
  if (HandlerPhase == kPhaseEnter) steps->enter(w);
  else if (HandlerPhase == kPhaseUpdate) steps->update(w);
  else if (exit && !steps->exitAfterChildren) steps->exit();
  tvState_RunChildren(id);
  if (exit && steps->exitAfterChildren) steps->exit();
}

HandlerDecl CfDecl(int32_t id, const CfFlightSteps& steps) {
  HandlerDecl d = tvHandler_Decl(id, CfCameraFlightState, steps.words * 4);
  // Only the address is stored, so steps must outlive the declaration; the constexpr tables above
  // do, as they have static storage.
  d.params = &steps;
  return d;
}

// The green box of the hole from the course's green meshes; false when the course has none.
bool CfGreenBox(Vec3* lo, Vec3* hi) {
  const CourseGreenRange* ranges = Course_GreenRanges();
  const int32_t count = std::min(Course_GreenRangeCount(), kCourseGreenRangesMax);
  const auto& vertices = tvCollisionGrid.vertices;
  bool any = false;
  for (int32_t r = 0; ranges && r < count; ++r) {
    // 64-bit sums keep a large first vertex plus its count from overflowing. A negative count
    // gives an empty range, and the loop below also clips the range to the vertices loaded.
    const int64_t first = ranges[r].firstVertex, end = first + std::max(ranges[r].vertexCount, 0);
    for (int64_t v = std::max<int64_t>(first, 0); v < end && v < static_cast<int64_t>(vertices.size()); ++v) {
      const CollisionVertex& c = vertices[static_cast<size_t>(v)];
      // The first vertex sets both corners; starting from zero would stretch the box to the
      // origin. Without any vertex lo and hi stay as the caller left them.
      if (!any) *lo = *hi = {c.x, c.y, c.z};
      any = true;
      *lo = {std::min(lo->x, c.x), std::min(lo->y, c.y), std::min(lo->z, c.z)};
      *hi = {std::max(hi->x, c.x), std::max(hi->y, c.y), std::max(hi->z, c.z)};
    }
  }
  return any;
}

// The world view's number (word 0 of its set-up's block), 6 before the set-ups ran.
int32_t CfWorldView() {
  const int32_t* b = tvHandler_StateAtLeast(kWorldViewSetupId, 1);
  return b && b[0] > 0 ? b[0] : 6;
}

// The point of segment a-b nearest to m.
Vec3 CfNearestOnSegment(Vec3 m, Vec3 a, Vec3 b) {
  // t is the projection of m onto the segment, held within its ends. For a = (0, 0, 0), b = (10,
  // 0, 0) and m = (13, 2, 0) it is 130 / 100, clamped to 1, so the answer is b. A segment of no
  // length gives a.
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const float len = dx * dx + dy * dy + dz * dz;
  const float t = len > 0.0f ? std::clamp(((m.x - a.x) * dx + (m.y - a.y) * dy + (m.z - a.z) * dz) / len, 0.0f, 1.0f)
                             : 0.0f;
  return {a.x + dx * t, a.y + dy * t, a.z + dz * t};
}

}  // namespace

// Finds the point the green view should centre on. If the screen centre already hits the green's
// touch object, or there is no green box, that is the point under the centre at the ball's height.
// Otherwise it is taken from the box edge that looks nearest to the centre. The result goes to out
// and also into two objects, as a world and a screen position.
void ComputeGreenViewCamera(Vec3* out) {
  HandlerScope scope(matchid::kComputeGreenViewCamera);
  const GameCamera cam = GameCamera_Get();
  const Vec3 ball = CfBall(), up{0.0f, 0.0f, 1.0f};
  Vec3 m;
  ScreenToPlanePoint(&m, cam.centreX, cam.centreY, 0.0f, ball, up);
  *out = m;
  Vec3 lo{}, hi{};
  if (!CfGreenBox(&lo, &hi)) {
    tvObj_SetPosition(kCfGreenOut, m.x, m.y, m.z);
    tvObj_SetPosition(kCfGreenScreen, cam.centreX, cam.centreY, 0.0f);
    return;
  }
  Vec3 eye;
  GetObjectWorldPosition(&eye, kCfGreenEye);
  // The box top is held half a unit below the eye, but not under the box floor. With lo.z 2, hi.z
  // 8 and the eye at 6 the top is 5.5 and the height 3.5; with the eye at 1 the height is 0. A
  // corner above the eye would have no sight line down to the plane used below.
  const float height = std::min(hi.z, std::max(lo.z, eye.z - 0.5f)) - lo.z;
  const Vec3 size{hi.x - lo.x, hi.y - lo.y, height};
  const Vec3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, lo.z + height * 0.5f};
  tvObj_SetScale(kCfGreenSize, size.x, size.y, size.z);
  tvObj_SetPosition(kCfGreenCentre, centre.x, centre.y, centre.z);
  tvObj_SetPosZ(kCfGreenBallLevel, ball.z);
  tvObj_SetPosition(kCfGreenArea, lo.x, lo.y, 0.0f);
  tvObj_SetScale(kCfGreenArea, size.x, size.y, 1.0f);
  Vec3 taken = m;
  // The pick takes canvas points: the screen centre as the player sees it.
  Vec3 centre2d;
  ScreenToCanvasPoint(&centre2d, cam.centreX, cam.centreY);
  // Zero means the centre lies off the green. On a hit, out and taken both stay at m and the edge
  // search is skipped.
  if (tvObj_HitTest(centre2d.x, centre2d.y, kCfGreenTouch, CfWorldView()) == 0.0f) {
    Vec3 corner[8], flat[8];
    for (int32_t i = 0; i < 8; ++i) {
      // Corners 0 to 3 go round the floor and 4 to 7 round the top in the same order; corner 6 has
      // 6 & 3 = 2 and so lies at plus x, plus y, top. kEdges depends on this numbering.
      const float sx = (i & 3) == 1 || (i & 3) == 2 ? 0.5f : -0.5f, sy = (i & 3) >= 2 ? 0.5f : -0.5f;
      const float sz = i >= 4 ? 0.5f : -0.5f;
      corner[i] = {centre.x + sx * size.x, centre.y + sy * size.y, centre.z + sz * size.z};
      Vec3 screen;
      ProjectWorldToScreen(&screen, corner[i].x, corner[i].y, corner[i].z);
      // Each corner is cast along its sight line onto the horizontal plane through m, so distances
      // to m compare the edges as the player sees them and not as they lie in space.
      ScreenToPlanePoint(&flat[i], screen.x, screen.y, 0.0f, m, up);
    }
    // Four floor edges, four top edges, then the four uprights.
    constexpr int32_t kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    float best = 0.0f;
    int32_t edge = -1;
    for (int32_t e = 0; e < 12; ++e) {
      const Vec3 q = CfNearestOnSegment(m, flat[kEdges[e][0]], flat[kEdges[e][1]]);
      const float d = (q.x - m.x) * (q.x - m.x) + (q.y - m.y) * (q.y - m.y) + (q.z - m.z) * (q.z - m.z);
      // The first edge is always accepted, so edge is valid after the loop. On a tie the earlier
      // edge stays, and squared distances are enough for comparing.
      if (edge < 0 || d < best) {
        best = d;
        edge = e;
        taken = q;
      }
    }
    // taken lies on the flattened edge, not on the box. The sight line from the eye through it is
    // matched with the real edge between the same two corners, which brings the result back to the
    // green's own height.
    ClosestPointBetweenLines(out, taken, eye, corner[kEdges[edge][0]], corner[kEdges[edge][1]]);
  }
  tvObj_SetPosition(kCfGreenOut, out->x, out->y, out->z);
  Vec3 screen;
  ProjectWorldToScreen(&screen, taken.x, taken.y, taken.z);
  tvObj_SetPosition(kCfGreenScreen, screen.x, screen.y, 0.0f);
}

void CameraStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(CfDecl(matchid::kCameraToBall, kCfToBall));
  out.push_back(CfDecl(matchid::kCameraToPoint, kCfToPoint));
  out.push_back(CfDecl(matchid::kCameraToPreset, kCfToPreset));
  out.push_back(CfDecl(matchid::kCameraReturn, kCfReturn));
  out.push_back(CfDecl(matchid::kCameraToGreenView, kCfGreenView));
  out.push_back(CfDecl(matchid::kAimViewHold, kCfHold));
  // No handler and no block: ComputeGreenViewCamera is called directly, and the id serves its
  // HandlerScope.
  out.push_back(tvHandler_Decl(matchid::kComputeGreenViewCamera, nullptr));
}
