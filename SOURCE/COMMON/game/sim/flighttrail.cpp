/*
 * Reads the recorded shot in tvShotPhysics back as positions, directions, distances and surfaces,
 * and builds camera-facing ribbon meshes along its path. The interpolating queries take a fraction
 * of the flight and go through SampleAt for a pair of neighbouring frames. The two trail builders
 * work in seconds: TrailWindow picks the stretch behind the ball, TrailSide gives each point its
 * width, and FinishTrail sets the drawn range. They write vertices and a range but no indices, so
 * InitQuadStripMesh must have prepared the mesh first.
 */
#include "game/sim/flighttrail.h"

#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/sim/cameras.h"
#include "game/sim/shotphysics.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "render/mesh.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// NaN and infinity become 0 here, so one bad number in the record cannot spread through the vector
// sums into a mesh.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
Vec3 V(float x, float y, float z) { return Vec3{Finite(x), Finite(y), Finite(z)}; }
Vec3 Minus(Vec3 a, Vec3 b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 Times(Vec3 a, float s) { return V(a.x * s, a.y * s, a.z * s); }
Vec3 CrossOf(Vec3 a, Vec3 b) { return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }
// A zero or overflowing length gives the zero vector instead of a division by it; in TrailSide
// that pinches the ribbon to no width.
Vec3 UnitOf(Vec3 a) {
  const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return l > 0.0f && std::isfinite(l) ? Times(a, 1.0f / l) : Vec3{};
}

// The record's frame count, kept inside the frame array whatever the record says.
int32_t FrameCount() { return std::clamp(tvShotPhysics.frameCount, 0, kFlightMaxFrames); }
// No bounds check: i must already lie inside the frame array, which callers ensure through
// FrameCount.
Vec3 Start(int32_t i) {
  const float* p = tvShotPhysics.frames[i].start;
  return V(p[0], p[1], p[2]);
}
float PathLength(int32_t i) { return Finite(tvShotPhysics.frames[i].pathLength); }

// Frames a and b bracket the sample, and f is the fraction of the way from a to b.
struct Sample {
  int32_t a, b;
  float f;
};
// Lower and upper frame at t, stored in the caller's state block.
Sample SampleAt(int32_t id, float t) {
  const int32_t n = FrameCount();
  t = std::clamp(Finite(t), 0.0f, 1.0f);
  // With 11 frames, t = 0.25 gives x = 2.5, so a = 2, b = 3 and f = 0.5. At t = 1, x is 10 and
  // both indices are 10, because b is held to the last frame.
  const float x = static_cast<float>(std::max(n - 1, 0)) * t;
  const float fl = std::floor(x);
  Sample s{std::max(0, static_cast<int32_t>(fl)), 0, x - fl};
  s.b = static_cast<int32_t>(std::min(static_cast<float>(s.a + 1), static_cast<float>(std::max(n - 1, 0))));
  s.a = std::min(s.a, std::max(n - 1, 0));
  if (int32_t* w = tvHandler_StateById(id)) w[0] = s.a, w[1] = s.b;
  return s;
}

// A float index clamped to 0..hi before it becomes a whole number (NaN reads 0).
int32_t ClampIndex(float v, int32_t hi) {
  if (!(v > 0.0f)) return 0;
  // The limit is compared as a float before the cast, since converting an out-of-range float to an
  // integer is undefined.
  return v >= static_cast<float>(hi) ? hi : static_cast<int32_t>(v);
}

// m counts the vertex pairs of the whole record, i0 and i1 bound the visible pairs, and first and
// last are positions in the index list, six per quad.
struct Window {
  int32_t m, i0, i1, first, last;
  // Pairs written: the drawn quads i0 .. i1 - 1 reach pair i1, which the ball has passed
  // (there is no pair m); none when the window is empty.
  int32_t End() const { return i0 < i1 ? std::min(i1, m - 1) + 1 : i0; }
};
// Step must be at least 1. For 100 frames over 12.5 seconds and step 1, s is 0.125; window 1 at
// time 5 gives i0 = 32, i1 = 40, first = 192, last = 240.
Window TrailWindow(int32_t step, float window, float time) {
  Window w{FrameCount() / step, 0, 0, 0, 0};
  if (w.m <= 0) return w;
  const float s = Finite(tvShotPhysics.duration) / static_cast<float>(w.m);
  // Early in the flight time - window is negative and clamps to pair 0. A zero duration makes
  // these quotients infinite or NaN, which ClampIndex also settles.
  w.i0 = ClampIndex(std::trunc((time - window) / s), w.m);
  w.i1 = ClampIndex(std::trunc(time / s), w.m);
  // The end is exclusive: the last quad's six indices stay whole.
  const int32_t top = std::max(6 * (w.m - 1), 0);
  w.first = std::min(6 * w.i0, top);
  w.last = std::min(6 * w.i1, top);
  return w;
}

Vec3 CameraTranslation(int32_t node) {
  Mat44 m;
  tvObj_GetWorldMatrix(&m, node);
  return V(m.m[12], m.m[13], m.m[14]);
}

// Side offset of sample i: across the path and the view, half the width each way.
Vec3 TrailSide(int32_t i, int32_t step, int32_t m, Vec3 camera, float halfWidth) {
  // The path direction comes from the neighbours on both sides; at either end the clamp leaves a
  // one-sided difference, and a single pair gives zero.
  const Vec3 g = Minus(Start(step * std::min(i + 1, m - 1)), Start(step * std::max(i - 1, 0)));
  const Vec3 e = Minus(Start(i), camera);
  return Times(UnitOf(CrossOf(g, e)), halfWidth);
}

void FinishTrail(int32_t mesh, const Window& w) {
  tvObj_MeshSetRange(mesh, w.first, w.last);
  tvObj_MeshCommit(mesh);
}

// The three entries with 8 are those whose ids are passed to SampleAt, which writes two int32
// indices into their state block.
const HandlerDecl kFlightTrailDecls[] = {
    {kInitBallTrailMeshId},   {kBuildBallTrailMeshId, nullptr, nullptr, 4},
    {kBuildSecondaryTrailMeshId}, {kSetMeshAlphaId},
    {kPathColourRampId},      {kFindFrameClosestToPinId},
    {kGetFlightPositionAtId, nullptr, nullptr, 8}, {kGetFlightDistanceAtId, nullptr, nullptr, 8},
    {kGetFlightSurfaceAtId},  {kGetFlightDirectionAtId, nullptr, nullptr, 8},
    {kCeilId},                {kDivideFId},
};

// The texture clamp byte (1 clamp-to-edge, 0 repeat) and blend-mode byte of a trail mesh.
void SetTrailBytes(int32_t mesh, uint8_t clamp, uint8_t blend) {
  GuiObject* o = tvGui_Object(mesh);
  // The bytes are written at mesh field offsets, so an object of another type must be left alone.
  if (!o || o->type != kObjMesh) return;
  tvObj_SetField<uint8_t>(o, objfield::kMeshClamp, clamp);
  tvObj_SetField<uint8_t>(o, objfield::kMeshBlend, blend);
}

}  // namespace

