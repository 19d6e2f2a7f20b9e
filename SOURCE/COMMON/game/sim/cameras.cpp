/*
 * Works out the pose of the shot camera so that the ball and the aim point appear under two chosen
 * screen points, and turns the shake node while camera shakes run. The solvers put a trial pose on
 * the real camera node, cast rays through the anchors with its world matrix, correct the pose, and
 * put the old one back on leaving. The aim setups store the result in tvShotCamera along with a
 * height range, which EvalShotViewCurve needs later to turn a height into a curve angle. Shakes
 * live in a fixed set of slots in that same state, summed once per update.
 */
#include "game/sim/cameras.h"

#include "engine/handler.h"
#include "engine/settings.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/sim/viewsetups.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

ShotCameraState tvShotCamera;

namespace {

constexpr int32_t kCamEmptyA = 357, kCamEmptyB = 363;
constexpr int32_t kCamLens = 2835;
// Four points of three floats make words 0-11; the two headings and their difference take words
// 12-14.
constexpr int32_t kFrameBlockWords = 15;  // screen points, ball, target, three headings

// While set is false, the focus point falls back to the shown player's ball, read anew at each
// request.
struct CamFocus {
  bool set;
  Vec3 point;
};
CamFocus g_camFocus;

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Length(Vec3 a) { return tvCalc_VecLength(a.x, a.y, a.z); }
Vec3 Unit(Vec3 a) {
  Vec3 u;
  tvCalc_VecNormalise(&u, a.x, a.y, a.z);
  return u;
}

Vec3 ShownBall() {
  const float* p = tvMatchPlayers[ShownPlayerIndex()].position;
  return {p[0], p[1], p[2]};
}

Vec3 AimPoint() {
  const float* p = tvAimTarget.geometry.point;
  return {p[0], p[1], p[2]};
}

// Null also when the id names an object of another type, so callers can read transform fields
// without a further check.
GuiObject* CameraNode() {
  GuiObject* o = tvGui_Object(kShotCameraNode);
  return o && o->type == kObjTransform ? o : nullptr;
}

ObjectTransform ReadPose() { return ShotCamera_Pose(); }

void WritePose(const ObjectTransform& t) { ShotCamera_SetPose(t); }

Vec3 PosePosition(const ObjectTransform& t) { return {t.position[0], t.position[1], t.position[2]}; }
void SetPosePosition(ObjectTransform* t, Vec3 p) { t->position[0] = p.x, t->position[1] = p.y, t->position[2] = p.z; }

// Moves 2833 for an evaluation and puts it back when the computation ends.
struct PoseGuard {
  // Saved at construction, so the guard has to exist before the first WritePose. The ray functions
  // read the world matrix of the node itself, which is why a trial pose must really be written
  // there.
  ObjectTransform saved = ReadPose();
  ~PoseGuard() { WritePose(saved); }
};

// The view ray through a screen point: its origin (the camera) and unit direction; the
// block of the calling operation keeps W and D.
void ScreenRay(Vec3* origin, Vec3* direction, float sx, float sy, int32_t blockId) {
  const GameCamera cam = GameCamera_Get();
  Mat44 m{};
  // Without a transform node the matrix stays all zero, so the origin and the point W both come
  // out as zero.
  if (tvGui_Object(cam.node) && tvGui_Object(cam.node)->type == kObjTransform) tvObj_GetWorldMatrix(&m, cam.node);
  Vec3 w;
  // A pixel becomes a camera-space point: its offset from the canvas centre, at the depth where
  // one unit equals one pixel. The world matrix then carries it into the world, and the ray runs
  // from the matrix's translation through it.
  tvCalc_TransformPoint(&w, sx - cam.centreX, sy - cam.centreY, cam.pixelDistance, m);
  *origin = {m.m[12], m.m[13], m.m[14]};
  *direction = Unit(Sub(w, *origin));
  if (int32_t* b = tvHandler_StateAtLeast(blockId, 6)) {
    const float v[6] = {w.x, w.y, w.z, direction->x, direction->y, direction->z};
    for (int i = 0; i < 6; ++i) b[i] = std::bit_cast<int32_t>(v[i]);
  }
}

// The curve parameter at which the pitch first comes down to 230; 0 when it never does
// below 1 (or already does at 0).
float AimCurveParameter() {
  // A linear scan in steps of 0.0001, so up to about ten thousand curve evaluations per call. The
  // test passes once the curve value reaches 0.375, since 260 - 80 * 0.375 = 230.
  float d = 0.0f;
  while (d < 1.0f) {
    if (260.0f - 80.0f * tvObj_EvalAnim(kShotViewCurve, d) <= 230.0f) return d;
    d += 0.0001f;
  }
  return 0.0f;
}

// Low and high height of the pitch curve for a pose at height z. Without a parameter the
// range is empty (high = low): the curve is read at 0 rather than through an infinity.
void StoreHeightRange(float d, float z) {
  ShotCameraState& s = tvShotCamera;
  s.lowHeight = ShownBall().z + 0.5f;
  // Chosen so that z lies at fraction d of the range. With low 0.5, z 10.5 and d 0.25, high
  // becomes 0.5 + 10 / 0.25 = 40.5, and (10.5 - 0.5) / 40 gives 0.25 again.
  s.highHeight = d != 0.0f ? s.lowHeight + (z - s.lowHeight) / d : s.lowHeight;
}

// Gives the anchor's own position fields, or the origin when the object is absent or not a
// transform.
Vec3 AnchorPoint(int32_t id) {
  GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjTransform) return {};
  const uint8_t* b = tvGui_Bytes(o);
  return {tvObj_Field<float>(b, objfield::kXformPosition), tvObj_Field<float>(b, objfield::kXformPosition + 4),
          tvObj_Field<float>(b, objfield::kXformPosition + 8)};
}

