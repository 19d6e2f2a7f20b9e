// The golden-shot target rings: the ring set of the hole for the event's difficulty, its
// meshes, and the per-update animation (icons facing the camera, pulses and notes).
#include "game/match/rings.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/sound.h"
#include "engine/util.h"
#include "game/data/aim.h"
#include "game/data/colouranim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/goldenshot.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/sim/cameras.h"
#include "game/sim/ground.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/layercolour.h"
#include "gui/motion.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/sceneenv.h"
#include "render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Objects of the ring display.
constexpr int32_t kRgIconGroup = 2729, kRgRingCentre = 2700, kRgOutlines = 2704, kRgIcons = 2760, kRgBands = 38154,
                  kRgHolders = 38139, kRgPulseDefA = 2702, kRgPulseDefB = 2726, kRgPulseEmitter = 2703, kRgBar = 2725,
                  kRgPulseMarker = 38153, kRgPinDef = 2811;
constexpr int32_t kRgPinHeightChannel = 72, kRgIconXChannel = 36, kRgIconYChannel = 37, kRgBobChannel = 19;
constexpr int32_t kRgTargetLarge = 16450, kRgTargetSmall = 16451;
constexpr int32_t kRgRingNoteSlot = 124;  // "goldenShotRing"
constexpr const char* kRgDefaultIcon = "tex/cache/icons/boxes/chestWood.tga";
// 5.625 degrees splits a full circle into 64 steps.
constexpr float kRgArcStep = 5.625f, kRgBandStretch = 1.1636363f, kRgBarPeriod = 1.5f;
constexpr float kRgFadeNear = 7.0f, kRgFadeFar = 20.0f;
// Semitone offsets by ring index: the innermost ring sounds highest, and the pitch falls ring by
// ring outwards.
constexpr int32_t kRgNotes[kMaxRings] = {14, 10, 5, 2, -2, -7, -10, -14, -19, -22};
// The ring colours: the data carries none yet, so every ring is white.
constexpr uint32_t kRgRingColours[kMaxRings] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

float RgWordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void RgSetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

// The ring set lives in the update handler's block, and the functions here that need it fetch it
// this way. Null means the block is absent or too small, and callers must test for it.
int32_t* RgRingSet() { return tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords); }

// The n-th object of a per-ring list: the first child, then its next siblings; 0 past the end.
int32_t RgSlotObject(int32_t list, int32_t n) {
  int32_t id = tvObj_GetFirstChild(list);
  for (int32_t i = 0; i < n && id > 0; ++i) id = tvObj_GetNextSibling(id);
  return id > 0 ? id : 0;
}

void RgShow(int32_t id, bool on) {
  if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
}

// Only difficulties 1 and 2 have a list, at places 0 and 1; for others nothing is excluded. The
// count is clamped so that the search stays inside the array.
bool RgExcluded(int32_t prizeId) {
  const int32_t d = tvMatch.difficulty;
  if (d != 1 && d != 2) return false;
  const GoldenExcludedList& list = tvGoldenExcluded.lists[d - 1];
  const int32_t n = std::clamp(list.count, 0, kMaxRings);
  return std::find(list.ids, list.ids + n, prizeId) != list.ids + n;
}

// The hue's full colour, paled by the saturation and darkened by the value.
uint32_t RgHsvColour(float h, float s, float v, uint32_t alpha) {
  float hue[3];
  tvColour_FromHue(hue, h);
  s = std::clamp(s, 0.0f, 1.0f), v = std::clamp(v, 0.0f, 1.0f);
  // s pulls each channel towards white, v scales it, and 0.5 rounds. For a hue of (1, 0, 0) with s
  // 0.5 and v 1, red is 255 and green and blue are 128.
  auto byte = [&](float c) { return static_cast<uint32_t>(v * (1.0f - s * (1.0f - c)) * 255.0f + 0.5f); };
  return tvCalc_PackColour(alpha, byte(hue[0]), byte(hue[1]), byte(hue[2]));
}

// The Box icon of a prize's box row; the data carries no box icons yet, so every ring
// shows the default chest.
int32_t RgBoxIconTexture(int32_t) {
  const int32_t texture = tvTex_FindByName(kRgDefaultIcon);
  return texture >= 0 ? texture : 0;
}

