/*
 * Places, colours and turns the markers shown while the player pulls back, and rebuilds the aim
 * line on each update as a ribbon that faces the camera. InitAimLineMeshes has to run first: it
 * sizes the meshes and writes their indices, while UpdateAimMarkers writes vertices alone. The
 * ribbon's texture scroll is carried from one update to the next in the handler's state block;
 * without that block the markers still work, but the scroll stays at its start. UpdateAimDecal
 * works apart from both and refreshes the ball's clip point and ground decal.
 */
#include "game/sim/aimvisuals.h"

#include "engine/handler.h"
#include "engine/maths.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/data/vecproj.h"
#include "game/sim/cameras.h"
#include "game/sim/grounddecal.h"
#include "game/sim/shotphysics.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/layercolour.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/scene.h"
#include "render/element.h"
#include "render/mesh.h"

#include <bit>
#include <cmath>
#include <iterator>

int32_t tvAimMarkerHeadingOn = 0;

namespace {

constexpr int32_t kAimMarkerCurve = 39, kAimLineWidthCurve = 49;

const HandlerDecl kAimVisualDecls[] = {
    {kUpdateAimDecalId},
    {kInitAimLineMeshesId},
    {kUpdateAimMarkersId, nullptr, nullptr, kAimStateWords * 4},
    {kSetChildLayerColourARGBId},
};

// Arguments come from script data: a NaN or infinity reads 0.
float AvFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

// A root state block too short to hold the step time gives 0, so the texture scroll stands still
// instead of reading past the block's end.
float AvStepTime() {
  if (tvHandler_StateWords(kRootStateId) <= kRootStepTime) return 0.0f;
  return AvFinite(std::bit_cast<float>(tvHandler_StateById(kRootStateId)[kRootStepTime]));
}

const MatchPlayerRecord* AvPlayer(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(std::size(tvMatchPlayers)) ? &tvMatchPlayers[index] : nullptr;
}

// Colour, blend and draw mode of an image element; other objects keep theirs.
void AvSetImageColour(int32_t id, uint32_t colour) {
  // The type is tested first because the field offset has its meaning only in an image record; in
  // another type the write would land on unrelated data.
  GuiObject* o = tvGui_Object(id);
  if (o && o->type == kObjImage) tvObj_SetField<uint32_t>(o, imgfield::kColour, colour);
}
void AvSetImageAdditive(int32_t id) {
  GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjImage) return;
  tvObj_SetField<uint8_t>(o, imgfield::kBlend, 2);
  tvObj_SetField<uint8_t>(o, imgfield::kDrawMode, 0);
}

// A render byte of a dynamic mesh (the clamp or blend-mode byte); other objects keep theirs.
void AvSetMeshByte(int32_t id, uint32_t field, uint8_t value) {
  GuiObject* o = tvGui_Object(id);
  if (o && o->type == kObjMesh) tvObj_SetField<uint8_t>(o, field, value);
}

Vec3 AvSub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 AvCross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector stays zero instead of being divided by zero. In the ribbon this gives a vertex
// pair without width when the line has no length or points straight at the eye.
Vec3 AvNormalised(Vec3 a) {
  const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return l > 0.0f ? Vec3{a.x / l, a.y / l, a.z / l} : Vec3{0.0f, 0.0f, 0.0f};
}

}  // namespace

void UpdateAimDecal(int32_t player) {
  HandlerScope scope(kUpdateAimDecalId);
  const MatchPlayerRecord* p = AvPlayer(player);
  if (!p) return;
  Vec3 ball{};
  tvObj_GetWorldPos(&ball, p->ballObject);
  tvScene_SetClipBall(ball.x, ball.y, ball.z);
  const int32_t decal = tvObj_GetFirstChild(tvObj_GetFirstChild(p->shadowObject));
  // Four radii make the decal twice as wide as the ball: a radius of 0.02 gives 0.08.
  const float size = 4.0f * AvFinite(tvShotPhysics.ballRadius);
  UpdateGroundDecal(decal, size, size, 0.002f, 0xFF000000u);
}

