// The cinematic flight cameras: a hand-held, cut-based film of the same playback as the
// flight cameras of flightcams.cpp. Random views near the ball during the flight (2196), a
// close view of the first contact (2197), a hold (2198), random cuts during the roll
// (2199) and a last view of the resting ball that starts the fade-out (2200). 2201 films
// the shot from the camera path authored in the GUI definition. Nothing in the match flow
// opens the chain; it runs when entered by id under 2191.
#include "game/match/flightcams.h"

#include "engine/log.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/data/vecproj.h"
#include "game/data/wind.h"
#include "game/match/flightblock.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/sim/cameras.h"
#include "game/sim/shotphysics.h"
#include "game/sim/snapshot.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Words of the cut-based states' blocks.
enum CcWord : int32_t {
  kCcWindow = 10,  // a TimeWindow, 10-18
  kCcStart = 19, kCcEnd = 20,
  kCcCutCount = 21, kCcCutLength = 22, kCcCutIndex = 23,
  kCcCamStart = 24, kCcCamEnd = 27,
  kCcCamera = 30, kCcAngles = 33,
  kCcWords = 36,
};
// Words of 2201's block: the path clock, the playing flag (1 after the reset: the path
// plays), the path object (the reset's 2839) and the path's length in seconds (0: the
// latest key's time).
enum PcWord : int32_t { kPcClock = 10, kPcPlaying = 11, kPcPath = 12, kPcLength = 13, kPcWords = 16 };

constexpr int32_t kCcCurve43 = 43, kCcCurve47 = 47;
constexpr int32_t kPcPathObject = 2839, kPcKeys = 2840;
constexpr float kPcLead = 4.0f;  // the path starts this long before the flight
// A landing this close to the aim counts as on target: 2197 slows into it.
constexpr float kCcLandingTolerance = 1.5f;

Vec3 CcV(const int32_t* w, int32_t i) { return FlightCam_WordV(w, i); }
void CcSetV(int32_t* w, int32_t i, Vec3 v) { FlightCam_SetWordV(w, i, v); }
float CcF(const int32_t* w, int32_t i) { return FlightCam_WordF(w, i); }
void CcSetF(int32_t* w, int32_t i, float v) { FlightCam_SetWordF(w, i, v); }
TimeWindow* CcWindow(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kCcWindow); }

float CcRandom(float x) { return tvCalc_RandomFloat(x); }
Vec3 CcUnit(float x, float y, float z) {
  Vec3 out;
  tvCalc_VecNormalise(&out, x, y, z);
  return out;
}
// A random direction along the ground.
Vec3 CcRandomSide() { return CcUnit(CcRandom(2.0f) - 1.0f, CcRandom(2.0f) - 1.0f, 0.0f); }

// The camera on its cut, turned to the ball at the clock.
void CcShow(int32_t* w, Vec3 camera) {
  const Vec3 angles = FlightCam_LookAngles(camera, FlightCam_BallAt(FlightCam_Clock()));
  CcSetV(w, kCcCamera, camera);
  CcSetV(w, kCcAngles, angles);
  FlightCam_Place(camera, angles);
}

// The cut's window over the flight clock; true when its progress changed.
bool CcUpdateWindow(int32_t* w, float start, float length) {
  return tvTween_UpdateWindow(CcWindow(w), FlightCam_Clock(), start, length) != 0;
}

// ---- 2196 and 2199 ----

struct CcChain {
  int32_t next;
  bool opening;  // 2196 ends before the first contact, 2199 before the flight's end
};
constexpr CcChain kCcOpening{matchid::kCineCamLanding, true};
constexpr CcChain kCcRoll{matchid::kCineCamFinal, false};

// A new cut: a random moment of its span, a camera a few metres from the ball then, and a
// short drift from there.
void CcNewCut(int32_t* w) {
  const float length = CcF(w, kCcCutLength);
  const float at = std::min(CcF(w, kCcStart) + length * static_cast<float>(w[kCcCutIndex]) + CcRandom(length),
                            FlightCam_Duration());
  const Vec3 ball = FlightCam_BallAt(at);
  const Vec3 out = CcUnit(CcRandom(2.0f) - 1.0f, CcRandom(2.0f) - 1.0f, CcRandom(1.0f));
  const float away = CcRandom(9.0f) + 1.0f;
  const Vec3 start = FlightCam_Snap({ball.x + out.x * away, ball.y + out.y * away, ball.z + out.z * away}, 1.0f);
  const Vec3 drift = CcRandomSide();
  const float by = CcRandom(9.0f) + 1.0f;
  CcSetV(w, kCcCamStart, start);
  CcSetV(w, kCcCamEnd, FlightCam_Snap({start.x + drift.x * by, start.y + drift.y * by, start.z + 0.5f}, 1.0f));
}