void AimCameraFramed(int32_t id) {
  HandlerScope scope(id);
  const float d = AimCurveParameter();
  const int32_t* safe = tvHandler_StateById(kSafeAreaId);
  const float left = safe ? static_cast<float>(safe[kSafeInsetLeft]) : 0.0f;
  const float bottom = safe ? static_cast<float>(safe[kSafeInsetBottom]) : 0.0f;
  const float s = CanvasShortSideScale();
  tvObj_SetPosition(kAimAnchor1, 200.0f * s, tvSettings.canvasHeight - 200.0f * s - bottom, 0.0f);
  tvObj_SetPosition(kAimAnchor2, tvSettings.canvasWidth - 500.0f * s, 700.0f * s - left, 0.0f);
  Vec3 p = ShownBall(), t = AimPoint();
  const float apart = Length(Sub(t, p));
  // Ball and target closer than 2 units are spread to exactly 2 around their midpoint, which keeps
  // the camera from closing in too far. At 1 unit apart, each end moves outwards by 0.5.
  if (apart < 2.0f) {
    const Vec3 u = Unit(Sub(t, p));
    const Vec3 mid = Add(p, Scale(u, apart / 2.0f));
    p = Sub(mid, u);
    t = Add(mid, u);
  }
  ObjectTransform pose;
  FrameCameraOnShot(&pose, AnchorPoint(kAimAnchor1), AnchorPoint(kAimAnchor2), p, t, kAimPitch);
  tvShotCamera.aimPose = pose;
  StoreHeightRange(d, pose.position[2]);
}

void CamEmpty(int32_t id, const void*) { HandlerScope scope(id); }
void CamSetupAim(int32_t, const void*) { SetupAimCamera(); }
void CamSetupAimFramed(int32_t, const void*) { SetupAimCameraFramed(); }
void CamSetupAimFixed(int32_t, const void*) { SetupAimCameraFixed(); }
void CamUpdateShake(int32_t, const void*) { UpdateCameraShake(); }

// The sizes are in bytes: 15 words for the framing block and 6 for each screen ray. They must
// cover the word counts that the functions above and below ask for.
const HandlerDecl kCameraDecls[] = {
    {kCamEmptyA, CamEmpty},
    {kCamEmptyB, CamEmpty},
    {kGetAimViewHighHeightId},
    {kEvalShotViewCurveId},
    {kUpdateCameraShakeId, CamUpdateShake},
    {kTakeEntrySlot16Id},
    {kStopCameraShakeId},
    {kSetupAimCameraFixedId, CamSetupAimFixed},
    {kPlaceCameraOnAnchorsId},
    {kFrameCameraOnShotId, nullptr, nullptr, kFrameBlockWords * 4},
    {kSetupAimCameraFramedId, CamSetupAimFramed},
    {kGetCameraAxisZId},
    {kSetupAimCameraId, CamSetupAim},
    {kClosestPointBetweenLinesId},
    {kRayCirclePointXYId},
    {kScreenToGroundPointId, nullptr, nullptr, 6 * 4},
    {kScreenToPlanePointId, nullptr, nullptr, 6 * 4},
};

}  // namespace

