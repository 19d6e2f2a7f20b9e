// The flight cameras: while the ball flies (2191) one of them runs as its child, places
// the shot camera 2833, sets the game camera's field of view and advances the flight clock.
// 2192 starts a full shot from behind the ball and hands over to 2193, which films the
// landing from the side (slowing the clock while the ball passes the pin), or to 2194,
// which looks back from above at a ball in the water or off the course; 2195 films a putt.
// Each ends the shot by asking for 2202.
#include "game/match/flightcams.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/flightblock.h"
#include "game/match/matchclub.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/rings.h"
#include "game/sim/cameras.h"
#include "game/sim/collide.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>

// ---- Shared ----

int32_t FlightCam_FrameCount() { return std::clamp(tvShotPhysics.frameCount, 0, kFlightMaxFrames); }

float FlightCam_Duration() { return std::max(MatchFinite(tvShotPhysics.duration), 0.0f); }

namespace {
// Beyond any course: a record (a peer's, say) with frames further out would overflow the
// cameras' distances.
constexpr float kFcWorldBound = 100000.0f;
float FcBound(float v) { return std::clamp(MatchFinite(v), -kFcWorldBound, kFcWorldBound); }
Vec3 FcBound(Vec3 v) { return {FcBound(v.x), FcBound(v.y), FcBound(v.z)}; }
}  // namespace

Vec3 FlightCam_FramePos(int32_t frame) {
  const int32_t n = FlightCam_FrameCount();
  if (n == 0) return {};
  const float* p = tvShotPhysics.frames[std::clamp(frame, 0, n - 1)].start;
  return FcBound(Vec3{p[0], p[1], p[2]});
}

int32_t FlightCam_LastSurface() {
  const int32_t n = FlightCam_FrameCount();
  return n > 0 ? tvShotPhysics.frames[n - 1].surface : 0;
}

Vec3 FlightCam_BallAt(float seconds) {
  const float d = FlightCam_Duration();
  Vec3 out;
  GetFlightPositionAt(&out, d > 0.0f ? std::min(MatchFinite(seconds) / d, 1.0f) : 0.0f);
  return FcBound(out);
}

float FlightCam_Clock() { return MatchFinite(FlightClock()); }

void FlightCam_Advance(float seconds) { SetFlightClock(FlightCam_Clock() + seconds); }

int32_t FlightCam_Steps() {
  return static_cast<int32_t>(std::clamp(MatchFinite(tvFrame.stepTime), 1.0f, static_cast<float>(kMaxSteps)));
}

float FlightCam_StepTime() { return MatchFrameTime() / static_cast<float>(FlightCam_Steps()); }

bool FlightCam_Held() { return tvMatch.viewLock != 0; }

void FlightCam_Place(Vec3 position, Vec3 angles) {
  if (FlightCam_Held()) return;
  tvObj_SetRotation(kShotCameraNode, angles.x, angles.y, angles.z);
  tvObj_SetPosition(kShotCameraNode, position.x, position.y, position.z);
}

Vec3 FlightCam_Snap(Vec3 p, float clearance) {
  Vec3 out;
  SampleGroundHeight(&out, p.x, p.y, p.z, clearance);
  return out;
}

Vec3 FlightCam_LookAngles(Vec3 from, Vec3 to) {
  Vec3 a;
  tvCalc_DirToAngles(&a, to.x - from.x, to.y - from.y, to.z - from.z);
  return a;
}

void FlightCam_SetFov(float degrees) {
  if (!FlightCam_Held()) GameCamera_SetFieldOfView(degrees);
}

bool FlightCam_Coin() { return tvCalc_RandomInt(2) == 0; }

float FlightCam_TimeScale(float scale) {
  constexpr float kSlowest = 0.05f;
  return std::max(MatchFinite(scale), kSlowest);
}