void ChainEnter(int32_t* w, const CcChain& chain) {
  const float start = FlightCam_Clock();
  const float end = chain.opening ? MatchFinite(tvShotPhysics.firstContactTime) - 0.5f : FlightCam_Duration() - 2.0f;
  const float length = end - start;
  CcSetF(w, kCcStart, start);
  CcSetF(w, kCcEnd, end);
  if (!(length >= 2.0f)) {
    w[kCcCutCount] = 0;
    tvState_RequestSwitch(0, chain.next);
    return;
  }
  // A span from a record of any length: the count stays a count.
  const int32_t count = static_cast<int32_t>(std::clamp(std::floor(length * 0.5f), 1.0f, 1.0e6f));
  w[kCcCutCount] = count;
  CcSetF(w, kCcCutLength, length / static_cast<float>(count));
  w[kCcCutIndex] = 0;
  CcWindow(w)->force = 1;
  CcNewCut(w);
}

void ChainUpdate(int32_t* w, const CcChain& chain) {
  const int32_t count = w[kCcCutCount];
  if (count >= 1 && w[kCcCutIndex] < count) {
    const float length = CcF(w, kCcCutLength);
    const float cutStart = CcF(w, kCcStart) + length * static_cast<float>(w[kCcCutIndex]);
    if (CcUpdateWindow(w, cutStart, length)) {
      const float progress = CcWindow(w)->progress;
      Vec3 camera;
      LerpVec3(&camera, progress, CcV(w, kCcCamStart), CcV(w, kCcCamEnd));
      CcShow(w, camera);
      if (progress >= 1.0f) {
        if (++w[kCcCutIndex] < count) {
          CcWindow(w)->force = 1;
          CcNewCut(w);
        } else {
          tvState_RequestSwitch(0, chain.next);
        }
      }
    }
  }
  FlightCam_Advance(MatchFrameTime());
}

void CcOpeningEnter(int32_t* w) { ChainEnter(w, kCcOpening); }
void CcOpeningUpdate(int32_t* w) { ChainUpdate(w, kCcOpening); }
void CcRollEnter(int32_t* w) { ChainEnter(w, kCcRoll); }
void CcRollUpdate(int32_t* w) { ChainUpdate(w, kCcRoll); }

// ---- 2197 ----

void CcLandingEnter(int32_t* w) {
  const float start = FlightCam_Clock(), end = MatchFinite(tvShotPhysics.firstContactTime);
  CcSetF(w, kCcStart, start);
  CcSetF(w, kCcEnd, end);
  if (!(end - start >= 0.25f)) {
    tvState_RequestSwitch(0, matchid::kCineCamRoll);
    return;
  }
  const Vec3 contact = FlightCam_BallAt(end);
  const Vec3 side = CcRandomSide();
  const Vec3 camStart =
      FlightCam_Snap({contact.x + 3.0f * side.x, contact.y + 3.0f * side.y, contact.z + 0.5f + 3.0f * side.z}, 2.0f);
  CcSetV(w, kCcCamStart, camStart);
  CcSetV(w, kCcCamEnd,
         FlightCam_Snap({camStart.x + 0.5f * side.x, camStart.y + 0.5f * side.y, camStart.z + 0.5f * side.z}, 2.0f));
  CcWindow(w)->force = 1;
}

void CcLandingUpdate(int32_t* w) {
  const float start = CcF(w, kCcStart), length = CcF(w, kCcEnd) - start;
  if (CcUpdateWindow(w, start, length)) {
    const float progress = CcWindow(w)->progress;
    Vec3 camera;
    LerpVec3(&camera, progress, CcV(w, kCcCamStart), CcV(w, kCcCamEnd));
    CcShow(w, camera);
    if (progress >= 1.0f) tvState_RequestSwitch(0, matchid::kCineCamHold);
  }
  // A landing on target comes in slow motion.
  const ShotPhysics& p = tvShotPhysics;
  if (MatchFinite(p.landingMiss) <= kCcLandingTolerance) {
    const float step = FlightCam_StepTime();
    for (int32_t s = 0; s < FlightCam_Steps(); ++s)
      FlightCam_Advance(FlightCam_TimeScale(tvObj_EvalAnim(kCcCurve47, CcWindow(w)->progress)) * step);
  } else {
    FlightCam_Advance(MatchFrameTime());
  }
}

// ---- 2198 ----

