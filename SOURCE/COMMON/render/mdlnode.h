#pragma once
// Model node instances: one table of ModelNodeInstance records shared by every model
// object (GUI type 16), the instance trees of the objects, their world matrices, the node
// queries of the handlers and the level-of-detail rule. Records name one another by
// index into the table, never by address: the table moves when it grows or is trimmed.

#include <cstddef>
#include <cstdint>

#include "engine/maths.h"
#include "gui/objrecord.h"

struct GuiObject;
struct MeshFile;
struct ModelFile;

struct ModelNodeInstance {
  uint32_t flags;              // bit 0: hidden
  int16_t model;               // entry of the GUI model list
  int16_t node;                // node number in the model file (0 = root)
  Mat44 local;                 // model-space matrix relative to the parent's
  int32_t localIdentity;       // non-zero: local is the identity and is not applied
  Mat44 placement;             // identity at creation
  int32_t placementIdentity;   // non-zero: placement is not applied
  Mat44 world;                 // at creation the node's model-space matrix
  int32_t parent, firstChild, nextSibling;  // -1 none
  float colour[4];
  int32_t owner;               // the owning model object id, -1 none
  int32_t materials[8];        // material object ids, 0 none
  uint8_t projector[4];        // one per ground projector
  uint8_t render[2];
  uint8_t kind;                // 1: the node has a mesh
  uint8_t skip;                // skipped while the hidden-node switch is on
  uint8_t unused280[13];
  uint8_t light;               // nearest point light + 1, 0 none
  uint8_t child;               // 0 for the root instance
  uint8_t inUse;
  uint8_t vegetation;          // 1: mesh name holds "_bush", "_cherryB" or "_tree"
  uint8_t unused297[7];
};
static_assert(sizeof(ModelNodeInstance) == 304);
static_assert(offsetof(ModelNodeInstance, light) == 293 && offsetof(ModelNodeInstance, vegetation) == 296);
constexpr uint32_t kNodeHidden = 1u;

// Per-node animation record of a model object, one per model node (reached by node
// number minus 1): the full animated matrix (model space), the delta that the world
// update applies, the active and result words, and the node instance of a bone.
struct AnimNodeRecord {
  Mat44 full;
  Mat44 delta;
  int32_t active;
  int32_t result;
  int32_t boneInstance;  // -1 for a node outside the bone list
};
static_assert(sizeof(AnimNodeRecord) == 140);

// Point light of a model: the light node's position and the values of its keys 3, 4, 5,
// 2, 6 and 7.
struct ModelPointLight {
  float position[3];
  int32_t values[6];
};
static_assert(sizeof(ModelPointLight) == 36);

// ---- table and trees ----

// Node table of 1,000 free records (an old table is dropped) and the channel pool.
void tvModel_InitTables();
// Drops the node table and the scratch blocks without freeing them: their pools are gone.
void tvModel_ForgetTables();
void tvModel_AllocScratch();
uint8_t* tvModel_Scratch(int32_t which);  // two 16,384-byte blocks; null before AllocScratch
// The first free record, zeroed, links -1, in use; -1 when the table cannot grow.
int32_t tvModel_AllocNode();
// Ids outside the table are ignored; an instance in use is marked free. Never shrinks.
void tvModel_FreeNode(int32_t instance);
// Depth first from instance (itself, then each child in list order); -1 does nothing.
using ModelNodeFn = void (*)(int32_t instance, void* user);
void tvModel_WalkNodes(int32_t instance, ModelNodeFn fn, void* user);

int32_t tvModel_HighWater();  // records in the table
int32_t tvModel_InUse();
// The record of a live instance, else null. Valid until the next allocation or release.
ModelNodeInstance* tvModel_Node(int32_t instance);

// Creates the object's instance tree (root -1 when it has no loaded model); id may be -1
// for a record that is not in the tree yet (a copy).
void tvModel_CreateInstance(int32_t objectId, GuiObject* object);
// Releases the tree, trims the table, returns the channels, frees the lights and records.
void tvModel_FreeInstance(GuiObject* object);
// Places one instance: relative to its parent when it has one, else as its matrix.
void tvModelNode_SetLocalMatrix(int32_t instance, const Mat44* modelSpace);
void tvModel_BindOmniLights(int32_t objectId, GuiObject* object);
// The loaded description of a GUI model list entry; null when absent or not loaded.
ModelFile* tvModel_FileOf(int32_t model);
// The object's animation records (node count of them), null without.
AnimNodeRecord* tvModel_AnimRecords(const GuiObject* object);

