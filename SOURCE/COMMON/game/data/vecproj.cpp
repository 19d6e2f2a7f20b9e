/*
 * Converts points, angles and placements between world, object, camera and screen space, with
 * helpers for lenses, ground heights, lights and a debug camera. The screen functions share one
 * model: a screen point, taken from the game camera's centre, lies at pixelDistance along the
 * camera's z, so casting a ray multiplies by the camera's matrix and projecting uses its inverse
 * and a divide by z. Placements are read as matrices and split into angles, scale and position by
 * one helper. Some functions also keep their last result in a handler state block, whose size is
 * declared in kVecProjDecls.
 */
#include "game/data/vecproj.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "game/data/rootstate.h"
#include "game/sim/cameras.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/ground.h"
#include "game/sim/viewsetups.h"
#include "gui/builtins.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "render/mdlnode.h"
#include "render/view.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace {

// The debug camera's two transform nodes: panning moves the pivot, zooming changes the camera's
// own z.
constexpr int32_t kFreeCameraPivot = 30, kFreeCamera = 31;
constexpr uint32_t kVpLightKind = 56, kVpLightColour = 60, kVpLightIntensity = 72;  // light object (type 17)
constexpr uint32_t kVpImageTexCoords = 176;                                           // image: 8 floats

// The matrix an object is placed by; false (and zeros) for an id that is no object.
bool ObjectPlacementMatrix(Mat44* out, int32_t object) {
  *out = {};
  const GuiObject* o = tvGui_Object(object);
  if (!o) return false;
  if (o->type == kObjTransform)
    tvObj_GetWorldMatrix(out, object);
  else
    tvObj_GetFrameMatrix(out, object);
  return true;
}

// The nine floats come in the order of ObjectTransform's fields: angles at 0, scales at 3,
// position at 6.
void TransformFromMatrix(ObjectTransform* out, const Mat44& m) {
  float e[9];
  tvCalc_AxesToEuler(e, m);
  for (int i = 0; i < 3; ++i) {
    out->rotation[i] = e[i];
    out->scale[i] = e[3 + i];
    out->position[i] = e[6 + i];
  }
}

// A transform node's own position; zeros for any other object.
Vec3 XformPosition(int32_t id) {
  GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjTransform) return {};
  const uint8_t* b = tvGui_Bytes(o);
  return {tvObj_Field<float>(b, objfield::kXformPosition), tvObj_Field<float>(b, objfield::kXformPosition + 4),
          tvObj_Field<float>(b, objfield::kXformPosition + 8)};
}

// State blocks are int32 words, so the floats are stored by their bits, not converted. The block
// must hold at least word + 3 words.
void KeepVec(int32_t* block, int32_t word, Vec3 v) {
  block[word] = std::bit_cast<int32_t>(v.x);
  block[word + 1] = std::bit_cast<int32_t>(v.y);
  block[word + 2] = std::bit_cast<int32_t>(v.z);
}

// A world point in the space of a camera placed by m: the inverse of the placement the
// screen rays are cast with; a camera without a usable matrix sees everything at its origin.
Vec3 ToCameraSpace(const Mat44& m, Vec3 p) {
  Mat44 inverse;
  if (!tvCalc_MatrixInverse(&inverse, m)) return {};
  Vec3 v;
  tvCalc_TransformPoint(&v, p.x, p.y, p.z, inverse);
  return v;
}

// Camera-space point v turned to the screen at distance d; the camera plane (v.z = 0)
// has no projection and gives the centre.
Vec3 ProjectCameraSpace(Vec3 v, float distance, const GameCamera& cam) {
  float px = 0, py = 0;
  if (v.z != 0.0f) {
    // Similar triangles: v.x = 2 at v.z = 10 with distance 500 lies 2 x 50 = 100 to the side of
    // the centre.
    px = v.x * (distance / v.z);
    py = v.y * (distance / v.z);
  }
  return {px + cam.centreX, py + cam.centreY, 0.0f};
}

