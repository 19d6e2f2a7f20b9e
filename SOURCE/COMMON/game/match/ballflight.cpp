// The ball in flight (2191): plays the simulated flight of tvShotPhysics back along the
// flight clock that its camera phase advances. It never simulates: it samples the record,
// moves and spins the ball, draws the trail, plays the impact and rolling sounds, raises the
// landing and hole-result pop-ups, wobbles the flagstick, keeps the distance read-out and, in
// a golden-shot event, watches the validation call.
#include "game/match/ballflight.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/holerecords.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/trackedsound.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/match/flightblock.h"
#include "game/match/matchclub.h"
#include "game/match/matchdecls.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/rings.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"
#include "game/sim/flight.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/scalar.h"
#include "gui/state.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

// Turns a finished shot record into what the player sees and hears. Entering resets the state's
// word block, counts the stroke and picks the camera phase. Each update then has two halves around
// the child states: the first places the ball by the clock as it stood, the children advance that
// clock, and the second samples the record again and lets the remaining steps react to the
// resulting frame. Flags in the block make one-time events fire once, and tvFlightReadouts carries
// replay commands in and sampled values out. Leaving stops the rolling loop and, outside a replay,
// spends the ball.
FlightReadouts tvFlightReadouts;

namespace ballflight {

using namespace flightword;
using namespace flightobj;

// Words of the block past the named ones: the crowd's one reaction near the end (the
// applause, or the groan of a ball leaving the outermost ring), and the rolling loop's
// voice, so that a tracked-sound entry freed and taken again is not mistaken for it.
constexpr int32_t kCrowdDone = 74, kRollHandle = 75;

constexpr float kFrameRate = 60.0f;
constexpr int32_t kLastSampleFrame = kFlightMaxFrames - 1;
constexpr int32_t kMarkerCurve = 36;
constexpr int32_t kHoledText = 442, kDistanceText = 946, kStrokeDistanceText = 412;
constexpr int32_t kAlertTitle = 1426, kAlertBody = 763, kAlertButton = 265;
constexpr int32_t kHomeScreen = 1118, kAbandonScreen = 1807;
constexpr int32_t kHoleAssetParamWord = 12;  // of 2251: where its leave goes
constexpr int32_t kGoldenPopup = 2375, kGoldenPopupWord = 30;
constexpr int32_t kShotViewWord = 30;        // of 2279
constexpr int32_t kButtonShownWord = 5, kButtonPressedWord = 6;
constexpr int32_t kEffectActorOnWord = 10, kEffectActorFlightWord = 8;
constexpr int32_t kGoldenShotMatch = 6;
// The first camera phase: the putt's, else the launch's.
constexpr int32_t kFlightCamLaunch = 2192, kFlightCamPutt = 2195;
constexpr int32_t kGlobalShotView = 56;
constexpr float kTrailWindow = 1.0f, kSecondaryWidth = 0.25f;
constexpr int64_t kMaxFireworks = 64;
// The ball turns half a radian for every radius it travels (a sliding, not a rolling, look).
constexpr float kSpinFactor = 1.0f, kScriptSpin = 1.0f;

// Sound bank slots.
constexpr int32_t kSndPutted[2] = {10, 11}, kSndApplause = 37, kSndGasp = 38, kSndGroan = 39,
                  kSndCheer[2] = {40, 41}, kSndMarker = 70, kSndBogey = 83, kSndPar = 84, kSndBirdie = 85,
                  kSndEagle = 86, kSndFirework = 102, kSndPin = 123;

// Rolling loop and impact sound by surface, with what the impact adds.
struct SurfaceSounds {
  // A rolling value of -1 means the surface has no loop.
  int32_t surface, rolling, impact;
  int32_t splash[2];  // emitters started at the impact anchor put on the ground, 0 none
  bool hideBall;
};
constexpr SurfaceSounds kSurfaceSounds[] = {
    {3, 64, 58, {0, 0}, false},  {4, 65, 59, {0, 0}, false},
    {5, 65, 59, {0, 0}, false},  {6, 67, 61, {0, 0}, false},
    {8, 66, 60, {0, 0}, false},  {9, 68, 57, {kSplashSand, 0}, false},
    {10, -1, 62, {kSplashWaterA, kSplashWaterB}, true},
};
// Null for a surface without a row, such as 7; callers then play nothing.
const SurfaceSounds* SoundsOf(int32_t surface) {
  for (const SurfaceSounds& s : kSurfaceSounds)
    if (s.surface == surface) return &s;
  return nullptr;
}

float F(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void SetF(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }

// The record's counts as this state trusts them: frames in 0..2048, bounces within their slots.
int32_t FrameCount() { return std::clamp(tvShotPhysics.frameCount, 0, kFlightMaxFrames); }
int32_t BounceCount() { return std::clamp(tvShotPhysics.bounceCount, 0, kFlightBounceSlots); }
// A duration that is not finite or not above zero counts as 0, and a long one is cut to what the
// frame slots can hold: 2048 / 60, about 34.1 s.
float Duration() {
  const float d = tvShotPhysics.duration;
  return std::isfinite(d) && d > 0.0f ? std::min(d, static_cast<float>(kFlightMaxFrames) / kFrameRate) : 0.0f;
}
// A frame within the record (the last for an index past it); a zero frame without frames.
const FlightFrame& FrameAt(int32_t index) {
  static const FlightFrame kNone{};
  const int32_t n = FrameCount();
  return n > 0 ? tvShotPhysics.frames[std::clamp(index, 0, n - 1)] : kNone;
}
const FlightFrame& LastFrame() { return FrameAt(FrameCount() - 1); }
// A clock of 1.51 s gives 90.6 and so frame 90. The result is limited by the slot count, not by
// the frames recorded, so after the flight it can lie past the last frame: read it through FrameAt
// or compare it with FrameCount().
int32_t SampleIndex(float clock) {
  const float f = std::floor(MatchFinite(clock) * kFrameRate);
  return static_cast<int32_t>(std::clamp(f, 0.0f, static_cast<float>(kLastSampleFrame)));
}
// Maps the clock to 0..1 over the flight. A record without duration answers 1, the flight's end,
// which also avoids a division by zero.
float NormalisedTime(float clock) {
  const float d = Duration();
  return d > 0.0f ? std::clamp(MatchFinite(clock) / d, 0.0f, 1.0f) : 1.0f;
}
// Event frames in the record are negative when the event did not occur; 0 is a valid frame.
bool Happened(int32_t frame) { return frame >= 0; }

bool Golden() { return tvMatch.matchType == kGoldenShotMatch; }

void Play(int32_t slot, float volume = 1.0f) {
  const int32_t sound = SoundBank_Get(slot);
  if (sound >= 0) tvSound_PlayEx(sound, 0, 0.0f, volume, 1.0f);
}
void PlayEither(const int32_t (&slots)[2]) { Play(slots[tvCalc_RandomInt(2)]); }

void StartEmitter(int32_t id) {
  if (id > 0 && tvGui_Object(id) && tvObj_GetType(id) == kObjEmitter) tvObj_EmitterStart(id);
}
void Show(int32_t id, bool on) {
  if (id > 0 && tvGui_Object(id)) tvObj_Show(id, on ? 1.0f : 0.0f);
}
void SetText(int32_t id, const char* text) {
  if (tvGui_Object(id) && tvObj_GetType(id) == kObjText) tvObj_SetText(id, text, 0);
}
bool IsMesh(int32_t id) { return tvGui_Object(id) && tvObj_GetType(id) == kObjMesh; }
bool Shown(int32_t id) { return tvGui_Object(id) && tvObj_IsShown(id) != 0.0f; }

float FlatDistanceToPin(float x, float y) {
  const float* pin = tvPinTarget.geometry.point;
  return MatchFinite(std::hypot(x - pin[0], y - pin[1]));
}

// ---- The ring set of a golden-shot hole ----

int32_t* RingSet() { return tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords); }
int32_t ShownRings(const int32_t* r) { return std::clamp(r[ringword::kShown], 0, kMaxRings); }
// k is a place in the ring order, not a ring number. Callers count on the radii growing with k:
// GoldenDistance takes the first ring wide enough and Landing takes the last as the outermost.
float RingRadius(const int32_t* r, int32_t k) {
  const int32_t ring = std::clamp(r[ringword::kOrder + k], 0, kMaxRings - 1);
  return MatchFinite(F(r, ringword::kRadius + ring));
}

// ---- The rolling loop ----

// The tracked-sound entry of the rolling loop while it is still the loop's; null else.
TrackedSoundEntry* RollingEntry(const int32_t* w) {
  const int32_t e = w[kRollVoice];
  if (e < 0 || e >= kTrackedSounds) return nullptr;
  TrackedSoundEntry& entry = tvTrackedSounds.entries[e];
  return entry.handle >= 0 && entry.handle == w[kRollHandle] ? &entry : nullptr;
}

void StopRolling(int32_t* w) {
  if (TrackedSoundEntry* e = RollingEntry(w)) tvSound_Stop(e->handle);
  w[kRollVoice] = w[kRollHandle] = -1;
}

// The surface is noted even when it has no loop or the sound did not start; otherwise Rolling
// would see a change and try again on every update.
void StartRolling(int32_t* w, int32_t surface) {
  StopRolling(w);
  const SurfaceSounds* s = SoundsOf(surface);
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (s && s->rolling >= 0 && p) {
    w[kRollVoice] = PlayTrackedSound(SoundBank_Get(s->rolling), 1.0f, 0, 1.0f, 1.0f, 1, p->ballObject);
    if (w[kRollVoice] >= 0) w[kRollHandle] = tvTrackedSounds.entries[w[kRollVoice]].handle;
  }
  w[kRollSurface] = surface;
}

void SetRollingLevel(const int32_t* w, float level) {
  if (TrackedSoundEntry* e = RollingEntry(w)) e->baseVolume = level;
}

// ---- Enter ----

// Formats a game text; an empty one (a text file without it) stays empty.
template <class A>
void FormatText(std::span<char> out, int32_t textId, A value) {
  const char* format = tvGameText(textId);
  if (format[0]) tvStr_Format(out, format, value);
}

// The record is complete before the ball moves, so the final distance can be written on entry.
// Distance and golden-shot matches show the straight distance left to the pin, or the holed text;
// other matches show the flat length of the shot without its fraction, 12.9 as 12.
void SetDistanceText() {
  char text[128] = "";
  const ShotPhysics& s = tvShotPhysics;
  if (tvMatch.distanceMode || Golden()) {
    if (Happened(s.cupBottomFrame) && FrameCount() > 0) {
      // The game text goes in as an argument, so a percent sign in it is not read as a format.
      tvStr_Format(text, "%s", tvGameText(kHoledText));
    } else {
      const FlightFrame& last = LastFrame();
      const float* pin = tvPinTarget.geometry.point;
      const float d = MatchFinite(tvCalc_VecLength(last.end[0] - pin[0], last.end[1] - pin[1], last.end[2] - pin[2]));
      FormatText(text, kDistanceText, d);
    }
  } else {
    char number[16];
    const float flat = MatchFinite(s.finalFlatDistance);
    tvStr_Format(number, "%i", tvCalc_Truncate(flat));
    FormatText(text, kStrokeDistanceText, static_cast<const char*>(number));
  }
  SetText(kMarkerText, text);
}

// Block words outlive a flight, so the done flags, timers and sound handles have to be reset here,
// or the next shot would skip its sounds and pop-ups.
void Enter(int32_t* w) {
  MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, 0);
  MatchSetWord(hud::kPuttingGuide, hud::kGuideWarningWord, 0);
  MatchSetWord(hud::kAimActive, hud::kOpenWord, 0);
  for (int32_t id : {kLaunchShown, kTrailTint}) Show(id, true);
  for (int32_t id : {kSecondaryTrail, kMarkerGroup, kReticleA, kReticleB}) Show(id, false);
  SetF(w, kClock, 0.0f);
  SetF(w, kDuration, Duration());
  w[kLaunch] = 1;
  w[kNextBounce] = 0;
  w[kCupBottomDone] = w[kHoledDone] = w[kRimExitDone] = w[kFinished] = 0;
  Mat44 identity;
  tvMat44_Identity(&identity);
  // The ball's turn is kept as a 4x4 matrix in the block and starts unturned; Spin multiplies each
  // update's step onto it.
  std::copy(identity.m, identity.m + 16, reinterpret_cast<float*>(w + kSpin));
  *stateblock::Window(w, kMarkerWindow) = {};
  w[kMarkerWindow] = 1;
  // -1 matches no surface, so the first Rolling call sees a change and starts the loop for the
  // ball's first frame.
  w[kRollSurface] = w[kRollVoice] = w[kRollHandle] = -1;
  w[kMarkerSound] = w[kLandingDone] = w[kRimRollDone] = 0;
  SetF(w, kFireworkTimer, 0.25f);
  SetF(w, kFireworkInterval, 0.25f);
  w[kFireworksLeft] = 0;
  w[kPinHit] = 0;
  SetF(w, kPinVelocity, 0.0f);
  SetF(w, kPinDisplacement, 0.0f);
  w[kPreviousFrame] = -1;
  w[kFrame] = 0;
  SetF(w, kFraction, 0.0f);
  w[kCrowdDone] = 0;
  tvGolfGameState = kGolfStateBallFlying;

  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  // The tutorial plays as player 0.
  if (tvUser.stats.totalGames == 0 && p && p->holeStrokes == 0 && tvMatch.currentPlayer == 0 && tvMatch.tutorialStage == -1)
    tvMatch_SendTutorialEvent(14);
  // Counted after the tutorial test above, which needs holeStrokes still at 0 to recognise the
  // hole's first shot. HoleIn later compares a count that includes this stroke.
  if (p) ++p->matchStrokes, ++p->holeStrokes;
  if (tvMatch.replayActive == 0) OfferBestShot();

