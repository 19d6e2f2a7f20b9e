// The golden-shot target rings: the ring set of the hole for the event's difficulty, its
// meshes, and the per-update animation (icons facing the camera, pulses and notes).
#include "game/match/rings.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/sound.h"
#include "game/data/aim.h"
#include "game/data/colouranim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/sim/cameras.h"
#include "game/sim/ground.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/layercolour.h"
#include "gui/motion.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/tween.h"
#include "render/sceneenv.h"
#include "render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
using namespace ringword;

// Objects of the ring display.
constexpr int32_t kIconGroup = 2729, kRingCentre = 2700, kOutlines = 2704, kIcons = 2760, kBands = 38154,
                  kHolders = 38139, kPulseDefA = 2702, kPulseDefB = 2726, kPulseEmitter = 2703, kBar = 2725,
                  kPulseMarker = 38153, kPinDef = 2811;
constexpr int32_t kPinHeightChannel = 72, kIconXChannel = 36, kIconYChannel = 37, kBobChannel = 19;
constexpr int32_t kTargetLarge = 16450, kTargetSmall = 16451;
constexpr int32_t kRingNoteSlot = 124;  // "goldenShotRing"
constexpr const char* kDefaultIcon = "tex/cache/icons/boxes/chestWood.tga";
constexpr float kArcStep = 5.625f, kBandStretch = 1.1636363f, kBarPeriod = 1.5f;
constexpr float kFadeNear = 7.0f, kFadeFar = 20.0f;
constexpr int32_t kNotes[kMaxRings] = {14, 10, 5, 2, -2, -7, -10, -14, -19, -22};
// The ring colours: the data carries none yet, so every ring is white.
constexpr uint32_t kRingColours[kMaxRings] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                              0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
float WordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void SetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

int32_t* RingSet() { return tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords); }

// The n-th object of a per-ring list: the first child, then its next siblings; 0 past the end.
int32_t SlotObject(int32_t list, int32_t n) {
  int32_t id = tvObj_GetFirstChild(list);
  for (int32_t i = 0; i < n && id > 0; ++i) id = tvObj_GetNextSibling(id);
  return id > 0 ? id : 0;
}

void Show(int32_t id, bool on) {
  if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
}

bool Excluded(int32_t prizeId) {
  const int32_t d = tvMatch.difficulty;
  if (d != 1 && d != 2) return false;
  const GoldenExcludedList& list = tvGoldenExcluded.lists[d - 1];
  const int32_t n = std::clamp(list.count, 0, kMaxRings);
  return std::find(list.ids, list.ids + n, prizeId) != list.ids + n;
}

uint32_t HsvColour(float h, float s, float v, uint32_t alpha) {
  h = WrapToRange(h, 0.0f, 1.0f) * 6.0f, s = std::clamp(s, 0.0f, 1.0f), v = std::clamp(v, 0.0f, 1.0f);
  const int32_t sector = std::min(static_cast<int32_t>(h), 5);
  const float f = h - static_cast<float>(sector), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  auto byte = [](float c) { return static_cast<uint32_t>(c * 255.0f + 0.5f); };
  return tvCalc_PackColour(alpha, byte(rgb[sector][0]), byte(rgb[sector][1]), byte(rgb[sector][2]));
}

// The Box icon of a prize's box row; the data carries no box icons yet, so every ring
// shows the default chest.
int32_t BoxIconTexture(int32_t) {
  const int32_t texture = tvTex_FindByName(kDefaultIcon);
  return texture >= 0 ? texture : 0;
}

