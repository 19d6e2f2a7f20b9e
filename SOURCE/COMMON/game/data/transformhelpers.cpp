#include "game/data/transformhelpers.h"

#include "engine/handler.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

namespace {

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

void TransformFromMatrix(ObjectTransform* out, const Mat44& m) {
  float e[9];
  tvCalc_AxesToEuler(e, m);
  for (int i = 0; i < 3; ++i) {
    out->rotation[i] = e[i];
    out->scale[i] = e[3 + i];
    out->position[i] = e[6 + i];
  }
}

}  // namespace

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

void GetObjectTransformRelativeTo(ObjectTransform* out, int32_t object, int32_t reference) {
  HandlerScope scope(kGetObjectTransformRelativeToId);
  Mat44 m, r{}, inverse{}, relative;
  ObjectPlacementMatrix(&m, object);
  const GuiObject* ref = tvGui_Object(reference);
  if (ref && ref->type == kObjTransform) tvObj_GetWorldMatrix(&r, reference);
  // The zero matrix has no inverse: the product stays zero, as does one with a singular
  // reference.
  tvCalc_MatrixInverse(&inverse, r);
  tvCalc_MatrixMultiply(&relative, m, inverse);
  TransformFromMatrix(out, relative);
}