  const MatchClub club = CurrentMatchClub();
  tvState_RequestSwitch(matchid::kBallInFlight, club.slot0Type ? kFlightCamPutt : kFlightCamLaunch);

  if (p && p->effectActor > 0)
    if (int32_t* actor = MatchWords(p->effectActor, kEffectActorOnWord + 1); actor && actor[kEffectActorOnWord] > 0)
      actor[kEffectActorFlightWord] = 1;

  SetDistanceText();

  const float* at = p ? p->position : tvPinTarget.geometry.point;
  SetF(w, kBallX, MatchFinite(at[0]));
  SetF(w, kBallY, MatchFinite(at[1]));
  SetF(w, kBallZ, MatchFinite(at[2]));
  const float d = FlatDistanceToPin(at[0], at[1]);
  // Both distances start at the ball's distance before the shot. Landing groans when the previous
  // one was inside the outermost ring and the current one is outside, so a ball that starts beyond
  // the rings has to come inside first.
  SetF(w, kPreviousPinDistance, d);
  SetF(w, kPinDistance, d);

  const bool shotView = tvMatch.realtimeMatch && tvMatch.replayActive == 0 && stateblock::GlobalIs(kGlobalShotView, 1.0f) &&
                        tvUser.stats.totalGames > 1;
  MatchSetWord(hud::kShotViewPanel, kShotViewWord, shotView ? 1 : 0);
  MatchSetWord(kSlowViewButton, kButtonShownWord, 0);
}