namespace {

// Words of the phases' blocks.
enum FcWord : int32_t {
  kFcWindow = 10,  // a TimeWindow, 10-18
  kFcWinStart = 19, kFcWinLength = 20,
  kFcStartPos = 21, kFcStartRot = 24,
  kFcEndPos = 27,  // the end target
  kFcSide = 30,    // the side direction u
  kFcH1 = 33, kFcH2 = 34, kFcHDiff = 35,
  kFcDistStart = 36, kFcDistEnd = 37,
  kFcTilt = 38,
  kFcFlyBy = 39,    // s; below 0: none
  kFcReaction = 40, // bits: the anticipation played, the gasp or groan played
  kFcFovStart = 41, kFcFovEnd = 42,
  kFcFov = 43,      // the window's field of view, before the fly-by's
  kFcLook = 44,     // the look angles toward the ball
  kFcWords = 48,
};
constexpr int32_t kFcAnticipated = 1, kFcReacted = 2;

constexpr int32_t kFcBallMarker = 2959;
constexpr int32_t kFcSoundAnticipation = 36, kFcSoundGasp = 38, kFcSoundGroan = 39;
constexpr int32_t kFcCurve36 = 36, kFcCurve39 = 39, kFcCurve43 = 43, kFcCurve44 = 44, kFcCurve45 = 45,
                  kFcCurve47 = 47;
constexpr float kFcFovNormal = 45.0f, kFcFovWide = 90.0f, kFcFovFlyBy = 10.0f;
constexpr float kFcFlyByRadius = 0.5f, kFcFlyByLead = 0.6f, kFcFlyByAfter = 0.25f;
constexpr float kFcTiltStep = 0.05f, kFcTiltMax = 90.0f;

Vec3 FcV(const int32_t* w, int32_t i) { return FlightCam_WordV(w, i); }
void FcSetV(int32_t* w, int32_t i, Vec3 v) { FlightCam_SetWordV(w, i, v); }
float FcF(const int32_t* w, int32_t i) { return FlightCam_WordF(w, i); }
void FcSetF(int32_t* w, int32_t i, float v) { FlightCam_SetWordF(w, i, v); }
TimeWindow* FcWindow(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kFcWindow); }

Vec3 FcPos(const ObjectTransform& t) { return {t.position[0], t.position[1], t.position[2]}; }
Vec3 FcRot(const ObjectTransform& t) { return {t.rotation[0], t.rotation[1], t.rotation[2]}; }
Vec3 FcPin() {
  const float* p = tvPinTarget.geometry.point;
  return FcBound(Vec3{p[0], p[1], p[2]});
}

