#include "render/view.h"

#include "render/gl.h"
#include "render/rstate.h"

#include <cmath>

namespace {
// Row vector (v, w) through the view matrix, then the projection: clip coordinates.
void ViewScaleClip(const float v[3], float w, float out[4]) {
  const float* V = tvRenderState.view;
  const float* P = tvRenderState.projection;
  float eye[4];
  for (int j = 0; j < 4; ++j) eye[j] = v[0] * V[j] + v[1] * V[4 + j] + v[2] * V[8 + j] + w * V[12 + j];
  for (int j = 0; j < 4; ++j) out[j] = eye[0] * P[j] + eye[1] * P[4 + j] + eye[2] * P[8 + j] + eye[3] * P[12 + j];
}
}  // namespace

float tvView_DrawnScale(const Mat43* world, float x, float y) {
  if (tvViewCurrent < 0 || !world) return 0.0f;
  const float* vp = tvGlScreen.viewport;
  const float vw = vp[2] - vp[0], vh = vp[3] - vp[1];
  if (!(vw > 0.0f && vh > 0.0f)) return 0.0f;
  const float* m = world->m;
  const float point[3] = {x * m[0] + y * m[3] + m[9], x * m[1] + y * m[4] + m[10], x * m[2] + y * m[5] + m[11]};
  float c[4], dx[4], dy[4];
  ViewScaleClip(point, 1.0f, c);
  ViewScaleClip(m, 0.0f, dx);      // the plane's x axis in the world
  ViewScaleClip(m + 3, 0.0f, dy);  // its y axis
  if (!(c[3] > 0.0f)) return 0.0f;
  // Pixels move by (viewport / 2) x d(clip.xy / clip.w); y runs down the target.
  const float w2 = c[3] * c[3];
  const float ax = 0.5f * vw * (dx[0] * c[3] - c[0] * dx[3]) / w2, ay = -0.5f * vh * (dx[1] * c[3] - c[1] * dx[3]) / w2;
  const float bx = 0.5f * vw * (dy[0] * c[3] - c[0] * dy[3]) / w2, by = -0.5f * vh * (dy[1] * c[3] - c[1] * dy[3]) / w2;
  const float area = std::fabs(ax * by - ay * bx);
  return std::isfinite(area) ? std::sqrt(area) : 0.0f;
}