// The world view's lens against the game camera's: a canvas point (x, y) has the pick
// direction ((nx - shiftX) hx, (shiftY - ny) hy, 1) in the view's camera space, with nx and
// ny its place in the viewport from -1 to 1 (ny upwards); the camera code's screen point
// has (sx - centreX, sy - centreY, pixelDistance).
struct WorldLens {
  float vx, vy, vw, vh, hx, hy, shiftX, shiftY;
  float distance, centreX, centreY;
};

// Gathers the lens from the world view's setup and the game camera. On false, out is left
// untouched, and both callers then hand their input point back unchanged.
bool GetWorldLens(WorldLens* out) {
  const int32_t* setup = tvHandler_StateAtLeast(kWorldViewSetupId, kViewSetupWords);
  const int32_t view = setup ? setup[kVsView] : -1;
  if (view < 0 || view >= kViewCount) return false;
  const ViewRecord& v = tvViews[view];
  const GameCamera cam = GameCamera_Get();
  WorldLens l{v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3], v.effExtentX, v.effExtentY,
              v.lensShiftX, v.lensShiftY, cam.pixelDistance, cam.centreX, cam.centreY};
  // As the pick: a viewport of all zeros is the whole screen.
  if (l.vx == 0 && l.vy == 0 && l.vw == 0 && l.vh == 0) l.vw = tvView_ScreenWidth(), l.vh = tvView_ScreenHeight();
  const float k[] = {l.vx, l.vy, l.vw, l.vh, l.hx, l.hy, l.shiftX, l.shiftY, l.distance, l.centreX, l.centreY};
  for (float f : k)
    if (!std::isfinite(f)) return false;
  // CanvasToScreenPoint divides by the viewport size and ScreenToCanvasPoint by the extents and
  // the distance, so none of these may be zero.
  if (!(l.vw > 0) || !(l.vh > 0) || l.hx == 0 || l.hy == 0 || l.distance == 0) return false;
  *out = l;
  return true;
}

// A keyed value of a model node as the float it holds; a model file's non-finite value reads 0.
float KeyedFloat(int32_t instance, int32_t key) {
  const float v = std::bit_cast<float>(tvModelNode_GetKeyedValue(instance, key));
  return std::isfinite(v) ? v : 0.0f;
}

// Turns a channel from 0..1 into 0..255: 0.2 gives 51. The clamp comes before the integer
// conversion, so 1.4 gives 255 and -0.1 gives 0.
uint32_t KeyedChannel(int32_t instance, int32_t key) {
  return static_cast<uint32_t>(tvCalc_Truncate(tvCalc_Round(tvCalc_Clamp(KeyedFloat(instance, key) * 255.0f, 0.0f, 255.0f))));
}

// The last number is the state block's size in bytes. It must cover the words the function asks
// tvHandler_StateAtLeast for: 3, 6, 3 and 1 words for the four entries that have one.
const HandlerDecl kVecProjDecls[] = {
    {kLerpVec3Id}, {kWrapVec3ToRangeId}, {kGetAngleDeltaVec3Id}, {kComputeUprightAnglesId},
    {kSampleGroundHeightId}, {kScreenToCameraPlaneId, nullptr, nullptr, 3 * 4},
    {kUnprojectScreenToWorldId, nullptr, nullptr, 6 * 4}, {kProjectWorldToScreenId, nullptr, nullptr, 3 * 4},
    {kProjectWorldToScreenCamId}, {kAverageGroundHeightAroundId}, {kLensExtentsFromFovId},
    {kPlaceLightFromModelNodeId}, {kGetObjectWorldTransformId}, {kWorldPointToObjectSpaceId},
    {kGetObjectWorldPositionId}, {kSumAncestorOffsetsId}, {kGetObjectTransformRelativeToId},
    {kRotatePointAboutAxisId}, {kRotateImageTexCoordsId}, {kSineOscillatorId}, {kMidpointBetweenLinesId},
    {kCameraDistanceForWidthId}, {kHalfSizeOverValueId}, {kFovForSizeAtDistanceId},
    {kUpdateDebugFreeCameraId, nullptr, nullptr, 4},
};

}  // namespace

