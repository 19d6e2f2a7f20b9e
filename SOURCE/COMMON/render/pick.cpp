/*
 * Finds the touch area under a canvas point by casting the view's pick ray, moving it into the
 * area's frame, meeting it with the area's shape and then applying the clip rectangle. Once a
 * frame tvTouch_HitTest copies the touch into tvPick and walks the enabled views, or keeps the
 * last result when nothing that matters has changed. The walk leaves the winner in tvPick and
 * marks it by writing fields of the object itself. The direct hit tests share the same geometry
 * but take their own point and leave tvPick.hit alone. The rest maps areas back to canvas points,
 * which the scripted finger uses to place its taps.
 */
#include "render/pick.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/maths.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/check.h"
#include "render/geom.h"
#include "gui/scene.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

PickState tvPick;

namespace {
// What the last walk ran with: a frame with the same inputs and no finger may keep its result.
struct PickWalkInputs {
  const GuiDefinition* gui;
  int32_t ignoreClipping, everythingPickable;
};
PickWalkInputs g_pickLast;
// Counts calls of tvPick_FrameUpdate, including those that return early because picking is
// suspended or no GUI is loaded.
int64_t g_pickWalks;

// Null for ids of zero or below, for unknown ids and for objects of another type, so callers need
// one check only.
const GuiObject* PickArea(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  return o && o->type == kObjTouch ? o : nullptr;
}

// Row-vector transform with the translation in m[12..14] and no perspective divide. The inputs are
// copied first because p is overwritten while later components still need the old values.
void PickTransform(const Mat44* m, float p[3]) {
  float x = p[0], y = p[1], z = p[2];
  for (int k = 0; k < 3; ++k) p[k] = x * m->m[k] + y * m->m[4 + k] + z * m->m[8 + k] + m->m[12 + k];
}

// Where the line a-b meets z = 0; false when it runs parallel to the plane.
bool PickPlane(const float a[3], const float b[3], float& px, float& py) {
  // Without this test the division below would be by zero. t is not limited to 0..1, so the whole
  // line counts and not just the stretch from a to b: a.z = 10 and b.z = 5 give t = 2.
  if (a[2] == b[2]) return false;
  // In doubles: a point on an edge must land on it, not a rounding step inside or out.
  double t = static_cast<double>(a[2]) / (static_cast<double>(a[2]) - b[2]);
  px = static_cast<float>(a[0] + (static_cast<double>(b[0]) - a[0]) * t);
  py = static_cast<float>(a[1] + (static_cast<double>(b[1]) - a[1]) * t);
  return true;
}

// Unit sphere at the origin: the line hits when the quadratic in t has a real root. From (0,0,2)
// to (0,0,1), qa = 1, qb = -4 and qc = 3, so 16 - 12 = 4 is a hit. If both points coincide, qa is
// 0 and the test becomes whether that point is inside.
bool PickSphere(const float a[3], const float b[3]) {
  float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  float qa = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  float qb = 2.0f * (a[0] * d[0] + a[1] * d[1] + a[2] * d[2]);
  float qc = a[0] * a[0] + a[1] * a[1] + a[2] * a[2] - 1.0f;
  if (qa == 0.0f) return qc <= 0.0f;
  return qb * qb - 4.0f * qa * qc >= 0.0f;
}

// The line through a and b against the cube -1..1 (slab test over the whole line).
bool PickBox(const float a[3], const float b[3]) {
  float lo = -INFINITY, hi = INFINITY;
  for (int k = 0; k < 3; ++k) {
    float d = b[k] - a[k];
    // A line parallel to this pair of faces never crosses them, so it must already lie between
    // them; dividing by d would give infinities or NaN.
    if (d == 0.0f) {
      if (a[k] < -1.0f || a[k] > 1.0f) return false;
      continue;
    }
    float t0 = (-1.0f - a[k]) / d, t1 = (1.0f - a[k]) / d;
    if (t0 > t1) std::swap(t0, t1);
    // lo..hi is the stretch of t inside all slabs so far. Once it is empty the line misses the
    // box, whatever the remaining axes say.
    lo = std::fmax(lo, t0), hi = std::fmin(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

// True when the object and its ancestors are all shown. A parent link of zero or below ends the
// climb; the budget, the most objects there can be, ends it with false if the links form a loop.
bool PickShown(int32_t id) {
  const GuiDefinition* g = tvGuiDefinition;
  int32_t budget = g ? g->objectCount + g->instanceSlots : 0;
  for (int32_t at = id; at != 0; ) {
    const GuiObject* o = at > 0 ? tvGui_Object(at) : nullptr;
    if (!o || !o->shown || budget-- <= 0) return false;
    at = o->parent;
    if (at < 0) return true;
  }
  return true;
}
}  // namespace

// Returns 1 when the ray through (x, y) meets the area's shape, without regard to clipping,
// visibility or inversion. u and v may be null and are written for a rectangle hit only, so
// callers that want them for other shapes must preset them.
int32_t tvPick_TestArea(float x, float y, int32_t id, int32_t view, float* u, float* v) {
  using namespace touchfield;
  const GuiObject* o = PickArea(id);
  if (!o) return 0;
  float a[3], b[3];
  if (!tvView_PickRay(view, x, y, a, b)) return 0;
  // Both ray points go through the inverse matrix, so the shape can be tested in its own
  // unrotated, unscaled space. Without a frame link the ray is used as it comes.
  if (o->frameLink > 0) {
    const Mat44* inv = tvScene_GetInverseWorldMatrix(o->frameLink);
    PickTransform(inv, a);
    PickTransform(inv, b);
  }
  float w = tvObj_Field<float>(o, 76), h = tvObj_Field<float>(o, 80);
  uint8_t shape = tvObj_Field<uint8_t>(o, kShape);
  // Dividing by the half extents turns the ellipsoid or box into the unit shape the helpers
  // expect: with w = 200, x = 50 becomes 0.5. A zero extent can't be divided by and counts as a
  // miss.
  if (shape == kPickSphere || shape == kPickBox) {
    float half[3] = {w * 0.5f, h * 0.5f, tvObj_Field<float>(o, kDepth) * 0.5f};
    for (int k = 0; k < 3; ++k) {
      if (half[k] == 0.0f) return 0;
      a[k] /= half[k], b[k] /= half[k];
    }
  }
  float px, py;
  switch (shape) {
    case kPickRect: {
      if (!PickPlane(a, b, px, py)) return 0;
      GeomRect r = tvGeom_RectFromAlign(tvObj_Field<float>(o, 68), tvObj_Field<float>(o, 72), w, h,
                                        tvObj_Field<uint8_t>(o, 84), tvObj_Field<uint8_t>(o, 85));
      // Left and top edges belong to the rectangle, right and bottom do not, so neighbours sharing
      // an edge never both hit. The negated form also rejects NaN. With x0 = 100 and w = 200, px =
      // 150 gives u = 0.25.
      if (!(px >= r.x0 && px < r.x1 && py >= r.y0 && py < r.y1)) return 0;
      if (u) *u = w != 0 ? (px - r.x0) / w : 0;
      if (v) *v = h != 0 ? (py - r.y0) / h : 0;
      return 1;
    }
    case kPickDisc:
      // The disc is centred on the frame's origin, not on the aligned rectangle, and w is its
      // diameter. For w = 100 the limit is 2500, so (30, 40) lies exactly on the rim and misses.
      return PickPlane(a, b, px, py) && px * px + py * py < w * w * 0.25f;
    case kPickSphere:
      return PickSphere(a, b);
    case kPickBox:
      return PickBox(a, b);
    default:
      return 0;
  }
}

// Uses the plane z = 0 whatever the area's shape is, and skips bounds and clipping. The outputs
// stay untouched when there is no ray or crossing, but are written even if the result is then
// refused as not finite.
int32_t tvPick_AreaPoint(float x, float y, int32_t id, int32_t view, float* px, float* py) {
  const GuiObject* o = PickArea(id);
  float a[3], b[3];
  if (!o || !tvView_PickRay(view, x, y, a, b)) return 0;
  if (o->frameLink > 0) {
    const Mat44* inv = tvScene_GetInverseWorldMatrix(o->frameLink);
    PickTransform(inv, a);
    PickTransform(inv, b);
  }
  float lx, ly;
  if (!PickPlane(a, b, lx, ly)) return 0;
  const float w = tvObj_Field<float>(o, 76), h = tvObj_Field<float>(o, 80);
  const GeomRect r = tvGeom_RectFromAlign(tvObj_Field<float>(o, 68), tvObj_Field<float>(o, 72), w, h,
                                          tvObj_Field<uint8_t>(o, 84), tvObj_Field<uint8_t>(o, 85));
  *px = lx - (r.x0 + r.x1) * 0.5f;
  *py = ly - (r.y0 + r.y1) * 0.5f;
  return std::isfinite(*px) && std::isfinite(*py) ? 1 : 0;
}

namespace {
// A touch area's rectangle in its frame, and that frame: false for anything but a touch area.
bool AreaInFrame(int32_t id, Mat44* frame, GeomRect* r) {
  const GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjTouch) return false;
  tvObj_GetFrameMatrix(frame, id);
  *r = tvGeom_RectFromAlign(tvObj_Field<float>(o, 68), tvObj_Field<float>(o, 72), tvObj_Field<float>(o, 76),
                            tvObj_Field<float>(o, 80), tvObj_Field<uint8_t>(o, 84), tvObj_Field<uint8_t>(o, 85));
  return true;
}
}  // namespace

int32_t tvPick_AreaMiddle(int32_t id, float* x, float* y) {
  Mat44 frame{};
  GeomRect r{};
  if (!AreaInFrame(id, &frame, &r)) return 0;
  // The rectangle lies at z = 0 in its frame, so the matrix's third row drops out of the sums.
  const float lx = (r.x0 + r.x1) * 0.5f, ly = (r.y0 + r.y1) * 0.5f;
  *x = lx * frame.m[0] + ly * frame.m[4] + frame.m[12];
  *y = lx * frame.m[1] + ly * frame.m[5] + frame.m[13];
  return std::isfinite(*x) && std::isfinite(*y) ? 1 : 0;
}

int32_t tvPick_AreaMiddleOnCanvas(int32_t id, float* x, float* y) {
  Mat44 frame{};
  GeomRect r{};
  if (!AreaInFrame(id, &frame, &r)) return 0;
  // The rectangle's bounds on the canvas, cut to the canvas.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  // All four corners are needed because a rotated frame can put any of them outermost.
  for (const float lx : {r.x0, r.x1})
    for (const float ly : {r.y0, r.y1}) {
      const float cx = lx * frame.m[0] + ly * frame.m[4] + frame.m[12], cy = lx * frame.m[1] + ly * frame.m[5] + frame.m[13];
      x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
    }
  // On a canvas 1000 wide, an area from -100 to 300 is cut to 0..300 and its middle becomes 150
  // instead of 100.
  x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
  x1 = std::min(x1, tvView_CanvasWidth()), y1 = std::min(y1, tvView_CanvasHeight());
  if (!(x0 < x1) || !(y0 < y1)) return 0;
  *x = (x0 + x1) * 0.5f;
  *y = (y0 + y1) * 0.5f;
  return std::isfinite(*x) && std::isfinite(*y) ? 1 : 0;
}

// Climbs from id through its parents looking for each root in turn. Hidden objects count too,
// since only the links are read.
int32_t tvPick_ViewOf(int32_t id) {
  const GuiDefinition* g = tvGuiDefinition;
  for (int32_t view = kViewCount - 1; view >= 0; --view) {
    const ViewRecord& r = tvViews[view];
    if (!r.enabled) continue;
    for (int32_t root : r.roots) {
      if (root <= 0) continue;
      // The budget starts afresh for each root and stops the climb if parent links form a loop.
      int32_t budget = g ? g->objectCount + g->instanceSlots : 0;
      for (int32_t at = id; at > 0 && budget-- > 0;) {
        if (at == root) return view;
        const GuiObject* o = tvGui_Object(at);
        at = o ? o->parent : -1;
      }
    }
  }
  return -1;
}

int32_t tvPick_TestAreaClipped(float x, float y, int32_t id, int32_t view, float* u, float* v) {
  if (!tvPick_TestArea(x, y, id, view, u, v)) return 0;
  const GuiObject* o = PickArea(id);
  // Clipped whether or not a frame places the area: a clipped-away area must not be touched.
  if (o->clipLink <= 0 || tvPick.ignoreClipping) return 1;
  const GeomClip* c = tvGeom_ObjectClipRect(o->clipLink, view);
  // An invalid clip rectangle cuts nothing away, so the shape's hit stands.
  if (!c->valid) return 1;
  if (view >= 0 && view < kViewCount) {
    const ViewRecord& r = tvViews[view];
    float vw = r.viewport[2], vh = r.viewport[3];
    // Brings the point from the view's viewport to full-screen units before comparing with the
    // clip rectangle. With a viewport at x = 100, 500 wide, on a screen of 1000, x = 350 becomes
    // 500.
    if (vw > 0 && vh > 0) {
      x = (x - r.viewport[0]) * tvView_ScreenWidth() / vw;
      y = (y - r.viewport[1]) * tvView_ScreenHeight() / vh;
    }
  }
  return x >= c->rect.x0 && x <= c->rect.x1 && y >= c->rect.y0 && y <= c->rect.y1;
}

int32_t tvView_HitTestElement(float x, float y, int32_t id, int32_t view) {
  using namespace touchfield;
  // Id 0 stands for no restriction and counts as hit anywhere.
  if (id == 0) return 1;
  const GuiObject* o = PickArea(id);
  if (!o) return 0;
  int32_t hit = tvPick_TestAreaClipped(x, y, id, view, nullptr, nullptr);
  // Inversion comes after clipping, so a point that is clipped away hits an inverted area.
  // Visibility is checked last, so a hidden inverted area still never hits.
  if (tvObj_Field<uint8_t>(o, kInverted)) hit = !hit;
  return hit && PickShown(id) ? 1 : 0;
}

void tvPick_PickSubtree(int32_t view, int32_t id) {
  using namespace touchfield;
  const GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  const ViewRecord* vr = view >= 0 && view < kViewCount ? &tvViews[view] : nullptr;
  tvObj_WalkSubtree(id, [&](int32_t at, GuiObject* o) {
    // kObjSubtreeTouch gates the walk unless everythingPickable is set. The callback answers false
    // here but true for areas merely skipped below, whose children may still be picked.
    if (!o->shown || (!(o->flags & kObjSubtreeTouch) && !tvPick.everythingPickable)) return false;
    if (o->type != kObjTouch) return true;
    if (vr && vr->layerFilter && o->layer != static_cast<uint8_t>(vr->layer)) return true;
    if (tvObj_Field<uint8_t>(o, kDisable0) || tvObj_Field<uint8_t>(o, kDisable1)) return true;
    float u = 0, v = 0;
    int32_t hit = tvPick_TestAreaClipped(tvPick.x, tvPick.y, at, view, &u, &v);
    if (tvObj_Field<uint8_t>(o, kInverted)) hit = !hit;
    // Later hits overwrite earlier ones, so the last area visited wins. u and v were zeroed per
    // area and stay 0 for shapes other than a rectangle.
    if (hit) tvPick.hit = at, tvPick.u = u, tvPick.v = v;
    return true;
  });
}

void tvPick_FrameUpdate() {
  using namespace touchfield;
  ++g_pickWalks;
  // Cleared before the early return, so suspending picking also drops the previous hit. u and v
  // are not cleared and mean something only while hit is set.
  tvPick.hit = 0;
  tvPick.touchOnNothing = 0;
  if (tvPick.suspended || !tvGuiDefinition) return;
  // Views and root slots run from the highest index down, and the first subtree with a hit ends
  // the search.
  for (int32_t view = kViewCount - 1; view >= 0 && !tvPick.hit; --view) {
    const ViewRecord& r = tvViews[view];
    if (!r.enabled) continue;
    for (int32_t slot = kViewRoots - 1; slot >= 0 && !tvPick.hit; --slot)
      if (r.roots[slot] != 0) tvPick_PickSubtree(view, r.roots[slot]);
  }
  if (tvPick.hit) {
    // Integer 1: the button runtime reads these words as counts.
    GuiObject* o = tvGui_Object(tvPick.hit);
    tvObj_SetField<int32_t>(o, kTouched, 1);
    if (tvPick.down != 0.0f) tvObj_SetField<int32_t>(o, kPressed, 1);
  } else if (tvPick.down != 0.0f) {
    tvPick.touchOnNothing = 1;
  }
}

int64_t tvPick_WalkCount() { return g_pickWalks; }

namespace {
// With no finger down and no edge this frame the point stays where the finger left it, so
// the walk would find again what the last one found: keep that result and mark its area
// touched, as the walk does. A rebuilt tree, a changed switch or an area that went (freed,
// hidden, no longer a touch area) takes a walk.
bool PickKeepLast() {
  using namespace touchfield;
  if (!tvGuiDefinition || g_pickLast.gui != tvGuiDefinition || tvFrame.startFlag != 0.0f || tvPick.suspended)
    return false;
  // tvPick.down still holds the value of the last walk, so a finger that was down then forces one
  // more walk after it lifts.
  if (tvTouch.down != 0.0f || tvTouch.began != 0.0f || tvTouch.ended != 0.0f || tvPick.down != 0.0f) return false;
  // A pickedObject that no longer matches the last hit, for instance because other code changed
  // it, also forces a walk.
  if (tvTouch.x != tvPick.x || tvTouch.y != tvPick.y || tvFrame.pickedObject != tvPick.hit) return false;
  if (tvPick.ignoreClipping != g_pickLast.ignoreClipping || tvPick.everythingPickable != g_pickLast.everythingPickable)
    return false;
  if (tvPick.hit == 0) return true;
  GuiObject* o = tvGui_Object(tvPick.hit);
  if (!o || o->type != kObjTouch || tvObj_Field<uint8_t>(o, kDisable0) || tvObj_Field<uint8_t>(o, kDisable1) ||
      !PickShown(tvPick.hit))
    return false;
  // Only kTouched is set: no finger is down here, so the area can't be pressed.
  tvObj_SetField<int32_t>(o, kTouched, 1);
  return true;
}
}  // namespace

void tvTouch_HitTest() {
  if (PickKeepLast()) return;
  // The walk reads its point from tvPick, so the touch must be copied first. PickKeepLast compares
  // against these same copies next frame.
  tvPick.x = tvTouch.x, tvPick.y = tvTouch.y, tvPick.down = tvTouch.down;
  tvPick_FrameUpdate();
  g_pickLast = {tvGuiDefinition, tvPick.ignoreClipping, tvPick.everythingPickable};
  tvFrame.pickedObject = tvPick.hit;
}

float tvObj_HitTest(float x, float y, int32_t id, int32_t view) {
  if (!tvObj_CheckType(id, 5)) return 0.0f;
  return tvView_HitTestElement(x, y, id, view) ? 1.0f : 0.0f;
}

float tvObj_HitTestTree(float x, float y, int32_t id, int32_t view) {
  if (!tvObj_Checked(id)) return 0.0f;
  int32_t hits = 0;
  // Answers true for everything, so areas under hidden parents are visited too;
  // tvView_HitTestElement rejects those through PickShown.
  tvObj_WalkSubtree(id, [&](int32_t at, GuiObject* o) {
    if (o->type == 5) hits += tvView_HitTestElement(x, y, at, view);
    return true;
  });
  tvObjQuery.hitCount = hits;
  return static_cast<float>(tvObjQuery.hitCount);
}

int32_t IsTouchOffObject(int32_t id) {
  tvHandler_Enter(kTouchOffHandlerId);
  // Without a touch there is nothing to test (and no bad id to report every frame). The touch
  // is tested in the view that draws the object: another view's projection misses it.
  const int32_t drawn = tvTouch.down != 0.0f ? tvPick_ViewOf(id) : -1;
  bool off = tvTouch.down != 0.0f &&
             tvObj_HitTestTree(tvTouch.x, tvTouch.y, id, drawn >= 0 ? drawn : tvGuiViewNumber) == 0.0f;
  tvHandler_Leave();
  return off ? 1 : 0;
}

void tvPick_RunFinger::Record(int32_t phase) const {
  tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(x_)), static_cast<int32_t>(tvInput_FromCanvasY(y_)),
                      phase);
}

// Touches down at the middle of the area's visible part. The point is kept in x_ and y_ so that
// Step lifts the finger where it landed.
bool tvPick_RunFinger::Tap(int32_t area) {
  if (held_ > 0 || area <= 0 || !tvPick_AreaMiddleOnCanvas(area, &x_, &y_)) return false;
  Record(0);
  held_ = 1;
  return true;
}

void tvPick_RunFinger::Step() {
  // Tap sets held_ to 1, so with hold_ = 3 the steps make it 2, 3 and 4, and the third one lifts.
  if (held_ > 0 && ++held_ > hold_) {
    Record(2);
    held_ = 0;
  }
}
