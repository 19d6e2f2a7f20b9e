// The touch ray of a 3D view: a canvas point turned into two world points of the view's
// camera, for the hit tests that carry it into an object's plane.
#include "render/view.h"

#include "engine/settings.h"
#include "engine/maths.h"
#include "gui/gui.h"
#include "gui/scene.h"

namespace {
// (p, q, r) as a point of the camera: row vector times the camera's world matrix.
void RayThroughCamera(float out[3], const float* camera, float p, float q, float r) {
  for (int k = 0; k < 3; ++k) out[k] = p * camera[k] + q * camera[4 + k] + r * camera[8 + k] + camera[12 + k];
}
}  // namespace

bool tvView_CanvasToView(int32_t view, float x, float y, float* u, float* w) {
  if (view < 0 || view >= kViewCount) return false;
  const float cw = tvView_CanvasWidth(), ch = tvView_CanvasHeight();
  if (!(cw > 0.0f) || !(ch > 0.0f)) return false;
  const float* vp = tvViews[view].viewport;
  if (vp[0] != 0.0f || vp[1] != 0.0f || vp[2] != 0.0f || vp[3] != 0.0f) {
    // The viewport words are x, y, width and height in screen pixels, as the view stores them.
    if (vp[2] == 0.0f || vp[3] == 0.0f) return false;
    const float px = tvView_ScreenWidth() * x / cw, py = tvView_ScreenHeight() * y / ch;
    x = (px - vp[0]) * cw / vp[2];
    y = (py - vp[1]) * ch / vp[3];
  }
  *u = (x - cw / 2) / (cw / 2);
  *w = (y - ch / 2) / (ch / 2);
  return true;
}

int32_t tvView_ScreenRay(float second[3], float start[3], int32_t view, int32_t object, float x, float y) {
  if (!second || !start || view < 0 || view >= kViewCount) return 0;
  const GuiObject* o = tvGui_Object(object);
  if (!o) return 0;
  // An object whose plane has collapsed to a line cannot be hit.
  const Mat43* ref = tvScene_GetWorldMatrix(o->frameLink);
  if ((ref->m[0] == 0.0f && ref->m[1] == 0.0f) || (ref->m[3] == 0.0f && ref->m[4] == 0.0f)) return 0;
  const ViewRecord& v = tvViews[view];
  float u, w;
  if (!tvView_CanvasToView(view, x, y, &u, &w)) return 0;
  if (v.ortho) {
    const float s = v.orthoScale == 0.0f ? 1024.0f : v.orthoScale;
    const float p = u * v.effExtentX * s, q = w * v.effExtentY * s;
    RayThroughCamera(start, v.cameraMatrix, p, q, 0.0f);
    RayThroughCamera(second, v.cameraMatrix, p, q, 1.0f);
  } else {
    const float n = v.nearZ;
    for (int k = 0; k < 3; ++k) start[k] = v.cameraMatrix[12 + k];
    RayThroughCamera(second, v.cameraMatrix, u * v.effExtentX * n, w * v.effExtentY * n, n);
  }
  return 1;
}
