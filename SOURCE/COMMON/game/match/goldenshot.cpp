// The golden-shot event after the shot: the time-out's validation, the celebration of the
// ring reached, the result panel with the chest won, the prize tally and the wallet reply.
#include "game/match/goldenshot.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/data/matchrecords.h"
#include "game/sim/collision.h"
#include "game/data/stateblock.h"
#include "game/data/vecproj.h"
#include "game/match/matchdecls.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/rings.h"
#include "game/sim/cameras.h"
#include "game/sim/collide.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace {

using stateblock::F;
using stateblock::SetF;
using stateblock::Window;

// Sound bank slots.
constexpr int32_t kGsOutOfTime = 75, kGsCrowdGroan = 39, kGsReveal01 = 81, kGsReveal02 = 82, kGsUpgrade = 120,
                  kGsSwoosh01 = 101, kGsSwoosh02 = 102, kGsFireworkPop = 115, kGsRevealBirdie = 85, kGsBallLand = 6,
                  kGsBlip08 = 50, kGsChestEnter = 90;

// Objects of the celebration.
constexpr int32_t kGsShotCamera = kShotCameraNode, kGsFlag = 2812, kGsFlagPole = 2813, kGsBandMesh = 38177,
                  kGsFlagShadow = 38178, kGsPulseEmitter = 38180, kGsFlagBurstA = 2816, kGsFlagBurstB = 2822,
                  kGsFireworkA = 2814, kGsFireworkB = 2820, kGsPulseRing = 38175;
// Curve ids for tvObj_EvalAnim: the first eases the camera between its two poses, the second
// drives the flag and its pole upward.
constexpr int32_t kGsCameraCurve = 44, kGsFlagCurve = 50;
// The flag ends 7 units above the ball. The fireworks go by the window's progress before the curve
// is applied, so 0.4 means 40 percent of the climb's time, not of its height.
constexpr float kGsFlagRise = 7.0f, kGsFireworkAt = 0.4f;
// The result panel.
constexpr int32_t kGsPanel = 38138, kGsPanelShown = 3523, kGsHidden[3] = {3505, 3514, 3532};
constexpr int32_t kGsChest = 3488, kGsChestWon = 3483, kGsChestNone = 3482, kGsTitle = 3531, kGsLine1 = 3492,
                  kGsLine2 = 3493, kGsLineNone = 3494;
constexpr int32_t kGsBadgeText = 3475, kGsBadgeTally = 3474, kGsBadgeBody = 3490, kGsBadgeGroup = 3466,
                  kGsBadgePortrait = 3467, kGsBadgeSlide = 3468, kGsTallyLayers = 3473, kGsTallyScale = 3472;
constexpr int32_t kGsTextNoRing = 910, kGsTextNoRingLine = 1425, kGsTextRing = 86, kGsTextRingLine = 1423,
                  kGsTextBadge = 2823;
constexpr int32_t kGsBadgeSetting = 74;
constexpr const char* kGsDefaultChest = "tex/cache/icons/boxes/chestWood.tga";
// Indexed by difficulty minus 1, so difficulty 1 takes the first portrait and 2 the second;
// ResultEnter hides the group for other difficulties.
constexpr const char* kGsPortraits[2] = {"tex/cache/icons/goldenshot/portrait1.tga",
                                         "tex/cache/icons/goldenshot/portrait2.tga"};
// Base time of the result panel, the reveal time of one ring marker, the length of the chest's
// flight and the delay added per shown ring before it. The reveal and the lead must stay equal for
// the chest to leave just as its own ring's marker starts to fade.
constexpr float kGsPanelBase = 0.5f, kGsRingReveal = 0.125f, kGsChestSeconds = 0.5f, kGsChestLead = 0.125f;
constexpr float kGsBadgeSeconds = 0.5f, kGsBadgeSlideHeight = 700.0f;
// The distance from the camera at or within which a ring's marker is as big as the chest on
// the panel (the ring icons show in full that near).
constexpr float kGsMarkerFullSize = 7.0f;
constexpr int32_t kGsBadgeSlideCurve = 65;
constexpr int32_t kGsTallyCurve = 67;
// The HUD state whose active phase clears the pending screen, and the counters of the clock.
constexpr int32_t kGsHudState = 2263, kGsActiveWord = 2, kGsActivePhase = 2;
constexpr int32_t kGsCountdowns[2] = {3570, 3598};
constexpr int32_t kGsValidationBanner = 2342;
constexpr float kGsValidateSeconds = 2.0f;
constexpr int32_t kGsOpponentGone = 203;
// ApplyUserWalletReply, the backend's wallet poller, reached by its id.
constexpr int32_t kApplyUserWalletReplyId = 883;

// Gives the live words of the ring state, not a copy: writes through it, such as the reached word
// or the excluded flags, are seen by other readers of that state. It can be null, so callers test
// it first.
int32_t* GsRingSet() { return tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords); }

// Fixes the third argument of tvSound_PlayEx at 0; ResultEnter calls that function directly where
// it needs 0.375 there.
void GsPlay(int32_t slot, float volume = 1.0f, float pitch = 1.0f) {
  tvSound_PlayEx(SoundBank_Get(slot), 0, 0.0f, volume, pitch);
}