// The horizontal unit vector along v; the fallback when v has no horizontal length.
Vec3 FcFlatUnit(Vec3 v, Vec3 fallback) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y);
  return l > 0.0f && std::isfinite(l) ? Vec3{v.x / l, v.y / l, 0.0f} : fallback;
}
float FcHeading(Vec3 v) { return WrapToRange(tvCalc_Atan2Deg(v.x, v.y), 0.0f, 360.0f); }
Vec3 FcTurn(Vec3 v, float degrees) {
  Vec3 out;
  RotateXYDeg(&out, v.x, v.y, v.z, degrees);
  return out;
}
float FcFlatDistance(Vec3 a, Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// The shot's own direction along the ground, for a flight that gives none.
Vec3 FcShotDirection() {
  const float* d = tvShotPhysics.direction;
  return FcFlatUnit({MatchFinite(d[0]), MatchFinite(d[1]), 0.0f}, {0.0f, 1.0f, 0.0f});
}

int32_t FcBounceCount() { return std::clamp(tvShotPhysics.bounceCount, 1, kFlightBounceSlots); }
// The frame of the first contact as the bounce list has it (entry 1), else the last frame.
int32_t FcFirstBounceFrame() {
  return FcBounceCount() >= 2 ? tvShotPhysics.bounceList[1] : FlightCam_FrameCount() - 1;
}
bool FcHasCupBottom() {
  const int32_t f = tvShotPhysics.cupBottomFrame;
  return f >= 0 && f < FlightCam_FrameCount();
}
bool FcGolden() { return tvMatch.matchType == 6; }
bool FcToLanding() { return FlightCam_LastSurface() == 10 || tvShotPhysics.objectContact != 0; }
float FcCurve(int32_t curve, float t) { return tvObj_EvalAnim(curve, t); }

void FcPlay(int32_t slot) {
  const int32_t sound = SoundBank_Get(slot);
  if (sound >= 0) tvSound_Play(sound);
}

// The window runs over the flight clock; true when its progress changed.
bool FcUpdateWindow(int32_t* w) {
  return tvTween_UpdateWindow(FcWindow(w), FlightCam_Clock(), FcF(w, kFcWinStart), FcF(w, kFcWinLength)) != 0;
}
// A window from the clock to the end time; false (the shot ends) when it has no length.
bool FcStartWindow(int32_t* w, float end) {
  const float start = FlightCam_Clock();
  FcSetF(w, kFcWinStart, start);
  FcSetF(w, kFcWinLength, end - start);
  FcWindow(w)->force = 1;
  if (end - start > 0.0f) return true;
  tvState_RequestSwitch(0, matchid::kShotEnded);
  return false;
}

// Behind the player along the flight's first step, at the shot camera's height: the view
// a played-back shot starts from.
void FcStoredViewPlacement() {
  if (!tvMatch.storedView) return;
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) return;
  const Vec3 player{MatchFinite(p->position[0]), MatchFinite(p->position[1]), MatchFinite(p->position[2])};
  const Vec3 d = FcFlatUnit({FlightCam_FramePos(1).x - player.x, FlightCam_FramePos(1).y - player.y, 0.0f},
                            FcShotDirection());
  const float height = AimViewHeight();
  FlightCam_Place({player.x - 2.0f * d.x, player.y - 2.0f * d.y, height},
                  {EvalShotViewCurve(height), 0.0f, FcHeading(d)});
}

// ---- 2192 ----

void FcLaunchEnter(int32_t* w) {
  FcStoredViewPlacement();
  tvMatch.flightTimeScale = 1.0f;
  const ShotPhysics& p = tvShotPhysics;
  const float contact = MatchFinite(p.firstContactTime), descent = MatchFinite(p.descentTime);
  const float duration = contact != 0.0f   ? 0.75f * contact
                         : descent != 0.0f ? 0.75f * descent
                                           : 0.4f * FlightCam_Duration();
  FcSetF(w, kFcWinStart, 0.0f);
  FcSetF(w, kFcWinLength, duration);
  FcWindow(w)->force = 1;
  FcSetF(w, kFcFovStart, kFcFovNormal);
  if (!(duration > 0.0f)) {
    tvState_RequestSwitch(0, matchid::kShotEnded);
    return;
  }
  const ObjectTransform cam = ShotCamera_Pose();
  const Vec3 start = FcPos(cam);
  Vec3 marker;
  GetObjectWorldPosition(&marker, kFcBallMarker);
  const Vec3 contactPos = FlightCam_FramePos(FcFirstBounceFrame());
  const float dx = marker.x - contactPos.x, dy = marker.y - contactPos.y, dz = marker.z - contactPos.z;
  const float reach = 0.125f * std::sqrt(dx * dx + dy * dy + dz * dz);
  const Vec3 away = FcFlatUnit({start.x - marker.x, start.y - marker.y, 0.0f}, {});
  // The apex of a record without an air step is a far sentinel: the launch stands in.
  const float launch = FlightCam_FramePos(0).z;
  const float apex = std::isfinite(p.apex) && p.apex >= launch ? p.apex : launch;
  FcSetV(w, kFcStartPos, start);
  FcSetV(w, kFcEndPos, {start.x + away.x * reach, start.y + away.y * reach, start.z + (apex - start.z) * 0.25f});
  Vec3 angles;
  WrapVec3ToRange(&angles, FcRot(cam), 0.0f, 360.0f);
  FcSetV(w, kFcStartRot, angles);
}

