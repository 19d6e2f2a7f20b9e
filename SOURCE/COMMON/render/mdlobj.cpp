/*
 * Edits a model object together with the node instances it owns: which model it shows, its
 * material overrides and a node's local matrix. The setters first check the object's type and do
 * nothing when that fails. A new model or matrix marks the scene dirty and clears the nodes-ready
 * byte, because the world matrices are brought up to date once per frame and would otherwise count
 * as current.
 */
#include "render/mdlobj.h"

#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "render/mdlnode.h"

namespace {

GuiObject* ModelObjectTyped(int32_t id, int32_t type) { return tvObj_CheckType(id, type) ? tvGui_Object(id) : nullptr; }

}  // namespace

// The old model's nodes go, the new model's come; the cleared instance word drops the old
// model's material overrides.
void tvObj_SetModel(int32_t id, int32_t model) {
  GuiObject* o = ModelObjectTyped(id, kObjModel);
  if (!o) return;
  if (model < -1 || model >= tvGuiDefinition->modelCount) {
    tvCheck_Raise(RuntimeError::BadValue);
    return;
  }
  if (tvObj_Field<int16_t>(o, objfield::kModelIndex) == model) return;
  // The old tree goes first. CreateInstance receives no model number, so the new index must
  // already be in the object when it runs.
  tvModel_FreeInstance(o);
  tvObj_SetField<int16_t>(o, objfield::kModelIndex, static_cast<int16_t>(model));
  tvScene_MarkDirty();
  tvModel_CreateInstance(id, o);
  tvObj_SetField<int32_t>(o, appearfield::kModelWord100, 0);
  tvGui_Bytes(o)[mdlobj::kNodesReady] = 0;
  tvModel_UpdateWorldMatrices(id);
}

void tvObj_SetNodeMaterial(int32_t id, int32_t node, int32_t slot, int32_t material) {
  GuiObject* o = ModelObjectTyped(id, kObjModel);
  if (!o || slot < 0 || slot > 7 || !tvMdl_CheckIndex(node)) return;
  tvModel_Node(node)->materials[slot] = material;
  bool any = false;
  // The whole tree is searched because clearing one slot (material 0) may leave overrides on other
  // nodes.
  tvModel_WalkNodes(
      tvObj_Field<int16_t>(o, objfield::kModelInstance),
      [](int32_t at, void* user) {
        for (int32_t m : tvModel_Node(at)->materials) *static_cast<bool*>(user) = *static_cast<bool*>(user) || m > 0;
      },
      &any);
  tvGui_Bytes(o)[mdlobj::kMaterialOverride] = any ? 1 : 0;
}

void tvObj_SetNodeTransform(int32_t id, int32_t node, float rx, float ry, float rz, float sx, float sy, float sz,
                            float tx, float ty, float tz) {
  GuiObject* o = ModelObjectTyped(id, kObjModel);
  if (!o || node == -1 || !tvMdl_CheckIndex(node)) return;
  constexpr float kDegrees = 3.1415927f / 180.0f;
  Mat44 m;
  tvMat44_Identity(&m);
  tvMat44_RotateZ(&m, rz * kDegrees);
  tvMat44_RotateY(&m, ry * kDegrees);
  tvMat44_RotateX(&m, rx * kDegrees);
  const float scale[3] = {sx, sy, sz};
  // Translation sits in elements 12 to 14, so scaling rows stretches along the node's own axes
  // before it is turned.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[4 * r + c] *= scale[r];
  m.m[12] = tx;
  m.m[13] = ty;
  m.m[14] = tz;
  ModelNodeInstance* n = tvModel_Node(node);
  n->local = m;
  n->localIdentity = tvMat44_IsIdentity(&m);
  tvScene_MarkDirty();
  tvGui_Bytes(o)[mdlobj::kNodesReady] = 0;
}