// ---- Update, first half ----

void MoveBall(MatchPlayerRecord* p, const Vec3& at) {
  for (int32_t id : {p->ballObject, p->shadowObject})
    if (id > 0 && tvGui_Object(id)) tvObj_SetPosition(id, at.x, at.y, at.z);
}

// Adds one update's turn about the horizontal axis at right angles to the travel, and ignores the
// vertical part of the motion. A direction of two radii' length gives 2r * -0.5 / r = -1 radian.
void Spin(int32_t* w, float t, const MatchPlayerRecord* p) {
  Vec3 d;
  GetFlightDirectionAt(&d, t);
  d.z = 0.0f;
  const float length = MatchFinite(tvCalc_VecLength(d.x, d.y, 0.0f));
  const float radius = tvShotPhysics.ballRadius;
  // Without horizontal motion there is no axis to normalise, and a radius of zero would divide by
  // zero; the ball then keeps its last turn.
  if (length <= 0.0f || !(radius > 0.0f) || !std::isfinite(radius)) return;
  Vec3 axis;
  tvCalc_VecCross(&axis, d.x, d.y, 0.0f, 0.0f, 0.0f, 1.0f);
  tvCalc_VecNormalise(&axis, axis.x, axis.y, axis.z);
  const float angle = kSpinFactor * kScriptSpin * length * (-0.5f / radius);
  Mat44 m;
  std::copy(reinterpret_cast<const float*>(w + kSpin), reinterpret_cast<const float*>(w + kSpin) + 16, m.m);
  tvCalc_MatrixRotateAxis(&m, m, axis.x, axis.y, axis.z, angle);
  // The matrix accumulates over the flight, so a single value that is not finite would spoil every
  // later turn. Such a step is dropped before it is stored.
  for (float v : m.m)
    if (!std::isfinite(v)) return;
  std::copy(m.m, m.m + 16, reinterpret_cast<float*>(w + kSpin));
  float euler[9];
  tvCalc_AxesToEuler(euler, m);
  if (p->ballChild2 > 0 && tvGui_Object(p->ballChild2)) tvObj_SetRotation(p->ballChild2, euler[0], euler[1], euler[2]);
}