// Layout numbers are written for a short side of 1920 and only ever shrink: 1080 gives 0.5625,
// while 1920 or more, or an empty canvas, gives 1.
float CanvasShortSideScale() {
  const float shortSide = std::min(tvSettings.canvasWidth, tvSettings.canvasHeight);
  return shortSide > 0.0f && shortSide < 1920.0f ? shortSide / 1920.0f : 1.0f;
}

GameCamera GameCamera_Get() {
  GameCamera c{kShotCameraNode, kCamLens, 0.0f, 0.0f, tvSettings.canvasWidth * 0.5f, tvSettings.canvasHeight * 0.5f};
  // The fit block replaces the default node and lens only with ids above 0. Without the block the
  // pixel distance stays 0.
  if (const int32_t* w = tvHandler_StateAtLeast(kFitViewsId, kFitWords)) {
    c.pixelDistance = std::bit_cast<float>(w[kFitDistance]);
    if (w[kFitCamera] > 0) c.node = w[kFitCamera];
    if (w[kFitLens] > 0) c.lens = w[kFitLens];
  }
  if (const int32_t* b = tvHandler_StateAtLeast(ViewSetup_Id(14), kViewSetupWords))
    c.canvasDistance = std::bit_cast<float>(b[kVsDistance]);
  return c;
}

float GameCamera_FieldOfView() {
  const int32_t* w = tvHandler_StateAtLeast(kFitViewsId, kFitWords);
  return w ? std::bit_cast<float>(w[kFitFieldOfView]) : 0.0f;
}

void GameCamera_SetFieldOfView(float degrees) {
  if (int32_t* w = tvHandler_StateAtLeast(kFitViewsId, kFitWords)) w[kFitFieldOfView] = std::bit_cast<int32_t>(degrees);
}

// An index outside 0..2 falls back to player 0, so the result can index the player records
// directly.
int32_t ShownPlayerIndex() {
  const int32_t p = tvMatch.currentPlayer;
  return p >= 0 && p < 3 ? p : 0;
}

// The point holds until the next call or until ShotCamera_Reset, even when the shown player
// changes.
void SetMatchFocusPoint(float x, float y, float z) { g_camFocus = {true, {x, y, z}}; }

void GetMatchFocusPoint(Vec3* out) { *out = g_camFocus.set ? g_camFocus.point : ShownBall(); }

void ShotCamera_Reset() {
  tvShotCamera = {};
  g_camFocus = {};
}

void GetCameraAxisZ(Vec3* out) {
  HandlerScope scope(kGetCameraAxisZId);
  *out = {};
  if (!CameraNode()) return;
  Mat44 m;
  tvObj_GetWorldMatrix(&m, kShotCameraNode);
  *out = {m.m[8], m.m[9], m.m[10]};
}

// Needs a height range from an earlier aim setup. The result runs from 260 at curve value 0 to 180
// at curve value 1.
float EvalShotViewCurve(float height) {
  HandlerScope scope(kEvalShotViewCurveId);
  const ShotCameraState& s = tvShotCamera;
  return 260.0f - 80.0f * tvObj_EvalAnim(kShotViewCurve, InverseLerp(height, s.lowHeight, s.highHeight));
}

float GetAimViewHighHeight() {
  HandlerScope scope(kGetAimViewHighHeightId);
  return tvShotCamera.highHeight;
}

// Shares its whole computation with SetupAimCameraFramed; only the handler id of the scope
// differs.
void SetupAimCamera() { AimCameraFramed(kSetupAimCameraId); }

void SetupAimCameraFramed() { AimCameraFramed(kSetupAimCameraFramedId); }

// Unlike the framed setup, this one ignores the safe area, keeps no minimum distance between ball
// and target, and solves on the ball's ground plane alone.
void SetupAimCameraFixed() {
  HandlerScope scope(kSetupAimCameraFixedId);
  const float d = AimCurveParameter();
  const float s = CanvasShortSideScale();
  tvObj_SetPosition(kAimAnchor1, 200.0f * s, tvSettings.canvasHeight - 200.0f * s, 0.0f);
  tvObj_SetPosition(kAimAnchor2, tvSettings.canvasWidth - 200.0f * s, 400.0f * s, 0.0f);
  ObjectTransform pose;
  PlaceCameraOnAnchors(&pose, AnchorPoint(kAimAnchor1), AnchorPoint(kAimAnchor2), ShownBall(), AimPoint(), kAimPitch);
  tvShotCamera.aimPose = pose;
  StoreHeightRange(d, pose.position[2]);
}