// k is the place among the shown rings and ring the index in the hole's full set; kOrder leads
// from one to the other. Objects and angles go by k, radii and prize rows by ring.
void RgBuildSlot(const int32_t* w, int32_t k, float previousRadius) {
  const int32_t ring = w[ringword::kOrder + k];
  const float radius = RgWordF(w, ringword::kRadius + ring);
  const uint32_t colour = kRgRingColours[ring];
  const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(w[ringword::kPrizeRow + ring]);
  const int32_t icon = RgSlotObject(RgSlotObject(kRgIcons, k), 1);
  if (const int32_t image = icon > 0 ? tvObj_GetFirstChild(icon) : 0; image > 0) {
    tvObj_SetImage(image, RgBoxIconTexture(row ? row->boxType : 0));
    tvObj_SetScaleX(image, 1.5f);
    tvObj_SetScaleY(image, 1.5f);
  }
  // Inner rings get the wider value: with three rings the factors 1, 0.5 and 0 give 5, 3 and 1.
  const float width = Lerp(RingBobFactor(ring, w[ringword::kCount]), 1.0f, 5.0f);
  // The second colour has its alpha cleared, so the line fades out over its quarter unit of
  // thickness.
  if (const int32_t outline = RgSlotObject(kRgOutlines, k))
    BuildGroundArc(outline, 0.0f, 360.0f, kRgArcStep, 1, radius, radius + 0.25f, width, 0xFFFFFFFFu,
                   colour & 0x00FFFFFFu, 0.0f);
  // Mesh radii are 64 times the ring radii. With an inner radius of 1 and a ring radius of 3, the
  // stretch puts the outer edge at 1 + 2 * 1.1636 = 3.327, about 213 in mesh units, beyond the
  // ring's own 192. Each band starts 45 degrees further round than the one before.
  if (const int32_t band = RgSlotObject(kRgBands, k)) {
    BuildDashedArcMesh(band, 45.0f * static_cast<float>(k), 360.0f, kRgArcStep, 1, 64.0f * previousRadius,
                       64.0f * (previousRadius + (radius - previousRadius) * kRgBandStretch), 0xFFFFFFFFu, 0xFFFFFFFFu);
    Vec3 hsv{};
    ColourToHsv(&hsv, colour);
    // The doubled saturation may pass 1 and is clamped in RgHsvColour. White has saturation 0 and
    // stays white.
    SetObjectColourFromARGB(band, RgHsvColour(hsv.x, 2.0f * hsv.y, hsv.z, colour >> 24), 0);
  }
}

// The icon of shown ring k: its height over the ground at the pin, bob, fade and facing.
void RgAnimateIcon(const int32_t* w, int32_t k, const ObjectTransform& camera, const float* cameraAngles) {
  const int32_t ring = w[ringword::kOrder + k];
  const int32_t icon = RgSlotObject(kRgIconGroup, k), marker = RgSlotObject(kRgIcons, k);
  const float pinZ = tvPinTarget.geometry.point[2];
  const float bob =
      Lerp(RingBobFactor(ring, w[ringword::kCount]), RgWordF(w, ringword::kBobLow), RgWordF(w, ringword::kBobHigh));
  Vec3 at{};
  if (icon > 0) {
    tvObj_GetWorldPos(&at, icon);
    float ground[3];
    // The group stands at the pin's height, so the icon's z is the ground height relative to the
    // pin. The inner node gets the bob less that height, and the two add up to the bob alone. With
    // ground 12, pin 10 and bob 5, they are 2 and 3, which puts the inner node at 15.
    DropPointToGround(ground, at.x, at.y, at.z, 0.0f);
    const float height = ground[2] - pinZ;
    tvObj_SetPosZ(icon, height);
    if (const int32_t inner = tvObj_GetFirstChild(icon); inner > 0) tvObj_SetPosZ(inner, bob - height);
  }
  const float dx = at.x - camera.position[0], dy = at.y - camera.position[1];
  // Markers fade out as the camera comes near: clear at 7 or less, half at 13.5, full from 20 on.
  // Height plays no part in the distance.
  const float alpha = std::clamp(InverseLerp(std::sqrt(dx * dx + dy * dy), kRgFadeNear, kRgFadeFar), 0.0f, 1.0f);
  const uint32_t colour = tvCalc_ColourSetAlpha(kRgRingColours[ring], alpha);
  if (marker > 0) {
    for (int32_t layered = tvObj_GetFirstChild(marker); layered > 0; layered = tvObj_GetNextSibling(layered))
      SetObjectColourFromARGB(layered, colour, 0);
    // The marker hangs in a different list from the icon, so its x and y are copied over, and it
    // takes the camera's angles to face the viewer.
    tvObj_SetPosX(marker, at.x);
    tvObj_SetPosY(marker, at.y);
    tvObj_SetRotation(marker, cameraAngles[0], cameraAngles[1], cameraAngles[2]);
  }
}

