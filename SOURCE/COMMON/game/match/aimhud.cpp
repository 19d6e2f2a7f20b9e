// The aim HUD (2180) and its sub-states: the reticle with its rings, the boundary arcs of
// the overpower zone and the overpower read-out, and how the reticle answers the drags
// (2181-2185). 2190 plays the authored camera move.
#include "game/match/aimhud.h"

#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/meshbuild.h"
#include "game/match/matchclub.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/sim/cameras.h"
#include "game/sim/defaultclub.h"
#include "game/sim/ground.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "render/anim.h"
#include "render/mdlnode.h"

#include <bit>
#include <cmath>
#include <span>
#include <utility>

namespace {
namespace ahd {
using namespace matchid;
using namespace aimhud;

constexpr float kPi = 3.14159265f;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kLightGrey = 0xFFC0C0C0u, kRed = 0x00FF0000u;
constexpr int32_t kReplayAimKind = 6;
constexpr int32_t kCurvePulse = 43, kCurveEase = 39;
constexpr int32_t kBonusGameText = 2708;
constexpr float kMarkerWindowLength = 1.0f;

// Objects.
constexpr int32_t kReticleBase = 2931, kReticleFrame = 2902, kReticleMarker = 2895, kReticleScaled = 2897;
constexpr int32_t kAimMarkerObject = 2877, kAimMarkerScaled = 2882, kCameraFacing = 2883;
constexpr int32_t kRing = 2898, kPulse = 2899, kMarkerPop = 2914, kShine = 2918, kShineHolder = 2923;
constexpr int32_t kInnerMesh = 2892, kInnerMarker = 2891, kOuterMesh = 2894, kOuterMarker = 2893;
constexpr int32_t kBonusText = 2934, kBonusScaled = 2932;
constexpr int32_t kCamAnimModel = 2626;
constexpr int32_t kIntroHidden[] = {2876, 2888, 3105, 38110, 38113};
constexpr int32_t kCamAnimNodeWord = 10, kCamAnimWords = 11;

// The blocks are arrays of int32 words in which floats are stored as their bits. A word has to be
// read the way it was written: an index or flag read with Get would give a meaningless float.
float Get(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void Put(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
Vec3 GetVec(const int32_t* w, int32_t word) { return {Get(w, word), Get(w, word + 1), Get(w, word + 2)}; }
void PutVec(int32_t* w, int32_t word, Vec3 v) { Put(w, word, v.x), Put(w, word + 1, v.y), Put(w, word + 2, v.z); }
// Lays the window over the block's own words, so an update of it is kept from frame to frame
// without copying back.
TimeWindow* Window(int32_t* w, int32_t word) { return reinterpret_cast<TimeWindow*>(w + word); }
float Dist(Vec3 a, Vec3 b) { return tvCalc_VecLength(a.x - b.x, a.y - b.y, a.z - b.z); }

int32_t* HudBlock() { return tvHandler_StateAtLeast(kStateId, kWords); }
bool Replaying() { return tvMatchNetValues.localStatus == 106.0f; }
float PowerScale() { return MatchFinite(tvEquipmentAttributes.rangeFactor); }

// The 0 without club data also makes OverpowerBonus return 0, since its cap is a multiple of the
// range.
float ClubMaxRange(const MatchClub& c) { return c.data ? MatchFinite(c.data->maxRange) : 0.0f; }

Vec3 Ball() {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  return p ? Vec3{p->position[0], p->position[1], p->position[2]} : Vec3{};
}
Vec3 AimPoint() {
  const float* a = tvAimTarget.geometry.point;
  return {a[0], a[1], a[2]};
}

// The full-power point of the current club aimed at p, on the ground.
Vec3 FullPowerPoint(Vec3 p, int32_t overpower) {
  const MatchClub c = CurrentMatchClub();
  // Without a club there is no reach to hold the point to.
  if (!c.row || !c.data) return p;
  float out[3];
  ComputeShotTargetPoint(out, p.x, p.y, p.z, c.club, c.dataRow, overpower);
  return {out[0], out[1], out[2]};
}
// Keeps the aim target and the previewed shot on the same point; code that moves the aim goes
// through here so that the two can't drift apart.
void AimAndPreview(Vec3 p) {
  SetAimTarget(p.x, p.y, p.z);
  LaunchShot(p.x, p.y, p.z, kShotPreview);
}

// Images and texts have setters of their own; any other type takes the general object colour. An
// id without an object is ignored.
void SetColour(int32_t id, uint32_t colour) {
  GuiObject* o = tvGui_Object(id);
  if (!o) return;
  if (o->type == kObjImage) {
    tvObj_SetImageColour(id, colour);
  } else if (o->type == kObjText) {
    tvObj_SetTextColour(id, colour);
  } else {
    SetObjectColourFromARGB(id, colour, 0);
  }
}

// ---- 2180 ----

struct CameraView {
  float angles[3];
  Vec3 position;
  float scale;  // projection scale: the distance at which one canvas pixel is one unit
};
CameraView ReadGameCamera() {
  const GameCamera g = GameCamera_Get();
  Mat44 m{};
  if (tvGui_Object(g.node)) tvObj_GetWorldMatrix(&m, g.node);
  float e[9];
  // The nine values are three angles, three scales and the position; the scales in e[3] to e[5]
  // are not used here.
  tvCalc_AxesToEuler(e, m);
  CameraView v{{e[0], e[1], e[2]}, {e[6], e[7], e[8]}, g.pixelDistance};
  return v;
}

// Runs before the sub-states, which rely on the band, fraction and flat distance measured here.
// When a sub-state then moves the reticle, these words still describe the old place until the next
// update.
void HudBefore(int32_t* w) {
  const ReplayRecord& r = tvReplay;
  // A recorded aim of exactly (0, 0) counts as none. Once the latch is set, later records move the
  // reticle whatever their kind, until the state is entered again. Only x and y are taken; z keeps
  // its last value.
  if (Replaying() && (r.replayedAim[0] != 0.0f || r.replayedAim[1] != 0.0f)) {
    if (r.kindValue == kReplayAimKind) w[kReplayLatch] = 1;
    if (w[kReplayLatch] != 0) {
      Put(w, kReticle, MatchFinite(r.replayedAim[0]));
      Put(w, kReticle + 1, MatchFinite(r.replayedAim[1]));
    }
  }
  const Vec3 ball = Ball(), reticle = GetVec(w, kReticle);
  const DistanceBandSet& bands = tvDistanceBands;
  const int32_t b = FindDistanceBandIndex(ball.x, ball.y, reticle.x, reticle.y, reticle.z);
  w[kBand] = b;
  const Vec3 v{reticle.x - ball.x, reticle.y - ball.y, reticle.z - ball.z};
  PutVec(w, kAimVector, v);
  Put(w, kAimLength, tvCalc_VecLength(v.x, v.y, v.z));
  PutVec(w, kFlatVector, {v.x, v.y, 0.0f});
  const float flat = tvCalc_VecLength(v.x, v.y, 0.0f);
  Put(w, kFlatDistance, flat);
  const BandPlace place = PlaceInBand(bands, b, flat);
  Put(w, kBandWidth, place.width);
  Put(w, kBandFraction, place.fraction);
  Put(w, kFadeWeights, place.weights[0]);
  Put(w, kFadeWeights + 1, place.weights[1]);
  // Outside an open band the input stays 1. Inside one it falls from 1 at the lower edge to 0 in
  // the middle and rises again: a fraction of 0.25 gives weights 0.5 and 0, so 0.5. If the open
  // band is the last one, its weights give 1 throughout.
  float input = 1.0f;
  if (b >= 0 && b < bands.count && bands.bands[b].bagSlot == -1) {
    // Not cleared when the reticle leaves the band, so HudArcs still knows which zone to draw
    // while the display fades out.
    w[kOpenBand] = b;
    input = tvCalc_Clamp(place.weights[0] + place.weights[1], 0.0f, 1.0f);
  }
  Put(w, kOverpowerInput, input);
}

// The two boundaries of the overpower zone: dashed arcs round the ball, faded in with
// the overpower display.
void HudArcs(int32_t* w, float progress, const CameraView& cam) {
  const DistanceBandSet& bands = tvDistanceBands;
  const int32_t open = w[kOpenBand];
  // Hides both arcs until an open band has been met, and again once the display has faded to
  // exactly 0.
  if (open < 0 || open >= bands.count || progress == 0.0f) {
    for (int32_t m : {kInnerMarker, kOuterMarker}) tvObj_Show(m, 0.0f);
    return;
  }
  const float r = bands.bands[open].minimum;
  const float width = Get(w, kBandWidth);
  const bool lastBand = w[kBand] == bands.count - 1;
  // The share of the outer arc. With a minimum of 100, a width of 40 and the reticle at 110 it is
  // 0.25, so the inner arc gets 0.75 of the display's progress and the outer one 0.25: one fades
  // in as the other fades out. In the last band the inner arc takes it all.
  const float o = lastBand || width == 0.0f ? 0.0f : tvCalc_Clamp((Get(w, kFlatDistance) - r) / width, 0.0f, 1.0f);
  Put(w, kArcRadius, r);
  Put(w, kArcInner, progress * (1.0f - o));
  Put(w, kArcOuter, progress * o);
  // The zone ends where the next band begins; the last band has no next one and ends at its own
  // maximum.
  const float outerRadius = open + 1 < bands.count ? bands.bands[open + 1].minimum : bands.bands[open].maximum;
  const Vec3 ball = Ball();
  const float* dir = tvAimTarget.geometry.flatDirection;
  struct Boundary {
    int32_t mesh, marker;
    float radius, weight, side;
  };
  // The side makes both strips grow into the zone: the inner one outwards from its radius, the
  // outer one inwards.
  const Boundary sides[] = {{kInnerMesh, kInnerMarker, r, Get(w, kArcInner), 1.0f},
                            {kOuterMesh, kOuterMarker, outerRadius, Get(w, kArcOuter), -1.0f}};
  for (const Boundary& s : sides) {
    float p[3];
    DropPointToGround(p, ball.x + dir[0] * s.radius, ball.y + dir[1] * s.radius, ball.z + dir[2] * s.radius, 0.0f);
    const float d = Dist({p[0], p[1], p[2]}, cam.position);
    // The arc lengthens with its distance from the camera relative to the projection scale. A
    // ratio of 0.5 gives 0.525 x 300 = 157.5 units; the 0.05 leaves 15 units at ratio 0, so that a
    // near arc does not vanish.
    const float length = Lerp(cam.scale != 0.0f ? d / cam.scale : 0.0f, 0.05f, 1.0f) * 300.0f;
    // A quarter of the arc's length at most, and no more than half the band width, so that strips
    // growing towards each other from the two edges of that band do not overlap.
    const float band = std::fmin(length * 0.25f, width * 0.5f);
    const float span = AimArcSpan(length, s.radius);
    tvObj_SetPosZ(s.marker, p[2] - ball.z);
    // Full weight gives alpha 128, about half opaque. The red constant has no alpha bits of its
    // own, which is why the alpha can simply be ORed in.
    const uint32_t colour = kRed | (static_cast<uint32_t>(tvCalc_Clamp(s.weight * 128.0f, 0.0f, 255.0f)) << 24);
    BuildDashedArcMesh(s.mesh, -span * 0.5f, span, 8.0f, 1, s.radius, s.radius + s.side * band, colour, colour);
    tvObj_Show(s.marker, 1.0f);
  }
}

void HudRing(int32_t* w) {
  const float dt = tvTween_ElapsedTime();
  const float period = Get(w, kRingPeriod);
  float time = Get(w, kRingTime);
  float phase = period > 0.0f ? time / period : 0.0f;
  // One period takes the ring through a full size wave between 0.875 and 1.125 and through a
  // quarter turn.
  const float wave = 1.0f + tvCalc_SinTurns(phase) * 0.125f;
  tvObj_SetScale(kRing, wave, wave, 1.0f);
  tvObj_SetRotZ(kRing, -90.0f * phase);
  time += dt;
  phase = period > 0.0f ? time / period : 0.0f;
  // Keeps the part beyond the period instead of restarting at 0: with a period of 2, a time of 2.3
  // becomes 0.3, so a long frame does not make the ring stutter.
  if (time > period) time = (phase - std::floor(phase)) * period;
  Put(w, kRingTime, MatchFinite(time));
  Put(w, kRingPhase, MatchFinite(phase));

  TimeWindow* pulse = Window(w, kPulseWindow);
  tvTween_UpdateWindow(pulse, Get(w, kPulseTime), 0.0f, Get(w, kPulseDuration));
  const float pulseScale = 1.0f + tvObj_EvalAnim(kCurvePulse, pulse->progress) * 0.625f;
  tvObj_SetScale(kPulse, pulseScale, pulseScale, pulseScale);
  // The sub-states choose the target: the pulse duration to swell the ring, 0 to let it settle.
  // The time is stepped after the window was evaluated, so a new target shows from the next update
  // on.
  Put(w, kPulseTime, StepToward(Get(w, kPulseTime), Get(w, kPulseTarget)));
  // The ring wobbles round its place harder the further into overpower the aim goes.
  float t = Get(w, kWobblePhase) + dt;
  // The phase wraps at 1, so the circle closes without a jump when the wobble rate is a whole
  // number.
  t -= std::floor(t);
  Put(w, kWobblePhase, MatchFinite(t));
  // At most 5 units, with a full pulse and full overpower. If either is 0 the ring sits on its
  // centre.
  const float radius = pulse->progress * 5.0f * Get(w, kOverpowerFraction);
  const float turns = Get(w, kWobbleRate) * t;
  tvObj_SetPosX(kRing, tvCalc_SinTurns(turns) * radius);
  tvObj_SetPosY(kRing, tvCalc_CosTurns(turns) * radius);

  TimeWindow* marker = Window(w, kMarkerWindow);
  // AimAtBandClub sets this time back to 0 when it changes the club, which makes the marker pop in
  // afresh.
  tvTween_UpdateWindow(marker, Get(w, kMarkerTime), 0.0f, kMarkerWindowLength);
  const float markerScale = tvObj_EvalAnim(kCurveEase, marker->progress);
  tvObj_SetScale(kMarkerPop, markerScale, markerScale, markerScale);
  Put(w, kMarkerTime, StepToward(Get(w, kMarkerTime), Get(w, kMarkerTarget)));
}

// A boosted club (a rarity up to 5 above its rarity's top level) shows a moving shine.
void HudShine() {
  if (!CurrentMatchClub().boosted) return;
  const int32_t* root = tvHandler_StateAtLeast(kRootStateId, kRootStateWords);
  // Half the root clock, so the texture scrolls through once every 2 units of it. Without the root
  // block the shine stands still.
  const float t = root ? MatchFinite(Get(root, kRootClock)) * 0.5f : 0.0f;
  tvObj_SetTextureRect(kShine, 1.0f - (t - std::floor(t)), 0.05f, 0.0f, 0);
  tvObj_MarkChanged(kShineHolder);
}

// Runs after the sub-states, so it sees the club and aim target they have just set. The order
// inside matters too: the overpower fraction must be stored before HudRing reads it, and the
// display window updated before its progress goes to HudArcs.
void HudAfter(int32_t* w) {
  const MatchClub c = CurrentMatchClub();
  const float aimDistance = MatchFinite(tvAimTarget.geometry.distance);
  const float maxRange = ClubMaxRange(c);
  const float width = c.data ? MatchFinite(c.data->overPowerMeters) : 0.0f;
  // Overpower starts at the scaled maximum range. With a factor of 1, a range of 200 and a width
  // of 20, an aim at 210 gives 0.5; the clamp holds shorter aims at 0 and those beyond 220 at 1.
  const float over = width > 0.0f ? (aimDistance - PowerScale() * maxRange) / width : 0.0f;
  Put(w, kOverpowerFraction, tvCalc_Clamp(over, 0.0f, 1.0f));
  // Copied as the raw word, so the float's bits arrive unchanged; a numeric conversion here would
  // spoil them.
  if (int32_t* flags = tvHandler_StateAtLeast(hud::kPuttingGuide, hud::kGuideFadeWord + 1))
    flags[hud::kGuideFadeWord] = w[kOverpowerInput];

  TimeWindow* display = Window(w, kDisplayWindow);
  if (tvTween_UpdateWindow(display, Get(w, kDisplayTime), 0.0f, Get(w, kDisplayFull))) {
    const float p = display->progress;
    SetColour(kReticleBase, tvCalc_ColourLerp(p, kWhite, kLightGrey));
    // Falls from 255 with the display closed to 128 with it fully open.
    const uint32_t alpha = static_cast<uint32_t>(tvCalc_Clamp(128.0f + (1.0f - p) * 127.0f, 0.0f, 255.0f));
    SetChildLayerColourARGB(kReticleFrame, (kWhite & 0x00FFFFFFu) | (alpha << 24));
  }
  const CameraView cam = ReadGameCamera();
  HudArcs(w, display->progress, cam);

  if (c.type && c.data) {
    // Accuracy 100 gives half the smallest error angle, 0 half the largest. With angles of 4 and
    // 12 degrees, accuracy 75 gives 3 degrees; at a distance of 200 and a miss factor of 1 that is
    // a side error of about 10.5.
    const float angle = Lerp(1.0f - static_cast<float>(c.data->accuracy) / 100.0f, c.type->accuracyErrorAngleMin * 0.5f,
                             c.type->accuracyErrorAngleMax * 0.5f);
    // The miss factor the swing scales its miss offset by (attribute effect 3).
    const float missFactor = MatchFinite(tvShotPhysics.effect3Factor);
    Put(w, kSideError, MatchFinite(aimDistance * missFactor * tvCalc_SinDeg(angle)));
  }

  const Vec3 reticle = GetVec(w, kReticle);
  tvObj_SetPosition(kReticleMarker, reticle.x, reticle.y, reticle.z);
  // Taking over the camera's own angles turns these objects to face the view.
  for (int32_t id : {kReticleFrame, kCameraFacing}) tvObj_SetRotation(id, cam.angles[0], cam.angles[1], cam.angles[2]);
  auto screenScale = [&cam](int32_t object) {
    Vec3 at{};
    tvObj_GetWorldPos(&at, object);
    // The size of one canvas pixel at the object's distance: 50 units away with a projection scale
    // of 1000 gives 0.05. Scaling by it keeps the object about the same size on screen however far
    // off it is.
    return cam.scale != 0.0f ? Dist(at, cam.position) / cam.scale : 1.0f;
  };
  // Measured after the reticle marker was placed above; done earlier, the scale would belong to
  // the reticle's previous place.
  const float aimScale = screenScale(kAimMarkerObject), reticleScale = screenScale(kReticleMarker);
  tvObj_SetScale(kAimMarkerScaled, aimScale, aimScale, aimScale);
  for (int32_t id : {kReticleFrame, kReticleScaled}) tvObj_SetScale(id, reticleScale, reticleScale, reticleScale);

  HudRing(w);
  HudShine();
  UpdateOverpowerBonus();
}

void StateAimHud(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // A replay's aim latch belongs to one turn: the next one waits for its own recorded aim.
  if (HandlerPhase == kPhaseEnter) w[kReplayLatch] = 0;
  if (HandlerPhase == kPhaseUpdate) HudBefore(w);
  // The children run between the two halves: HudBefore measures the reticle, the active sub-state
  // moves reticle or aim, HudAfter draws the result.
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate) HudAfter(w);
}

void HudDefaults(int32_t* w) {
  // -1 stands for no band. A zero here would name the first band and let HudArcs take it for an
  // open zone.
  w[kBand] = w[kChosenBand] = w[kOpenBand] = -1;
  StoreTuning(w);
  Put(w, kPulseDuration, 0.1875f);
}

// ---- 2181-2185 ----

// Takes the club of the reticle's band (its neighbour for an open band) and aims at that
// club's full-power point. The chosen band, -1 when none.
int32_t AimAtBandClub(int32_t* w) {
  // Works on the band and fraction that HudBefore stored, so it belongs in the update phase, after
  // that.
  const int32_t chosen = PickClubBand(tvDistanceBands, w[kBand], Get(w, kBandFraction));
  w[kChosenBand] = chosen;
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (chosen < 0 || !p) return chosen;
  const int32_t slot = tvDistanceBands.bands[chosen].bagSlot;
  // On a change of club the marker's pop restarts. The slot has to be selected before
  // FullPowerPoint is called, because that reads the current club; the other way round the aim
  // would be set for the old one.
  if (slot != p->currentSlot) {
    Put(w, kMarkerTime, 0.0f);
    SelectClubSlot(slot);
  }
  const Vec3 full = FullPowerPoint(GetVec(w, kReticle), 1);
  // Moves smaller than the epsilon are dropped, so a resting reticle does not launch a new preview
  // on every update.
  if (Dist(full, AimPoint()) > Get(w, kReaimEpsilon)) AimAndPreview(full);
  return chosen;
}

// A bag slot of -1 marks an open band, one that no club in the bag covers.
bool ReticleInOpenBand(const int32_t* w) {
  const DistanceBandSet& b = tvDistanceBands;
  return w[kBand] >= 0 && w[kBand] < b.count && b.bands[w[kBand]].bagSlot == -1;
}

// Moves the time by one step per call, so a sub-state should call it once per update. HudAfter
// turns the time into the display's progress.
void StepDisplay(int32_t* w, bool towardFull) {
  Put(w, kDisplayTime, StepToward(Get(w, kDisplayTime), towardFull ? Get(w, kDisplayFull) : 0.0f));
}

// The common frame of the sub-states, which all work on the HUD's block instead of one of their
// own. That block begins with the HUD's state record, so the same pointer also tells which
// sub-state is current. Null stands for a phase with nothing to do; the children run in any case
// except on create or without the block.
void SubState(int32_t id, void (*enter)(int32_t*), void (*update)(int32_t*), void (*exit)(int32_t*)) {
  HandlerScope scope(id);
  int32_t* w = HudBlock();
  if (!w || HandlerPhase == kPhaseCreate) return;
  // A sub-state that switched away in its enter phase is not run on by the switch's update.
  const auto* hud = reinterpret_cast<const StateRecord*>(w);
  if (HandlerPhase == kPhaseEnter && enter) enter(w);
  if (HandlerPhase == kPhaseUpdate && update && hud->current == id) update(w);
  if (HandlerPhase == kPhaseExit && exit) exit(w);
  tvState_RunChildren(id);
}

// The pulse and the overpower display open only for a replay of the aim kind; otherwise both run
// back to 0, while the club is still chosen from the reticle.
void AutoRangeUpdate(int32_t* w) {
  const bool replayAim = tvReplay.kindValue == kReplayAimKind;
  Put(w, kPulseTarget, replayAim ? Get(w, kPulseDuration) : 0.0f);
  StepDisplay(w, replayAim && ReticleInOpenBand(w));
  AimAtBandClub(w);
}
void StateAimAutoRange(int32_t id, const void*) { SubState(id, nullptr, AutoRangeUpdate, nullptr); }

// Goes by the band AimAtBandClub last chose, not the one now under the reticle, and leaves club
// and aim alone.
void IdleUpdate(int32_t* w) {
  const DistanceBandSet& b = tvDistanceBands;
  const int32_t c = w[kChosenBand];
  StepDisplay(w, c >= 0 && c < b.count && b.bands[c].bagSlot == -1);
}
void StateAimIdle(int32_t id, const void*) { SubState(id, nullptr, IdleUpdate, nullptr); }

// The reverse of the club-picking states: here the reticle takes its place from the aim target.
void FollowUpdate(int32_t* w) { PutVec(w, kReticle, AimPoint()); }
void StateAimFollowTarget(int32_t id, const void*) { SubState(id, nullptr, FollowUpdate, nullptr); }

// The ring stays swollen for as long as this state is active; the exit lets it settle.
void ClubSwitchEnter(int32_t* w) { Put(w, kPulseTarget, Get(w, kPulseDuration)); }
void ClubSwitchUpdate(int32_t* w) { AimAtBandClub(w); }
void ClubSwitchExit(int32_t* w) { Put(w, kPulseTarget, 0.0f); }
void StateAimClubSwitch(int32_t id, const void*) { SubState(id, ClubSwitchEnter, ClubSwitchUpdate, ClubSwitchExit); }

void ClampEnter(int32_t* w) {
  const MatchClub c = CurrentMatchClub();
  const float scale = PowerScale();
  const float flat = Get(w, kFlatDistance);
  // With a reach of 100 to 220, a reticle at 250 is allowed 220 and one at 180 keeps its 180. The
  // clamp returns a value within reach unchanged, which is why the exact float comparison below is
  // sound. Without a club the distance is allowed as it is.
  const float allowed = c.type && c.data ? AllowedAimDistance(flat, c.type->minRange * scale, ClubMaxRange(c) * scale) : flat;
  // In reach, or no club to measure it by: the reticle follows the aim at once.
  if (allowed == flat) {
    tvState_SwitchNow(kStateId, kAimFollowTarget);
    return;
  }
  const Vec3 ball = Ball();
  const float* dir = tvAimTarget.geometry.flatDirection;
  // Keeps the aim's direction and changes the distance, so the reticle glides along the line of
  // the shot.
  const Vec3 to = FullPowerPoint({ball.x + dir[0] * allowed, ball.y + dir[1] * allowed, ball.z + dir[2] * allowed}, 0);
  PutVec(w, kClampFrom, GetVec(w, kReticle));
  PutVec(w, kClampTo, to);
  // The display fades from wherever it stands now, so it does not jump if it was only partly open.
  Put(w, kClampDisplay, Get(w, kDisplayTime));
  Put(w, kClampTime, 0.0f);
}

void ClampUpdate(int32_t* w) {
  const float duration = Get(w, kClampDuration);
  // Held at the duration, so the progress ends at exactly 1 and the switch below is reached. A
  // duration of 0 finishes on the first update.
  const float time = std::fmin(Get(w, kClampTime) + tvTween_ElapsedTime(), duration);
  Put(w, kClampTime, MatchFinite(time));
  const float progress = duration > 0.0f ? time / duration : 1.0f;
  const float p = tvObj_EvalAnim(kCurveEase, progress);
  Vec3 eased{};
  LerpVec3(&eased, p, GetVec(w, kClampFrom), GetVec(w, kClampTo));
  Put(w, kDisplayTime, Lerp(p, Get(w, kClampDisplay), 0.0f));
  // The eased point lies on the straight line between the two ends; passing it through
  // FullPowerPoint sets it on the ground and fits it to the club, and the aim follows each step of
  // the glide.
  const Vec3 reticle = FullPowerPoint(eased, 1);
  PutVec(w, kReticle, reticle);
  AimAndPreview(reticle);
  if (progress >= 1.0f) tvState_RequestSwitch(kStateId, kAimFollowTarget);
}

void ClampExit(int32_t* w) {
  // The glide used overpower 1; the final point is worked out with 0, as the goal in ClampEnter
  // was. It starts from the reticle and not from the goal, so it also holds when the state is left
  // early.
  const Vec3 reticle = FullPowerPoint(GetVec(w, kReticle), 0);
  PutVec(w, kReticle, reticle);
  AimAndPreview(reticle);
}
void StateAimClampToRange(int32_t id, const void*) { SubState(id, ClampEnter, ClampUpdate, ClampExit); }

// ---- 2190 ----

void StateIntroCamAnim(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCamAnimWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // The exit shows this same list again without regard to what was visible before, so an object
    // belongs in it only if it should be visible afterwards.
    for (int32_t object : kIntroHidden) tvObj_Show(object, 0.0f);
    w[kCamAnimNodeWord] = tvModel_FindNode(kCamAnimModel, "DummyCamAnim");
    tvAnim_Play(kCamAnimModel, "CamAnim", 0, 0.0f, 1);
  } else if (HandlerPhase == kPhaseUpdate) {
    // A negative index means the model has no such node; the camera then stays where it is.
    if (w[kCamAnimNodeWord] >= 0) {
      Mat44 m{};
      tvModelNode_GetWorldMatrix(&m, kCamAnimModel, w[kCamAnimNodeWord]);
      float e[9];
      tvCalc_AxesToEuler(e, m);
      tvObj_SetPosition(kShotCameraNode, e[6], e[7], e[8]);
      tvObj_SetRotation(kShotCameraNode, e[0], e[1], e[2]);
    }
    // The end of the animation is not checked here; the switch is requested by the skip flag
    // alone.
    if (tvMatchHud.skip != 0) tvState_RequestSwitch(0, kCameraReturn);
  } else if (HandlerPhase == kPhaseExit) {
    for (int32_t object : kIntroHidden) tvObj_Show(object, 1.0f);
  }
  tvState_RunChildren(id);
}

void BonusDefaults(int32_t* w) { ResetBonus(w); }
void OverpowerBonusSlot(int32_t, const void*) { UpdateOverpowerBonus(); }
}  // namespace ahd
}  // namespace

