/*
 * Works out where GUI objects lie on the canvas and which part of it their ancestors let them draw
 * in. Position, size and anchor bytes give a local rectangle, the world matrix of the object's
 * frame link places it, and the result is kept per object until the frame or the view changes. The
 * clip query climbs the parent links and intersects the active clip objects' rectangles through
 * that same cache. Both queries return pointers into shared storage, so callers read or copy a
 * result before the next query.
 */
#include "render/geom.h"

#include "engine/frame.h"
#include "engine/maths.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "render/view.h"

#include <cmath>
#include <vector>

namespace {
struct GeomCacheEntry {
  GeomRect rect;
  uint32_t frame;
  int32_t view;
};
std::vector<GeomCacheEntry> g_geomRects;
GeomClip g_geomClip;
const GeomRect kGeomEmpty = {0, 0, 0, 0};

// Offsets of the rectangle (x, y, width, height floats, then two anchor bytes) by type;
// clip rectangles have no anchor and place from their top-left corner.
bool GeomRectFields(uint8_t type, uint32_t& at, bool& anchored) {
  switch (type) {
    case kObjImage:
    case kObjTouch:
      at = 68, anchored = true;
      return true;
    case kObjClip:
      at = 84, anchored = false;
      return true;
    default:
      return false;
  }
}

// Clip rectangles take part with a non-zero clip mode; other objects clip nothing.
bool GeomClips(const GuiObject* o) { return o->type == kObjClip && tvObj_Field<uint8_t>(o, 101) != 0; }
}  // namespace

// Each anchor step shifts the rectangle by half its size: x = 100 and width = 40 give 80..120 for
// alignX 1 and 60..100 for alignX 2.
GeomRect tvGeom_RectFromAlign(float x, float y, float width, float height, uint8_t alignX, uint8_t alignY) {
  GeomRect r;
  r.x0 = x - width * static_cast<float>(alignX) * 0.5f;
  r.y0 = y - height * static_cast<float>(alignY) * 0.5f;
  r.x1 = r.x0 + width;
  r.y1 = r.y0 + height;
  return r;
}

int32_t tvGeom_IntersectRect(GeomRect* a, const GeomRect* b) {
  GeomRect r = {std::fmax(a->x0, b->x0), std::fmax(a->y0, b->y0), std::fmin(a->x1, b->x1), std::fmin(a->y1, b->y1)};
  // Rectangles that merely touch count as apart: 0..10 against 10..20 leaves x0 = x1 = 10.
  if (r.x0 >= r.x1 || r.y0 >= r.y1) {
    *a = kGeomEmpty;
    return 1;
  }
  *a = r;
  return 0;
}

void tvGeom_IntersectLines(const float a0[2], const float a1[2], const float b0[2], const float b1[2], float out[2]) {
  float dax = a1[0] - a0[0], day = a1[1] - a0[1], dbx = b1[0] - b0[0], dby = b1[1] - b0[1];
  float den = dax * dby - day * dbx;
  if (den == 0.0f) {
    out[0] = a0[0], out[1] = a0[1];
    return;
  }
  // t runs along a0-a1 and isn't limited to 0..1. For (0,0)-(10,0) and (4,-5)-(4,5) it is 40 / 100
  // = 0.4, which gives (4,0).
  float t = ((b0[0] - a0[0]) * dby - (b0[1] - a0[1]) * dbx) / den;
  out[0] = a0[0] + t * dax, out[1] = a0[1] + t * day;
}

void tvGeom_NineSliceInset(const float a0[2], const float a1[2], const float inside[2], float d, float out0[2],
                           float out1[2]) {
  float dx = a1[0] - a0[0], dy = a1[1] - a0[1];
  float len = std::sqrt(dx * dx + dy * dy);
  float nx = 0, ny = 0;
  if (len > 0) {
    nx = -dy / len, ny = dx / len;
    // A negative dot product means that the normal points away from `inside`, so it is turned
    // round; the winding of the edge then doesn't matter.
    if ((inside[0] - a0[0]) * nx + (inside[1] - a0[1]) * ny < 0) nx = -nx, ny = -ny;
  }
  out0[0] = a0[0] + nx * d, out0[1] = a0[1] + ny * d;
  out1[0] = a1[0] + nx * d, out1[1] = a1[1] + ny * d;
}