void GetFlightPositionAt(Vec3* out, float t) {
  HandlerScope scope(kGetFlightPositionAtId);
  *out = {};
  // SampleAt would answer frame 0 for an empty record, and that frame would not belong to the
  // shot.
  if (FrameCount() == 0) return;
  const Sample s = SampleAt(kGetFlightPositionAtId, t);
  const Vec3 pa = Start(s.a), pb = Start(s.b);
  *out = V(pa.x + (pb.x - pa.x) * s.f, pa.y + (pb.y - pa.y) * s.f, pa.z + (pb.z - pa.z) * s.f);
}

// The result is the raw step between two frames, not a unit vector. At t = 1 both frames are the
// last one, so it is zero.
void GetFlightDirectionAt(Vec3* out, float t) {
  HandlerScope scope(kGetFlightDirectionAtId);
  *out = {};
  if (FrameCount() == 0) return;
  const Sample s = SampleAt(kGetFlightDirectionAtId, t);
  *out = Minus(Start(s.b), Start(s.a));
}

float GetFlightDistanceAt(float t) {
  HandlerScope scope(kGetFlightDistanceAtId);
  if (FrameCount() == 0) return 0.0f;
  const Sample s = SampleAt(kGetFlightDistanceAtId, t);
  const float la = PathLength(s.a);
  return Finite(la + s.f * (PathLength(s.b) - la));
}

int32_t GetFlightSurfaceAt(float t) {
  HandlerScope scope(kGetFlightSurfaceAtId);
  const int32_t n = FrameCount();
  // A surface is an id and cannot be blended, so the lower frame's value is taken.
  const int32_t k = ClampIndex(std::floor(static_cast<float>(std::max(n - 1, 0)) * std::clamp(Finite(t), 0.0f, 1.0f)),
                               std::max(n - 1, 0));
  // This also covers an empty record, so before the first stroke of the hole the answer is 2 even
  // with no frames.
  if (k == 0) {
    const MatchPlayerRecord* r = tvMatch_CurrentRecord();
    if (r && r->holeStrokes == 0) return 2;
  }
  return n == 0 ? 0 : tvShotPhysics.frames[k].surface;
}