// A vector takes three consecutive words from i on, so a word layout must keep i + 1 and i + 2
// free for it.
Vec3 GsWordV(const int32_t* w, int32_t i) { return {F(w, i), F(w, i + 1), F(w, i + 2)}; }
void GsSetWordV(int32_t* w, int32_t i, Vec3 v) { SetF(w, i, v.x), SetF(w, i + 1, v.y), SetF(w, i + 2, v.z); }

// Takes a ring's own index, not its place in the shown order; an index out of range gives radius
// 0. The set itself must not be null.
float GsRingRadius(const int32_t* set, int32_t ring) {
  return ring >= 0 && ring < kMaxRings ? MatchFinite(std::bit_cast<float>(set[ringword::kRadius + ring])) : 0.0f;
}

// The pending screen of the pop-up layer: -1 none.
void GsSetPendingScreen(int32_t screen) { stateblock::SetWord(kPopupContainerStateId, kPendRequested, screen); }

// The Box icon of a prize row, or the wooden chest when its box has no texture.
int32_t GsChestTexture(int32_t prizeRow) {
  (void)prizeRow;  // the Box rows carry no icon names yet
  return tvTex_FindByName(kGsDefaultChest);
}

void GsSetGameText(int32_t object, int32_t text) { tvObj_SetTextC(object, tvGameText(text)); }

// ---- 2189 ----

void ValidateEnter(int32_t* w) {
  ++w[validateword::kEntries];
  GsPlay(kGsOutOfTime);
  GsPlay(kGsCrowdGroan);
  // Running out of time costs a stroke on both the match and the hole count. Without a current
  // record nothing is counted.
  if (MatchPlayerRecord* p = tvMatch_CurrentRecord()) {
    ++p->matchStrokes;
    ++p->holeStrokes;
  }
  for (int32_t counter : kGsCountdowns) tvObj_SetTextC(counter, "0");
  if (MatchWord(kGsHudState, kGsActiveWord) == kGsActivePhase) GsSetPendingScreen(-1);
  tvState_RequestSwitch(hud::kBannerGroup, kGsValidationBanner);
  SetF(w, validateword::kLimit, kGsValidateSeconds);
  SetF(w, validateword::kTimer, 0.0f);
  if (tvMatch.matchType == 6) {
    // A shot type of 0 is sent as 2; other values go through unchanged.
    tvMatch_BackendDoor().timeOutValidation(tvMatch.shotType == 0 ? 2 : tvMatch.shotType, tvMatch.holeId,
                                            tvMatch.difficulty);
    tvShotPhysics.frameCount = 1;
  }
}

void ValidateUpdate(int32_t* w) {
  // The test comes before the frame time is added, so the switch is asked for on the update after
  // the limit is reached. With frames of 0.5 s the updates see 0, 0.5, 1, 1.5 and 2, and the fifth
  // one asks.
  if (F(w, validateword::kTimer) >= F(w, validateword::kLimit)) tvState_RequestSwitch(0, matchid::kNextTurn);
  if (tvMatch.realtimeMatch) {
    // 203 is a phase of the room server (a new hole's set-up), no status of the opponent.
    if (static_cast<int32_t>(MatchFinite(tvMatchNetValues.serverPhase)) == kGsOpponentGone) {
      // The destination is stored before the fade is requested, so it is in place whenever that
      // switch happens.
      tvMatch.nextStateId = matchid::kHoleFinished;
      tvState_RequestSwitch(0, matchid::kFadeThenSwitch);
    }
    // In a realtime match the timer stands still while the opponent's clock is at or below 0,
    // which holds back the move to the next turn.
    if (MatchFinite(tvRoomResume.opponentClockMs) <= 0.0f) return;
  }
  SetF(w, validateword::kTimer, F(w, validateword::kTimer) + MatchFrameTime());
}

// ---- 2205 ----