// The validation failures: without credits or answer the hole is left for the home screen;
// any other error abandons the attempt.
void LeaveForCredits(const MatchBackendDoor& door) {
  Plat_ShowAlert(tvGameText(kAlertTitle), tvGameText(kAlertBody), tvGameText(kAlertButton), nullptr);
  MatchSetWord(matchid::kHoleAssetLoad, kHoleAssetParamWord, kHomeScreen);
  tvState_RequestSwitch(0, matchid::kHoleAssetLoad);
  MatchSetWord(kGoldenPopup, kGoldenPopupWord, 0);
  door.requestUserProperties();
  door.releaseGoldenShot();
}

// Acts only on a golden shot whose validation call has failed. No call, status 200 and status 0
// leave the flight running; a negative status or an error text about credits leads to the home
// screen; any other status forfeits the match.
void WatchValidation() {
  if (!Golden() || tvMatch.validationSkip != 0) return;
  const StateRecord* popup = tvState_Record(matchid::kMatchMakingPopup);
  if (popup && popup->active == 2) return;
  const MatchBackendDoor& door = tvMatch_BackendDoor();
  const int32_t call = door.validationCall();
  if (call < 1) return;
  const int32_t status = door.callStatus(call);
  if (status == 200) return;
  if (status < 0) {
    LeaveForCredits(door);
    return;
  }
  // Still waiting: no status yet.
  if (status == 0) return;
  const char* error = door.callError(call);
  if (tvStr_SafeFindNoCase(error ? error : "", "Not enough credits")) {
    LeaveForCredits(door);
    return;
  }
  tvMatch.forfeit = 1;
  tvState_RequestSwitch(0, matchid::kTeeOff);
  stateblock::RequestPopup(kAbandonScreen);
  door.releaseGoldenShot();
}

// Works with the clock left by the previous update, before the children move it on, so they run
// with the ball already in place. r.before is copied first because the player's position is
// overwritten a few lines down.
void UpdateFirstHalf(int32_t* w) {
  FlightReadouts& r = tvFlightReadouts;
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (p) std::copy(p->position, p->position + 3, r.before);
  const float clock = MatchFinite(F(w, kClock));
  const float t = NormalisedTime(clock);
  // The clock can run on after the flight, so it is held at the duration and the surface stays
  // that of the end.
  const int32_t frame = SampleIndex(std::min(clock, Duration()));
  if (p && FrameCount() > 0) {
    Vec3 at;
    GetFlightPositionAt(&at, t);
    p->lieSurface = static_cast<float>(FrameAt(frame).surface);
    p->position[0] = at.x, p->position[1] = at.y, p->position[2] = at.z;
    const MatchClub club = CurrentMatchClub();
    const float radius = MatchFinite(tvShotPhysics.ballRadius);
    if (IsMesh(kTrailMesh))
      BuildBallTrailMesh(kTrailMesh, 1, 2.0f * radius + 0.02f, kTrailWindow, club.row ? club.row->ballPathColour : 0xFFFFFFFFu,
                         clock, club.boosted ? 1 : 0);
    if (Shown(kSecondaryTrail) && IsMesh(kSecondaryTrail)) BuildSecondaryTrailMesh(kSecondaryTrail, 1, kSecondaryWidth, kTrailWindow, clock);
    MoveBall(p, at);
    UpdateAimDecal(tvMatch.currentPlayer);
    Spin(w, t, p);
  }
  WatchValidation();
}

// ---- Update, second half ----

void ReplayControls(int32_t* w) {
  // Serves one-shot commands and clears each as it is served. Restart comes last and wins over a
  // step in the same update. This runs after a pause has put the clock back, so stepping and
  // rewinding still work while paused.
  FlightReadouts& r = tvFlightReadouts;
  float clock = MatchFinite(F(w, kClock));
  const float step = MatchFinite(r.replayStep);
  if (r.rewind) clock = std::max(0.0f, clock - step), r.rewind = 0;
  if (r.stepForward) {
    // A step may carry the clock past the end by less than its own length; from there on further
    // steps are ignored.
    if (clock < Duration()) clock += step;
    r.stepForward = 0;
  }
  if (r.skip) tvState_RequestSwitch(0, matchid::kShotEnded), r.skip = 0;
  if (r.restart) clock = 0.0f, r.restart = 0;
  SetF(w, kClock, clock);
  if (MatchWord(kSlowViewButton, kButtonPressedWord) != 0) {
    r.slowView = r.slowView ? 0 : 1;
    MatchSetWord(kSlowViewButton, kButtonShownWord, r.slowView);
  }
}