BandPlace PlaceInBand(const DistanceBandSet& bands, int32_t b, float flatDistance) {
  using namespace ahd;
  BandPlace p{};
  // No band gives zero width, fraction and weights.
  if (b < 0 || b >= bands.count) return p;
  const DistanceBand& band = bands.bands[b];
  const bool last = b == bands.count - 1;
  // Measured up to the next band's minimum, so a gap between two bands counts towards the lower
  // one.
  p.width = last ? band.maximum - band.minimum : bands.bands[b + 1].minimum - band.minimum;
  // Not clamped: a distance outside the band gives a fraction below 0 or above 1, and a band of
  // zero width gives 0.
  p.fraction = p.width != 0.0f ? MatchFinite((flatDistance - band.minimum) / p.width) : 0.0f;
  if (last) {
    p.weights[0] = 1.0f;
  } else {
    // Each weight covers one half of the band and is 0 in the other. For a band from 100 to 140, a
    // distance of 110 has fraction 0.25 and weights 0.5 and 0; 130 has 0.75 and weights 0 and 0.5.
    p.weights[0] = std::fmax(0.5f - p.fraction, 0.0f) * 2.0f;
    p.weights[1] = std::fmax(p.fraction - 0.5f, 0.0f) * 2.0f;
  }
  return p;
}