// Solves in three steps: turn the camera until the anchor line has the shot's heading, slide it
// until the first anchor lies on the ball, then scale its distance from the ball until the second
// anchor reaches the target. Heights of ball and target play no part in the scale.
void PlaceCameraOnAnchors(ObjectTransform* out, Vec3 a1, Vec3 a2, Vec3 b, Vec3 t, float pitch) {
  HandlerScope scope(kPlaceCameraOnAnchorsId);
  *out = {};
  if (!CameraNode()) return;
  PoseGuard guard;
  ObjectTransform pose = guard.saved;
  pose.rotation[0] = pitch;
  pose.position[2] = ShownBall().z + 1.0f;
  WritePose(pose);
  Vec3 g1, g2;
  ScreenToGroundPoint(&g1, a1.x, a1.y, a1.z);
  ScreenToGroundPoint(&g2, a2.x, a2.y, a2.z);
  const Vec3 flatBall{b.x, b.y, g1.z};
  pose.rotation[2] = WrapToRange(tvCalc_Atan2Deg(t.x - b.x, t.y - b.y) - tvCalc_Atan2Deg(g2.x - g1.x, g2.y - g1.y) +
                                     pose.rotation[2],
                                 0.0f, 360.0f);
  WritePose(pose);
  // The turn moved the ground points, so the first anchor is cast again before the slide.
  ScreenToGroundPoint(&g1, a1.x, a1.y, a1.z);
  SetPosePosition(&pose, Sub(PosePosition(pose), Sub(g1, flatBall)));
  WritePose(pose);
  ScreenToGroundPoint(&g2, a2.x, a2.y, a2.z);
  // Anchors that meet the ground at one point give no scale: the pose stays at that size.
  const float across = Length(Sub(g2, flatBall));
  // The ratio of shot length to the ground length between the anchors. Moving the camera along its
  // offset from the ball keeps the first anchor in place: 4 units across for a 100 unit shot gives
  // 25, so a trial height of 1 becomes 25.
  const float k = across != 0.0f ? Length({t.x - b.x, t.y - b.y, 0.0f}) / across : 1.0f;
  const Vec3 f = Scale(Sub(PosePosition(pose), flatBall), k);
  SetPosePosition(&pose, Add(flatBall, {f.x, f.y, std::fabs(f.z)}));
  *out = pose;
}