// Moves the pulse particles to ring k by writing its place into both particle definitions; only
// the first also takes the bob height. Starting the emitter is left to UpdateGoldenShotRings.
void RgStartPulse(const int32_t* w, int32_t k) {
  const int32_t ring = w[ringword::kOrder + k];
  Vec3 at{};
  if (const int32_t icon = RgSlotObject(kRgIconGroup, k)) tvObj_GetWorldPos(&at, icon);
  const float bob =
      Lerp(RingBobFactor(ring, w[ringword::kCount]), RgWordF(w, ringword::kBobLow), RgWordF(w, ringword::kBobHigh));
  for (int32_t def : {kRgPulseDefA, kRgPulseDefB}) {
    tvObj_SetParticleParam(def, kRgIconXChannel, at.x);
    tvObj_SetParticleParam(def, kRgIconYChannel, at.y);
  }
  tvObj_SetParticleParam(kRgPulseDefA, kRgBobChannel, bob);
}

void RgPlayRingNote(int32_t* w, int32_t ring) {
  const float pitch = ScalePitchBySemitones(1.0f, static_cast<float>(w[ringword::kNote + ring]));
  RgSetWordF(w, ringword::kPitch + ring, pitch);
  w[ringword::kVoice + ring] = tvSound_PlayEx(SoundBank_Get(kRgRingNoteSlot), 0, 0.0f, 0.5f, pitch);
}

// Serves both as the block's initialiser and as the first step of a new set-up. Reached and last
// note start equal at -1, so the first update plays no note.
void RgRingSetDefaults(int32_t* w) {
  w[ringword::kArcResolution] = 64;
  RgSetWordF(w, ringword::kSpinPeriod, 1.0f);
  RgSetWordF(w, ringword::kBobLow, 1.0f);
  RgSetWordF(w, ringword::kBobHigh, 5.0f);
  w[ringword::kReached] = w[ringword::kLastNote] = -1;
  std::copy(std::begin(kRgNotes), std::end(kRgNotes), w + ringword::kNote);
}

}  // namespace

GoldenShotLadder ReadGoldenShotLadder() {
  // The hole's rings as the road lists them, before the tee-off sets the ring set up.
  GoldenShotLadder l{};
  // listed keeps the hole's own number, while count is capped to what the arrays hold.
  l.listed = tvMatch.ringCount;
  l.count = std::clamp(tvMatch.ringCount, 0, kMaxRings);
  for (int32_t j = 0; j < l.count; ++j) {
    const int32_t row = tvMatch.ringPrizeRows[j];
    const GoldenShotRingRow* r =
        row >= 0 && row < tvGameData.goldenShotRings.count ? tvGameData.goldenShotRings.Get(row) : nullptr;
    // A row outside the table becomes -1 but keeps its place, so j remains the ring's index along
    // the road.
    l.prizeRows[j] = r ? row : -1;
    // An excluded prize is one already won, so it is flagged here and not left out as it is from
    // the shown rings.
    l.won[j] = r && RgExcluded(r->id) ? 1 : 0;
    l.semitones[j] = kRgNotes[j];
    l.wonCount += l.won[j];
  }
  return l;
}

uint32_t GoldenRingColour(int32_t ringOrder) {
  // Outer rings warm to inner ones cool; the data names the entry, not the colour.
  static constexpr uint32_t kColours[kGoldenRingColourCount] = {
      0xFFFFFFFFu, 0xFFFFD700u, 0xFFFF9F1Cu, 0xFFFF5E3Au, 0xFFE8336Bu, 0xFFB23AEEu, 0xFF6A5ACDu, 0xFF3A7BFFu,
      0xFF00B4D8u, 0xFF2EC4B6u, 0xFF38B000u, 0xFF9EF01Au, 0xFFCD7F32u, 0xFFC0C0C0u, 0xFF8B5A2Bu, 0xFF404040u};
  // An index outside the table gives the first entry.
  return kColours[ringOrder >= 0 && ringOrder < kGoldenRingColourCount ? ringOrder : 0];
}

// Falls evenly from 1 at the innermost ring to 0 at the outermost: ring 1 of 5 gives 0.75. A count
// of 1 or less is answered directly, since count - 1 would be a zero divisor.
float RingBobFactor(int32_t ring, int32_t count) {
  // With one ring the ring is the first of any set.
  return count > 1 ? 1.0f - static_cast<float>(ring) / static_cast<float>(count - 1) : 1.0f;
}

