#pragma once
#include <cstdint>

#include "engine/maths.h"

// World transforms of GUI objects, read back as angles, scale and position.

// The result of tvCalc_AxesToEuler on an object's matrix: Euler angles x, y, z in
// degrees, scale x, y, z, position x, y, z.
struct ObjectTransform {
  float rotation[3];
  float scale[3];
  float position[3];
};
static_assert(sizeof(ObjectTransform) == 9 * 4);

constexpr int32_t kGetObjectWorldTransformId = 743, kGetObjectWorldPositionId = 745,
                  kGetObjectTransformRelativeToId = 747;

// The world matrix of a transform node (type 2), the frame's of any other object; all
// zeros for an id that is no object.
void GetObjectWorldTransform(ObjectTransform* out, int32_t object);
// The position part of GetObjectWorldTransform.
void GetObjectWorldPosition(Vec3* out, int32_t object);
// The object's matrix times the inverse of the reference's world matrix. Only a transform
// node has a world matrix to invert: any other reference, or a singular one, gives zeros.
void GetObjectTransformRelativeTo(ObjectTransform* out, int32_t object, int32_t reference);