void CcHoldEnter(int32_t* w) {
  CcSetF(w, kCcStart, FlightCam_Clock());
  const ObjectTransform cam = ShotCamera_Pose();
  const Vec3 here{cam.position[0], cam.position[1], cam.position[2]};
  CcSetV(w, kCcCamStart, here);
  CcSetV(w, kCcCamEnd, here);
  CcWindow(w)->force = 1;
}

void CcHoldUpdate(int32_t* w) {
  if (CcUpdateWindow(w, CcF(w, kCcStart), 2.0f)) {
    CcShow(w, CcV(w, kCcCamStart));
    if (CcWindow(w)->progress >= 1.0f) tvState_RequestSwitch(0, matchid::kCineCamRoll);
  }
  FlightCam_Advance(MatchFrameTime());
}

// ---- 2200 ----

void CcFinalEnter(int32_t* w) {
  const float start = FlightCam_Clock();
  CcSetF(w, kCcStart, start);
  CcSetF(w, kCcEnd, FlightCam_Duration() + 2.0f);
  Vec3 rest = FlightCam_FramePos(FlightCam_FrameCount() - 1);
  rest.z += 0.5f;
  const Vec3 side = CcRandomSide();
  CcSetV(w, kCcCamStart, FlightCam_Snap({rest.x + 5.0f * side.x, rest.y + 5.0f * side.y, rest.z}, 1.0f));
  CcSetV(w, kCcCamEnd, FlightCam_Snap({rest.x + 2.0f * side.x, rest.y + 2.0f * side.y, rest.z}, 1.0f));
  CcWindow(w)->force = 1;
}

void CcFinalUpdate(int32_t* w) {
  const float start = CcF(w, kCcStart);
  if (CcUpdateWindow(w, start, CcF(w, kCcEnd) - start)) {
    const float progress = CcWindow(w)->progress;
    Vec3 camera;
    LerpVec3(&camera, tvObj_EvalAnim(kCcCurve43, progress), CcV(w, kCcCamStart), CcV(w, kCcCamEnd));
    CcShow(w, camera);
    // The fade-out; 2211 waits for it.
    if (progress >= 1.0f)
      if (int32_t* fade = tvHandler_StateAtLeast(kUpdateScreenFadeId, kFadeWords)) fade[kFadeTarget] = fade[kFadeDuration];
  }
  // A window without length never reaches its end: such a film fades out at once.
  if (!(CcF(w, kCcEnd) - start > 0.0f))
    if (int32_t* fade = tvHandler_StateAtLeast(kUpdateScreenFadeId, kFadeWords)) fade[kFadeTarget] = fade[kFadeDuration];
  FlightCam_Advance(MatchFrameTime());
}

// ---- 2201 ----

// A key's time: the x of its position (a transform node's), in seconds.
float PcKeyTime(int32_t key) {
  const GuiObject* o = tvGui_Object(key);
  return o && o->type == kObjTransform ? MatchFinite(tvObj_Field<float>(o, objfield::kXformPosition)) : 0.0f;
}

int32_t PcPath(const int32_t* w) { return w && w[kPcPath] > 0 ? w[kPcPath] : kPcPathObject; }

// The path's length in seconds: the block's, else the latest key's time.
float PcLength(const int32_t* w) {
  const float own = w ? MatchFinite(CcF(w, kPcLength)) : 0.0f;
  if (own > 0.0f) return own;
  float latest = 0.0f;
  for (int32_t key = tvObj_GetFirstChild(kPcKeys); key > 0; key = tvObj_GetNextSibling(key))
    latest = std::max(latest, PcKeyTime(key));
  return latest;
}

void CcPathEnter(int32_t* w) {
  const float clock = FlightCam_Clock();
  CcSetF(w, kPcClock, clock);
  tvHoleAnimTime = clock;
  tvMatch.flightTimeScale = 0.0f;
  PlacePathCamKeys();
}

void CcPathUpdate(int32_t* w) {
  const int32_t path = PcPath(w);
  const float length = PcLength(w);
  float clock = MatchFinite(CcF(w, kPcClock));
  Vec3 camera;
  tvObj_PathPoint(&camera, path, length > 0.0f ? clock / length : 0.0f);
  SetFlightClock(std::max(clock - kPcLead, 0.0f));
  const bool playing = w[kPcPlaying] != 0;
  if (playing) {
    clock += MatchFrameTime();
    if (!(clock <= length)) clock = 0.0f;
  }
  CcSetF(w, kPcClock, clock);
  tvMatch.flightTimeScale = playing ? 1.0f : 0.0f;
  FlightCam_Place(camera, FlightCam_LookAngles(camera, FlightCam_BallAt(FlightCam_Clock())));
}

void CcPathDefaults(int32_t* w) {
  w[kPcPlaying] = 1;
  w[kPcPath] = kPcPathObject;
}