// With ring 1 of four excluded, the order is 0, 2, 3, and the band of ring 2 starts at ring 0's
// radius, covering the gap.
float RingBandInner(const int32_t* w, int32_t k) {
  // An excluded ring keeps its radius but draws no band: the next band starts further in.
  return k > 0 ? RgWordF(w, ringword::kRadius + w[ringword::kOrder + k - 1]) : 0.0f;
}

int32_t GoldenRingIconHolder(int32_t k) { return RgSlotObject(kRgIconGroup, k); }
int32_t GoldenRingBoard(int32_t k) { return RgSlotObject(kRgIcons, k); }

// Poses one shown ring at progress p, from 0 to 1, by evaluating a curve for each part. The index
// checks come first, because k and the stored order are used as offsets into the ring set.
void PoseGoldenRingSlot(const int32_t* w, int32_t k, float p) {
  constexpr int32_t kMove = 43, kRise = 40, kFade = 39, kScale = 50, kIcon = 45;
  if (k < 0 || k >= kMaxRings) return;
  p = std::clamp(MatchFinite(p), 0.0f, 1.0f);
  const int32_t ring = std::clamp(w[ringword::kOrder + k], 0, kMaxRings - 1);
  const int32_t holder = w[ringword::kHolder + k], band = RgSlotObject(kRgBands, k),
                outline = RgSlotObject(kRgOutlines, k), icon = RgSlotObject(kRgIconGroup, k),
                board = RgSlotObject(kRgIcons, k);
  const float scale = tvObj_EvalAnim(kScale, p);
  if (holder > 0) tvObj_SetScale(holder, scale, scale, scale);
  // The curve is lowered by 1, so a value of 0 puts the icon one unit below its place and a value
  // of 1 puts it there.
  if (icon > 0) tvObj_SetPosZ(icon, tvObj_EvalAnim(kRise, p) - 1.0f);
  if (band > 0) tvObj_SetLayerD(band, 0, tvObj_EvalAnim(kFade, p));
  if (outline > 0) tvObj_SetLayerD(outline, 1, tvObj_EvalAnim(kMove, p));
  if (board > 0) SetChildLayerColourARGB(board, tvCalc_ColourSetAlpha(0xFFFFFFFFu, tvObj_EvalAnim(kIcon, p)));
  // The band is built anew at each call and sweeps open with p: at 0.25 it covers 90 degrees.
  // Unlike in RgBuildSlot, the outer edge is the ring radius itself, without the stretch.
  if (band > 0) {
    const float inner = 64.0f * RingBandInner(w, k);
    const float outer = 64.0f * MatchFinite(RgWordF(w, ringword::kRadius + ring));
    BuildDashedArcMeshAlt(band, 45.0f * static_cast<float>(k), 360.0f * p, kRgArcStep, 1, inner, outer, 0xFFFFFFFFu,
                          0xFFFFFFFFu);
  }
}