// World matrices: world = [delta x] [placement x] [local x] parent's world, then the
// children. A root takes a placed matrix as its world matrix.
void tvModel_UpdateNodeWorld(GuiObject* object, int32_t instance);
void tvModel_PlaceNode(GuiObject* object, int32_t instance, const Mat44* matrix);
// The animated full matrix of an active node, else the world matrix; identity for a
// negative object or a bad instance.
void tvModel_NodeMatrix(Mat44* out, int32_t objectId, int32_t instance);
// Brings the object's node matrices up to date once per frame (the scene's ready byte).
void tvModel_UpdateWorldMatrices(int32_t objectId);
// The skinning matrix of a node: inverse bind x full when its record is active, else the
// identity.
void tvModel_SkinMatrix(Mat44* out, const GuiObject* object, int32_t node);

// Level of detail: 0 the full mesh, 1..3 a reduced mesh. With the switch off, 0. A forced
// level of 4, 3 or 2 takes level 3, 2 or 1 when present, 1 the full mesh; otherwise (or
// when the forced level is missing) beyond 1,200, 400 and 100 units the coarsest present.
int32_t tvModel_PickLevel(const MeshFile* mesh, float distance, int32_t forced);
const MeshFile* tvModel_LevelMesh(const MeshFile* mesh, int32_t level);

// ---- the loading service's steps ----

// Every type-16 object showing model (released) loses its instances and channels.
void tvModel_ReleaseObjectsOf(int32_t model);
// Every type-16 object showing model (just loaded) gets instances when it has none; its
// after-load byte is cleared and its node matrices placed.
void tvModel_CreateObjectsOf(int32_t model);

// ---- built-ins ----

int32_t tvModel_FindNode(int32_t objectId, const char* name);
int32_t tvModel_FindNodeByNameRef(int32_t objectId, const char* name);
int32_t tvModel_CountNodes(int32_t objectId);
// A script memory block of the tree's instance ids in walk order; null when not a model.
int32_t* tvModel_ListNodes(int32_t objectId);
void tvModelNode_GetWorldMatrix(Mat44* out, int32_t objectId, int32_t instance);
void tvModelNode_GetWorldMatrixB(Mat44* out, int32_t objectId, int32_t instance);
int32_t tvModelNode_GetParent(int32_t instance);
void tvModelNode_SetVisible(int32_t instance, int32_t on);
void tvModelNode_SetProjectorByte(int32_t objectId, int32_t instance, int32_t index, int32_t value);
const char* tvModelNode_GetName(int32_t instance);
int32_t tvModelNode_GetPropCount(int32_t instance);
const char* tvModelNode_GetPropName(int32_t instance, int32_t k);
int32_t tvModelNode_GetPropInt(int32_t instance, int32_t k);
const char* tvModelNode_GetPropText(int32_t instance, int32_t k);
void tvModelNode_GetPropVec(int32_t out[3], int32_t instance, int32_t k);
void tvModelNode_GetPropPair(uint8_t out[16], int32_t instance, int32_t k);
int32_t tvModelNode_GetKeyedValue(int32_t instance, int32_t key);
// Stores value in the no-cull byte of the node's loaded mesh and of its levels of detail,
// which the draw reads of whichever level it picks; nothing without a loaded mesh.
void tvModelNode_SetMeshFlag(int32_t instance, int32_t value);
// The parts of the node's loaded mesh: its group count. -1 when not a model object, 0 for a
// bad instance or a node without a loaded mesh.
int32_t tvModelNode_CountMeshParts(int32_t objectId, int32_t instance);
// Copies the 384-byte material of part (group) k of the node's loaded mesh into the draw
// block of a material object (type 20). Instance -1 reports 33, k outside the parts 34;
// a node without a loaded mesh copies nothing.
void tvModelNode_CopyMaterial(int32_t objectId, int32_t instance, int32_t k, int32_t materialObject);
