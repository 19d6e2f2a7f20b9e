#include "gui/scene.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"

#include <cmath>
#include <cstring>

SceneState tvScene = {};
SceneValues tvSceneValues = [] {
  SceneValues v{};
  v.reflecRot[1] = 1.0f;  // no turn of the reflection until a view asks for one
  return v;
}();

namespace {
constexpr uint8_t kTransform = 2;
constexpr uint32_t kRotation = objfield::kXformRotation, kScale = objfield::kXformScale,
                   kPosition = objfield::kXformPosition;
constexpr uint32_t kShearAmount = 92;                             // float
constexpr uint32_t kScaleOn = 104, kRotationOn = 105, kShearOn = 106, kShearMode = 107;  // bytes
constexpr uint32_t kRotOrder = 109;                               // byte
constexpr uint32_t kDirectMatrix = 110;                           // byte: parameters are the matrix
constexpr uint32_t kWorld = 112;                                  // 12 floats
constexpr uint32_t kMatrixValid = 160;                            // byte
constexpr uint32_t kInvalidStamp = 164;                           // word

const Mat43 kIdentity43 = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
const Mat44 kIdentity44 = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
// Where an inverse goes when the definition has no cache slot for it.
Mat44 g_inverseScratch;

// Axes turned by each rotation order, first to last (0 X, 1 Y, 2 Z).
constexpr uint8_t kOrderAxes[6][3] = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};

uint8_t* Raw(GuiObject* o) { return reinterpret_cast<uint8_t*>(o); }

float FloatAt(const GuiObject* o, uint32_t offset) {
  float v;
  memcpy(&v, reinterpret_cast<const uint8_t*>(o) + offset, 4);
  return v;
}

int32_t IdLimit() {
  const GuiDefinition* g = tvGuiDefinition;
  return g ? g->objectCount + g->instanceSlots : 0;
}

GuiObject* Transform(int32_t id) {
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  return o && o->type == kTransform ? o : nullptr;
}

// The definition's inverse-cache slot of id, -1 when there is none. Tags are 16 bits and
// read unsigned, so every id below 0xFFFF has a tag of its own (0xFFFF is the empty tag).
int32_t CacheSlot(int32_t id) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->inverseTags || !g->inverseMatrices || g->inverseSlots <= 0 || id < 0 || id >= 0xFFFF) return -1;
  return id % g->inverseSlots;
}

bool CacheHolds(int32_t slot, int32_t id) {
  return static_cast<uint16_t>(tvGuiDefinition->inverseTags[slot]) == static_cast<uint32_t>(id);
}

void DropInverse(int32_t id) {
  int32_t slot = CacheSlot(id);
  if (slot >= 0 && CacheHolds(slot, id)) tvGuiDefinition->inverseTags[slot] = -1;
}

// The nearest transform node above o, -1 when there is none below the root. Non-transform
// objects between two nodes are passed through.
int32_t ParentTransform(const GuiObject* o, int32_t& budget) {
  for (int32_t at = o->parent; at > 0 && budget-- > 0;) {
    const GuiObject* a = tvGui_Object(at);
    if (!a) return -1;
    if (a->type == kTransform) return at;
    at = a->parent;
  }
  return -1;
}

// Turns every row of l about one axis: the two other coordinates of each row turn by
// the angle (the position row too, which is still zero while a local matrix is built).
void Turn(Mat43& l, int axis, float degrees) {
  if (degrees == 0.0f) return;
  float co = tvCalc_CosDeg(degrees), si = tvCalc_SinDeg(degrees);
  int i = (axis + 1) % 3, j = (axis + 2) % 3;
  for (int row = 0; row < 4; ++row) {
    float u = l.m[3 * row + i], v = l.m[3 * row + j];
    l.m[3 * row + i] = co * u - si * v;
    l.m[3 * row + j] = si * u + co * v;
  }
}