float AimArcSpan(float length, float radius) {
  // The share of the full circle that the length covers: 20 units at radius 200 are 20 / 1256.6 x
  // 360, about 5.7 degrees. A radius of 0 or less, or a result that is not finite, gives the upper
  // limit of 90.
  const float span = radius > 0.0f ? length / (2.0f * ahd::kPi * radius) * 360.0f : 90.0f;
  return std::isfinite(span) ? tvCalc_Clamp(span, 1.0f, 90.0f) : 90.0f;
}

float AllowedAimDistance(float flat, float minimum, float maximum) {
  // Raising the maximum to the minimum keeps the range from being reversed: a minimum of 50 with a
  // maximum of 0 allows just 50.
  return tvCalc_Clamp(flat, minimum, std::fmax(minimum, maximum));
}

int32_t OverpowerBonus(float aimDistance, float maxRange, float powerScale) {
  // The distance beyond the club's range, capped by what the power scale adds. With a range of 200
  // and a scale of 1.25 the cap is 50: an aim at 230.7 shows 30, one at 260 shows 50. A scale
  // below 1 makes the cap negative and the bonus 0.
  const float bonus = std::fmin(std::fmax(aimDistance - maxRange, 0.0f), maxRange * (powerScale - 1.0f));
  // The fraction is cut off, not rounded. The checks come first because converting a float that
  // does not fit an int32 is undefined.
  return std::isfinite(bonus) && bonus > 0.0f && bonus < 1e9f ? static_cast<int32_t>(bonus) : 0;
}