// Like PlaceCameraOnAnchors, but respects a height difference between ball and target. It keeps
// its inputs and headings in the handler's block when there is one; the solution does not depend
// on that block.
void FrameCameraOnShot(ObjectTransform* out, Vec3 s1, Vec3 s2, Vec3 b, Vec3 t, float pitch) {
  HandlerScope scope(kFrameCameraOnShotId);
  *out = {};
  int32_t* block = tvHandler_StateAtLeast(kFrameCameraOnShotId, kFrameBlockWords);
  auto keep = [block](int32_t word, float v) {
    if (block) block[word] = std::bit_cast<int32_t>(v);
  };
  const Vec3 inputs[4] = {s1, s2, b, t};
  for (int32_t i = 0; i < 4; ++i) {
    keep(3 * i, inputs[i].x);
    keep(3 * i + 1, inputs[i].y);
    keep(3 * i + 2, inputs[i].z);
  }
  if (!CameraNode()) return;
  PoseGuard guard;
  const Vec3 planePoint{b.x, b.y, t.z}, up{0, 0, 1};
  ObjectTransform pose = guard.saved;
  pose.rotation[0] = pitch;
  // Starts above both points with room for the slide below, which changes the height by b.z - t.z.
  // For ball 0 and target 5 the start is 5 + 5 + 10 = 20 and the slide leaves 15, still 10 above
  // the target.
  pose.position[2] = std::fmax(b.z, t.z) + std::fabs(b.z - t.z) + 10.0f;
  WritePose(pose);
  Vec3 q1, q2;
  ScreenToPlanePoint(&q1, s1.x, s1.y, s1.z, planePoint, up);
  // Moves the hit point of the first anchor onto the ball itself, height included, so that
  // anchor's ray now passes through the ball.
  SetPosePosition(&pose, Sub(PosePosition(pose), Sub(q1, b)));
  WritePose(pose);
  const float r = Length({b.x - t.x, b.y - t.y, 0.0f});
  ScreenToPlanePoint(&q1, s1.x, s1.y, s1.z, planePoint, up);
  ScreenToPlanePoint(&q2, s2.x, s2.y, s2.z, planePoint, up);
  Vec3 x;
  // Finds where the line between the anchors reaches the shot's horizontal length from the ball.
  // The heading of that point against the target's heading is the error to turn away.
  RayCirclePointXY(&x, q1, q2, planePoint, r);
  const float h1 = tvCalc_Atan2Deg(b.x - t.x, b.y - t.y);
  const float h2 = tvCalc_Atan2Deg(b.x - x.x, b.y - x.y);
  const float delta = h2 - h1;
  keep(12, h1);
  keep(13, h2);
  keep(14, delta);
  Vec3 rotated;
  const Vec3 offset = Sub(PosePosition(pose), b);
  // Position and heading turn by the same angle about the ball, so the ball stays under the first
  // anchor.
  RotateXYDeg(&rotated, offset.x, offset.y, offset.z, -delta);
  SetPosePosition(&pose, Add(b, rotated));
  pose.rotation[2] -= delta;
  WritePose(pose);
  const GameCamera cam = GameCamera_Get();
  Mat44 m;
  tvObj_GetWorldMatrix(&m, kShotCameraNode);
  Vec3 v;
  tvCalc_TransformPoint(&v, s2.x - cam.centreX, s2.y - cam.centreY, cam.pixelDistance, m);
  Vec3 mid;
  // After the turn, the ray through the second anchor should pass near the ball-target line.
  // Rounding can keep the two from truly crossing, so the nearest point stands in for the
  // crossing.
  ClosestPointBetweenLines(&mid, b, t, PosePosition(pose), v);
  // A target on the ball leaves no line to meet: the distance stays as it is.
  const float toMid = Length(Sub(mid, b));
  // Scaling the offset moves that crossing along the shot line to the target: a crossing 20 units
  // out on an 80 unit shot gives a factor of 4.
  const float k = toMid != 0.0f ? Length(Sub(t, b)) / toMid : 1.0f;
  SetPosePosition(&pose, Add(b, Scale(rotated, k)));
  *out = pose;
}

void ScreenToGroundPoint(Vec3* out, float sx, float sy, float sz) {
  HandlerScope scope(kScreenToGroundPointId);
  (void)sz;
  Vec3 o, d;
  ScreenRay(&o, &d, sx, sy, kScreenToGroundPointId);
  // The ground is a level plane at the shown ball's height, not the terrain.
  tvCalc_RayPlaneIntersect(out, o, d, {0.0f, 0.0f, ShownBall().z}, {0.0f, 0.0f, 1.0f});
}

void ScreenToPlanePoint(Vec3* out, float sx, float sy, float sz, Vec3 planePoint, Vec3 normal) {
  HandlerScope scope(kScreenToPlanePointId);
  (void)sz;
  Vec3 o, d;
  ScreenRay(&o, &d, sx, sy, kScreenToPlanePointId);
  tvCalc_RayPlaneIntersect(out, o, d, planePoint, normal);
}

void RayCirclePointXY(Vec3* out, Vec3 a, Vec3 b, Vec3 k, float r) {
  HandlerScope scope(kRayCirclePointXYId);
  const Vec3 e = Sub(a, k), d = Sub(b, a);
  const float qa = d.x * d.x + d.y * d.y;
  // No radius, or a line without a horizontal direction (a over b): a itself.
  if (r == 0.0f || qa == 0.0f) {
    *out = a;
    return;
  }
  const float qb = 2.0f * (e.x * d.x + e.y * d.y);
  const float qc = e.x * e.x + e.y * e.y - r * r;
  // The larger root of the circle equation, so the crossing further along from a towards b; s may
  // exceed 1. With a and k at the origin, b at (2, 0) and r = 10, s = 40 / 8 = 5 and the point is
  // (10, 0). The height follows the line.
  const float s = (tvCalc_Sqrt(qb * qb - 4.0f * qa * qc) - qb) / (2.0f * qa);
  *out = Add(a, Scale(d, s));
}