void BuildSlot(const int32_t* w, int32_t k, float previousRadius) {
  const int32_t ring = w[kOrder + k];
  const float radius = WordF(w, kRadius + ring);
  const uint32_t colour = kRingColours[ring];
  const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(w[kPrizeRow + ring]);
  const int32_t icon = SlotObject(SlotObject(kIcons, k), 1);
  if (const int32_t image = icon > 0 ? tvObj_GetFirstChild(icon) : 0; image > 0) {
    tvObj_SetImage(image, BoxIconTexture(row ? row->boxType : 0));
    tvObj_SetScaleX(image, 1.5f);
    tvObj_SetScaleY(image, 1.5f);
  }
  const float width = Lerp(RingBobFactor(ring, w[kCount]), 1.0f, 5.0f);
  if (const int32_t outline = SlotObject(kOutlines, k))
    BuildGroundArc(outline, 0.0f, 360.0f, kArcStep, 1, radius, radius + 0.25f, width, 0xFFFFFFFFu,
                   colour & 0x00FFFFFFu, 0.0f);
  if (const int32_t band = SlotObject(kBands, k)) {
    BuildDashedArcMesh(band, 45.0f * static_cast<float>(k), 360.0f, kArcStep, 1, 64.0f * previousRadius,
                       64.0f * (previousRadius + (radius - previousRadius) * kBandStretch), 0xFFFFFFFFu, 0xFFFFFFFFu);
    Vec3 hsv{};
    ColourToHsv(&hsv, colour);
    SetObjectColourFromARGB(band, HsvColour(hsv.x, 2.0f * hsv.y, hsv.z, colour >> 24), 0);
  }
}

// The icon of shown ring k: its height over the ground at the pin, bob, fade and facing.
void AnimateIcon(const int32_t* w, int32_t k, const ObjectTransform& camera, const float cameraAngles[3]) {
  const int32_t ring = w[kOrder + k];
  const int32_t icon = SlotObject(kIconGroup, k), marker = SlotObject(kIcons, k);
  const float pinZ = tvPinTarget.geometry.point[2];
  const float bob = Lerp(RingBobFactor(ring, w[kCount]), WordF(w, kBobLow), WordF(w, kBobHigh));
  Vec3 at{};
  if (icon > 0) {
    tvObj_GetWorldPos(&at, icon);
    float ground[3];
    DropPointToGround(ground, at.x, at.y, at.z, 0.0f);
    const float height = ground[2] - pinZ;
    tvObj_SetPosZ(icon, height);
    if (const int32_t inner = tvObj_GetFirstChild(icon); inner > 0) tvObj_SetPosZ(inner, bob - height);
  }
  const float dx = at.x - camera.position[0], dy = at.y - camera.position[1];
  const float alpha = std::clamp(InverseLerp(std::sqrt(dx * dx + dy * dy), kFadeNear, kFadeFar), 0.0f, 1.0f);
  const uint32_t colour = tvCalc_ColourSetAlpha(kRingColours[ring], alpha);
  if (marker > 0) {
    for (int32_t layered = tvObj_GetFirstChild(marker); layered > 0; layered = tvObj_GetNextSibling(layered))
      SetObjectColourFromARGB(layered, colour, 0);
    tvObj_SetPosition(marker, at.x, at.y, at.z);
    tvObj_SetRotation(marker, cameraAngles[0], cameraAngles[1], cameraAngles[2]);
  }
}

void StartPulse(const int32_t* w, int32_t k) {
  const int32_t ring = w[kOrder + k];
  Vec3 at{};
  if (const int32_t icon = SlotObject(kIconGroup, k)) tvObj_GetWorldPos(&at, icon);
  const float bob = Lerp(RingBobFactor(ring, w[kCount]), WordF(w, kBobLow), WordF(w, kBobHigh));
  for (int32_t def : {kPulseDefA, kPulseDefB}) {
    tvObj_SetParticleParam(def, kIconXChannel, at.x);
    tvObj_SetParticleParam(def, kIconYChannel, at.y);
  }
  tvObj_SetParticleParam(kPulseDefA, kBobChannel, bob);
}

void PlayRingNote(int32_t* w, int32_t ring) {
  const float pitch = ScalePitchBySemitones(1.0f, static_cast<float>(w[kNote + ring]));
  SetWordF(w, kPitch + ring, pitch);
  w[kVoice + ring] = tvSound_PlayEx(SoundBank_Get(kRingNoteSlot), 0, 0.0f, 0.5f, pitch);
}

