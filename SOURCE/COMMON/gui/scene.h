#pragma once
#include <cstdint>

#include "engine/maths.h"

struct GuiObject;

// Scene services of the renderer that the object tree and its setters call.

struct SceneState {
  int32_t refreshFrames;  // frames still to redraw after a change of the tree or a text
};
extern SceneState tvScene;

// Raises the refresh count to at least 2 frames and requests a redraw.
void tvScene_MarkDirty();
// For every transform node of the subtree, depth first: world matrix invalid, the
// current frame stamped and its inverse-cache slot emptied when the slot holds it.
void tvScene_InvalidateSubtree(int32_t id);

// World matrices of transform nodes (type 2), 4 rows of 3 at record bytes 112..159 with
// the valid byte at 160. A node's local matrix is its scale (scale-on byte 104), a shear
// (shear-on byte 106, amount at 92, mode byte 107), then its rotations (rotation-on byte
// 105; degrees, in the order of byte 109: 0 ZYX, 1 YZX, 2 ZXY, 3 XZY, 4 YXZ, 5 XYZ; a zero
// angle and an order outside 0..5 turn nothing), then its position; with the direct byte
// (110) the twelve parameter floats at 56 are the local matrix. Its world matrix is local x
// the world matrix of the nearest transform node above it (the identity below the root).
// A node with rotation 0, scale 1, position 0 and shear 0 takes its parent's matrix.
//
// Rebuilds the node's matrix when it is invalid, invalid nodes above it first. Nothing
// for ids that are not transform nodes.
void tvScene_UpdateWorldMatrix(int32_t id);
// The node's world matrix, brought up to date first. The default world matrix (the
// identity) for -1, 0 and ids that are not transform nodes.
const Mat43* tvScene_GetWorldMatrix(int32_t id);
// The affine inverse of the world matrix widened to 4x4, from the definition's inverse
// cache (slot = id mod slots); the identity where the world matrix is. A singular world
// matrix has no inverse: its entry maps every point to the origin.
const Mat44* tvScene_GetInverseWorldMatrix(int32_t id);
// The node's change stamp (the frame of its last invalidation) after the update; 0 for
// -1, 0 and ids that are not transform nodes.
uint32_t tvScene_GetMatrixStamp(int32_t id);
// out = local x the world matrix of the object's link object (the identity without one).
void tvScene_ApplyLinkMatrix(Mat44* out, const Mat44* local, int32_t id);

// One rotation of a local matrix by the node's angle about that axis (degrees, the
// transform parameters at 56): the other two coordinates of every row turn. An angle of exactly
// 0 turns nothing.
void tvScene_RotateX(Mat43* matrix, const GuiObject* node);
void tvScene_RotateY(Mat43* matrix, const GuiObject* node);
void tvScene_RotateZ(Mat43* matrix, const GuiObject* node);

// What the scene needs of the model node table; the model system installs it.
struct SceneNodeServices {
  Mat44* (*worldMatrix)(int32_t instance);  // null when the instance is not live
  int32_t (*firstChild)(int32_t instance);  // -1 none
  int32_t (*nextSibling)(int32_t instance);
  // Places a child of the root with the model object's transform parameters.
  void (*placeNode)(int32_t modelObject, int32_t instance);
};
void tvScene_SetNodeServices(const SceneNodeServices* services);  // null: none

// Model instance (type 16) fields read here: root instance (i16 at 58, -1 none), model
// index (i16 at 64, -1 none) and the nodes-ready byte.
constexpr uint32_t kModelNodesReady = 67;
// Places a model instance's node matrices once: the root gets the identity, each child
// of the root is placed; then the ready byte is set (also when there is no model or
// root). Nothing until the node services are installed.
void tvScene_InitModelNodes(int32_t id);

// The scene's shader values, in the order the GL flush sends them: green fresnel (bias,
// power, red, green, blue), time in seconds, clip ball (x, y, z, radius), wind (x, y),
// reflection turn (sin, cos), then per overlay 0-3 size, position x, position y, alpha,
// saturation and lightness. The draw commit sends them to each program when they change.
struct SceneValues {
  float greenFresnel[5];
  float time;
  float clipBall[4];
  float wind[2];
  float reflecRot[2];
  float ovSize[4], ovPosX[4], ovPosY[4], ovAlpha[4], ovSat[4], ovLig[4];
};
static_assert(sizeof(SceneValues) == 38 * sizeof(float));
extern SceneValues tvSceneValues;

// Ball-clip shaders discard what lies within the fixed radius 0.059 of this point.
void tvScene_SetClipBall(float x, float y, float z);