void UpdateOverpowerBonus() {
  using namespace ahd;
  HandlerScope scope(kUpdateOverpowerBonus);
  int32_t* w = tvHandler_StateAtLeast(kUpdateOverpowerBonus, kBonusWords);
  if (!w) return;
  const int32_t bonus = OverpowerBonus(MatchFinite(tvAimTarget.geometry.distance), ClubMaxRange(CurrentMatchClub()), PowerScale());
  // The text is formatted again only when the whole number changes, though this runs on every
  // update of the HUD.
  if (bonus != w[kBonusShown]) {
    w[kBonusShown] = bonus;
    char text[128];
    const char* unit = tvGameText(kBonusGameText);
    tvStr_Format(std::span<char>(text), " +%i %s", bonus, unit ? unit : "");
    tvObj_SetTextCIfChanged(kBonusText, text);
  }
  TimeWindow* window = Window(w, kBonusWindow);
  tvTween_UpdateWindow(window, Get(w, kBonusTime), 0.0f, Get(w, kBonusDuration));
  const float s = tvObj_EvalAnim(kCurvePulse, window->progress);
  tvObj_SetScaleX(kBonusScaled, s);
  tvObj_SetScaleY(kBonusScaled, s);
  // From a bonus of 1 the window runs forward to its full duration, without one back to 0.
  Put(w, kBonusTime, StepToward(Get(w, kBonusTime), bonus >= 1 ? Get(w, kBonusDuration) : 0.0f));
}

void AimHudStates_Decls(std::vector<HandlerDecl>& out) {
  using namespace ahd;
  out.push_back(tvHandler_Decl(kAimHud, StateAimHud, kWords * 4, HudDefaults));
  // The sub-states keep their words in 2180's block.
  const std::pair<int32_t, HandlerFn> subStates[] = {{kAimAutoRange, StateAimAutoRange},
                                                     {kAimIdle, StateAimIdle},
                                                     {kAimFollowTarget, StateAimFollowTarget},
                                                     {kAimClubSwitch, StateAimClubSwitch},
                                                     {kAimClampToRange, StateAimClampToRange}};
  for (const auto& [id, fn] : subStates) out.push_back(tvHandler_Decl(id, fn, 10 * 4));
  out.push_back(tvHandler_Decl(kUpdateOverpowerBonus, OverpowerBonusSlot, kBonusWords * 4, BonusDefaults));
  out.push_back(tvHandler_Decl(kIntroCamAnim, StateIntroCamAnim, kCamAnimWords * 4));
}