void RingsEnter(int32_t* w) {
  SetF(w, ringsword::kLimit, ringsword::kTimerLimit);
  SetF(w, ringsword::kTimer, 0.0f);
  w[ringsword::kArcResolution] = 64;
  for (int32_t window : {ringsword::kCameraWindow, ringsword::kFlagWindow, ringsword::kPulseWindow}) {
    *Window(w, window) = TimeWindow{};
    Window(w, window)->force = 1;
  }
  // The camera's pose is saved once on entry, so RingsUpdate blends from a fixed start and not
  // from the pose it has itself just moved.
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, kGsShotCamera);
  GsSetWordV(w, ringsword::kStartPos, {camera.position[0], camera.position[1], camera.position[2]});
  GsSetWordV(w, ringsword::kStartAngles, {camera.rotation[0], camera.rotation[1], camera.rotation[2]});
  UpdateAimDistanceText();

  // The side point: off the aim line by the first ring's radius, framed from the side.
  const int32_t* set = GsRingSet();
  const float* pin = tvPinTarget.geometry.point;
  const float* dir = tvAimTarget.geometry.flatDirection;
  // The order list holds ring indices, so its first entry is the first ring shown. With nothing
  // shown, ring 0 stands in; with no set at all the radius is 0 and the side point falls on the
  // pin.
  const int32_t first = set && set[ringword::kShown] > 0 ? set[ringword::kOrder] : 0;
  const float r = set ? GsRingRadius(set, first) : 0.0f;
  const Vec3 pinV{MatchFinite(pin[0]), MatchFinite(pin[1]), MatchFinite(pin[2])};
  // Turns the flat aim direction (x, y) a quarter turn to (-y, x) and steps one radius that way.
  // With the pin at (10, 20), aim (0, 1) and radius 5 the side point is (5, 20), at the pin's
  // height.
  const Vec3 side{pinV.x - MatchFinite(dir[1]) * r, pinV.y + MatchFinite(dir[0]) * r, pinV.z};
  ObjectTransform framed{};
  const float width = tvSettings.canvasWidth, height = tvSettings.canvasHeight;
  FrameCameraOnShot(&framed, {0.5f * width, 0.6f * height, 255.0f}, {0.5f * width, 0.4f * height, 255.0f}, pinV, side,
                    camera.rotation[0]);
  // Clear of the collision objects, both ways along the look.
  Vec3 at{framed.position[0], framed.position[1], framed.position[2]};
  // The second cast runs only if the first finds nothing, so CollisionHit holds the hit of
  // whichever cast succeeded, and the camera stops at that point.
  if (CollideSegmentWithObjects(side.x, side.y, side.z, at.x, at.y, at.z) ||
      CollideSegmentWithObjects(at.x, at.y, at.z, side.x, side.y, side.z))
    at = {CollisionHit.px, CollisionHit.py, CollisionHit.pz};
  GsSetWordV(w, ringsword::kEndPos, at);
  // Measured after the collision step, so it is the distance of the camera's real end point from
  // the pin, with height left out.
  SetF(w, ringsword::kSideDistance, std::hypot(at.x - pinV.x, at.y - pinV.y));
  Vec3 angles{framed.rotation[0], framed.rotation[1], framed.rotation[2]};
  WrapVec3ToRange(&angles, angles, 0.0f, 360.0f);
  GsSetWordV(w, ringsword::kEndAngles, angles);

  int32_t shownIndex = -1;
  // Two different numbers come back: the ring's own index, and its position in the shown order.
  // Radii and prize rows are looked up by the first, RingBandInner and the markers by the second.
  const int32_t reached = GoldenShotRingReached(&shownIndex);
  w[ringsword::kReached] = reached;
  // Stays at the origin when there is no current record.
  Vec3 ball{};
  if (const MatchPlayerRecord* p = tvMatch_CurrentRecord())
    ball = {MatchFinite(p->position[0]), MatchFinite(p->position[1]), MatchFinite(p->position[2])};
  GsSetWordV(w, ringsword::kBall, ball);
  GsSetWordV(w, ringsword::kOffset, {ball.x - pinV.x, ball.y - pinV.y, ball.z - pinV.z});
  if (reached >= 0 && set) {
    const float inner = RingBandInner(set, shownIndex), outer = GsRingRadius(set, reached);
    SetF(w, ringsword::kInner, inner);
    SetF(w, ringsword::kOuter, outer);
    // Steps of 5.625 degrees divide the circle into 64. The radii are built 64 times too large,
    // and the 1/64 in RingsUpdate's scale takes that factor out again.
    BuildDashedArcMesh(kGsBandMesh, 0.0f, 360.0f, 5.625f, 1, inner * 64.0f, outer * 64.0f, 0xFFFFFFFFu, 0xFFFFFFFFu);
    tvObj_SetPosition(kGsFlag, ball.x, ball.y, ball.z);
    // Placed from the ball back through the pin by 64 times the ball's offset. A ball 2 units from
    // the pin along x puts it 128 units from the ball on the pin's side.
    tvObj_SetPosition(kGsFlagShadow, ball.x - 64.0f * (ball.x - pinV.x), ball.y - 64.0f * (ball.y - pinV.y),
                      ball.z - 64.0f * (ball.z - pinV.z));
    // Stopping and clearing first drops particles left from an earlier run. RingsUpdate starts
    // this emitter once more when the pulse begins.
    tvObj_EmitterStop(kGsPulseEmitter);
    tvObj_EmitterClear(kGsPulseEmitter);
    tvObj_EmitterStart(kGsPulseEmitter);
    tvObj_EmitterStart(kGsFlagBurstA);
    tvObj_EmitterStart(kGsFlagBurstB);
    GsPlay(kGsReveal02);
    GsPlay(kGsUpgrade);
    GsPlay(kGsSwoosh02);
  }
  tvObj_Show(kGsPulseRing, 0.0f);
  w[ringsword::kFlagDone] = w[ringsword::kPulseDone] = 0;
}

void RingsClearReached() {
  // Clears the word in the shared ring set, not this state's own kReached, so RingsUpdate still
  // takes its reached branch afterwards. Calling it again changes nothing, which lets the flag,
  // the pulse and the exit each do so.
  if (int32_t* set = GsRingSet()) set[ringword::kReached] = -1;
}

