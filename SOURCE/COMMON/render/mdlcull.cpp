/*
 * Tests spheres against the current view's frustum and picks which detail mesh of a node to draw.
 * A sphere is first placed in the world, then moved to view space, where its centre is measured
 * against the six planes; a result of 0 means keep. The tests only read shared view state, so the
 * view matrix and current view must be set beforehand.
 */
#include "render/mdlcull.h"

#include "render/gl.h"
#include "render/mdlfile.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>

int32_t tvModel_PointInFrustum(float x, float y, float z, float radius) {
  if (tvViewCurrent < 0 || tvViewCurrent >= kViewCount) return 0;
  const float* m = tvRenderState.view;
  const float vx = x * m[0] + y * m[4] + z * m[8] + m[12];
  const float vy = x * m[1] + y * m[5] + z * m[9] + m[13];
  const float vz = x * m[2] + y * m[6] + z * m[10] + m[14];
  const ViewRecord& v = tvViews[tvViewCurrent];
  for (int32_t k = 0; k < 6; ++k) {
    const float* p = v.planes[k];
    if (radius < p[0] * vx + p[1] * vy + p[2] * vz + p[3]) return k + 1;
  }
  return 0;
}

int32_t tvModel_SphereInFrustum(const float sphere[4], const float matrix[16]) {
  const float* m = matrix;
  const float x = sphere[0] * m[0] + sphere[1] * m[4] + sphere[2] * m[8] + m[12];
  const float y = sphere[0] * m[1] + sphere[1] * m[5] + sphere[2] * m[9] + m[13];
  const float z = sphere[0] * m[2] + sphere[1] * m[6] + sphere[2] * m[10] + m[14];
  float scale = 0;
  for (int32_t row = 0; row < 3; ++row)
    scale = std::max(scale, std::sqrt(m[4 * row] * m[4 * row] + m[4 * row + 1] * m[4 * row + 1] +
                                      m[4 * row + 2] * m[4 * row + 2]));
  return tvModel_PointInFrustum(x, y, z, sphere[3] * scale);
}

const MeshFile* tvModel_ChooseLevel(const MeshFile* mesh, float distance) {
  if (!mesh || tvMdlSettings.levelsOfDetail == 0.0f) return mesh;
  const int32_t forced = static_cast<int32_t>(tvMdlSettings.forcedLevel);
  if (forced == 1) return mesh;
  if (forced >= 2 && forced <= 4 && mesh->lod[forced - 2]) return mesh->lod[forced - 2];
  constexpr float kBands[3] = {100.0f, 400.0f, 1200.0f};
  // Coarsest band first, so a missing level falls through to a finer one: at distance 500 with
  // lod[1] null, the 400 band is passed over and lod[0] is returned.
  for (int32_t k = 2; k >= 0; --k)
    if (distance > kBands[k] && mesh->lod[k]) return mesh->lod[k];
  return mesh;
}
