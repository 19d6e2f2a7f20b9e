#pragma once
#include <cstdint>

#include "engine/maths.h"

// Visibility, changed marks, layers and transform setters. Every setter writes only when
// the value changes and then asks for a redraw (and, for transforms, invalidates the
// world matrices below), so handlers may call them every frame.

// Readers: 0 after a failed id check.
float tvObj_IsVisible(int32_t id);
float tvObj_IsShown(int32_t id);
float tvObj_GetLayer(int32_t id);

// Visible = (on != 0); on a change: redraw, shown bytes of the subtree, and a scene
// refresh when turning on.
void tvObj_Show(int32_t id, float on);
void tvObj_MarkChanged(int32_t id);
void tvObj_MarkTreeChanged(int32_t id);
void tvObj_MarkTreeChangedChecked(int32_t id);
// Sets the layer byte of the subtree, stopping at an absent record.
void tvObj_SetLayerTreeRaw(int32_t id, int32_t layer);
void tvObj_SetLayerTree(int32_t id, int32_t layer);

// Transform nodes (type 2). Whole-vector setters and position components compare bit
// patterns (-0.0 differs from 0.0); rotation and scale components compare as floats.
void tvObj_SetTransform(int32_t id, float rx, float ry, float rz, float sx, float sy, float sz, float px, float py,
                        float pz);
void tvObj_SetRotation(int32_t id, float x, float y, float z);
void tvObj_SetScale(int32_t id, float x, float y, float z);
void tvObj_SetPosition(int32_t id, float x, float y, float z);
void tvObj_SetPosX(int32_t id, float value);
void tvObj_SetPosY(int32_t id, float value);
void tvObj_SetPosZ(int32_t id, float value);
void tvObj_SetRotX(int32_t id, float degrees);
void tvObj_SetRotY(int32_t id, float degrees);
void tvObj_SetRotZ(int32_t id, float degrees);
void tvObj_SetScaleX(int32_t id, float value);
void tvObj_SetScaleY(int32_t id, float value);
void tvObj_SetScaleZ(int32_t id, float value);
// Orders 0..5; anything else (negatives included) is reported and ignored.
void tvObj_SetRotOrder(int32_t id, int32_t order);

// World placement, matrices brought up to date first. out is zeroed first and stays zero
// after a failed check; objects other than transform nodes report 26.
void tvObj_GetWorldPos(Vec3* out, int32_t id);
void tvObj_GetWorldMatrix(Mat44* out, int32_t id);
// Through the object's frame node (frame link, +8); a frame of -1 or 0 gives the default
// world matrix. No id check: callers pass present ids.
void tvObj_GetFrameMatrix(Mat44* out, int32_t id);
void tvObj_GetFrameInverse(Mat44* out, int32_t id);
// (x, y, z) turned by the rotation rows of the frame's world matrix, or of its inverse
// for VecToLocal; no translation.
void tvObj_VecToWorld(Vec3* out, float x, float y, float z, int32_t id);
void tvObj_VecToLocal(Vec3* out, float x, float y, float z, int32_t id);

// Marks the world matrices of the transform nodes of the subtree for rebuilding. No id check.
void tvObj_InvalidateTransform(int32_t id);