void RingsUpdate(int32_t* w) {
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, kGsShotCamera);
  // Keeps the flag turned to the camera's heading. The camera was read before this update moves
  // it, so the flag follows the heading of the update before.
  tvObj_SetRotZ(kGsFlag, camera.rotation[2]);
  const float timer = F(w, ringsword::kTimer);
  const int32_t reached = w[ringsword::kReached];

  TimeWindow* move = Window(w, ringsword::kCameraWindow);
  if (tvTween_UpdateWindow(move, timer, ringsword::kCameraStart, ringsword::kCameraSeconds)) {
    const float t = tvObj_EvalAnim(kGsCameraCurve, move->progress);
    Vec3 at{}, angles{};
    LerpVec3(&at, t, GsWordV(w, ringsword::kStartPos), GsWordV(w, ringsword::kEndPos));
    const Vec3 a0 = GsWordV(w, ringsword::kStartAngles), a1 = GsWordV(w, ringsword::kEndAngles);
    // The middle angle keeps its starting value; only the first and third are blended towards the
    // framed pose.
    angles = {Lerp(t, a0.x, a1.x), a0.y, Lerp(t, a0.z, a1.z)};
    tvObj_SetPosition(kGsShotCamera, at.x, at.y, at.z);
    tvObj_SetRotation(kGsShotCamera, angles.x, angles.y, angles.z);
    // With no ring reached, the camera's arrival ends the state. With one, the end of the pulse
    // does, so the celebration is not cut short.
    if (reached < 0 && move->progress >= 1.0f) tvState_RequestSwitch(0, goldenid::kResult);
  }

  if (reached >= 0) {
    TimeWindow* flag = Window(w, ringsword::kFlagWindow);
    if (tvTween_UpdateWindow(flag, timer, ringsword::kFlagStart, ringsword::kFlagSeconds)) {
      const float value = tvObj_EvalAnim(kGsFlagCurve, flag->progress);
      const Vec3 ball = GsWordV(w, ringsword::kBall);
      tvObj_SetPosZ(kGsFlag, Lerp(value, ball.z, ball.z + kGsFlagRise));
      // The flag is set to a height above the ball, the pole to the rise alone. At a curve value
      // of 0.5 the flag stands at ball.z + 3.5 and the pole at 3.5.
      tvObj_SetPosZ(kGsFlagPole, kGsFlagRise * value);
      // A long frame can carry the progress past 0.4 without landing on it, so the test is "at or
      // beyond", and the done word keeps the burst to a single start.
      if (flag->progress >= kGsFireworkAt && !w[ringsword::kFlagDone]) {
        w[ringsword::kFlagDone] = 1;
        tvObj_EmitterStart(kGsFireworkA);
        tvObj_EmitterStart(kGsFireworkB);
        GsPlay(kGsFireworkPop);
        GsPlay(kGsReveal01, 1.0f, 2.0f);
      }
      if (flag->progress >= 1.0f) RingsClearReached();
    }

    TimeWindow* pulse = Window(w, ringsword::kPulseWindow);
    // Tested on the timer and its own done word, apart from the window below, so the sounds and
    // the emitter start once whatever the window returns.
    if (timer >= ringsword::kPulseStart && !w[ringsword::kPulseDone]) {
      w[ringsword::kPulseDone] = 1;
      tvObj_EmitterStart(kGsPulseEmitter);
      GsPlay(kGsRevealBirdie);
      GsPlay(kGsBallLand);
      GsPlay(kGsBlip08, 0.5f);
    }
    if (tvTween_UpdateWindow(pulse, timer, ringsword::kPulseStart, ringsword::kPulseSeconds)) {
      tvObj_Show(kGsPulseRing, pulse->progress > 0.0f ? 1.0f : 0.0f);
      // The size grows while the mesh scale, its inverse, shrinks. For an outer radius of 5 the
      // size runs from 0.25 to 50 and the scale from 0.0625 to 0.0003125; a size of 0 gives scale
      // 0 and avoids the division.
      const float size = Lerp(pulse->progress, 0.25f, F(w, ringsword::kOuter) * 10.0f);
      const float scale = size > 0.0f ? 1.0f / 64.0f / size : 0.0f;
      tvObj_SetScale(kGsBandMesh, scale, scale, 1.0f);
      if (pulse->progress >= 1.0f) {
        RingsClearReached();
        tvState_RequestSwitch(0, goldenid::kResult);
      }
    }
  }
  // On the step timer: the pulse starts at 2.375 s of game time whatever the frame rate.
  SetF(w, ringsword::kTimer, StepToward(timer, F(w, ringsword::kLimit)));
}

void RingsExit(int32_t*) {
  // Repeats the clean-up of a finished celebration, for a state left before its pulse has ended.
  tvObj_Show(kGsPulseRing, 0.0f);
  RingsClearReached();
}

// ---- 2208 ----

// Three floats of a transform's record; false (and fallback) for any other object.
bool GsXform(int32_t id, uint32_t field, float* out, float fallback) {
  // Only an object of the transform type is read; for another type the pointer is null and the
  // fallback fills all three floats. The field is a byte offset, hence the step of 4.
  const GuiObject* o = tvObj_GetTypeSafe(id) == kObjTransform ? tvGui_Object(id) : nullptr;
  for (uint32_t k = 0; k < 3; ++k) out[k] = o ? MatchFinite(tvObj_Field<float>(o, field + 4 * k)) : fallback;
  return o != nullptr;
}