// Fills the ring set from the match data, then builds the meshes and leaves everything hidden. It
// must run before the update, landing and radius functions can give results for this hole.
void SetUpGoldenShotRings() {
  HandlerScope scope(matchid::kSetUpGoldenShotRings);
  int32_t* w = RgRingSet();
  if (!w) return;
  RgRingSetDefaults(w);
  // kShown is also the write position into the order list below, so it has to start at 0.
  w[ringword::kShown] = w[ringword::kExcludedCount] = 0;
  if (tvMatch.ringCount > kMaxRings)
    tvLog_Printf("golden-shot rings: %i rings, the first %i kept", tvMatch.ringCount, kMaxRings);
  const int32_t count = std::clamp(tvMatch.ringCount, 0, kMaxRings);
  w[ringword::kCount] = count;

  const float* pin = tvPinTarget.geometry.point;
  const float px = MatchFinite(pin[0]), py = MatchFinite(pin[1]), pz = MatchFinite(pin[2]);
  tvObj_SetPosition(kRgIconGroup, px, py, pz);
  tvObj_SetPosition(kRgRingCentre, px, py, pz);
  tvView_SetProjector(0, px, py, 8.0f, kRgTargetLarge, 1.0f, 2.0f, -0.3f);
  tvView_SetProjector(2, px, py, 8.0f, kRgTargetSmall, 1.0f, 0.0f, 0.0f);
  tvObj_SetParticleParam(kRgPinDef, kRgPinHeightChannel, pz);

  // The holders are taken from the last child backwards, so slot 0 gets the last one. A short list
  // leaves zeros.
  int32_t holder = tvObj_GetLastChild(kRgHolders);
  for (int32_t i = 0; i < kMaxRings; ++i) {
    w[ringword::kHolder + i] = holder > 0 ? holder : 0;
    if (holder > 0) holder = tvObj_GetPrevSibling(holder);
    // All slots are cleared, also those past the count, so nothing of an earlier hole remains.
    RgSetWordF(w, ringword::kPulse + i, 0.0f);
    w[ringword::kPrizeRow + i] = -1;
    w[ringword::kExcludedFlag + i] = 0;
    RgSetWordF(w, ringword::kRadius + i, 0.0f);
    if (i >= count) continue;
    const float inner = i > 0 ? RgWordF(w, ringword::kRadius + i - 1) : 0.0f;
    const int32_t rowId = tvMatch.ringPrizeRows[i];
    const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(rowId);
    if (!row || rowId >= tvGameData.goldenShotRings.count || row->id <= 0) {
      // A ring without its prize row (outside the table, or a blank row of it) is left
      // out; it holds no more than the ring inside it.
      tvLog_Printf("golden-shot rings: ring %i names prize row %i outside the table, ring dropped", i, rowId);
      RgSetWordF(w, ringword::kRadius + i, i == 0 ? MatchFinite(tvPinTarget.cupRadius) : inner);
      continue;
    }
    w[ringword::kPrizeRow + i] = rowId;
    // Ring 0 is the cup, so its radius comes from the pin target and not from its prize row.
    RgSetWordF(w, ringword::kRadius + i, i == 0 ? MatchFinite(tvPinTarget.cupRadius) : MatchFinite(row->ringRadius));
    if (RgExcluded(row->id)) {
      w[ringword::kExcludedFlag + i] = 1;
      ++w[ringword::kExcludedCount];
    } else {
      // Appends the ring to the order and moves the count on. With four rings and ring 1 excluded,
      // the order is 0, 2, 3 with 3 shown and 1 excluded.
      w[ringword::kOrder + w[ringword::kShown]++] = i;
    }
  }

  // A second pass, because a band needs the finished order and radii. All slots are hidden,
  // including unused ones.
  for (int32_t k = 0; k < kMaxRings; ++k) {
    if (k < w[ringword::kShown]) RgBuildSlot(w, k, RingBandInner(w, k));
    for (int32_t id : {w[ringword::kHolder + k], RgSlotObject(kRgBands, k), RgSlotObject(kRgOutlines, k),
                       RgSlotObject(kRgIconGroup, k), RgSlotObject(kRgIcons, k)})
      RgShow(id, false);
  }
}