// t is not clamped: values outside 0..1 run on past a or b along the same line.
void LerpVec3(Vec3* out, float t, Vec3 a, Vec3 b) {
  HandlerScope scope(kLerpVec3Id);
  *out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

void WrapVec3ToRange(Vec3* out, Vec3 v, float lo, float hi) {
  HandlerScope scope(kWrapVec3ToRangeId);
  *out = {WrapToRange(v.x, lo, hi), WrapToRange(v.y, lo, hi), WrapToRange(v.z, lo, hi)};
}

// Gives the angles equal to b that lie nearest to a, not the bare difference. For a = 350 and b =
// 10 the difference -340 wraps to 20 and the result is 370, so a blend from 350 takes the short
// way. Results may therefore leave 0..360.
void GetAngleDeltaVec3(Vec3* out, Vec3 a, Vec3 b) {
  HandlerScope scope(kGetAngleDeltaVec3Id);
  Vec3 wa, wb;
  WrapVec3ToRange(&wa, a, 0.0f, 360.0f);
  WrapVec3ToRange(&wb, b, 0.0f, 360.0f);
  Vec3 d;
  WrapVec3ToRange(&d, {wb.x - wa.x, wb.y - wa.y, wb.z - wa.z}, -180.0f, 180.0f);
  *out = {wa.x + d.x, wa.y + d.y, wa.z + d.z};
}

float ComputeUprightAngles(Vec3* out, float pitch, float yaw, int32_t object) {
  HandlerScope scope(kComputeUprightAnglesId);
  Mat44 n{};
  if (tvGui_Object(object)) tvObj_GetFrameInverse(&n, object);
  // In the inverse, the third column holds the object's z axis as seen from the world.
  const float g = n.m[2], h = n.m[6], k = n.m[10];
  const float sy = tvCalc_SinDeg(yaw), cy = tvCalc_CosDeg(yaw), sp = tvCalc_SinDeg(pitch), cp = tvCalc_CosDeg(pitch);
  // l and m measure that axis along the side and up directions of a frame turned by yaw and pitch;
  // the roll is minus the angle between the axis and up. With yaw and pitch 0 and an axis of (1,
  // 0, 1), l = m = 1 and the roll is -45. Note the order in out: pitch, roll, yaw.
  const float l = sy * h + cy * g;
  const float m = sp * sy * g - sp * cy * h + cp * k;
  const float roll = -tvCalc_Atan2Deg(l, m);
  *out = {pitch, roll, yaw};
  return roll;
}

void SampleGroundHeight(Vec3* out, float x, float y, float z, float clearance) {
  HandlerScope scope(kSampleGroundHeightId);
  // The segment runs from 500 above z to clearance below it. With z = 10 and clearance 2, ground
  // at 9 is hit and z becomes 11; ground at 7 is out of reach and z stays 10.
  if (CollideSegmentWithCourse(x, y, z + 500.0f, x, y, z - clearance, 3)) z = CollisionHit.pz + clearance;
  *out = {x, y, z};
}

void ScreenToCameraPlane(Vec3* out, float sx, float sy, int32_t object) {
  HandlerScope scope(kScreenToCameraPlaneId);
  const GameCamera cam = GameCamera_Get();
  Mat44 m;
  ObjectPlacementMatrix(&m, object);
  tvCalc_TransformPoint(out, sx - cam.centreX, sy - cam.centreY, cam.pixelDistance, m);
  if (int32_t* b = tvHandler_StateAtLeast(kScreenToCameraPlaneId, 3)) KeepVec(b, 0, *out);
}

// Casts a ray from the camera through the screen point and tries three answers in order: the
// course hit, the nearest course edge if edgeFlag is set, and otherwise the screen point's place
// on the ground at groundHeight.
void UnprojectScreenToWorld(Vec3* out, float sx, float sy, float groundHeight, int32_t edgeFlag) {
  HandlerScope scope(kUnprojectScreenToWorldId);
  *out = {};
  const GameCamera cam = GameCamera_Get();
  Mat44 m{};
  if (tvGui_Object(cam.node) && tvGui_Object(cam.node)->type == kObjTransform) tvObj_GetWorldMatrix(&m, cam.node);
  Vec3 p;
  tvCalc_TransformPoint(&p, sx - cam.centreX, sy - cam.centreY, cam.pixelDistance, m);
  const Vec3 o{m.m[12], m.m[13], m.m[14]};
  Vec3 d;
  tvCalc_VecNormalise(&d, p.x - o.x, p.y - o.y, p.z - o.z);
  // The ray is 1000 units long, so d must be normalised first; a course surface farther off counts
  // as a miss and takes a fallback.
  const Vec3 end{o.x + d.x * 1000.0f, o.y + d.y * 1000.0f, o.z + d.z * 1000.0f};
  const int32_t hit = CollideSegmentWithCourse(o.x, o.y, o.z, end.x, end.y, end.z, 3);
  if (hit)
    *out = {CollisionHit.px, CollisionHit.py, CollisionHit.pz};
  else if (edgeFlag)
    NearestCourseEdgePoint(out, &o, &end);
  else
    ScreenToGroundPoint(out, sx, sy, groundHeight);
  // Words 2 to 4 keep the ray's direction and word 5 whether the course itself was hit; a fallback
  // point leaves it 0. Words 0 and 1 are not written here.
  if (int32_t* b = tvHandler_StateAtLeast(kUnprojectScreenToWorldId, 6)) {
    KeepVec(b, 2, d);
    b[5] = hit ? 1 : 0;
  }
}

void ProjectWorldToScreen(Vec3* out, float x, float y, float z) {
  HandlerScope scope(kProjectWorldToScreenId);
  const GameCamera cam = GameCamera_Get();
  Mat44 m{};
  // If the camera's node is no transform, m stays zero and has no inverse; the point then falls on
  // the camera's origin and projects to the screen centre.
  if (tvGui_Object(cam.node) && tvGui_Object(cam.node)->type == kObjTransform) tvObj_GetWorldMatrix(&m, cam.node);
  *out = ProjectCameraSpace(ToCameraSpace(m, {x, y, z}), cam.pixelDistance, cam);
  if (int32_t* b = tvHandler_StateAtLeast(kProjectWorldToScreenId, 3)) KeepVec(b, 0, *out);
}

// Unlike ProjectWorldToScreen, this takes the camera by id, places it by its frame matrix and
// scales by canvasDistance. Mixing the two distances would shift every point off the centre.
void ProjectWorldToScreenCam(Vec3* out, float x, float y, float z, int32_t camera) {
  HandlerScope scope(kProjectWorldToScreenCamId);
  const GameCamera cam = GameCamera_Get();
  Mat44 f{};
  if (tvGui_Object(camera)) tvObj_GetFrameMatrix(&f, camera);
  *out = ProjectCameraSpace(ToCameraSpace(f, {x, y, z}), cam.canvasDistance, cam);
}

void CanvasToScreenPoint(Vec3* out, float x, float y) {
  WorldLens l;
  if (!GetWorldLens(&l)) {
    *out = {x, y, 0.0f};
    return;
  }
  // On an 800 x 600 viewport at 0, 0, the point (600, 150) has nx = 0.5 and ny = 0.5. With extents
  // 0.5 and 0.375, no shift, distance 800 and centre (400, 300) it maps to (600, 150) again: the
  // spaces agree while the lenses do.
  const float nx = 2.0f * (x - l.vx) / l.vw - 1.0f, ny = 1.0f - 2.0f * (y - l.vy) / l.vh;
  *out = {l.centreX + (nx - l.shiftX) * l.hx * l.distance, l.centreY + (l.shiftY - ny) * l.hy * l.distance, 0.0f};
}

void ScreenToCanvasPoint(Vec3* out, float sx, float sy) {
  WorldLens l;
  if (!GetWorldLens(&l)) {
    *out = {sx, sy, 0.0f};
    return;
  }
  // The exact inverse of CanvasToScreenPoint, solved for nx and ny; a change to one formula needs
  // the same change in the other.
  const float nx = (sx - l.centreX) / (l.distance * l.hx) + l.shiftX;
  const float ny = l.shiftY - (sy - l.centreY) / (l.distance * l.hy);
  *out = {l.vx + (nx + 1.0f) * l.vw * 0.5f, l.vy + (1.0f - ny) * l.vh * 0.5f, 0.0f};
}

void AverageGroundHeightAround(Vec3* out, float x, float y, float z, int32_t n, int32_t rings) {
  HandlerScope scope(kAverageGroundHeightAroundId);
  // No ring without a point on it: the mean of nothing is taken as 0.
  const int64_t m = n > 0 ? (int64_t{rings} - 1) * n : -1;
  float sum = 0;
  // Takes m + 1 samples: n = 4 and rings = 3 give m = 8 and nine of them. When n is not positive,
  // m is -1 and the loop never runs, which also keeps the modulo from dividing by zero.
  for (int64_t k = 0; k <= m; ++k) {
    const int64_t j = (n + k - 1) % n;
    // Sample 0 has angle 0. For n = 4 the next ones have -270, -180 and -90, then 0 again.
    const float angle = 360.0f / static_cast<float>(n) * static_cast<float>(j + 1 - n);
    Vec3 turned;
    RotateXYDeg(&turned, x, y, z, angle);
    float ground[3];
    DropPointToGround(ground, x + turned.x, y + turned.y, z + turned.z, 0.0f);
    sum += ground[2];
  }
  *out = {x, y, m >= 0 ? sum / static_cast<float>(m + 1) : 0.0f};
}

// Returns the half extents at distance 1 and the distance in pixels at which the screen's width
// fills the view. On 800 x 600, a field of 90 gives (1, 0.75, 400) when horizontal and (1.333, 1,
// 300) when vertical.
void LensExtentsFromFov(Vec3* out, float fov, int32_t vertical) {
  HandlerScope scope(kLensExtentsFromFovId);
  const GameCamera cam = GameCamera_Get();
  const float width = cam.centreX * 2.0f, height = cam.centreY * 2.0f;
  const float t = tvCalc_TanDeg(fov * 0.5f);
  // A zero field of view (or screen) has no finite distance: 0 stands for none.
  auto distance = [width](float h) { return h != 0.0f ? width * 0.5f / h : 0.0f; };
  if (vertical) {
    const float h = height != 0.0f ? t * width / height : 0.0f;
    *out = {h, t, distance(h)};
  } else {
    *out = {t, width != 0.0f ? t * height / width : 0.0f, distance(t)};
  }
}

// Keys 2 to 5 of the node hold the intensity in percent and the red, green and blue channels. A
// missing model, name or node leaves white, intensity 0 and a zero placement.
void ReadModelNodeLight(ModelNodeLight* out, int32_t model, const char* name) {
  *out = {0xFFFFFFFFu, 0.0f, {}};
  const int32_t node = name && tvGui_Object(model) ? tvModel_FindNode(model, name) : -1;
  if (node < 0) return;
  out->intensity = KeyedFloat(node, 2) / 100.0f;
  const uint32_t r = KeyedChannel(node, 3), g = KeyedChannel(node, 4), b = KeyedChannel(node, 5);
  // A node whose intensity and channels are all 0 keeps the white set above instead of turning
  // black.
  if (!(out->intensity == 0.0f && r == 0 && g == 0 && b == 0)) out->colour = tvCalc_PackColour(255, r, g, b);
  Mat44 m;
  tvModelNode_GetWorldMatrix(&m, model, node);
  TransformFromMatrix(&out->at, m);
}

// The light and the placement are handled apart, so either id may be no object. A node that is not
// found still writes: the light gets intensity 0 and the placement goes to the origin, its first
// angle at 90.
void PlaceLightFromModelNode(int32_t placement, int32_t light, int32_t model, const char* name, int32_t flag) {
  HandlerScope scope(kPlaceLightFromModelNodeId);
  ModelNodeLight n;
  ReadModelNodeLight(&n, model, name);
  if (GuiObject* l = tvObj_RecordOfType(light, kObjLight, "PlaceLightFromModelNode")) {
    tvObj_SetField<uint32_t>(tvGui_Bytes(l), kVpLightColour, n.colour);
    tvObj_SetField<uint8_t>(tvGui_Bytes(l), kVpLightKind, static_cast<uint8_t>(flag));
    tvObj_SetField<float>(tvGui_Bytes(l), kVpLightIntensity, n.intensity);
    tvObj_MarkChanged(light);
  }
  if (tvGui_Object(placement)) {
    tvObj_SetPosition(placement, n.at.position[0], n.at.position[1], n.at.position[2]);
    tvObj_SetRotation(placement, n.at.rotation[0] + 90.0f, n.at.rotation[1], n.at.rotation[2]);
  }
}

void GetObjectWorldTransform(ObjectTransform* out, int32_t object) {
  HandlerScope scope(kGetObjectWorldTransformId);
  Mat44 m;
  if (!ObjectPlacementMatrix(&m, object)) {
    *out = {};
    return;
  }
  TransformFromMatrix(out, m);
}

void GetObjectWorldPosition(Vec3* out, int32_t object) {
  HandlerScope scope(kGetObjectWorldPositionId);
  ObjectTransform t;
  GetObjectWorldTransform(&t, object);
  *out = {t.position[0], t.position[1], t.position[2]};
}

// Undoes the world position and scale, then adds the object's own position; its rotation takes no
// part. With own x 5, world x 100 and scale 2, a point at x = 120 gives 5 + 20 / 2 = 15.
void WorldPointToObjectSpace(Vec3* out, int32_t object, Vec3 point) {
  HandlerScope scope(kWorldPointToObjectSpaceId);
  ObjectTransform world;
  GetObjectWorldTransform(&world, object);
  const Vec3 own = XformPosition(object);
  // A lost axis (scale 0) cannot be divided out: that component stays the object's own.
  float r[3];
  for (int i = 0; i < 3; ++i) {
    const float s = world.scale[i];
    // Indexing from &own.x relies on Vec3 being three floats in a row.
    r[i] = (&own.x)[i] + (s != 0.0f ? ((&point.x)[i] - world.position[i]) / s : 0.0f);
  }
  *out = {r[0], r[1], r[2]};
}

// Adds the object's own position and those of its parents up to, but without, stop. Objects that
// are no transform node add zero and the walk goes on. If stop is not met, the sum runs to the top
// of the chain.
void SumAncestorOffsets(Vec3* out, int32_t object, int32_t stop) {
  HandlerScope scope(kSumAncestorOffsetsId);
  *out = {};
  // One step per object at most: a parent chain that loops ends there.
  for (int32_t id = object, steps = tvGui_IdLimit(); id != stop && steps > 0; --steps) {
    const GuiObject* o = id >= 0 ? tvGui_Object(id) : nullptr;
    if (!o) break;
    const Vec3 p = XformPosition(id);
    *out = {out->x + p.x, out->y + p.y, out->z + p.z};
    id = o->parent;
  }
}

void GetObjectTransformRelativeTo(ObjectTransform* out, int32_t object, int32_t reference) {
  HandlerScope scope(kGetObjectTransformRelativeToId);
  Mat44 m, r{}, inverse{}, relative;
  ObjectPlacementMatrix(&m, object);
  const GuiObject* ref = tvGui_Object(reference);
  if (ref && ref->type == kObjTransform) tvObj_GetWorldMatrix(&r, reference);
  // The zero matrix has no inverse: the product stays zero, as does one with a singular
  // reference.
  tvCalc_MatrixInverse(&inverse, r);
  // Points multiply from the left, so the object's matrix comes first: object to world, then world
  // to reference. Swapping the factors gives a different transform.
  tvCalc_MatrixMultiply(&relative, m, inverse);
  TransformFromMatrix(out, relative);
}

// The angle is in whole turns and axis 0, 1, 2 means x, y, z; any other value gives zeros. A
// quarter turn about z takes (1, 0, 0) to (0, 1, 0), and about y to (0, 0, -1).
void RotatePointAboutAxis(Vec3* out, float p, float q, float r, float turns, int32_t axis) {
  HandlerScope scope(kRotatePointAboutAxisId);
  const float s = tvCalc_SinTurns(turns), c = tvCalc_CosTurns(turns);
  switch (axis) {
    case 2: *out = {p * c - q * s, p * s + q * c, r}; break;
    case 1: *out = {r * s + p * c, q, r * c - p * s}; break;
    case 0: *out = {p, q * c - r * s, q * s + r * c}; break;
    default: *out = {}; break;
  }
}

void RotateImageTexCoords(int32_t object, float turns) {
  HandlerScope scope(kRotateImageTexCoordsId);
  GuiObject* o = tvObj_RecordOfType(object, kObjImage, "RotateImageTexCoords");
  if (!o) return;
  // The corners are centred on 0 so that the image turns about its middle; 0.5 is added back
  // afterwards. They start from these constants, not from the stored coordinates, so repeated
  // calls do not add up. A quarter turn takes the first corner from (0, 0) to (1, 0).
  constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  for (uint32_t k = 0; k < 4; ++k) {
    Vec3 t;
    RotatePointAboutAxis(&t, kCorners[k][0], kCorners[k][1], 0.0f, turns, 2);
    tvObj_SetField<float>(tvGui_Bytes(o), kVpImageTexCoords + 8 * k, t.x + 0.5f);
    tvObj_SetField<float>(tvGui_Bytes(o), kVpImageTexCoords + 8 * k + 4, t.y + 0.5f);
  }
  tvObj_MarkChanged(object);
}

float SineOscillator(float time, float rate, float amplitude, float phase, float centre) {
  HandlerScope scope(kSineOscillatorId);
  // The phase is in turns and rate in turns per unit of time: centre 10, amplitude 2 and phase
  // 0.25 give 12 at time 0.
  return centre + amplitude * tvCalc_SinTurns(phase + time * rate);
}

// Finds the closest point on each line and returns the middle of the two. u and w must have length
// 1, since the formula leaves out their squared lengths. For p0 = (0, 0, 0) along x and p1 = (3,
// 4, 2) along y, s = 3 and t = -4 give (3, 0, 0) and (3, 0, 2), so the result is (3, 0, 1).
void MidpointBetweenLines(Vec3* out, Vec3 p0, Vec3 u, Vec3 p1, Vec3 w) {
  HandlerScope scope(kMidpointBetweenLinesId);
  const float k = tvCalc_VecDot(u.x, u.y, u.z, w.x, w.y, w.z);
  const float n = 1.0f - k * k;
  const Vec3 d{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  float s = 0, t = 0;
  // Parallel lines have no single closest pair: s and t stay 0 and the result is the middle of p0
  // and p1.
  if (n != 0.0f) {
    const float du = tvCalc_VecDot(d.x, d.y, d.z, u.x, u.y, u.z), dw = tvCalc_VecDot(d.x, d.y, d.z, w.x, w.y, w.z);
    s = (du - k * dw) / n;
    t = (k * du - dw) / n;
  }
  *out = {(p0.x + u.x * s + p1.x + w.x * t) * 0.5f, (p0.y + u.y * s + p1.y + w.y * t) * 0.5f,
          (p0.z + u.z * s + p1.z + w.z * t) * 0.5f};
}

float CameraDistanceForWidth(float fov, float width) {
  HandlerScope scope(kCameraDistanceForWidthId);
  // The distance is negative for a positive width and field below 180: a field of 90 and width 10
  // give -5.
  const float t = tvCalc_TanDeg(fov * 0.5f);
  // No field of view has no distance to fill: 0 rather than an infinity.
  return t != 0.0f ? -(width * 0.5f) / t : 0.0f;
}

float HalfSizeOverValue(float value, float size) {
  HandlerScope scope(kHalfSizeOverValueId);
  return value != 0.0f ? size * 0.5f / value : 0.0f;
}

float FovForSizeAtDistance(float distance, float size) {
  HandlerScope scope(kFovForSizeAtDistanceId);
  // A size of 10 at distance 5 gives 90 degrees; the absolute value makes the sign of size
  // irrelevant.
  return std::fabs(2.0f * tvCalc_Atan2Deg(size * 0.5f, distance));
}

// Pans the pivot by touch, then zooms the camera; it does nothing unless both nodes are
// transforms. The local pivot is updated by the pan so that the zoom's push starts from the new
// place.
void UpdateDebugFreeCamera() {
  HandlerScope scope(kUpdateDebugFreeCameraId);
  for (int32_t id : {kFreeCamera, kFreeCameraPivot})
    if (!tvGui_Object(id) || tvGui_Object(id)->type != kObjTransform) return;
  auto cameraZ = [] { return XformPosition(kFreeCamera).z; };
  Vec3 pivot = XformPosition(kFreeCameraPivot);
  if (tvTouch.down != 0.0f && tvSys_ReturnZero2() == 0) {
    // The pan grows with the camera's distance. The z is negative, so the pivot moves against the
    // drag: at z = -1000, dx = 10 gives -3 along the camera's x.
    const float k = cameraZ() * 0.0003f;
    Vec3 move;
    tvObj_VecToWorld(&move, tvTouch.dx * k, tvTouch.dy * k, 0.0f, kFreeCamera);
    pivot = {pivot.x + move.x, pivot.y + move.y, pivot.z + move.z};
    tvObj_SetPosition(kFreeCameraPivot, pivot.x, pivot.y, pivot.z);
  }
  const float zoom = tvTouch.axisDelta;
  if (zoom != 0.0f) {
    float z = cameraZ();
    // Each unit of zoom takes off a tenth of z: -100 becomes -90.
    z += zoom * (z * -0.1f);
    // The camera stops at z = -1 and the pivot is pushed on by the rest: z = -0.9 moves it 0.1
    // along the camera's z. This keeps az at 1 or more for the division below.
    if (z > -1.0f) {
      Vec3 move;
      tvObj_VecToWorld(&move, 0.0f, 0.0f, z + 1.0f, kFreeCamera);
      tvObj_SetPosition(kFreeCameraPivot, pivot.x + move.x, pivot.y + move.y, pivot.z + move.z);
      z = -1.0f;
    }
    tvObj_SetPosZ(kFreeCamera, z);
    const float az = std::fabs(z);
    if (int32_t* b = tvHandler_StateAtLeast(kUpdateDebugFreeCameraId, 1))
      b[0] = std::bit_cast<int32_t>(GameCamera_Get().pixelDistance / az);
    // Without a state block for this setup, view 6 itself is used.
    const int32_t* w = tvHandler_StateById(ViewSetup_Id(6));
    tvView_SetOrthoScale(static_cast<uint32_t>(w ? w[kVsView] : 6), az);
  }
  if (tvSys_ReturnZero() != 0) tvObj_SetPosition(kFreeCameraPivot, 0, 0, 0);
}

const HandlerDecl* VecProj_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kVecProjDecls));
  // The table is static, so the pointer stays valid after the call.
  return kVecProjDecls;
}