// The chest's place and scale on the panel, and where it starts: the reached ring's marker
// seen on the canvas, scaled down with its distance from the camera.
void ResultChestStart(int32_t* w) {
  using namespace resultword;
  float place[3], scale[3];
  const bool node = GsXform(kChestNode, objfield::kXformPosition, place, 0.0f);
  GsXform(kChestNode, objfield::kXformScale, scale, 1.0f);
  for (int32_t k = 0; k < 3; ++k) {
    SetF(w, kChestPlace + k, place[k]);
    SetF(w, kChestScale + k, scale[k]);
  }
  // The default start is the chest's own place at full size, so without a marker or a chest
  // transform it has no distance to cover.
  SetF(w, kChestStart, F(w, kChestPlace));
  SetF(w, kChestStart + 1, F(w, kChestPlace + 1));
  SetF(w, kChestStartScale, 1.0f);
  const int32_t marker = w[kShownIndex] >= 0 ? GoldenRingIconHolder(w[kShownIndex]) : 0;
  if (marker <= 0 || !node) return;
  Vec3 at{}, screen{}, canvas{}, origin{};
  tvObj_GetWorldPos(&at, marker);
  ProjectWorldToScreen(&screen, at.x, at.y, at.z);
  ScreenToCanvasPoint(&canvas, screen.x, screen.y);
  // The panel's origin on the canvas: where the chest stands less its own offset.
  tvObj_GetWorldPos(&origin, kChestNode);
  // Turns the marker's canvas point into the panel's own coordinates. If the chest stands at 600
  // with an offset of 100, the origin is 500, and a marker at 800 gives a start of 300.
  SetF(w, kChestStart, MatchFinite(canvas.x - (origin.x - place[0])));
  SetF(w, kChestStart + 1, MatchFinite(canvas.y - (origin.y - place[1])));
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, kGsShotCamera);
  const float d = std::hypot(at.x - camera.position[0], at.y - camera.position[1], at.z - camera.position[2]);
  // At distance 14 the chest starts at half size, at 7 or nearer at full size, and beyond 140 it
  // stays at 0.05. The floor on d avoids dividing by zero when camera and marker coincide.
  SetF(w, kChestStartScale, std::clamp(MatchFinite(kGsMarkerFullSize / std::max(d, 1e-3f)), 0.05f, 1.0f));
}

// The chest at value p of its flight: across by curve 43, down by 44, lifted by curve 50.
void ResultPoseChest(const int32_t* w, float p) {
  using namespace resultword;
  const float across = tvObj_EvalAnim(kChestCurveX, p), down = tvObj_EvalAnim(kChestCurveY, p);
  const float rise = kChestRise * tvObj_EvalAnim(kChestCurveRise, p);
  const float x = Lerp(across, F(w, kChestStart), F(w, kChestPlace));
  // The rise is taken away from y after the blend, so it bends the path without changing the start
  // or the resting place stored in the words.
  const float y = Lerp(down, F(w, kChestStart + 1), F(w, kChestPlace + 1)) - rise;
  tvObj_SetPosition(kChestNode, x, y, F(w, kChestPlace + 2));
  // The start scale multiplies the chest's own scale: with 0.5 and an own scale of 1.2 the chest
  // grows from 0.6 to 1.2. The size uses the same curve as x, and the third scale stays fixed.
  const float s = F(w, kChestStartScale);
  tvObj_SetScale(kChestNode, Lerp(across, s * F(w, kChestScale), F(w, kChestScale)),
                 Lerp(across, s * F(w, kChestScale + 1), F(w, kChestScale + 1)), F(w, kChestScale + 2));
}