void FcLaunchUpdate(int32_t* w) {
  if (FcUpdateWindow(w)) {
    const float progress = FcWindow(w)->progress;
    Vec3 position;
    LerpVec3(&position, FcCurve(kFcCurve45, progress), FcV(w, kFcStartPos), FcV(w, kFcEndPos));
    const Vec3 ball = FlightCam_BallAt(FlightCam_Clock());
    Vec3 target;
    GetAngleDeltaVec3(&target, FcRot(ShotCamera_Pose()), FlightCam_LookAngles(position, ball));
    Vec3 angles;
    LerpVec3(&angles, FcCurve(kFcCurve39, progress), FcV(w, kFcStartRot), target);
    FlightCam_Place(position, angles);
    const float d = std::sqrt((ball.x - position.x) * (ball.x - position.x) + (ball.y - position.y) * (ball.y - position.y) +
                              (ball.z - position.z) * (ball.z - position.z));
    const float fov = Lerp(std::clamp(d / 300.0f, 0.0f, 1.0f), kFcFovNormal, 0.5f);
    FlightCam_SetFov(Lerp(FcCurve(kFcCurve43, progress), kFcFovNormal, fov));
    if (progress >= 1.0f)
      tvState_RequestSwitch(0, FcToLanding() ? matchid::kFlightCamLanding : matchid::kFlightCamFollow);
  }
  FlightCam_Advance(MatchFrameTime());
}

// ---- 2193 and 2194 ----

// The end of the follow and landing windows: the duration and a few seconds to watch the
// ball rest; in a golden-shot event 2 s, and a ball that ends within the innermost ring
// cuts straight to its result.
float FcSideEnd(float after) {
  const float duration = FlightCam_Duration();
  if (FcGolden()) {
    const float inner = GoldenShotShownRingRadius(0);
    if (inner >= 0.0f && FcFlatDistance(FlightCam_FramePos(FlightCam_FrameCount() - 1), FcPin()) <= inner)
      return duration;
    return duration + 2.0f;
  }
  return duration + after;
}

// The view from the side of the landing: what 2193 and 2194 share on enter.
void FcSideEnter(int32_t* w, bool landing) {
  tvMatch.flightTimeScale = 1.0f;
  FcSetF(w, kFcTilt, 0.0f);
  FcSetF(w, kFcFlyBy, -1.0f);
  w[kFcReaction] = 0;
  if (!FcStartWindow(w, FcSideEnd(landing ? 2.0f : 4.0f))) return;
  const int32_t count = FlightCam_FrameCount();
  const float clock = FlightCam_Clock(), duration = FlightCam_Duration();

  // The fly-by: the frame nearest the pin from here on, when the ball passes within reach.
  if (!landing && !CurrentMatchClub().slot0Type && count > 1 && duration > 0.0f) {
    const float along = std::clamp(clock / duration, 0.0f, 1.0f) * static_cast<float>(count - 1);
    const int32_t frame = FindFrameClosestToPin(static_cast<int32_t>(std::lround(along)), count);
    if (FcFlatDistance(FlightCam_FramePos(frame), FcPin()) < kFcFlyByRadius)
      FcSetF(w, kFcFlyBy, static_cast<float>(frame) * duration / static_cast<float>(count - 1));
  }

  const Vec3 contact = FlightCam_FramePos(tvShotPhysics.firstContactFrame);
  const Vec3 last = FlightCam_FramePos(count - 1);
  const Vec3 ball = FlightCam_BallAt(clock);
  const Vec3 side{(contact.x + last.x) * 0.5f, (contact.y + last.y) * 0.5f, (contact.z + ball.z) * 0.5f};
  const Vec3 toContact = FcFlatUnit({contact.x - ball.x, contact.y - ball.y, 0.0f}, FcShotDirection());
  const Vec3 u = FcTurn(toContact, FlightCam_Coin() ? 90.0f : -90.0f);
  const float h1 = FcHeading(u);
  const float h2 = landing ? WrapToRange(FcHeading(toContact) - 180.0f, 0.0f, 360.0f)
                           : FcHeading(FcFlatUnit({last.x - FcPin().x, last.y - FcPin().y, 0.0f}, u));
  const float diff = WrapToRange(h2 - h1, -180.0f, 180.0f);
  FcSetV(w, kFcSide, u);
  FcSetF(w, kFcH1, h1);
  FcSetF(w, kFcH2, h2);
  FcSetF(w, kFcHDiff, diff);

  const float distStart = 20.0f, distEnd = landing ? 10.0f : 3.0f;
  FcSetF(w, kFcDistStart, distStart);
  FcSetF(w, kFcDistEnd, distEnd);
  const Vec3 start = FlightCam_Snap({side.x + distStart * u.x, side.y + distStart * u.y, side.z}, landing ? 10.0f : 2.0f);
  FcSetV(w, kFcStartPos, start);
  const Vec3 startAngles = FlightCam_LookAngles(start, ball);
  FcSetV(w, kFcStartRot, startAngles);
  FcSetV(w, kFcLook, startAngles);
  FcSetF(w, kFcFovStart, kFcFovWide);
  FcSetF(w, kFcFovEnd, kFcFovNormal);
  FcSetF(w, kFcFov, kFcFovWide);
  if (!FlightCam_Held()) {
    // The wide lens at once: the views and the projection scale follow it in this step.
    GameCamera_SetFieldOfView(kFcFovWide);
    FitViewsToCanvas();
  }
  FlightCam_Place(start, startAngles);

  // The end target: beyond the ball's rest, turned the whole way round.
  const Vec3 turned = FcTurn(u, diff);
  const float reach = landing ? 10.0f : 3.0f, rise = landing ? 50.0f : 0.5f;
  FcSetV(w, kFcEndPos, FlightCam_Snap({last.x + turned.x * reach, last.y + turned.y * reach, last.z + rise}, 0.5f));
}