struct CcSteps {
  void (*enter)(int32_t*);
  void (*update)(int32_t*);
  int32_t words;
};
constexpr CcSteps kCcOpeningSteps{CcOpeningEnter, CcOpeningUpdate, kCcWords};
constexpr CcSteps kCcLandingSteps{CcLandingEnter, CcLandingUpdate, kCcWords};
constexpr CcSteps kCcHoldSteps{CcHoldEnter, CcHoldUpdate, kCcWords};
constexpr CcSteps kCcRollSteps{CcRollEnter, CcRollUpdate, kCcWords};
constexpr CcSteps kCcFinalSteps{CcFinalEnter, CcFinalUpdate, kCcWords};
constexpr CcSteps kPcSteps{CcPathEnter, CcPathUpdate, kPcWords};

void CineCamState(int32_t id, const void* params) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  const auto* steps = static_cast<const CcSteps*>(params);
  int32_t* w = steps ? tvHandler_StateAtLeast(id, static_cast<uint32_t>(steps->words)) : nullptr;
  if (!w) {
    if (HandlerPhase == kPhaseEnter) {
      tvLog_Printf("flight camera %d: no block of its size, the shot ends", id);
      tvState_RequestSwitch(0, matchid::kShotEnded);
    }
    return;
  }
  if (HandlerPhase == kPhaseEnter) steps->enter(w);
  else if (HandlerPhase == kPhaseUpdate) steps->update(w);
  tvState_RunChildren(id);
}

// The handlers by their names; each runs its steps.
void StateCineCamOpening(int32_t id, const void*) { CineCamState(id, &kCcOpeningSteps); }
void StateCineCamLanding(int32_t id, const void*) { CineCamState(id, &kCcLandingSteps); }
void StateCineCamHold(int32_t id, const void*) { CineCamState(id, &kCcHoldSteps); }
void StateCineCamRoll(int32_t id, const void*) { CineCamState(id, &kCcRollSteps); }
void StateCineCamFinal(int32_t id, const void*) { CineCamState(id, &kCcFinalSteps); }
void StatePathCamReplay(int32_t id, const void*) { CineCamState(id, &kPcSteps); }

}  // namespace

void PlacePathCamKeys() {
  HandlerScope scope(matchid::kPlacePathCamKeys);
  const int32_t path = PcPath(tvHandler_StateAtLeast(matchid::kPathCamReplay, kPcWords));
  if (!tvGui_Object(path) || !tvGui_Object(kPcKeys)) return;
  const int32_t keys = tvObj_CountChildren(kPcKeys);
  // Markers follow the keys: new transform nodes at the end, surplus instances deleted
  // from the end (authored markers stay).
  int32_t markers = tvObj_CountChildren(path);
  while (markers < keys && tvObj_New(kObjTransform, path) > 0) ++markers;
  for (int32_t last = tvObj_GetLastChild(path); markers > keys && last > 0 && tvObj_Exists(last) == 2;
       last = tvObj_GetLastChild(path)) {
    tvObj_Delete(last);
    --markers;
  }
  const float length = PcLength(tvHandler_StateAtLeast(matchid::kPathCamReplay, kPcWords));
  int32_t marker = tvObj_GetFirstChild(path);
  for (int32_t key = tvObj_GetFirstChild(kPcKeys); key > 0 && marker > 0;
       key = tvObj_GetNextSibling(key), marker = tvObj_GetNextSibling(marker)) {
    Vec3 at;
    tvObj_PathPoint(&at, path, length > 0.0f ? PcKeyTime(key) / length : 0.0f);
    tvObj_SetPosition(marker, at.x, at.y, at.z);
  }
}

void CineCamStates_Decls(std::vector<HandlerDecl>& out) {
  constexpr uint32_t kBytes = kCcWords * 4;
  out.push_back(tvHandler_Decl(matchid::kCineCamOpening, StateCineCamOpening, kBytes));
  out.push_back(tvHandler_Decl(matchid::kCineCamLanding, StateCineCamLanding, kBytes));
  out.push_back(tvHandler_Decl(matchid::kCineCamHold, StateCineCamHold, kBytes));
  out.push_back(tvHandler_Decl(matchid::kCineCamRoll, StateCineCamRoll, kBytes));
  out.push_back(tvHandler_Decl(matchid::kCineCamFinal, StateCineCamFinal, kBytes));
  out.push_back(tvHandler_Decl(matchid::kPathCamReplay, StatePathCamReplay, kPcWords * 4, CcPathDefaults));
  out.push_back(tvHandler_Decl(matchid::kPlacePathCamKeys, nullptr));
}