// Scans the half-open range first to end. A result of 0 can also mean that no frame qualified,
// even when first is greater than 0.
int32_t FindFrameClosestToPin(int32_t first, int32_t end) {
  HandlerScope scope(kFindFrameClosestToPinId);
  const int32_t n = FrameCount();
  first = std::clamp(first, 0, n);
  end = std::clamp(end, 0, n);
  const float* pin = tvPinTarget.geometry.point;
  const Vec3 p = V(pin[0], pin[1], pin[2]);
  int32_t best = 0;
  float bestDistance = 1000000.0f;
  for (int32_t i = first; i < end; ++i) {
    const FlightFrame& fr = tvShotPhysics.frames[i];
    // The first dropping frame ends the search at once, even if an earlier frame lay closer to the
    // pin.
    if (fr.state == kBallDropping) return i;
    if (fr.surface == 0) continue;
    const Vec3 d = Minus(Start(i), p);
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The strict comparison keeps the earliest of equally close frames.
    if (dist < bestDistance) best = i, bestDistance = dist;
  }
  return best;
}

void InitBallTrailMesh(int32_t mesh, int32_t texture) {
  HandlerScope scope(kInitBallTrailMeshId);
  // Clamped and additive; the preset-ball setting, which would make it alpha, is off in this build.
  tvObj_MeshSetTexture(mesh, texture);
  InitQuadStripMesh(mesh, 1, 2);
}

void InitQuadStripMesh(int32_t mesh, uint8_t clamp, uint8_t blend) {
  SetTrailBytes(mesh, clamp, blend);
  tvObj_MeshSetSize(mesh, kTrailVertices, kTrailIndices);
  for (int32_t k = 0; k < kTrailPairs - 1; ++k) {
    // Pair k is vertices 2k and 2k + 1, and quad k joins it to pair k + 1. For k = 3 the triangles
    // are 6, 8, 7 and 9, 7, 8, both wound the same way. TrailWindow relies on quad k starting at
    // index 6k.
    const int32_t quad[6] = {2 * k, 2 * k + 2, 2 * k + 1, 2 * k + 3, 2 * k + 1, 2 * k + 2};
    for (int32_t j = 0; j < 6; ++j) tvObj_MeshSetIndex(mesh, 6 * k + j, quad[j]);
  }
}

void BuildBallTrailMesh(int32_t mesh, int32_t step, float width, float window, uint32_t colour, float time,
                        int32_t ramp) {
  HandlerScope scope(kBuildBallTrailMeshId);
  // The preset-ball setting is off in this build, so the preset trail colour never applies.
  step = std::max(step, 1);
  width = Finite(width), window = Finite(window), time = Finite(time);
  const Vec3 camera = CameraTranslation(GameCamera_Get().node);
  if (ramp) {
    tvObj_SetLayerTex(kTrailTintObject, 1, 0.0f);
  } else {
    // Each colour byte becomes 1 + value / 64: 0 gives 1, 128 gives 3 and 255 just under 5.
    tvObj_SetLayerA(kTrailTintObject, 1, 1.0f + static_cast<float>((colour >> 16) & 0xFF) * 0.015625f);
    tvObj_SetLayerB(kTrailTintObject, 1, 1.0f + static_cast<float>((colour >> 8) & 0xFF) * 0.015625f);
    tvObj_SetLayerC(kTrailTintObject, 1, 1.0f + static_cast<float>(colour & 0xFF) * 0.015625f);
    tvObj_SetLayerD(kTrailTintObject, 1, 1.0f);
    tvObj_SetLayerTex(kTrailTintObject, 1, 1.0f);
  }
  const Window w = TrailWindow(step, window, time);
  const float age = (0.016667f * static_cast<float>(step)) / window;
  // Pair i keeps its vertices 2i and 2i + 1 wherever the window lies, so the index list stays
  // valid. Vertices outside the window keep old data and are left out by the range.
  for (int32_t i = w.i0; i < w.End(); ++i) {
    const uint32_t c = ramp ? PathColourRamp(0.25f * PathLength(i)) : colour;
    const Vec3 side = TrailSide(i, step, w.m, camera, width * 0.5f);
    const Vec3 centre = Start(step * i);
    // Counting a frame as a sixtieth of a second, u is about 1 at the ball and 0 one window behind
    // it: with step 1, window 0.5 and time 1, pair 60 gets 1 and pair 30 gets 0.
    const float u = 1.0f + age * static_cast<float>(i) - time / window;
    tvObj_MeshSetPosColourUV(mesh, 2 * i, centre.x + side.x, centre.y + side.y, centre.z + side.z, c, u, 0.0f);
    tvObj_MeshSetPosColourUV(mesh, 2 * i + 1, centre.x - side.x, centre.y - side.y, centre.z - side.z, c, u, 1.0f);
  }
  FinishTrail(mesh, w);
}