// The camera-to-ball line tilted up until the course no longer stands between them.
Vec3 FcTiltClear(int32_t* w, Vec3 camera, Vec3 ball) {
  const ShotPhysics& p = tvShotPhysics;
  const Vec3 to{ball.x - camera.x, ball.y - camera.y, ball.z - camera.z};
  const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  if (!(distance > 0.0f)) return camera;
  const Vec3 angles = FlightCam_LookAngles(camera, ball);
  const float clock = FlightCam_Clock();
  const int32_t count = FlightCam_FrameCount();
  const int32_t frame = static_cast<int32_t>(std::clamp(std::floor(clock * 60.0f), 0.0f, static_cast<float>(std::max(count - 1, 0))));
  const bool beforeHoled = p.holedFrame < 0 || frame < p.holedFrame;
  const bool loose = count > 0 && p.frames[frame].state <= kBallRolling;
  float tilt = FcF(w, kFcTilt);
  auto place = [&](float t) {
    // A tilt lifts the camera over the ball: toward a look straight down (pitch 180).
    const float pitch = angles.x - t, yaw = angles.z;
    const float s = tvCalc_SinDeg(pitch);
    const Vec3 dir{tvCalc_SinDeg(yaw) * s, -tvCalc_CosDeg(yaw) * s, tvCalc_CosDeg(pitch)};
    return Vec3{ball.x - dir.x * distance, ball.y - dir.y * distance, ball.z - dir.z * distance};
  };
  Vec3 at = place(tilt);
  while (beforeHoled && loose && tilt < kFcTiltMax &&
         CollideSegmentWithCourse(at.x, at.y, at.z, ball.x, ball.y, ball.z, 255) != 0) {
    tilt = std::min(tilt + kFcTiltStep, kFcTiltMax);
    at = place(tilt);
  }
  FcSetF(w, kFcTilt, tilt);
  return at;
}