void InitAimLineMeshes(int32_t boosted) {
  HandlerScope scope(kInitAimLineMeshesId);
  // The aim lines repeat their texture and add their light.
  for (int32_t mesh : {kAimLineMesh, kAimLineMesh2}) {
    AvSetMeshByte(mesh, objfield::kMeshClamp, 0);
    AvSetMeshByte(mesh, objfield::kMeshBlend, 2);
  }
  tvObj_MeshSetTexture(kAimLineMesh, tvObj_GetImage(boosted == 0 ? kAimLineImage : kAimLineImageBoosted));
  tvObj_Show(kAimLineMesh2, 0.0f);
  for (int32_t mesh : {kAimLineMesh, kAimLineMesh2}) {
    tvObj_MeshSetSize(mesh, kAimLineVertices, kAimLineIndices);
    for (int32_t k = 0; k < kAimLinePairs - 1; ++k) {
      const int32_t e = 2 * k;
      int32_t slot = 6 * k;
      // Two triangles per quad, wound the same way: k = 1 writes 2, 4, 3 and 5, 3, 4 into slots 6
      // to 11. Nine quads fill the 54 slots.
      for (int32_t v : {e, e + 2, e + 1, e + 3, e + 1, e + 2}) tvObj_MeshSetIndex(mesh, slot++, v);
    }
  }
}