// Runs once per update: turns the icons to the camera, raises or fades each ring's pulse, plays a
// note when the reached ring changes, and moves the spin clocks on. The reached ring is only read
// here.
void UpdateGoldenShotRings() {
  HandlerScope scope(matchid::kUpdateGoldenShotRings);
  int32_t* w = RgRingSet();
  if (!w) return;
  // The result panel takes the markers down in turn: they are its until it closes.
  if (tvState_IsActive(goldenid::kResult)) return;
  const float step = tvTween_ElapsedTime();
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, kShotCameraNode);
  tvObj_SetRotZ(kRgIconGroup, camera.rotation[2]);
  Mat44 world{};
  tvObj_GetWorldMatrix(&world, kShotCameraNode);
  float angles[9] = {};  // angles, scale, position
  tvCalc_AxesToEuler(angles, world);

  const int32_t shown = std::clamp(w[ringword::kShown], 0, kMaxRings);
  const int32_t reached = w[ringword::kReached];
  bool pulsing = false;
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t ring = std::clamp(w[ringword::kOrder + k], 0, kMaxRings - 1);
    RgAnimateIcon(w, k, camera, angles);
    // The reached ring is held at 1, and the others lose the elapsed time, so a pulse dies away
    // one second after its ring is left.
    float pulse = ring == reached ? 1.0f : std::max(0.0f, MatchFinite(RgWordF(w, ringword::kPulse + ring)) - step);
    RgSetWordF(w, ringword::kPulse + ring, pulse);
    // The exact comparison works because a held pulse is assigned 1.0f and not computed.
    if (pulse == 1.0f) RgStartPulse(w, k);
    const int32_t band = RgSlotObject(kRgBands, k), outline = RgSlotObject(kRgOutlines, k);
    if (band > 0) tvObj_SetLayerD(band, 0, pulse);
    if (outline > 0) tvObj_SetLayerD(outline, 1, pulse);
    RgShow(band, pulse > 0.0f);
    RgShow(outline, pulse > 0.0f);
    pulsing = pulsing || pulse > 0.0f;
  }
  // The flag keeps a running emitter from being started again in each update.
  if (pulsing && !w[ringword::kEmitterOn]) {
    tvObj_EmitterStart(kRgPulseEmitter);
    w[ringword::kEmitterOn] = 1;
  }
  RgShow(kRgPulseMarker, pulsing);

  // Acts on a change only, so staying in a ring sounds once. An index outside the set plays
  // nothing but is still remembered, and returning to a ring after -1 plays its note again.
  if (reached != w[ringword::kLastNote]) {
    if (reached >= 0 && reached < w[ringword::kCount]) RgPlayRingNote(w, reached);
    w[ringword::kLastNote] = reached;
  }

  // A period of zero or less would spoil the division below, so 1 second stands in.
  const float period = RgWordF(w, ringword::kSpinPeriod) > 0.0f ? RgWordF(w, ringword::kSpinPeriod) : 1.0f;
  const float spin = MatchFinite(RgWordF(w, ringword::kSpinClock)), bar = MatchFinite(RgWordF(w, ringword::kBarClock));
  // Clocks become angles as a share of their period: 0.25 of a 1 second spin gives -90 degrees,
  // and 0.5 of the bar's 1.5 seconds gives -120.
  tvObj_SetRotZ(kRgBands, -360.0f * (spin / period));
  tvObj_SetRotZ(kRgBar, -360.0f * (bar / kRgBarPeriod));
  RgSetWordF(w, ringword::kSpinClock, GetTimeInCycle(spin + step, period));
  RgSetWordF(w, ringword::kBarClock, GetTimeInCycle(bar + step, kRgBarPeriod));

  if (reached < 0) {
    tvObj_EmitterStop(kRgPulseEmitter);
    w[ringword::kEmitterOn] = 0;
  }
  // The view index is checked before it is used, so nothing is redirected when there is no such
  // view.
  const int32_t view = tvSceneEnv().goldenShotViews[1];
  if (view >= 0 && view < 32) tvView_SetRenderTarget(static_cast<uint32_t>(view), 1, kRgTargetSmall);
}

// Gives the prize id for a ball at rest, or -1. Rings are tried in shown order and the first that
// holds the ball wins, which relies on radii growing outwards. With radii 3 and 6 a distance of 4
// falls to the second ring; if the inner ring is excluded, a ball inside it also counts for the
// next one.
int32_t GoldenShotPrizeForLanding(float x, float y, int32_t holed) {
  const int32_t* w = RgRingSet();
  if (!w) return -1;
  const float dx = MatchFinite(x) - tvPinTarget.geometry.point[0], dy = MatchFinite(y) - tvPinTarget.geometry.point[1];
  const float distance = std::sqrt(dx * dx + dy * dy);
  const int32_t shown = std::clamp(w[ringword::kShown], 0, kMaxRings);
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t ring = std::clamp(w[ringword::kOrder + k], 0, kMaxRings - 1);
    // Ring 0 asks whether the ball was holed, not how near it lies. For the others a ball exactly
    // on the edge is inside.
    const bool holds = ring == 0 ? holed != 0 : RgWordF(w, ringword::kRadius + ring) >= distance;
    if (!holds) continue;
    const GoldenShotRingRow* row = tvGameData.goldenShotRings.Get(w[ringword::kPrizeRow + ring]);
    return row ? row->id : -1;
  }
  return -1;
}

float GoldenShotShownRingRadius(int32_t k) {
  const int32_t* w = RgRingSet();
  if (!w) return -1.0f;
  const int32_t shown = std::clamp(w[ringword::kShown], 0, kMaxRings);
  // A negative k asks for the outermost shown ring. With no rings shown it stays -1 and is turned
  // away by the next test.
  if (k < 0) k = shown - 1;
  if (k < 0 || k >= shown) return -1.0f;
  return MatchFinite(RgWordF(w, ringword::kRadius + std::clamp(w[ringword::kOrder + k], 0, kMaxRings - 1)));
}

// The update handler owns the ring set, sized in bytes and filled by the defaults. The set-up
// handler has no block and works on that one.
void RingStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kUpdateGoldenShotRings, nullptr, kRingSetWords * 4, RgRingSetDefaults));
  out.push_back(tvHandler_Decl(matchid::kSetUpGoldenShotRings, nullptr));
}