void FcSideUpdate(int32_t* w, bool landing) {
  const ShotPhysics& p = tvShotPhysics;
  const float clock = FlightCam_Clock(), duration = FlightCam_Duration();
  if (FcUpdateWindow(w)) {
    const float progress = FcWindow(w)->progress;
    const Vec3 ball = FlightCam_BallAt(clock);
    const float c43 = FcCurve(kFcCurve43, progress), c39 = FcCurve(kFcCurve39, progress),
                c45 = FcCurve(kFcCurve45, progress), c44 = FcCurve(kFcCurve44, progress);
    const Vec3 turned = FcTurn(FcV(w, kFcSide), c39 * FcF(w, kFcHDiff));
    const float reach = Lerp(c43, FcF(w, kFcDistStart), FcF(w, kFcDistEnd));
    const Vec3 start = FcV(w, kFcStartPos), end = FcV(w, kFcEndPos);
    const Vec3 target{ball.x + turned.x * reach, ball.y + turned.y * reach, 0.0f};
    Vec3 camera{Lerp(c44, start.x, target.x), Lerp(c44, start.y, target.y), Lerp(c43, start.z, end.z)};
    if (!landing && !FlightCam_Held()) camera = FcTiltClear(w, camera, ball);

    // The look: the ball, but along the line of its bounces while it bounces, so that the
    // view does not jump with every hop.
    const int32_t count = FlightCam_FrameCount();
    const int32_t contactFrame = p.firstContactFrame;
    const Vec3 contact = FlightCam_FramePos(contactFrame);
    float lookHeight = ball.z;
    if (landing) {
      const float contactTime = MatchFinite(p.firstContactTime);
      if (clock >= contactTime && duration > contactTime) {
        const float t = std::clamp((clock - contactTime) / (duration - contactTime), 0.0f, 1.0f);
        lookHeight = Lerp(t, contact.z, FlightCam_FramePos(count - 1).z);
      }
    } else {
      const int32_t lastBounce = tvShotPhysics.bounceList[FcBounceCount() - 1];
      const float at = clock * 60.0f;
      if (contactFrame > 0 && lastBounce > contactFrame && at >= static_cast<float>(contactFrame) &&
          at <= static_cast<float>(lastBounce))
        lookHeight = Lerp(InverseLerp(at, static_cast<float>(contactFrame), static_cast<float>(lastBounce)),
                          contact.z, FlightCam_FramePos(lastBounce).z);
    }
    Vec3 look = FlightCam_LookAngles(camera, {ball.x, ball.y, lookHeight});
    look.x += Lerp(c45, 0.0f, 8.0f);
    FcSetV(w, kFcLook, look);
    FcSetF(w, kFcFov, Lerp(c39, FcF(w, kFcFovStart), FcF(w, kFcFovEnd)));
    if (!FlightCam_Held()) tvObj_SetPosition(kShotCameraNode, camera.x, camera.y, camera.z);
    FlightCam_SetFov(FcF(w, kFcFov));
    if (progress >= 1.0f) tvState_RequestSwitch(0, matchid::kShotEnded);
  }

  // Once per engine step: the clock, slowed round the fly-by.
  const float flyBy = FcF(w, kFcFlyBy), step = FlightCam_StepTime();
  const float windowEnd = FcF(w, kFcWinStart) + FcF(w, kFcWinLength);
  Vec3 look = FcV(w, kFcLook);
  for (int32_t s = 0; s < FlightCam_Steps(); ++s) {
    const float c = FlightCam_Clock();
    float scale = 1.0f, toPin = -1.0f, fov = FcF(w, kFcFov);
    if (!landing && flyBy >= 0.0f && c >= flyBy - kFcFlyByLead && c < flyBy) {
      const float e = (c - (flyBy - kFcFlyByLead)) / kFcFlyByLead;
      if (!(w[kFcReaction] & kFcAnticipated)) FcPlay(kFcSoundAnticipation);
      w[kFcReaction] |= kFcAnticipated;
      scale = FcCurve(kFcCurve47, e);
      toPin = FcCurve(kFcCurve43, e);
      fov = Lerp(toPin, fov, kFcFovFlyBy);
    } else if (!landing && flyBy >= 0.0f && c >= flyBy && c < flyBy + kFcFlyByAfter && c <= windowEnd) {
      const float e = c - flyBy;
      // A ball that drops in draws a cheer later, not a gasp.
      if (!FcHasCupBottom() && !(w[kFcReaction] & kFcReacted)) FcPlay(FlightCam_Coin() ? kFcSoundGasp : kFcSoundGroan);
      w[kFcReaction] |= kFcReacted;
      scale = FcCurve(kFcCurve47, 1.0f - 4.0f * e);
      const float back = FcCurve(kFcCurve43, 4.0f * e);
      toPin = 1.0f - back;
      fov = Lerp(back, kFcFovFlyBy, fov);
    }
    tvMatch.flightTimeScale = scale;
    if (toPin >= 0.0f) {
      const Vec3 camera = FcPos(ShotCamera_Pose());
      Vec3 pin;
      GetAngleDeltaVec3(&pin, FcV(w, kFcLook), FlightCam_LookAngles(camera, FcPin()));
      LerpVec3(&look, toPin, FcV(w, kFcLook), pin);
      FlightCam_SetFov(fov);
    }
    FlightCam_Advance(step * FlightCam_TimeScale(scale));
  }
  if (!FlightCam_Held()) tvObj_SetRotation(kShotCameraNode, look.x, look.y, look.z);
}

