/*
 * Changes and reads the visibility, layer, changed flag and transform of objects by id. Transform
 * setters share one path: check the type, compare with the stored value, write, then request a
 * redraw and invalidate the matrices below the object. A value that is already stored ends the
 * path early, so setting it again on each frame costs little. World matrices are not computed here
 * but fetched from the scene, either for the object itself or for the frame node it is linked to.
 */
#include "gui/objxform.h"

#include "engine/frame.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/scene.h"

#include <cstring>

namespace {

constexpr uint32_t kRotation = objfield::kXformRotation, kScale = objfield::kXformScale,
                   kPosition = objfield::kXformPosition;
constexpr uint32_t kRotOrder = 109;




// Type 2 is kObjTransform; the offsets used below mean something else in other records.
GuiObject* CheckedTransform(int32_t id) { return tvObj_CheckType(id, 2) ? tvGui_Object(id) : nullptr; }

// Has to follow each write to a transform field, or the scene would go on using matrices built
// from the old values.
void Changed(int32_t id) {
  tvFrame_RequestRedraw();
  tvObj_InvalidateTransform(id);
}

// Stores n floats at offset when their bytes differ.
void SetBytes(int32_t id, uint32_t offset, const float* values, int n) {
  GuiObject* o = CheckedTransform(id);
  if (!o) return;
  size_t bytes = sizeof(float) * static_cast<size_t>(n);
  // Bits are compared, not values: 0.0 over a stored -0.0 counts as a change, while a NaN with the
  // same bits does not.
  if (memcmp(tvGui_Bytes(o) + offset, values, bytes) == 0) return;
  memcpy(tvGui_Bytes(o) + offset, values, bytes);
  Changed(id);
}

void SetByValue(int32_t id, uint32_t offset, float value) {
  GuiObject* o = CheckedTransform(id);
  if (!o) return;
  float old;
  memcpy(&old, tvGui_Bytes(o) + offset, 4);
  // Here values are compared: 0.0 and -0.0 count as equal, but a NaN is never equal to anything
  // and is written again on each call.
  if (old == value) return;
  memcpy(tvGui_Bytes(o) + offset, &value, 4);
  Changed(id);
}

// The frame node of a present object; -1 (the default world matrix) for an absent one.
int32_t FrameOf(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o ? o->frameLink : -1;
}

}  // namespace

float tvObj_IsVisible(int32_t id) {
  const GuiObject* o = tvObj_Checked(id);
  return o ? static_cast<float>(o->visible) : 0.0f;
}

// The effective state: it is 0 under a hidden parent even when tvObj_IsVisible gives 1.
float tvObj_IsShown(int32_t id) {
  const GuiObject* o = tvObj_Checked(id);
  return o ? static_cast<float>(o->shown) : 0.0f;
}

float tvObj_GetLayer(int32_t id) {
  const GuiObject* o = tvObj_Checked(id);
  return o ? static_cast<float>(o->layer) : 0.0f;
}

void tvObj_Show(int32_t id, float on) {
  GuiObject* o = tvGui_Object(id);
  if (!o) return;
  // Any value but zero shows the object, negative ones included.
  uint8_t visible = on != 0.0f ? 1 : 0;
  if (visible == o->visible) return;
  tvFrame_RequestRedraw();
  tvObj_SetVisible(id, visible);
  // Marked dirty on showing only; hiding gets by with the redraw requested above.
  if (visible) tvScene_MarkDirty();
}

void tvObj_MarkChanged(int32_t id) {
  // Sets the bit on this object alone; tvObj_MarkTreeChanged also covers what lies below it.
  if (GuiObject* o = tvGui_Object(id)) o->flags |= kObjChanged;
}

void tvObj_MarkTreeChanged(int32_t id) {
  tvObj_WalkSubtree(id, [](int32_t, GuiObject* o) {
    o->flags |= kObjChanged;
    return true;
  });
}

void tvObj_MarkTreeChangedChecked(int32_t id) {
  if (tvObj_Checked(id)) tvObj_MarkTreeChanged(id);
}

void tvObj_SetLayerTreeRaw(int32_t id, int32_t layer) {
  tvObj_WalkSubtree(id, [layer](int32_t, GuiObject* o) {
    // The layer is one byte, so larger numbers lose their upper bits: 300 is stored as 44.
    o->layer = static_cast<uint8_t>(layer);
    return true;
  });
}

