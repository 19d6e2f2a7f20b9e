#pragma once
// Drawing of model objects (type 16): the node tree of an object is walked, each mesh node
// picks a level of detail, each part (a group of the mesh) is tested against the current
// view's frustum, given a pass key and queued; the queue is drawn opaque parts first.
// Main thread only, inside the draw of the views.

#include <cstdint>

#include "engine/maths.h"
#include "render/mdlnode.h"

struct GuiObject;
struct MeshFile;
struct MeshBuffer;
struct ModelFile;
struct PartSphere;

// Render settings of the model draw (non-zero = on). The level-of-detail switch is the
// model service's (tvMdlSettings.levelsOfDetail).
struct ModelDrawSwitches {
  float forcedLevel = 0;    // 1 the full mesh, 2-4 reduced mesh 1-3; otherwise by distance
  float culling = 1;        // per-part frustum culling
  float hiddenSkip = 0;     // mesh nodes whose skip byte is set are not drawn
  float projectors[4] = {}; // enable values of the four ground projectors
};
extern ModelDrawSwitches tvModelDrawSwitches;

// What the draw reads of one node instance.
struct ModelDrawNode {
  uint32_t flags;  // bit 0: hidden (its subtree too)
  int32_t node;    // node number in the model file
  Mat44 world;     // model-space world matrix of this frame
  int32_t firstChild, nextSibling;  // -1 none
  int32_t materials[8];  // material objects (type 20) replacing parts 0-7's own, 0 none
  uint8_t projector[4];  // ground-projector bytes
  uint8_t render[2];     // cull mode, stencil mode
  uint8_t kind;          // 1: a mesh node
  uint8_t skip;          // skipped while the hidden-node switch is on
};

// The node table and the mesh buffers as the draw sees them: by default the node table's
// records and the built mesh buffers; tests may install their own.
struct ModelDrawServices {
  // False when the instance is not live.
  bool (*node)(int32_t instance, ModelDrawNode* out);
  // The object's animated full matrix of node n (n >= 1) when its record is active, else null.
  const float* (*animated)(int32_t object, int32_t node);
  // Non-zero when the animated record's result word says the animation draws the node.
  int32_t (*animatedResult)(int32_t object, int32_t node);
  // The mesh buffer of the sub-mesh record at offset subMesh of the mesh's block; null none.
  MeshBuffer* (*buffer)(const MeshFile* mesh, uint32_t subMesh);
};
void tvModel_SetDrawServices(const ModelDrawServices* services);  // null: the default

// Passes of the key's top byte: blended parts last, alpha-tested before them.
enum : uint32_t { kModelPassBlended = 1, kModelPassAlphaTest = 2, kModelPassOpaque = 3 };
// Bytes of a part's 384-byte material (a group's bytes 1136-1519, a material object's draw
// block): 8 texture units, 24 floats of colour and blend, 84 material bytes, 43 parameters.
constexpr uint32_t kModelMaterialBytes = 384;
constexpr uint32_t kModelMatBytesAt = 128;  // the 84 material bytes
constexpr uint32_t kModelMatAlphaTest = kModelMatBytesAt + 11;
constexpr uint32_t kModelMatBlend = kModelMatBytesAt + 19;  // 4 alpha blend, 5 additive

// The pass key of a part: pass in bits 24-31, then the blend mode, the alpha-test flag and
// the depth mode that the part is drawn with.
uint32_t tvModel_PassKey(const uint8_t* material, int32_t objectTransparent);

// Level of detail: tvModel_PickLevel and tvModel_LevelMesh (render/mdlnode.h).

// 0 when the sphere is inside the current view's frustum, else the number (1-6) of the
// first plane that rejects it; 0 outside the view passes.
int32_t tvModel_PointInFrustum(float x, float y, float z, float radius);  // world point
int32_t tvModel_SphereInFrustum(const PartSphere* part, const Mat44* matrix);
// The part placed by the instance's world matrix, and by the object's link matrix when an
// object id is given.
int32_t tvModel_PartInFrustum(const PartSphere* part, int32_t instance, int32_t object);

// The loaded model file of a model object (type 16) and its file index; null when the
// object is of another type, names no model or its file is not loaded.
ModelFile* tvModel_ObjectModel(const GuiObject* object, int32_t* fileIndex);

// Lights the object's draw with the lights of its id list, or the default light without one.
void tvModel_UseObjectLights(const GuiObject* object);
// Draws the object (nothing when it is not a model object with a loaded model).
void tvModel_DrawObject(int32_t object);
void tvModel_DrawNodeTree(int32_t instance, int32_t object);
void tvModel_DrawNode(const ModelDrawNode* node, int32_t instance, int32_t object);
void tvModel_DrawParts(const MeshFile* mesh, const ModelDrawNode* node, int32_t instance, int32_t object,
                       const Mat44* placed);
// Compiles the programs of every material of the model (its meshes and their levels) once.
void tvModel_SetupMaterials(int32_t modelFileIndex);

// One queued part as tvModel_DrawPart draws it.
struct ModelPartDraw {
  uint32_t key;
  const MeshFile* mesh;
  uint32_t group;
  const uint8_t* material;  // 384 bytes
  int32_t object, node;
  Mat44 placed;  // node world x the object's link matrix
  uint8_t projector[4], render[2];
};
void tvModel_DrawPart(const ModelPartDraw* part);
// The bone palette of a skinned sub-mesh (render state bones) and its model matrix.
void tvModel_DrawSkinned(const ModelPartDraw* part, uint32_t subMesh, Mat44* model);
// Draws issued by the last tvModel_DrawObject (for tests and the benchmark).
int32_t tvModel_LastDrawCount();
