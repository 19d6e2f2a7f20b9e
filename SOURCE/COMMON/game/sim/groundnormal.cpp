/*
 * Keeps ground normals on a lattice of two samples per 8-unit cell each way, 4 units apart, and
 * blends them for any point. GetGroundNormalAt turns a position into lattice indices, reads the
 * four surrounding samples through GetGroundNormalSample and interpolates along x, then y. Off the
 * grid or in an empty cell the normal is straight up.
 */
#include <cmath>

#include "engine/normal.h"
#include "game/sim/collide.h"

void GetGroundNormalSample(Vec3* out, int32_t i, int32_t j) {
  const CollisionGrid& g = tvCollisionGrid;
  // The far border has no sample of its own and repeats the last: with width 10, index 20 reads
  // 19.
  if (i == 2 * g.width) i = 2 * g.width - 1;
  if (j == 2 * g.height) j = 2 * g.height - 1;
  *out = {0, 0, 1};
  if (i < 0 || j < 0 || i / 2 >= g.width || j / 2 >= g.height) return;
  int32_t slot = g.cellTable[static_cast<size_t>(j / 2) * g.width + i / 2];
  if (slot < 0) return;
  tvNormal_Unpack10(g.cells[slot].normalSamples[(i % 2) + 2 * (j % 2)], &out->x, &out->y, &out->z);
}

void SetGroundNormalSample(int32_t i, int32_t j, const Vec3* normal) {
  CollisionGrid& g = tvCollisionGrid;
  if (i < 0 || j < 0 || i / 2 >= g.width || j / 2 >= g.height) return;
  int32_t slot = g.cellTable[static_cast<size_t>(j / 2) * g.width + i / 2];
  if (slot < 0) return;
  g.cells[slot].normalSamples[(i % 2) + 2 * (j % 2)] = tvNormal_Pack10(normal->x, normal->y, normal->z);
}

void GetGroundNormalAt(Vec3* out, float x, float y) {
  const CollisionGrid& g = tvCollisionGrid;
  *out = {0, 0, 1};
  // Tested before truncation, which would pull -0.5 into column 0; the negated form also rejects
  // NaN.
  if (!(x >= g.originX) || !(y >= g.originY)) return;
  int32_t column = tvMath_Truncate((x - g.originX) / 8.0f), row = tvMath_Truncate((y - g.originY) / 8.0f);
  if (column >= g.width || row >= g.height) return;
  if (g.cellTable[static_cast<size_t>(row) * g.width + column] < 0) return;
  // For x 22 units past the origin, column is 2, a is 6, fa is 1, i is 5 and tx is 0.5.
  float a = x - g.originX - 8.0f * static_cast<float>(column);
  int32_t fa = tvMath_Floor(a / 4.0f);
  int32_t i = 2 * column + fa;
  float tx = a / 4.0f - static_cast<float>(fa);
  float b = y - g.originY - 8.0f * static_cast<float>(row);
  int32_t fb = tvMath_Floor(b / 4.0f);
  int32_t j = 2 * row + fb;
  float ty = b / 4.0f - static_cast<float>(fb);
  Vec3 s00, s10, s01, s11, lo, hi;
  GetGroundNormalSample(&s00, i, j);
  GetGroundNormalSample(&s10, i + 1, j);
  GetGroundNormalSample(&s01, i, j + 1);
  GetGroundNormalSample(&s11, i + 1, j + 1);
  tvVec3_Lerp(&lo, &s00, &s10, tx);
  tvVec3_Lerp(&hi, &s01, &s11, tx);
  tvVec3_Lerp(out, &lo, &hi, ty);
}

void GetGroundNormal(Vec3* out, float x, float y) { GetGroundNormalAt(out, x, y); }