// Samples a second time because the children and the replay commands have changed the clock since
// the first half. kFrame and kFraction written here drive the later steps: 1.51 s gives frame 90
// and fraction 0.6.
void Sample(int32_t* w) {
  FlightReadouts& r = tvFlightReadouts;
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const float clock = MatchFinite(F(w, kClock));
  const int32_t index = SampleIndex(clock);
  w[kFrame] = index;
  SetF(w, kFraction, MatchFinite(clock * kFrameRate - static_cast<float>(index)));
  const int32_t count = FrameCount();
  const FlightFrame& f = FrameAt(index);
  if (count > 0) {
    Vec3 at;
    GetFlightPositionAt(&at, NormalisedTime(clock));
    SetF(w, kBallX, at.x), SetF(w, kBallY, at.y), SetF(w, kBallZ, at.z);
    SetF(w, kSurface, static_cast<float>(f.surface));
    if (p) {
      p->position[0] = at.x, p->position[1] = at.y, p->position[2] = at.z;
      p->lieSurface = static_cast<float>(f.surface);
    }
  }
  if (p) std::copy(p->position, p->position + 3, r.after);
  // The read-out stops at the last recorded frame, whereas kFrame may run on past it.
  r.frame = static_cast<float>(std::min(index, std::max(count - 1, 0)));
  r.frames = static_cast<float>(count);
  r.surface = static_cast<float>(f.surface);
  r.triangle = static_cast<float>(f.triangle);
  r.ballState = static_cast<float>(f.state);
  std::copy(f.velocity, f.velocity + 3, r.velocity);
  tvFlightPlayback = {r.frame, r.frames};
  if (clock >= Duration()) tvGolfGameState = 0;
}

// For shots that start on surface 2, or in distance mode, and neither drop in the cup, end on
// surface 10 nor touch an object. After a 5 s flight the marker is placed from 5 s, sounds at 7 s
// and grows until 7.5 s.
void DistanceMarker(int32_t* w) {
  const ShotPhysics& s = tvShotPhysics;
  const int32_t count = FrameCount();
  if (count == 0 || Golden()) return;
  if (!(FrameAt(0).surface == 2 || tvMatch.distanceMode) || Happened(s.cupBottomFrame)) return;
  if (LastFrame().surface == 10 || s.objectContact) return;
  const float clock = MatchFinite(F(w, kClock)), duration = Duration();
  if (clock >= duration) {
    const float bx = F(w, kBallX), by = F(w, kBallY), bz = F(w, kBallZ);
    if (tvGui_Object(kMarker)) tvObj_SetPosition(kMarker, bx, by, bz);
    const ObjectTransform cam = ShotCamera_Pose();
    const float pixels = GameCamera_Get().pixelDistance;
    // Scaling by the camera's distance over pixelDistance keeps the marker about the same size on
    // screen: 50 away with a pixelDistance of 1000 gives 0.05. Without a usable pixelDistance the
    // scale is 1.
    const float k = pixels > 0.0f ? MatchFinite(tvCalc_VecLength(cam.position[0] - bx, cam.position[1] - by,
                                                                 cam.position[2] - bz) / pixels)
                                  : 1.0f;
    if (tvGui_Object(kMarkerScale)) tvObj_SetScale(kMarkerScale, k, k, k);
    if (tvGui_Object(kMarkerTurn)) tvObj_SetRotation(kMarkerTurn, cam.rotation[0], cam.rotation[1], cam.rotation[2]);
  }
  if (clock >= duration + 2.0f && !w[kMarkerSound]) {
    Play(kSndMarker, 0.5f);
    w[kMarkerSound] = 1;
  }
  TimeWindow* window = stateblock::Window(w, kMarkerWindow);
  if (tvTween_UpdateWindow(window, clock, duration + 2.0f, 0.5f)) {
    const float v = tvObj_EvalAnim(kMarkerCurve, window->progress);
    if (tvGui_Object(kMarker)) tvObj_SetScale(kMarker, v, v, v);
    Show(kMarkerGroup, v > 0.0f);
  }
}

// Restarts the loop only when the surface changes, while its level follows twice the ball's speed
// on every update. The done flags read here were set by Landing and HoleIn in an earlier update,
// which is why UpdateSecondHalf stops the loop once more after them.
void Rolling(int32_t* w) {
  const int32_t index = w[kFrame];
  if (index < FrameCount() && !w[kCupBottomDone] && !w[kFinished]) {
    const FlightFrame& f = FrameAt(index);
    if (f.surface != w[kRollSurface]) StartRolling(w, f.surface);
    SetRollingLevel(w, 2.0f * MatchFinite(f.speed));
  } else {
    StopRolling(w);
  }
}