void BuildSecondaryTrailMesh(int32_t mesh, int32_t step, float width, float window, float time) {
  HandlerScope scope(kBuildSecondaryTrailMeshId);
  // Repeat is needed because u here is a quarter of the path length and passes 1 after four units.
  SetTrailBytes(mesh, 0, 2);
  step = std::max(step, 1);
  width = Finite(width), window = Finite(window), time = Finite(time);
  const Vec3 camera = CameraTranslation(kShotCameraNode);
  const Window w = TrailWindow(step, window, time);
  // Without pairs the divisions and the n - 1 lookups below have nothing to work on, yet the empty
  // range is still committed so that an earlier trail does not stay.
  if (w.m <= 0) return FinishTrail(mesh, w);
  const int32_t n = FrameCount();
  const float frameTime = Finite(tvShotPhysics.duration) / static_cast<float>(n);
  // The end sample may be one past the record: its length is the last frame's.
  const float a = 0.25f * PathLength(std::min(w.i0, n - 1)), b = 0.25f * PathLength(std::min(w.i1, n - 1));
  for (int32_t i = w.i0; i < w.End(); ++i) {
    const float length = 0.25f * PathLength(i);
    // The width follows the animation curve by age over window; the max stops rounding from giving
    // a negative age.
    const float curve = Finite(
        tvObj_EvalAnim(kTrailWidthCurve, std::max(0.0f, time - frameTime * static_cast<float>(i)) / window));
    const Vec3 side = TrailSide(i, step, w.m, camera, curve * width * 0.5f);
    const Vec3 centre = Start(step * i);
    // Equal ends would make the inverse lerp divide by zero. Otherwise a = 2, b = 6 and length 3
    // give 0.25 and then u = 3, which ties the texture to the path rather than to the moving ball.
    const float u = a == b ? a : a + InverseLerp(length, a, b) * (b - a);
    const uint32_t c = PathColourRamp(length);
    for (int32_t k = 0; k < 2; ++k) {
      const float sign = k == 0 ? 1.0f : -1.0f;
      const int32_t v = 2 * i + k;
      tvObj_MeshSetPos(mesh, v, centre.x + sign * side.x, centre.y + sign * side.y, centre.z + sign * side.z);
      tvObj_MeshSetColour(mesh, v, c);
      tvObj_MeshSetV(mesh, v, static_cast<float>(k));
      tvObj_MeshSetU(mesh, v, u);
    }
  }
  FinishTrail(mesh, w);
}

void SetMeshAlpha(int32_t mesh, int32_t count, float alpha) {
  HandlerScope scope(kSetMeshAlphaId);
  GuiObject* o = tvGui_Object(mesh);
  if (!o || o->type != kObjMesh) return;
  // Past the mesh's own vertices every write would only be refused.
  count = std::clamp(count, 0, tvObj_Field<int32_t>(o, objfield::kMeshVertexCount));
  // The cast truncates, so 0.5 becomes 127 and 1 becomes 255.
  const int32_t a = static_cast<int32_t>(std::clamp(Finite(alpha), 0.0f, 1.0f) * 255.0f);
  for (int32_t v = 0; v < count; ++v) tvObj_MeshSetAlpha(mesh, v, a);
  tvObj_MeshCommit(mesh);
}

uint32_t PathColourRamp(float x) {
  HandlerScope scope(kPathColourRampId);
  constexpr uint32_t kMagenta = 0xFFFF00FFu, kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu;
  x = Finite(x);
  // The ramp has period 1 and starts and ends on magenta, so it repeats without a seam. For x =
  // 2.375, f is 1.5 and w is 0.5, halfway from yellow to cyan; a negative x still gives a fraction
  // from 0 up.
  const float f = (x - tvCalc_Floor(x)) * 4.0f;
  const float w = f - tvCalc_Floor(f);
  if (f < 1.0f) return tvCalc_ColourLerp(w, kMagenta, kYellow);
  if (f < 2.0f) return tvCalc_ColourLerp(w, kYellow, kCyan);
  if (f < 3.0f) return tvCalc_ColourLerp(w, kCyan, kYellow);
  return tvCalc_ColourLerp(w, kYellow, kMagenta);
}

float Ceil(float x) {
  HandlerScope scope(kCeilId);
  // Rounding down the negated value rounds up: 2.3 becomes -2.3, then -3, then 3.
  return -tvCalc_Floor(-x);
}

float DivideF(float a, float b) {
  HandlerScope scope(kDivideFId);
  // A zero divisor is not caught: the result is infinite or NaN and is passed on to the caller.
  return a / b;
}

const HandlerDecl* FlightTrail_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kFlightTrailDecls));
  // The table is static, so the pointer stays valid and the caller must not free it.
  return kFlightTrailDecls;
}