// Treats both as endless lines and returns the midpoint of their nearest points, which is the
// crossing itself if they meet. For the x axis and a line along y through (3, 4, 2), the nearest
// points are (3, 0, 0) and (3, 0, 2), giving (3, 0, 1).
void ClosestPointBetweenLines(Vec3* out, Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
  HandlerScope scope(kClosestPointBetweenLinesId);
  const Vec3 u = Unit(Sub(p1, p0)), v = Unit(Sub(q1, q0));
  const float k = tvCalc_VecDot(u.x, u.y, u.z, v.x, v.y, v.z);
  const float n = 1.0f - k * k;
  float t = 0, s = 0;
  // n is the squared sine of the angle between the lines. Parallel lines leave t and s at 0, so
  // the result is the midpoint of p0 and q0.
  if (n != 0.0f) {
    const Vec3 qp = Sub(q0, p0), pq = Sub(p0, q0);
    const Vec3 a = Sub(u, Scale(v, k)), c = Sub(v, Scale(u, k));
    t = tvCalc_VecDot(qp.x, qp.y, qp.z, a.x, a.y, a.z) / n;
    s = tvCalc_VecDot(pq.x, pq.y, pq.z, c.x, c.y, c.z) / n;
  }
  *out = Scale(Add(Add(p0, Scale(u, t)), Add(q0, Scale(v, s))), 0.5f);
}

int32_t TakeEntrySlot16(float duration, float amplitude, float frequency, float startElapsed) {
  HandlerScope scope(kTakeEntrySlot16Id);
  ShotCameraState& st = tvShotCamera;
  int32_t slot = -1;
  for (int32_t i = 0; i < kShakeSlots && slot < 0; ++i)
    if (!st.shakes[i].active) slot = i;
  if (slot >= 0) {
    ++st.shakeCount;
  } else {
    // With every slot busy, the shake that has run longest is replaced. The count stays as it is
    // because that slot was already counted.
    slot = 0;
    for (int32_t i = 1; i < kShakeSlots; ++i)
      if (st.shakes[i].elapsed > st.shakes[slot].elapsed) slot = i;
  }
  st.shakes[slot] = {1, duration, startElapsed, amplitude, frequency};
  return slot;
}

void UpdateCameraShake() {
  HandlerScope scope(kUpdateCameraShakeId);
  ShotCameraState& st = tvShotCamera;
  const float frameTime = tvTween_ElapsedTime();
  float x = 0, y = 0;
  for (int32_t i = 0; i < kShakeSlots; ++i) {
    ShakeSlot& s = st.shakes[i];
    if (!s.active) continue;
    // A duration of 0 runs without fading until it is stopped or replaced. Otherwise the strength
    // falls linearly: 0.5 into a duration of 2 leaves 0.75.
    if (s.elapsed < s.duration || s.duration == 0.0f) {
      const float fade = s.duration == 0.0f ? 1.0f : 1.0f - s.elapsed / s.duration;
      const float p = s.elapsed * s.frequency;
      x += fade * tvCalc_SinTurns(p) * s.amplitude;
      y += fade * tvCalc_CosTurns(p) * s.amplitude;
      // Advanced after sampling, so the first update shows the shake at its given start time.
      s.elapsed += frameTime;
    } else {
      StopCameraShake(i);
    }
  }
  // When the last shake has just ended, StopCameraShake has already set the node level, and this
  // write is skipped.
  if (st.shakeCount != 0) tvObj_SetRotation(kShakeNode, x, y, 0.0f);
}

void StopCameraShake(int32_t slot) {
  HandlerScope scope(kStopCameraShakeId);
  ShotCameraState& st = tvShotCamera;
  if (slot < 0 || slot >= kShakeSlots) return;
  // An idle slot leaves the count alone, so stopping twice does no harm to other shakes.
  if (st.shakes[slot].active) {
    st.shakes[slot] = {};
    --st.shakeCount;
  }
  if (st.shakeCount <= 0) {
    st.shakeCount = 0;
    tvObj_SetRotation(kShakeNode, 0.0f, 0.0f, 0.0f);
  }
}

const HandlerDecl* Cameras_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kCameraDecls));
  return kCameraDecls;
}

ObjectTransform ShotCamera_Pose() {
  ObjectTransform t{};
  // Copies rotation, scale and position in one block, so ObjectTransform must match the layout of
  // the object's fields from kXformRotation on. Without a camera node everything is zero, the
  // scale too.
  if (GuiObject* o = CameraNode()) memcpy(&t, tvGui_Bytes(o) + objfield::kXformRotation, sizeof t);
  return t;
}

void ShotCamera_SetPose(const ObjectTransform& t) {
  tvObj_SetTransform(kShotCameraNode, t.rotation[0], t.rotation[1], t.rotation[2], t.scale[0], t.scale[1], t.scale[2],
                     t.position[0], t.position[1], t.position[2]);
}