void ResultEnter(int32_t* w) {
  tvObj_Show(kGsPanel, 1.0f);
  tvObj_Show(kGsPanelShown, 1.0f);
  for (int32_t id : kGsHidden) tvObj_Show(id, 0.0f);
  UpdateAimDistanceText();
  int32_t shown = -1;
  const int32_t ring = GoldenShotRingReached(&shown);
  const int32_t* set = GsRingSet();
  w[resultword::kRing] = ring;
  // Must be written before ResultChestStart, which reads it to find the marker the chest flies
  // from.
  w[resultword::kShownIndex] = ring >= 0 ? shown : -1;
  w[resultword::kMarkersDone] = 0;
  ResultChestStart(w);
  // Kept in this state's words because PrizeUpdate reads it, and the ring, from here after the
  // panel has gone; -1 means no prize.
  w[resultword::kPrizeRow] = ring >= 0 && set ? set[ringword::kPrizeRow + ring] : -1;
  w[resultword::kRevealPlayed] = 0;
  tvObj_Show(kGsChestWon, ring >= 0 ? 1.0f : 0.0f);
  tvObj_Show(kGsChestNone, ring >= 0 ? 0.0f : 1.0f);
  if (ring < 0) {
    GsSetGameText(kGsTitle, kGsTextNoRing);
    GsSetGameText(kGsLineNone, kGsTextNoRingLine);
    tvObj_Show(kGsLine1, 0.0f);
    tvObj_Show(kGsLine2, 0.0f);
    tvObj_Show(kGsLineNone, 1.0f);
  } else {
    // A texture that is not found leaves the chest's present image in place.
    if (const int32_t texture = GsChestTexture(w[resultword::kPrizeRow]); texture >= 0) tvObj_SetImage(kGsChest, texture);
    GsSetGameText(kGsTitle, kGsTextRing);
    GsSetGameText(kGsLine1, kGsTextRingLine);
    const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(w[resultword::kPrizeRow]);
    const BoxTypeRow* box = row ? tvBoxes.boxTypes.Get(row->boxType) : nullptr;
    tvObj_SetTextC(kGsLine2, box ? tvGameText(box->textId) : "");
    tvObj_Show(kGsLine1, 1.0f);
    tvObj_Show(kGsLine2, 1.0f);
    tvObj_Show(kGsLineNone, 0.0f);
    tvSound_PlayEx(SoundBank_Get(kGsChestEnter), 0, 0.375f, 1.0f, 1.0f);
    GsPlay(kGsSwoosh01);
  }
  const int32_t count = set ? std::clamp(set[ringword::kCount], 0, kMaxRings) : 0;
  SetF(w, resultword::kClock, 0.0f);
  // The panel's base time plus one reveal for each ring after the first: three rings give 0.5 + 2
  // * 0.125 = 0.75 s, and none or one gives 0.5 s.
  SetF(w, resultword::kEnd, kGsPanelBase + static_cast<float>(std::max(count - 1, 0)) * kGsRingReveal);
  for (int32_t window : {resultword::kChestWindow, resultword::kBadgeWindow}) {
    *Window(w, window) = TimeWindow{};
    Window(w, window)->force = 1;
  }
  w[resultword::kBadge] = tvSetting(kGsBadgeSetting) != 0.0f ? 1 : 0;
  if (w[resultword::kBadge]) {
    const int32_t d = tvMatch.difficulty;
    GsSetGameText(kGsBadgeText, kGsTextBadge);
    char tally[16];
    // Shows the tally as it stood before this shot; PrizeUpdate adds the pending count and
    // rewrites the text. A difficulty outside 0 to 2 shows 0.
    std::snprintf(tally, sizeof tally, "%i", d >= 0 && d < 3 ? tvMatch.goldenTally[d] : 0);
    tvObj_SetTextC(kGsBadgeTally, tally);
    tvObj_SetPosY(kGsBadgeBody, -680.0f);
    tvObj_SetScale(kGsBadgeBody, 0.9f, 0.9f, 1.0f);
    tvObj_SetPosY(kGsBadgeGroup, -50.0f);
    tvObj_SetScale(kGsBadgeGroup, 0.7f, 0.7f, 1.0f);
    const int32_t portrait = d == 1 || d == 2 ? tvTex_FindByName(kGsPortraits[d - 1]) : -1;
    if (portrait >= 0)
      tvObj_SetImage(kGsBadgePortrait, portrait);
    else
      tvObj_Show(kGsBadgeGroup, 0.0f);
    // Only a shot with a cup frame recorded counts, and only while the badge is on. It waits as
    // pending so that the number on screen can change during the prize state.
    if (tvShotPhysics.cupBottomFrame > 0) ++tvMatch.goldenTallyPending;
  }
}

// The shown rings' markers shrink and fade in turn from the inside out, each over its reveal.
void ResultMarkers(int32_t* w, float clock) {
  const int32_t* set = GsRingSet();
  if (!set) return;
  const int32_t shown = std::clamp(set[ringword::kShown], 0, kMaxRings);
  for (int32_t k = 0; k < shown; ++k) {
    const float start = static_cast<float>(k) * kGsRingReveal;
    // Marker k has its turn from k * 0.125 s on, and a marker whose bit is set is left alone from
    // then on.
    if (clock < start || (w[resultword::kMarkersDone] & (1 << k))) continue;
    // For k = 2 the start is 0.25 s, so at 0.3125 s q is 0.5 and the marker is posed at half.
    // Capping q at 1 gives each marker one last pose at exactly 0 before its bit is set, even
    // after a long frame.
    const float q = std::min((clock - start) / kGsRingReveal, 1.0f);
    PoseGoldenRingSlot(set, k, 1.0f - q);
    if (q >= 1.0f) w[resultword::kMarkersDone] |= 1 << k;
  }
}