void Impact(int32_t surface, float level) {
  const SurfaceSounds* s = SoundsOf(surface);
  if (!s) return;
  Play(s->impact, level);
  if (s->splash[0]) {
    MatchPlayerRecord* p = tvMatch_CurrentRecord();
    const float* at = p ? p->position : tvPinTarget.geometry.point;
    Vec3 ground;
    // The splash belongs on the ground, so the height is sampled below the ball instead of taking
    // the ball's own.
    SampleGroundHeight(&ground, at[0], at[1], at[2], 0.0f);
    if (tvGui_Object(kImpactAnchor)) tvObj_SetPosition(kImpactAnchor, ground.x, ground.y, ground.z);
    for (int32_t e : s->splash) StartEmitter(e);
  }
  if (s->hideBall)
    if (const MatchPlayerRecord* p = tvMatch_CurrentRecord())
      for (int32_t id : {p->ballObject, p->shadowObject}) Show(id, false);
}

// Entries outside the record (a damaged or hostile record) are passed over silently.
void Bounces(int32_t* w) {
  const int32_t count = FrameCount(), bounces = BounceCount();
  while (w[kNextBounce] >= 0 && w[kNextBounce] < bounces) {
    const int32_t at = tvShotPhysics.bounceList[w[kNextBounce]];
    const bool inRecord = at >= 0 && at < count;
    // The list is worked through in order, so an entry whose frame has not come yet holds back the
    // ones after it.
    if (inRecord && w[kFrame] < at) return;
    // The sound comes from the surface now under the ball, its level from the speed one frame
    // earlier, divided by 16: a speed of 8 plays at 0.5. At frame 0, FrameAt turns the index -1
    // into 0.
    if (inRecord) Impact(FrameAt(w[kFrame]).surface, MatchFinite(FrameAt(w[kFrame] - 1).speed) / 16.0f);
    ++w[kNextBounce];
    // One bounce an update, as the frames come.
    if (inRecord) return;
  }
}

// Moves the old distance to the previous one before measuring, which gives Landing the pair it
// needs to see a ring crossed. With radii 1, 3 and 6, a distance of 2.5 reaches place 1; outside
// them all the result is -1.
void GoldenDistance(int32_t* w) {
  if (!Golden()) return;
  SetF(w, kPreviousPinDistance, F(w, kPinDistance));
  const float d = FlatDistanceToPin(F(w, kBallX), F(w, kBallY));
  SetF(w, kPinDistance, d);
  int32_t* rings = RingSet();
  if (!rings) return;
  int32_t reached = -1;
  for (int32_t k = 0, n = ShownRings(rings); k < n && reached < 0; ++k)
    if (RingRadius(rings, k) >= d) reached = k;
  rings[ringword::kReached] = reached;
}

// Runs a small spring in steps of recorded frames, not of updates, so the wobble does not depend
// on the display rate. From the frame of the hit on, each update adds the frames passed since the
// last one.
void Flagstick(int32_t* w) {
  const ShotPhysics& s = tvShotPhysics;
  const int32_t index = w[kFrame];
  int32_t steps = 0;
  if (!w[kPinHit] && Happened(s.flagstickFrame) && index >= s.flagstickFrame) {
    SetF(w, kPinDisplacement, 0.0f);
    w[kPinHit] = 1;
    const float ix = MatchFinite(s.flagstickImpulse[0]), iy = MatchFinite(s.flagstickImpulse[1]);
    ObjectTransform base{};
    if (tvGui_Object(kPinBase)) GetObjectWorldTransform(&base, kPinBase);
    // The heading is taken relative to the pin's base. The counter node turns back by the same
    // angle, so that the pole leans along the impulse without being turned about its own axis.
    const float heading = MatchFinite(tvCalc_Atan2Deg(ix, iy) - base.rotation[2]);
    if (tvGui_Object(kPinTilt)) tvObj_SetRotZ(kPinTilt, heading);
    if (tvGui_Object(kPinCounter)) tvObj_SetRotZ(kPinCounter, -heading);
    const float impulse = MatchFinite(std::hypot(ix, iy));
    Play(kSndPin, std::min(0.125f * impulse, 1.0f));
    const float rise = MatchFinite(s.flagstickPoint[2] - tvPinTarget.geometry.point[2]);
    // The higher the hit, the harder the pole may swing: the limit is 0.02 at the pin point's
    // height, 0.085 at 1 above it and 0.15 from 2 upwards.
    SetF(w, kPinVelocity, std::min(impulse, Lerp(tvCalc_Clamp(rise * 0.5f, 0.0f, 1.0f), 0.02f, 0.15f)));
    // The frames since the hit itself.
    steps = index - s.flagstickFrame;
  } else if (w[kPinHit]) {
    steps = index - w[kPreviousFrame];
  }
  if (!w[kPinHit]) return;
  float v = MatchFinite(F(w, kPinVelocity)), d = MatchFinite(F(w, kPinDisplacement));
  // After a rewind the difference is negative and clamps to 0, so the pole holds its position and
  // the spring does not run.
  for (int32_t i = 0; i < std::clamp(steps, 0, kFlightMaxFrames); ++i) {
    v = StepSpringVelocity(d, 0.0f, 0.1f, 0.05f, v, 0.000001f);
    d += v;
  }
  SetF(w, kPinVelocity, v);
  SetF(w, kPinDisplacement, d);
  const float fraction = MatchFinite(F(w, kFraction));
  // d - v is the displacement before the last step, and the fraction moves it on between two
  // frames. With d 0.5, v 0.1 and fraction 0.4 it is 0.44, and over a height of 2 that leans about
  // 12.4 degrees.
  const float tilt = std::atan2(d - v + v * fraction, 2.0f) * (180.0f / 3.14159265f);
  if (tvGui_Object(kPinTilt)) tvObj_SetRotX(kPinTilt, MatchFinite(tilt));
}