void FcFollowEnter(int32_t* w) { FcSideEnter(w, false); }
void FcFollowUpdate(int32_t* w) { FcSideUpdate(w, false); }
void FcLandingEnter(int32_t* w) { FcSideEnter(w, true); }
void FcLandingUpdate(int32_t* w) { FcSideUpdate(w, true); }

// ---- 2195 ----

void FcPuttEnter(int32_t* w) {
  FcStoredViewPlacement();
  tvMatch.flightTimeScale = 1.0f;
  if (!FcStartWindow(w, FlightCam_Duration() + 2.0f)) return;
  const ObjectTransform cam = ShotCamera_Pose();
  FcSetV(w, kFcStartPos, FcPos(cam));
  Vec3 startAngles;
  WrapVec3ToRange(&startAngles, FcRot(cam), 0.0f, 360.0f);
  FcSetV(w, kFcStartRot, startAngles);
  FcSetF(w, kFcDistStart, 1.0f);
  FcSetF(w, kFcDistEnd, 3.0f);
  const Vec3 pin = FcPin(), ball = FlightCam_BallAt(FlightCam_Clock());
  const Vec3 last = FlightCam_FramePos(FlightCam_FrameCount() - 1);
  const Vec3 u = FcFlatUnit({ball.x - pin.x, ball.y - pin.y, 0.0f}, FcTurn(FcShotDirection(), 180.0f));
  const float h1 = FcHeading(u), h2 = FcHeading(FcFlatUnit({last.x - pin.x, last.y - pin.y, 0.0f}, u));
  FcSetV(w, kFcSide, u);
  FcSetF(w, kFcH1, h1);
  FcSetF(w, kFcH2, h2);
  FcSetF(w, kFcHDiff, WrapToRange(h2 - h1, -180.0f, 180.0f));
}