void tvObj_SetLayerTree(int32_t id, int32_t layer) {
  // Tests the id against the table's range; the layer value is passed on unchecked.
  if (id < 0 || id >= tvGui_IdLimit()) {
    tvCheck_Raise(RuntimeError::BadValue);
    return;
  }
  tvObj_SetLayerTreeRaw(id, layer);
}

void tvObj_SetTransform(int32_t id, float rx, float ry, float rz, float sx, float sy, float sz, float px, float py,
                        float pz) {
  const float v[9] = {rx, ry, rz, sx, sy, sz, px, py, pz};
  // Rotation at 56, scale at 68 and position at 80 lie back to back, so the order in v must match
  // the record. One write of 36 bytes then causes one invalidation instead of three.
  SetBytes(id, kRotation, v, 9);
}

void tvObj_SetRotation(int32_t id, float x, float y, float z) {
  const float v[3] = {x, y, z};
  SetBytes(id, kRotation, v, 3);
}

void tvObj_SetScale(int32_t id, float x, float y, float z) {
  const float v[3] = {x, y, z};
  SetBytes(id, kScale, v, 3);
}

void tvObj_SetPosition(int32_t id, float x, float y, float z) {
  const float v[3] = {x, y, z};
  SetBytes(id, kPosition, v, 3);
}

void tvObj_SetPosX(int32_t id, float value) { SetBytes(id, kPosition, &value, 1); }
// The components are 4-byte floats in x, y, z order, which puts y at 84 and z at 88.
void tvObj_SetPosY(int32_t id, float value) { SetBytes(id, kPosition + 4, &value, 1); }
void tvObj_SetPosZ(int32_t id, float value) { SetBytes(id, kPosition + 8, &value, 1); }
void tvObj_SetRotX(int32_t id, float degrees) { SetByValue(id, kRotation, degrees); }
void tvObj_SetRotY(int32_t id, float degrees) { SetByValue(id, kRotation + 4, degrees); }
void tvObj_SetRotZ(int32_t id, float degrees) { SetByValue(id, kRotation + 8, degrees); }
void tvObj_SetScaleX(int32_t id, float value) { SetByValue(id, kScale, value); }
void tvObj_SetScaleY(int32_t id, float value) { SetByValue(id, kScale + 4, value); }
void tvObj_SetScaleZ(int32_t id, float value) { SetByValue(id, kScale + 8, value); }

void tvObj_SetRotOrder(int32_t id, int32_t order) {
  GuiObject* o = CheckedTransform(id);
  if (!o) return;
  // The cast turns a negative order into a huge number, -1 into 4294967295, so one comparison
  // rejects both ends of 0..5.
  if (static_cast<uint32_t>(order) > 5) {
    tvCheck_Raise(RuntimeError::BadValue);
    return;
  }
  if (tvGui_Bytes(o)[kRotOrder] == order) return;
  tvGui_Bytes(o)[kRotOrder] = static_cast<uint8_t>(order);
  Changed(id);
}

void tvObj_GetWorldPos(Vec3* out, int32_t id) {
  *out = {};
  if (!CheckedTransform(id)) return;
  // The last three of the twelve values, 9 to 11, hold the translation, which is the object's
  // world position.
  const Mat43* world = tvScene_GetWorldMatrix(id);
  *out = {world->m[9], world->m[10], world->m[11]};
}

void tvObj_GetWorldMatrix(Mat44* out, int32_t id) {
  *out = {};
  if (!CheckedTransform(id)) return;
  tvMat44_FromMat43(out, tvScene_GetWorldMatrix(id));
}

// Uses the matrix of the linked frame node, not the object's own as tvObj_GetWorldMatrix does, and
// accepts objects of any type.
void tvObj_GetFrameMatrix(Mat44* out, int32_t id) { tvMat44_FromMat43(out, tvScene_GetWorldMatrix(FrameOf(id))); }

void tvObj_GetFrameInverse(Mat44* out, int32_t id) { *out = *tvScene_GetInverseWorldMatrix(FrameOf(id)); }

void tvObj_VecToWorld(Vec3* out, float x, float y, float z, int32_t id) {
  *out = {x, y, z};
  tvVec3_RotateBy43(out, tvScene_GetWorldMatrix(FrameOf(id)));
}

void tvObj_VecToLocal(Vec3* out, float x, float y, float z, int32_t id) {
  *out = {x, y, z};
  // Goes the opposite way to tvObj_VecToWorld by using the inverse matrix of the same frame node.
  tvVec3_RotateBy44(out, tvScene_GetInverseWorldMatrix(FrameOf(id)));
}

void tvObj_InvalidateTransform(int32_t id) { tvScene_InvalidateSubtree(id); }