void UpdateAimMarkers(int32_t, float vx, float vy, float vz, float, float, float, float f, float o, int32_t boosted) {
  HandlerScope scope(kUpdateAimMarkersId);
  int32_t* st = tvHandler_StateById(kUpdateAimMarkersId);
  // Only non-finite input is replaced. f is not clamped, and the alphas below count on it lying
  // between 0 and 1.
  vx = AvFinite(vx), vy = AvFinite(vy), vz = AvFinite(vz), f = AvFinite(f), o = AvFinite(o);

  Mat44 cam;
  tvObj_GetWorldMatrix(&cam, GameCamera_Get().node);
  float euler[9];
  tvCalc_AxesToEuler(euler, cam);
  const Vec3 eye{cam.m[12], cam.m[13], cam.m[14]};

  const float c = tvObj_EvalAnim(kAimMarkerCurve, f);
  tvObj_SetRotation(kAimFacing, euler[0], euler[1], euler[2]);
  tvObj_SetScale(kAimFacing, 0.12f, 0.12f, 1.0f);
  AvSetImageColour(kAimFacingGlow, tvCalc_ColourSetAlpha(0x0080C0FFu, std::trunc((1.0f - c) * 255.0f)));

  const uint32_t m = tvCalc_ColourLerp(o, 0xC080FFFFu, 0xFFFF9000u);
  SetChildLayerColourARGB(kAimMarkerHead, m);
  // Alpha runs from 96 at f = 0 to 224 at f = 1; for the black dots below it runs from 64 to 148.
  const uint32_t m2 = tvCalc_ColourSetAlpha(m, f * 128.0f + 96.0f);
  SetChildLayerColourARGB(kAimChevrons, m2);
  const uint32_t dot = tvCalc_ColourSetAlpha(0u, f * 84.0f + 64.0f);
  for (int32_t i = 0; i < 5; ++i) {
    AvSetImageColour(kAimDots[i], dot);
    AvSetImageColour(kAimDotGlows[i], m2);
    AvSetImageAdditive(kAimDotGlows[i]);
  }
  tvObj_SetLayerTexId(tvObj_GetFirstChild(kAimChevrons), 0, 0);
  AvSetMeshByte(kAimLineMesh, objfield::kMeshBlend, 2);
  for (int32_t id : kAimDots) tvObj_Show(id, 1.0f);

  if (st) st[kAimStateFraction] = std::bit_cast<int32_t>(f);
  tvObj_SetPosition(kAimPullMarker, vx, vy, vz);
  const MatchPlayerRecord* player = AvPlayer(tvMatch.currentPlayer);
  if (player) {
    ObjectTransform spin;
    GetObjectWorldTransform(&spin, player->ballChild2);
    tvObj_SetRotation(kAimPullSpin, spin.rotation[0], spin.rotation[1], spin.rotation[2]);
  }
  tvObj_SetPosition(kAimMarkerHead, vx, vy, vz);
  tvObj_SetRotation(kAimMarkerHead, euler[0], euler[1], euler[2]);

  float a = 0.0f, d = 0.0f;
  if (tvAimMarkerHeadingOn != 0) {
    a = tvCalc_Atan2Deg(vx, vy) + 180.0f;
    // The turn is brought back to the short way round. With a at 350 and a heading of 10, d is
    // -340 and becomes 20; the tilt node then gets -370, the same angle as -10, so it undoes the
    // heading.
    d = AvFinite(tvAimTarget.heading) - a;
    if (d > 180.0f) d -= 360.0f;
    else if (d < -180.0f) d += 360.0f;
  }
  tvObj_SetRotZ(kAimPullMarker, a);
  tvObj_SetRotZ(kAimPullTilt, -a - d);
  tvObj_SetRotX(kAimPullTilt, f * -45.0f);
  tvObj_SetRotation(kAimMarkerBase, euler[0], euler[1], euler[2]);

  if (st) {
    // Rounds f down to a step of 1/32: 0.7 gives 22/32, which is 0.6875.
    const float q = std::floor(f * 32.0f) * 0.03125f;
    if (std::bit_cast<float>(st[kAimStateQuantised]) != q) st[kAimStateQuantised] = std::bit_cast<int32_t>(q);
  }

  // These world positions are read after the moves above, so a node hanging under a moved marker
  // gives this update's place.
  Vec3 spinPos{}, ballPos{}, start{};
  GetObjectWorldPosition(&spinPos, kAimPullSpin);
  if (player) GetObjectWorldPosition(&ballPos, player->ballObject);
  const Vec3 dir = AvSub(spinPos, ballPos);
  GetObjectWorldPosition(&start, kAimBallMarker);

  const float old = st ? AvFinite(std::bit_cast<float>(st[kAimStateScroll])) : 0.0f;
  // The wrap length times the factor in vb is 1 in both cases (4 * 0.25 and 2 * 0.5), one whole
  // texture repeat, so the wrap makes no visible jump. Change the two together.
  const float s = WrapToRange(old + AvStepTime() * f * 5.0f, 0.0f, boosted ? 4.0f : 2.0f);
  if (st) st[kAimStateScroll] = std::bit_cast<int32_t>(s);
  const float vb = old * (boosted ? 0.25f : 0.5f);

  const uint32_t line = tvCalc_ColourLerp(o, boosted ? 0xFFFFFFFFu : 0xFF80C0FFu, 0xFFFF4000u);
  for (int32_t k = 0; k < kAimLinePairs; ++k) {
    const float t = static_cast<float>(k) / 9.0f;
    const uint32_t colour = tvCalc_ColourSetAlpha(line, t * 255.0f);
    const Vec3 p{dir.x * t, dir.y * t, dir.z * t};
    const Vec3 q{start.x + p.x, start.y + p.y, start.z + p.z};
    // Perpendicular to both the line and the view ray to this point, so the ribbon shows its full
    // width to the camera at each pair.
    const Vec3 side = AvNormalised(AvCross(dir, AvSub(q, eye)));
    const float w = AimLineWidth(f, tvObj_EvalAnim(kAimLineWidthCurve, t));
    const float half = w * 0.5f;
    // At f = 1 the texture repeats four times along the line, or twice when boosted. Squaring t
    // packs the repeats toward the far end: half way along, only a quarter of them have passed.
    const float v = vb + (boosted ? 2.0f : 4.0f) * f * t * t;
    for (int32_t j = 0; j < 2; ++j) {
      const float sign = j == 0 ? 1.0f : -1.0f;
      const int32_t vertex = 2 * k + j;
      tvObj_MeshSetPos(kAimLineMesh, vertex, p.x + sign * side.x * half, p.y + sign * side.y * half,
                       p.z + sign * side.z * half);
      tvObj_MeshSetColour(kAimLineMesh, vertex, colour);
      tvObj_MeshSetV(kAimLineMesh, vertex, v);
      // U spans ten times the width around 0.5: a width of 0.12 gives -0.1 to 1.1, and 0.012 gives
      // 0.44 to 0.56. A thinner line shows a narrower slice of the texture instead of squeezing
      // it.
      tvObj_MeshSetU(kAimLineMesh, vertex, 0.5f - sign * 5.0f * w);
    }
  }
  tvObj_MeshSetRange(kAimLineMesh, 0, kAimLineIndices);
  tvObj_MeshCommit(kAimLineMesh);
  if (boosted) {
    tvObj_MeshSetRange(kAimLineMesh2, 0, kAimLineIndices);
    tvObj_MeshCommit(kAimLineMesh2);
  }
  tvObj_SetScale(kAimMarkerHead, 0.12f, 0.12f, 1.0f);
}

// At f = 0 the width is 0.12 whatever the curve gives; at f = 1 with a curve value of 1 it falls
// to 0.012.
float AimLineWidth(float f, float curve) { return 0.12f * (1.0f - 0.9f * f * curve); }

const HandlerDecl* AimVisuals_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kAimVisualDecls));
  return kAimVisualDecls;
}