void ResultUpdate(int32_t* w) {
  // The clock is read once here and advanced at the end, so the markers, chest and badge of one
  // update share the same time and the first update runs at 0.
  const float clock = F(w, resultword::kClock), end = F(w, resultword::kEnd);
  const int32_t ring = w[resultword::kRing], shown = w[resultword::kShownIndex];
  ResultMarkers(w, clock);
  // The reward's ring starts its reveal: a swoosh once.
  if (ring >= 0 && shown >= 0 && !w[resultword::kRevealPlayed] && clock >= static_cast<float>(shown) * kGsRingReveal) {
    w[resultword::kRevealPlayed] = 1;
    GsPlay(kGsSwoosh01, 0.5f);
  }
  TimeWindow* chest = Window(w, resultword::kChestWindow);
  // The ring at shown position 2 gives a lead of 0.25 s, which is also when its marker begins to
  // fade.
  const float lead = ring >= 0 && shown >= 0 ? static_cast<float>(shown) * kGsChestLead : 0.0f;
  // The window is advanced even when no ring was reached, because the way out below waits for its
  // progress to come to 1; only the posing needs a ring.
  if (tvTween_UpdateWindow(chest, clock, lead, kGsChestSeconds) && ring >= 0)
    ResultPoseChest(w, std::clamp(chest->progress, 0.0f, 1.0f));
  TimeWindow* badge = Window(w, resultword::kBadgeWindow);
  if (w[resultword::kBadge] && tvTween_UpdateWindow(badge, clock, end, kGsBadgeSeconds)) {
    const float value = badge->progress;
    tvObj_Show(kGsBadgeSlide, value > 0.8f ? 1.0f : 0.0f);
    tvObj_SetPosY(kGsBadgeSlide, kGsBadgeSlideHeight * tvObj_EvalAnim(kGsBadgeSlideCurve, value));
  }
  // The chest lands at its lead plus 0.5 s, so for the last of three rings that is 0.75 s, the
  // same as the end time. The badge then takes another 0.5 s if it is on.
  const bool windowsDone = clock >= end && chest->progress >= 1.0f;
  if (windowsDone && (!w[resultword::kBadge] || badge->progress >= 1.0f)) tvState_RequestSwitch(0, goldenid::kPrize);
  SetF(w, resultword::kClock, clock + MatchFrameTime());
}

void ResultExit(int32_t* w) {
  tvObj_Show(kGsPanel, 0.0f);
  // The chest back in its place for the next panel.
  if (w[resultword::kRing] >= 0) ResultPoseChest(w, 1.0f);
}

// ---- 2209 ----

constexpr int32_t kGsPopupFlagWord = 27, kGsPopupTweenWord = 10;

void PrizeEnter(int32_t* w) {
  *Window(w, prizeword::kWindow) = TimeWindow{};
  SetF(w, prizeword::kClock, 0.0f);
  w[prizeword::kTallied] = 0;
  // The window is forced only when there is a pending count to add to the tally.
  if (tvMatch.goldenTallyPending > 0) Window(w, prizeword::kWindow)->force = 1;
}

void PrizeUpdate(int32_t* w) {
  // While the flag is set the pop-up waits for its button. Once it is cleared, the other branch
  // waits for the pop-up's tween to close before play goes on.
  if (MatchWord(goldenid::kResultPopup, kGsPopupFlagWord)) {
    if (stateblock::Clicked(goldenid::kPrizeButton)) {
      const int32_t prizeRow = MatchWord(goldenid::kResult, resultword::kPrizeRow);
      const int32_t ring = MatchWord(goldenid::kResult, resultword::kRing);
      if (prizeRow >= 0) {
        // Marks the won ring in the shared set, where the mark outlasts this state.
        if (int32_t* set = GsRingSet(); set && ring >= 0 && ring < kMaxRings) set[ringword::kExcludedFlag + ring] = 1;
        stateblock::RequestPopup(goldenid::kChestOpeningPopup);
        tvState_RequestSwitch(0, goldenid::kWallet);
      } else {
        // Without a prize there is no chest to open, so the wallet reply is applied at once and
        // the flag cleared; the state then leaves through the closing branch on a later update.
        tvHandler_CallById(kApplyUserWalletReplyId);
        MatchSetWord(goldenid::kResultPopup, kGsPopupFlagWord, 0);
      }
    }
  } else {
    // Asks for the seven words from word 10 on as well, so the tween read below lies inside the
    // block. A missing block counts as closed, so the flow does not wait on it for ever.
    const int32_t* popup = MatchWords(goldenid::kResultPopup, kGsPopupTweenWord + 7);
    const auto* tween = popup ? reinterpret_cast<const OpenCloseTween*>(popup + kGsPopupTweenWord) : nullptr;
    if (!tween || tween->state == kTweenClosed) tvState_RequestSwitch(0, matchid::kGoldenContinue);
  }
  TimeWindow* window = Window(w, prizeword::kWindow);
  const float clock = F(w, prizeword::kClock);
  // The clock is tested as well, so the tally cannot move before half a second has passed,
  // whatever the window returns.
  if (tvTween_UpdateWindow(window, clock, 0.5f, 0.5f) && clock >= 0.5f) {
    if (!w[prizeword::kTallied]) {
      w[prizeword::kTallied] = 1;
      const int32_t d = tvMatch.difficulty;
      if (d >= 0 && d < 3) {
        // A tally of 4 with 1 pending becomes 5. The done word keeps later updates of the window
        // from adding again, and the pending count is emptied even when the difficulty has no
        // tally.
        tvMatch.goldenTally[d] += tvMatch.goldenTallyPending;
        char tally[16];
        std::snprintf(tally, sizeof tally, "%i", tvMatch.goldenTally[d]);
        tvObj_SetTextC(kGsBadgeTally, tally);
      }
      tvMatch.goldenTallyPending = 0;
    }
    const float p = window->progress;
    for (int32_t layer = 0; layer < 3; ++layer) tvObj_SetLayerD(kGsTallyLayers, layer, 1.0f - p);
    // The number shrinks from double to normal size: a curve value of 0.5 gives a scale of 1.5,
    // while the three layers' value falls from 1 to 0.
    const float s = Lerp(tvObj_EvalAnim(kGsTallyCurve, p), 2.0f, 1.0f);
    tvObj_SetScale(kGsTallyScale, s, s, 1.0f);
  }
  SetF(w, prizeword::kClock, clock + MatchFrameTime());
}