void LipOuts(int32_t* w) {
  const ShotPhysics& s = tvShotPhysics;
  if (Happened(s.cupBottomFrame)) return;
  const int32_t index = w[kFrame];
  for (auto [frame, word] : {std::pair{s.rimExitFrame, kRimExitDone}, std::pair{s.rimRollFrame, kRimRollDone}})
    if (Happened(frame) && index >= frame && !w[kRimExitDone] && !w[kRimRollDone]) {
      Play(kSndGasp);
      w[word] = 1;
    }
}

// Handles the crowd and the pop-up for a ball that stays out of the cup, then marks the flight
// finished in either case. A record without frames counts as being at its last frame at once.
void Landing(int32_t* w) {
  const ShotPhysics& s = tvShotPhysics;
  const int32_t count = FrameCount();
  const bool last = count == 0 || w[kFrame] >= count - 1;
  if (!Happened(s.cupBottomFrame)) {
    const MatchClub club = CurrentMatchClub();
    const bool putt = club.slot0Type;
    const float clock = MatchFinite(F(w, kClock)), duration = Duration();
    if (!putt && !w[kCrowdDone]) {
      if (Golden()) {
        if (const int32_t* rings = RingSet(); rings && ShownRings(rings) > 0) {
          const float outer = RingRadius(rings, ShownRings(rings) - 1);
          if (F(w, kPinDistance) > outer && F(w, kPreviousPinDistance) <= outer) Play(kSndGroan), w[kCrowdDone] = 1;
        }
      } else if (clock >= duration - 1.0f && (LastFrame().surface == 3 || LastFrame().surface == 5)) {
        Play(kSndApplause);
        w[kCrowdDone] = 1;
      }
    }
    if (last && !w[kFinished] && !w[kLandingDone]) {
      w[kLandingDone] = 1;
      const int32_t surface = LastFrame().surface;
      const bool objectContact = s.objectContact != 0;
      if (surface == 10 || objectContact || surface == 8 || surface == 9) Play(kSndGroan);
      if (surface == 5 && !putt && Golden() && !objectContact) {
        const int32_t* rings = RingSet();
        if (rings && ShownRings(rings) > 0 && F(w, kPinDistance) <= RingRadius(rings, ShownRings(rings) - 1))
          Play(kSndCheer[0]);
      }
      // A result of 0 means that no pop-up is due, and the group is left as it is.
      if (const int32_t popup = FlightLandingPopup(surface, objectContact, putt, Golden()))
        tvState_RequestSwitch(hud::kLandingGroup, popup);
    }
  }
  // Set after the block above, which tests kFinished and would otherwise never raise its pop-up.
  if (last) w[kFinished] = 1;
}

// Runs once, on the first update at or past the frame where the ball reaches the cup's bottom. A
// missing hole row counts as par 0.
void HoleIn(int32_t* w) {
  const ShotPhysics& s = tvShotPhysics;
  if (w[kCupBottomDone] || !Happened(s.cupBottomFrame) || w[kFrame] < s.cupBottomFrame) return;
  w[kCupBottomDone] = 1;
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (p) Show(p->shadowObject, false);
  for (int32_t e : kHoleInEmitters) StartEmitter(e);
  PlayEither(kSndPutted);
  const HoleRow* hole = tvGameData.holes.Get(tvMatch.holeId);
  const int32_t par = hole ? hole->par : 0;
  const bool tutorial = tvMatch.tutorialStage != -1;
  int32_t strokes = p ? p->holeStrokes : 0;
  if (tutorial) strokes = std::min(strokes, par);
  if (tutorial) {
    Play(kSndCheer[0]);
    Play(kSndBirdie);
    w[kFireworksLeft] = 1;
  } else if (strokes > par) {
    Play(kSndBogey);
    Play(kSndApplause);
  } else {
    // Table values: kept within reach of the counter whatever the row says.
    w[kFireworksLeft] = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(par) - strokes, 0, kMaxFireworks));
    PlayEither(kSndCheer);
    if (strokes == par) {
      Play(kSndPar);
      StartEmitter(kParEmitter);
    } else {
      // One under par has its own sound and every lower score shares the eagle's: a hole in one on
      // a par 3 plays the eagle sound, though its pop-up differs.
      Play(strokes == par - 1 ? kSndBirdie : kSndEagle);
    }
  }
  if (const int32_t popup = FlightHoleResultPopup(strokes, par, tutorial))
    tvState_RequestSwitch(hud::kLandingGroup, popup);
}

// Enter sets the timer equal to the interval, so the first burst goes off without a wait and the
// others follow 0.25 s apart. The loop catches up after a long frame: a timer of 0.6 fires two
// bursts, if two are left, and keeps 0.1.
void Fireworks(int32_t* w) {
  if (w[kFireworksLeft] <= 0) return;
  float timer = MatchFinite(F(w, kFireworkTimer)) + MatchFrameTime();
  const float interval = MatchFinite(F(w, kFireworkInterval));
  while (w[kFireworksLeft] > 0 && timer >= interval) {
    for (int32_t e : kFireworkEmitters) StartEmitter(e);
    Play(kSndFirework);
    --w[kFireworksLeft];
    timer -= interval;
    if (interval <= 0.0f) timer = 0.0f;
  }
  SetF(w, kFireworkTimer, timer);
}