void tvGeom_ResetCache() { g_geomRects.clear(); }

const GeomRect* tvGeom_ObjectScreenRect(int32_t id, int32_t view) {
  const GuiObject* o = id >= 0 ? tvGui_Object(id) : nullptr;
  uint32_t at;
  bool anchored;
  if (!o || !GeomRectFields(o->type, at, anchored)) return &kGeomEmpty;
  // View -2 marks an entry as not yet filled, so its zero rectangle isn't taken for a result in
  // frame 0. Growing the vector invalidates pointers returned earlier.
  if (static_cast<size_t>(id) >= g_geomRects.size()) g_geomRects.resize(id + 1, GeomCacheEntry{kGeomEmpty, 0, -2});
  GeomCacheEntry& e = g_geomRects[id];
  // An object moved after its first query in a frame keeps the earlier rectangle until the next
  // frame or another view.
  if (e.frame == tvFrame.renderFrame && e.view == view) return &e.rect;
  float x = tvObj_Field<float>(o, at), y = tvObj_Field<float>(o, at + 4);
  float w = tvObj_Field<float>(o, at + 8), h = tvObj_Field<float>(o, at + 12);
  GeomRect local = anchored ? tvGeom_RectFromAlign(x, y, w, h, tvObj_Field<uint8_t>(o, at + 16),
                                                   tvObj_Field<uint8_t>(o, at + 17))
                            : GeomRect{x, y, x + w, y + h};
  const Mat43* m = tvScene_GetWorldMatrix(o->frameLink);
  auto place = [m](float px, float py, float& ox, float& oy) {
    ox = px * m->m[0] + py * m->m[3] + m->m[9];
    oy = px * m->m[1] + py * m->m[4] + m->m[10];
  };
  float ax, ay, bx, by;
  place(local.x0, local.y0, ax, ay);
  place(local.x1, local.y1, bx, by);
  // A mirroring matrix swaps the placed corners, so they are put back in order.
  e.rect = {std::fmin(ax, bx), std::fmin(ay, by), std::fmax(ax, bx), std::fmax(ay, by)};
  e.frame = tvFrame.renderFrame;
  e.view = view;
  return &e.rect;
}

const GeomClip* tvGeom_ObjectClipRect(int32_t id, int32_t view) {
  GeomClip& c = g_geomClip;
  c = GeomClip{{0, 0, tvView_CanvasWidth(), tvView_CanvasHeight()}, 0};  // canvas units, as the rectangles
  if (id == 0) {
    c.rect = kGeomEmpty;
    return &c;
  }
  const GuiDefinition* g = tvGuiDefinition;
  // Limits the climb to the number of possible objects, so a loop in the parent links still ends.
  int32_t budget = g ? g->objectCount + g->instanceSlots : 0;
  bool any = false;
  GeomRect r = c.rect;
  for (int32_t at = id; at >= 1 && budget-- > 0;) {
    const GuiObject* o = tvGui_Object(at);
    if (!o) break;
    if (GeomClips(o)) {
      any = true;
      // Without overlap r is already empty and no further ancestor can enlarge it; the result is
      // still marked valid, with nothing visible.
      if (tvGeom_IntersectRect(&r, tvGeom_ObjectScreenRect(at, view))) break;
    }
    at = o->parent;
  }
  if (!any) return &c;
  c.valid = 1;
  // Rounds to whole units with halves going up: 10.5 becomes 11 and -0.5 becomes 0.
  c.rect = {std::floor(r.x0 + 0.5f), std::floor(r.y0 + 0.5f), std::floor(r.x1 + 0.5f), std::floor(r.y1 + 0.5f)};
  return &c;
}