// ---- 2210 ----

constexpr int32_t kGsChestDoneWord = 10;
// The state record's ten words; the wallet state keeps nothing of its own.
constexpr uint32_t kWalletWords = 10;

// Serves enter, update and exit alike, but only an update may ask for the next state, once the
// chest opening's word 10 reads -1.
void WalletPass(int32_t*) {
  tvHandler_CallById(kApplyUserWalletReplyId);
  if (HandlerPhase == kPhaseUpdate && MatchWord(goldenid::kChestOpening, kGsChestDoneWord) == -1)
    tvState_RequestSwitch(0, matchid::kGoldenContinue);
}

// Shared frame of the five states. The create phase returns before any words are touched; in the
// other phases the matching function runs if there is one and the state's block is large enough.
// The children run even when the block is missing.
void GsRun(int32_t id, uint32_t words, void (*enter)(int32_t*), void (*update)(int32_t*), void (*exit)(int32_t*)) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (int32_t* w = tvHandler_StateAtLeast(id, words)) {
    if (HandlerPhase == kPhaseEnter && enter) enter(w);
    if (HandlerPhase == kPhaseUpdate && update) update(w);
    if (HandlerPhase == kPhaseExit && exit) exit(w);
  }
  tvState_RunChildren(id);
}

void StateValidateGoldenShot(int32_t id, const void*) {
  GsRun(id, validateword::kWords, ValidateEnter, ValidateUpdate, nullptr);
}
void StateGoldenShotRings(int32_t id, const void*) { GsRun(id, ringsword::kWords, RingsEnter, RingsUpdate, RingsExit); }
void StateGoldenShotResult(int32_t id, const void*) {
  GsRun(id, resultword::kWords, ResultEnter, ResultUpdate, ResultExit);
}
void StateGoldenShotPrize(int32_t id, const void*) { GsRun(id, prizeword::kWords, PrizeEnter, PrizeUpdate, nullptr); }
// Every pass applies the wallet reply.
void StateGoldenShotWallet(int32_t id, const void*) { GsRun(id, kWalletWords, WalletPass, WalletPass, WalletPass); }

void RingsDefaults(int32_t* w) {
  SetF(w, ringsword::kLimit, ringsword::kTimerLimit);
  // -1 stands for no ring, since a zeroed word would name ring 0.
  w[ringsword::kReached] = -1;
  w[ringsword::kArcResolution] = 64;
}
// PrizeUpdate reads both words from outside this state, so before the first result they must say
// "none" and not ring 0 or row 0.
void ResultDefaults(int32_t* w) { w[resultword::kRing] = w[resultword::kPrizeRow] = -1; }

}  // namespace

// Walks the shown order and returns the first ring that holds the shot, so the order decides the
// prize when several do. With radii 3, 6 and 10 and a distance of 5 it returns the second ring and
// position 1. When none holds, both results are -1.
int32_t GoldenShotRingReached(int32_t* shownIndex) {
  if (shownIndex) *shownIndex = -1;
  const int32_t* set = GsRingSet();
  if (!set) return -1;
  const int32_t shown = std::clamp(set[ringword::kShown], 0, kMaxRings);
  const float distance = MatchFinite(tvShotPhysics.finalDistance);
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t ring = set[ringword::kOrder + k];
    // A bad entry is passed over but still counts as a position, so shownIndex keeps matching the
    // order list.
    if (ring < 0 || ring >= kMaxRings) continue;
    // With a cup frame recorded the distance is not looked at, and the first valid ring shown
    // wins.
    bool holds = tvShotPhysics.cupBottomFrame > 0;
    if (!holds) {
      const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(set[ringword::kPrizeRow + ring]);
      // The radius comes from the ring's prize row in the game data, not from the set; a missing
      // row never holds, and a ball exactly on the edge is in.
      holds = row && MatchFinite(row->ringRadius) >= distance;
    }
    if (holds) {
      if (shownIndex) *shownIndex = k;
      return ring;
    }
  }
  return -1;
}

void GoldenShotStates_Decls(std::vector<HandlerDecl>& out) {
  // Sizes are in bytes, four per word, and must cover the word count GsRun asks for under the same
  // state, or its functions would find no block to work on.
  out.push_back(tvHandler_Decl(goldenid::kValidate, StateValidateGoldenShot, validateword::kWords * 4));
  out.push_back(tvHandler_Decl(goldenid::kRings, StateGoldenShotRings, ringsword::kWords * 4, RingsDefaults));
  out.push_back(tvHandler_Decl(goldenid::kResult, StateGoldenShotResult, resultword::kWords * 4, ResultDefaults));
  out.push_back(tvHandler_Decl(goldenid::kPrize, StateGoldenShotPrize, prizeword::kWords * 4));
  out.push_back(tvHandler_Decl(goldenid::kWallet, StateGoldenShotWallet, kWalletWords * 4));
}