using SceneRotateFn = void (*)(Mat43*, const GuiObject*);
constexpr SceneRotateFn kSceneRotate[3] = {tvScene_RotateX, tvScene_RotateY, tvScene_RotateZ};

const SceneNodeServices* g_sceneNodes = nullptr;

void Rebuild(int32_t id, GuiObject* o, const Mat43& parent) {
  float rot[3], scale[3], pos[3];
  for (int k = 0; k < 3; ++k) {
    rot[k] = FloatAt(o, kRotation + 4 * k);
    scale[k] = FloatAt(o, kScale + 4 * k);
    pos[k] = FloatAt(o, kPosition + 4 * k);
  }
  const float shear = FloatAt(o, kShearAmount);
  Mat43 world = parent;
  if (Raw(o)[kDirectMatrix]) {
    // The twelve parameter floats are the local matrix itself.
    Mat43 local;
    memcpy(&local, Raw(o) + kRotation, sizeof local);
    tvMat43_Multiply(&world, &local, &parent);
  } else {
    bool neutral = rot[0] == 0 && rot[1] == 0 && rot[2] == 0 && scale[0] == 1 && scale[1] == 1 && scale[2] == 1 &&
                   pos[0] == 0 && pos[1] == 0 && pos[2] == 0 && shear == 0;
    if (!neutral) {
      Mat43 local = kIdentity43;
      if (Raw(o)[kScaleOn])
        for (int k = 0; k < 3; ++k) local.m[4 * k] = scale[k];
      if (Raw(o)[kShearOn] && shear != 0) {
        // (row, column) set from the diagonal element of the named row or column.
        static constexpr uint8_t kShearAt[6][3] = {{1, 0, 1}, {2, 0, 2}, {0, 1, 0}, {2, 1, 2}, {0, 2, 0}, {1, 2, 1}};
        uint8_t mode = Raw(o)[kShearMode];
        if (mode < 6) {
          const uint8_t* at = kShearAt[mode];
          local.m[3 * at[0] + at[1]] = shear * local.m[4 * at[2]];
        }
      }
      uint8_t order = Raw(o)[kRotOrder];
      if (Raw(o)[kRotationOn] && order < 6)
        for (uint8_t axis : kOrderAxes[order]) kSceneRotate[axis](&local, o);
      for (int k = 0; k < 3; ++k) local.m[9 + k] += pos[k];
      tvMat43_Multiply(&world, &local, &parent);
    }
  }
  memcpy(Raw(o) + kWorld, &world, sizeof world);
  Raw(o)[kMatrixValid] = 1;
  DropInverse(id);
}

void InvalidateTransformNode(int32_t id, GuiObject* o) {
  if (o->type != kTransform) return;
  Raw(o)[kMatrixValid] = 0;
  uint32_t stamp = tvFrame.renderFrame;
  memcpy(Raw(o) + kInvalidStamp, &stamp, 4);
  DropInverse(id);
}
}  // namespace

void tvScene_MarkDirty() {
  if (tvScene.refreshFrames < 2) tvScene.refreshFrames = 2;
  tvFrame_RequestRedraw();
}

void tvScene_InvalidateSubtree(int32_t id) {
  tvObj_WalkSubtree(id, [](int32_t at, GuiObject* o) {
    InvalidateTransformNode(at, o);
    return true;
  });
}

void tvScene_UpdateWorldMatrix(int32_t id) {
  GuiObject* o = Transform(id);
  if (!o || Raw(o)[kMatrixValid]) return;
  // The invalid nodes from id upward, each with the node it is placed by; the walk is
  // bounded by the table so that damaged parent links cannot hold it.
  struct Step {
    int32_t id;
    int32_t parent;
  };
  SmallStack<Step, 32> chain;
  int32_t budget = IdLimit();
  for (int32_t at = id;;) {
    int32_t parent = ParentTransform(tvGui_Object(at), budget);
    chain.push({at, parent});
    GuiObject* p = Transform(parent);
    if (!p || Raw(p)[kMatrixValid] || budget <= 0) break;
    at = parent;
  }
  while (!chain.empty()) {
    const Step step = chain.pop();
    Mat43 parent = kIdentity43;
    if (GuiObject* p = Transform(step.parent)) memcpy(&parent, Raw(p) + kWorld, sizeof parent);
    Rebuild(step.id, tvGui_Object(step.id), parent);
  }
}