void FcPuttUpdate(int32_t* w) {
  if (FcUpdateWindow(w)) {
    const float progress = FcWindow(w)->progress;
    const float c36 = FcCurve(kFcCurve36, progress), c39 = FcCurve(kFcCurve39, progress),
                c43 = FcCurve(kFcCurve43, progress), c45 = FcCurve(kFcCurve45, progress);
    const Vec3 ball = FlightCam_BallAt(FlightCam_Clock()), pin = FcPin(), u = FcV(w, kFcSide);
    const bool cup = FcHasCupBottom();
    Vec3 target;
    if (!cup) {
      const Vec3 turned = FcTurn(u, c45 * FcF(w, kFcHDiff));
      const float reach = Lerp(c43, FcF(w, kFcDistStart), FcF(w, kFcDistEnd));
      target = {ball.x + turned.x * reach, ball.y + turned.y * reach,
                FlightCam_FramePos(FlightCam_FrameCount() - 1).z + 0.5f};
    } else {
      target = {pin.x + 3.0f * u.x, pin.y + 3.0f * u.y, pin.z + 0.5f};
    }
    target = FlightCam_Snap(target, 0.5f);
    const Vec3 start = FcV(w, kFcStartPos);
    const Vec3 camera{Lerp(c43, start.x, target.x), Lerp(c43, start.y, target.y), Lerp(c36, start.z, target.z)};
    const Vec3 startRot = FcV(w, kFcStartRot);
    Vec3 look = FlightCam_LookAngles(camera, ball);
    if (cup) {
      Vec3 toPin;
      GetAngleDeltaVec3(&toPin, look, FlightCam_LookAngles(camera, pin));
      LerpVec3(&look, c39, look, toPin);
    }
    GetAngleDeltaVec3(&look, startRot, look);
    Vec3 angles{Lerp(c43, startRot.x, look.x), Lerp(c39, startRot.y, look.y), Lerp(c39, startRot.z, look.z)};
    angles.x += Lerp(c36, 0.0f, 10.0f);
    FlightCam_Place(camera, angles);
    if (progress >= 1.0f) tvState_RequestSwitch(0, matchid::kShotEnded);
  }
  FlightCam_Advance(MatchFrameTime());
}

// Every phase leaves the lens as the aiming views have it.
void FcExit(int32_t*) { FlightCam_SetFov(kFcFovNormal); }

struct FcSteps {
  void (*enter)(int32_t*);
  void (*update)(int32_t*);
  void (*exit)(int32_t*);
};
constexpr FcSteps kFcLaunch{FcLaunchEnter, FcLaunchUpdate, FcExit};
constexpr FcSteps kFcFollow{FcFollowEnter, FcFollowUpdate, FcExit};
constexpr FcSteps kFcLanding{FcLandingEnter, FcLandingUpdate, FcExit};
constexpr FcSteps kFcPutt{FcPuttEnter, FcPuttUpdate, nullptr};

void FlightCamState(int32_t id, const void* params) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  const auto* steps = static_cast<const FcSteps*>(params);
  int32_t* w = tvHandler_StateAtLeast(id, kFcWords);
  if (!w || !steps) {
    // A pack whose block is too small cannot film the flight; the shot still ends.
    if (HandlerPhase == kPhaseEnter) {
      tvLog_Printf("flight camera %d: no block of %d words, the shot ends", id, kFcWords);
      tvState_RequestSwitch(0, matchid::kShotEnded);
    }
    return;
  }
  if (HandlerPhase == kPhaseEnter) steps->enter(w);
  else if (HandlerPhase == kPhaseUpdate) steps->update(w);
  else if (HandlerPhase == kPhaseExit && steps->exit) steps->exit(w);
  tvState_RunChildren(id);
}

// The handlers by their names; each runs its steps.
void StateFlightCamLaunch(int32_t id, const void*) { FlightCamState(id, &kFcLaunch); }
void StateFlightCamFollow(int32_t id, const void*) { FlightCamState(id, &kFcFollow); }
void StateFlightCamLanding(int32_t id, const void*) { FlightCamState(id, &kFcLanding); }
void StateFlightCamPutt(int32_t id, const void*) { FlightCamState(id, &kFcPutt); }

}  // namespace

void FlightCamStates_Decls(std::vector<HandlerDecl>& out) {
  constexpr uint32_t kBytes = kFcWords * 4;
  out.push_back(tvHandler_Decl(matchid::kFlightCamLaunch, StateFlightCamLaunch, kBytes));
  out.push_back(tvHandler_Decl(matchid::kFlightCamFollow, StateFlightCamFollow, kBytes));
  out.push_back(tvHandler_Decl(matchid::kFlightCamLanding, StateFlightCamLanding, kBytes));
  out.push_back(tvHandler_Decl(matchid::kFlightCamPutt, StateFlightCamPutt, kBytes));
}