void RingSetDefaults(int32_t* w) {
  w[kArcResolution] = 64;
  SetWordF(w, kSpinPeriod, 1.0f);
  SetWordF(w, kBobLow, 1.0f);
  SetWordF(w, kBobHigh, 5.0f);
  w[kReached] = w[kLastNote] = -1;
  std::copy(std::begin(kNotes), std::end(kNotes), w + kNote);
}

}  // namespace

float RingBobFactor(int32_t ring, int32_t count) {
  // With one ring the ring is the first of any set.
  return count > 1 ? 1.0f - static_cast<float>(ring) / static_cast<float>(count - 1) : 1.0f;
}

float RingBandInner(const int32_t* w, int32_t k) {
  // An excluded ring keeps its radius but draws no band: the next band starts further in.
  return k > 0 ? WordF(w, kRadius + w[kOrder + k - 1]) : 0.0f;
}

void SetUpGoldenShotRings() {
  HandlerScope scope(matchid::kSetUpGoldenShotRings);
  int32_t* w = RingSet();
  if (!w) return;
  w[kReached] = w[kLastNote] = -1;
  w[kShown] = w[kExcludedCount] = 0;
  w[kArcResolution] = 64;
  SetWordF(w, kBobLow, 1.0f);
  SetWordF(w, kBobHigh, 5.0f);
  if (tvMatch.ringCount > kMaxRings)
    tvLog_Printf("golden-shot rings: %i rings, the first %i kept", tvMatch.ringCount, kMaxRings);
  const int32_t count = std::clamp(tvMatch.ringCount, 0, kMaxRings);
  w[kCount] = count;

  const float* pin = tvPinTarget.geometry.point;
  const float px = Finite(pin[0]), py = Finite(pin[1]), pz = Finite(pin[2]);
  tvObj_SetPosition(kIconGroup, px, py, pz);
  tvObj_SetPosition(kRingCentre, px, py, pz);
  tvView_SetProjector(0, px, py, 8.0f, kTargetLarge, 1.0f, 2.0f, -0.3f);
  tvView_SetProjector(2, px, py, 8.0f, kTargetSmall, 1.0f, 0.0f, 0.0f);
  tvObj_SetParticleParam(kPinDef, kPinHeightChannel, pz);

  int32_t holder = tvObj_GetLastChild(kHolders);
  for (int32_t i = 0; i < kMaxRings; ++i) {
    w[kHolder + i] = holder > 0 ? holder : 0;
    if (holder > 0) holder = tvObj_GetPrevSibling(holder);
    SetWordF(w, kPulse + i, 0.0f);
    w[kPrizeRow + i] = -1;
    w[kExcludedFlag + i] = 0;
    SetWordF(w, kRadius + i, 0.0f);
    if (i >= count) continue;
    const float inner = i > 0 ? WordF(w, kRadius + i - 1) : 0.0f;
    const int32_t rowId = tvMatch.ringPrizeRows[i];
    const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(rowId);
    if (!row || rowId >= tvGameData.goldenShotRings.count || row->id <= 0) {
      // A ring without its prize row (outside the table, or a blank row of it) is left
      // out; it holds no more than the ring inside it.
      tvLog_Printf("golden-shot rings: ring %i names prize row %i outside the table, ring dropped", i, rowId);
      SetWordF(w, kRadius + i, i == 0 ? Finite(tvPinTarget.cupRadius) : inner);
      continue;
    }
    w[kPrizeRow + i] = rowId;
    SetWordF(w, kRadius + i, i == 0 ? Finite(tvPinTarget.cupRadius) : Finite(row->ringRadius));
    if (Excluded(row->id)) {
      w[kExcludedFlag + i] = 1;
      ++w[kExcludedCount];
    } else {
      w[kOrder + w[kShown]++] = i;
    }
  }

  for (int32_t k = 0; k < kMaxRings; ++k) {
    if (k < w[kShown]) BuildSlot(w, k, RingBandInner(w, k));
    for (int32_t id : {w[kHolder + k], SlotObject(kBands, k), SlotObject(kOutlines, k), SlotObject(kIconGroup, k),
                       SlotObject(kIcons, k)})
      Show(id, false);
  }
}