const Mat43* tvScene_GetWorldMatrix(int32_t id) {
  GuiObject* o = Transform(id);
  if (!o) return &kIdentity43;
  tvScene_UpdateWorldMatrix(id);
  return reinterpret_cast<const Mat43*>(Raw(o) + kWorld);
}

const Mat44* tvScene_GetInverseWorldMatrix(int32_t id) {
  if (!Transform(id)) return &kIdentity44;
  tvScene_UpdateWorldMatrix(id);
  int32_t slot = CacheSlot(id);
  Mat44* entry = &g_inverseScratch;
  if (slot >= 0) {
    entry = reinterpret_cast<Mat44*>(tvGuiDefinition->inverseMatrices + 16 * slot);
    if (CacheHolds(slot, id)) return entry;
  }
  Mat44 world;
  tvMat44_FromMat43(&world, tvScene_GetWorldMatrix(id));
  if (!tvMat44_InvertAffine(entry, &world)) {
    *entry = {};
    entry->m[15] = 1.0f;
  }
  if (slot >= 0) tvGuiDefinition->inverseTags[slot] = static_cast<int16_t>(id);
  return entry;
}

uint32_t tvScene_GetMatrixStamp(int32_t id) {
  GuiObject* o = Transform(id);
  if (!o) return 0;
  tvScene_UpdateWorldMatrix(id);
  uint32_t stamp;
  memcpy(&stamp, Raw(o) + kInvalidStamp, 4);
  return stamp;
}

void tvScene_ApplyLinkMatrix(Mat44* out, const Mat44* local, int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  Mat44 link;
  tvMat44_FromMat43(&link, tvScene_GetWorldMatrix(o ? o->frameLink : -1));
  tvMat44_Mul(out, local, &link);
}

void tvScene_RotateX(Mat43* matrix, const GuiObject* node) { Turn(*matrix, 0, FloatAt(node, kRotation)); }
void tvScene_RotateY(Mat43* matrix, const GuiObject* node) { Turn(*matrix, 1, FloatAt(node, kRotation + 4)); }
void tvScene_RotateZ(Mat43* matrix, const GuiObject* node) { Turn(*matrix, 2, FloatAt(node, kRotation + 8)); }

void tvScene_SetNodeServices(const SceneNodeServices* services) { g_sceneNodes = services; }

void tvScene_InitModelNodes(int32_t id) {
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o || o->type != kObjModel || Raw(o)[kModelNodesReady] || !g_sceneNodes) return;
  const int32_t root = tvObj_Field<int16_t>(o, objfield::kModelInstance);
  const int32_t model = tvObj_Field<int16_t>(o, objfield::kModelIndex);
  Mat44* rootWorld = root >= 0 && model >= 0 ? g_sceneNodes->worldMatrix(root) : nullptr;
  if (rootWorld) {
    *rootWorld = kIdentity44;
    // Bounded, so that damaged sibling links cannot hold the frame.
    int32_t budget = 1 << 16;
    for (int32_t child = g_sceneNodes->firstChild(root); child >= 0; child = g_sceneNodes->nextSibling(child)) {
      if (--budget < 0) {
        tvLog_Printf("model %d: node %d has a looping child list", id, root);
        break;
      }
      g_sceneNodes->placeNode(id, child);
    }
  }
  Raw(o)[kModelNodesReady] = 1;
}

void tvScene_SetClipBall(float x, float y, float z) {
  float* b = tvSceneValues.clipBall;
  b[0] = x, b[1] = y, b[2] = z, b[3] = 0.059f;
}