// The order matters. The replay commands settle the clock before Sample turns it into a frame,
// GoldenDistance updates the distances before Landing compares them, and kPreviousFrame is saved
// last because Flagstick counts its steps from it.
void UpdateSecondHalf(int32_t* w) {
  ReplayControls(w);
  Sample(w);
  DistanceMarker(w);
  Rolling(w);
  Bounces(w);
  GoldenDistance(w);
  if (tvGui_Object(kImpactAnchor)) tvObj_SetRotZ(kImpactAnchor, ShotCamera_Pose().rotation[2]);
  Flagstick(w);
  if (Happened(tvShotPhysics.holedFrame) && w[kFrame] >= tvShotPhysics.holedFrame) w[kHoledDone] = 1;
  LipOuts(w);
  Landing(w);
  HoleIn(w);
  Fireworks(w);
  // The roll stops with the flight's end.
  if (w[kFinished] || w[kCupBottomDone]) StopRolling(w);
  w[kPreviousFrame] = w[kFrame];
}

// Runs after the children have left. A replay shows a shot already paid for, so the ball is spent
// only when none is active.
void Exit(int32_t* w) {
  if (tvMatch.replayActive == 0) ConsumeBallForShot(tvMatch.currentPlayer);
  StopRolling(w);
  tvShotPhysics.spinAngle = 0.0f;
  for (int32_t id : {kTrailTint, kMarkerGroup}) Show(id, false);
  for (int32_t id : {kReticleA, kReticleB}) Show(id, true);
  MatchSetWord(hud::kShotViewPanel, kShotViewWord, 0);
  tvGolfGameState = 0;
}

// The flight's end as the swing run and the run script read it, once an entry.
void LogFlightEnd() {
  const ShotPhysics& p = tvShotPhysics;
  // Tests the raw count, not the clamped one, so a record with a count out of range writes no
  // line.
  if (p.frameCount <= 0 || p.frameCount > kFlightMaxFrames) return;
  const FlightFrame& last = p.frames[p.frameCount - 1];
  tvLog_Printf("state 2191: the flight ends at (%.2f, %.2f, %.2f) on surface %d after %d frames (%.2f s)",
               static_cast<double>(last.end[0]), static_cast<double>(last.end[1]), static_cast<double>(last.end[2]),
               last.surface, p.frameCount, static_cast<double>(p.duration));
}

bool Paused() {
  const StateRecord* lost = tvState_Record(matchid::kConnectionLostPanel);
  return tvFlightReadouts.paused != 0 || (lost && lost->active >= 1);
}

void StateBallInFlight(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = FlightWords();
  // Without its block the state plays nothing, but its children still get their phases.
  if (!w) {
    tvState_RunChildren(id);
    return;
  }
  switch (HandlerPhase) {
    case kPhaseEnter:
      Enter(w);
      LogFlightEnd();
      tvState_RunChildren(id);
      return;
    case kPhaseUpdate: {
      UpdateFirstHalf(w);
      // The children advance the clock, so its raw word is saved around them and put back while
      // paused. They still run, and the second half then samples the same moment again.
      const int32_t before = w[kClock];
      tvState_RunChildren(id);
      if (Paused()) w[kClock] = before;
      UpdateSecondHalf(w);
      return;
    }
    case kPhaseExit:
      tvState_RunChildren(id);
      Exit(w);
      return;
    default:
      tvState_RunChildren(id);
  }
}

}  // namespace ballflight

// The difference to par, shifted by 3, picks the entry: 4 strokes on a par 4 give index 3, par,
// and 2 on a par 5 give 0, albatross. One stroke is tested first, so it is a hole in one whatever
// the par. Beyond three over or three under the answer is 0, no pop-up.
int32_t FlightHoleResultPopup(int32_t strokes, int32_t par, bool tutorial) {
  using namespace flightobj;
  if (tutorial) return kPopupTutorialHoled;
  if (strokes == 1) return kPopupHoleInOne;
  constexpr int32_t kByDifference[7] = {kPopupAlbatross, kPopupEagle,        kPopupBirdie,     kPopupPar,
                                        kPopupBogey,     kPopupDoubleBogey, kPopupTripleBogey};
  const int64_t k = static_cast<int64_t>(strokes) - par + 3;
  return k >= 0 && k < 7 ? kByDifference[k] : 0;
}

// Water outranks an object contact, and both outrank the surface. On surface 5 a putt or a golden
// shot gets 0, no pop-up. A surface not listed, such as 6, falls to the default.
int32_t FlightLandingPopup(int32_t surface, bool objectContact, bool putt, bool golden) {
  using namespace flightobj;
  if (surface == 10) return kPopupWater;
  if (objectContact) return kPopupObject;
  switch (surface) {
    case 3: return kPopupFairway;
    case 4: return kPopupFringe;
    case 5: return putt || golden ? 0 : kPopupGreen;
    case 7: return kPopupSurface7;
    case 8: return kPopupHeavyRough;
    case 9: return kPopupBunker;
    default: return kPopupOther;
  }
}

void FlightStates_Decls(std::vector<HandlerDecl>& out) {
  // The size is in bytes. kCrowdDone and kRollHandle, declared in this file as words 74 and 75,
  // have to stay below kWords.
  out.push_back({matchid::kBallInFlight, ballflight::StateBallInFlight, nullptr, flightword::kWords * 4});
}