void UpdateGoldenShotRings() {
  HandlerScope scope(matchid::kUpdateGoldenShotRings);
  int32_t* w = RingSet();
  if (!w) return;
  const float step = tvTween_ElapsedTime();
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, kShotCameraNode);
  tvObj_SetRotZ(kIconGroup, camera.rotation[2]);
  Mat44 world{};
  tvObj_GetWorldMatrix(&world, kShotCameraNode);
  float angles[9] = {};  // angles, scale, position
  tvCalc_AxesToEuler(angles, world);

  const int32_t shown = std::clamp(w[kShown], 0, kMaxRings);
  const int32_t reached = w[kReached];
  bool pulsing = false;
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t ring = std::clamp(w[kOrder + k], 0, kMaxRings - 1);
    AnimateIcon(w, k, camera, angles);
    float pulse = ring == reached ? 1.0f : std::max(0.0f, Finite(WordF(w, kPulse + ring)) - step);
    SetWordF(w, kPulse + ring, pulse);
    if (pulse == 1.0f) StartPulse(w, k);
    const int32_t band = SlotObject(kBands, k), outline = SlotObject(kOutlines, k);
    if (band > 0) tvObj_SetLayerD(band, 0, pulse);
    if (outline > 0) tvObj_SetLayerD(outline, 1, pulse);
    Show(band, pulse > 0.0f);
    Show(outline, pulse > 0.0f);
    pulsing = pulsing || pulse > 0.0f;
  }
  if (pulsing && !w[kEmitterOn]) {
    tvObj_EmitterStart(kPulseEmitter);
    w[kEmitterOn] = 1;
  }
  Show(kPulseMarker, pulsing);

  if (reached != w[kLastNote]) {
    if (reached >= 0 && reached < w[kCount]) PlayRingNote(w, reached);
    w[kLastNote] = reached;
  }

  const float period = WordF(w, kSpinPeriod) > 0.0f ? WordF(w, kSpinPeriod) : 1.0f;
  const float spin = Finite(WordF(w, kSpinClock)), bar = Finite(WordF(w, kBarClock));
  for (int32_t k = 0; k < shown; ++k)
    if (const int32_t band = SlotObject(kBands, k)) tvObj_SetRotZ(band, -360.0f * (spin / period));
  tvObj_SetRotZ(kBar, -360.0f * (bar / kBarPeriod));
  SetWordF(w, kSpinClock, GetTimeInCycle(spin + step, period));
  SetWordF(w, kBarClock, GetTimeInCycle(bar + step, kBarPeriod));

  if (reached < 0) {
    tvObj_EmitterStop(kPulseEmitter);
    w[kEmitterOn] = 0;
  }
  const int32_t view = tvSceneEnv().goldenShotViews[1];
  if (view >= 0 && view < 32) tvView_SetRenderTarget(static_cast<uint32_t>(view), 1, kTargetSmall);
}

int32_t GoldenShotPrizeForLanding(float x, float y, int32_t holed) {
  const int32_t* w = RingSet();
  if (!w) return -1;
  const float dx = Finite(x) - tvPinTarget.geometry.point[0], dy = Finite(y) - tvPinTarget.geometry.point[1];
  const float distance = std::sqrt(dx * dx + dy * dy);
  const int32_t shown = std::clamp(w[kShown], 0, kMaxRings);
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t ring = std::clamp(w[kOrder + k], 0, kMaxRings - 1);
    const bool holds = ring == 0 ? holed != 0 : WordF(w, kRadius + ring) >= distance;
    if (!holds) continue;
    const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(w[kPrizeRow + ring]);
    return row ? row->id : -1;
  }
  return -1;
}

void RingStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kUpdateGoldenShotRings, nullptr, kRingSetWords * 4, RingSetDefaults));
  out.push_back(tvHandler_Decl(matchid::kSetUpGoldenShotRings, nullptr));
}
