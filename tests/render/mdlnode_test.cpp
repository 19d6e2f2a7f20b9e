// Model node instances over a writer-built bundle: the trees the service gives model
// objects, the node table, the handlers' node queries and the level-of-detail rule.
#include "render/mdlnode.h"

#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/appear.h"
#include "render/mdlobj.h"
#include "engine/blk.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "engine/str.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/mdldraw.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlservice.h"
#include "gui/scene.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace mw = modelwriter;

using mw::At;

// The first colour float of a part's material, after its 8 texture units.
constexpr uint32_t kPartColourAt = 32;

// Node numbers of the tree model; children list in reverse node order.
enum TreeNode { kRootNode, kTrunk, kOmniA, kBranch, kLeaf, kOmniB, kProbe, kIgnored, kTreeNodes };

class MdlNode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvMdlSettings = MdlSettings{};
    tvModel_InitTables();
    tvXFile_Init();
    mw::Model tree;
    tree.nodes = {
        {"root", "", -1, mw::kIdentity, {}, {}},
        {"trunk", "tree_trunk.msh", -1, At(1, 1, 0), {{1, 11}, {9, 99}, {1, 12}},
         {{"label", 0, "bark"}, {"height", 2.5f}}},
        {"Omni", "", -1, At(4, 0, 0), {{3, 30}, {4, 40}, {5, 50}, {2, 20}, {6, 60}, {7, 70}}, {}},
        {"branch", "tree_branch_bush_tree.msh", 0, At(0, 3, 0), {}, {}},
        {"Branch", "holegrass_leaf.msh", 0, At(-3, 1, 0), {}, {}},
        {"OMNI", "", -1, At(-4, 0, 0), {}, {}},
        {"probe", "m.msh", -1, At(0, 0, 0), {}, {}},
        {"ignored", "m.msh", -1, At(4, 0, 0), {}, {{"fx_ignoreOmni", 1.0f}}},
    };
    tree.bones = {0, 2};
    mw::Model gem;
    gem.nodes = {{"root", "", -1, mw::kIdentity, {}, {}}};
    tcfwriter::Container c;
    c.AddFile("files/mdl/tree/tree.bdl", tree.Build());
    // The trunk's mesh: part 0 of two sub-meshes, part 1 of one, each with its own colour
    // float and last parameter byte; and a reduced level.
    mw::Mesh trunk = mw::SampleMesh();
    trunk.groups.push_back(trunk.groups[0]);
    trunk.groups[1].material = "Rim";
    trunk.groups[1].subMeshes.resize(1);
    mw::Bytes trunkBytes = trunk.Build();
    for (uint32_t g = 0; g < 2; ++g) {
      const uint32_t material = mdlfmt::kMeshHeaderBytes + g * mdlfmt::kGroupBytes + mdlfmt::kGroupTextureUnits;
      mw::PatchFloat(&trunkBytes, material + kPartColourAt, 0.25f + 0.5f * static_cast<float>(g));
      trunkBytes[material + kModelMaterialBytes - 1] = static_cast<uint8_t>(0xA0 + g);
    }
    c.AddFile("files/mdl/tree/tree_trunk.bsh", trunkBytes);
    c.AddFile("files/mdl/tree/tree_trunklod1_.bsh", mw::SampleMesh().Build());
    c.AddFile("files/mdl/gem/gem.bdl", gem.Build());
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    tree_ = g.Add(kObjModel, 0);
    g.Put16(tree_, mdlobj::kModel, 0);
    g.Put8(tree_, mdlobj::kLightRequest, 1);
    gem_ = g.Add(kObjModel, 0);
    g.Put16(gem_, mdlobj::kModel, 1);
    text_ = g.Add(kObjText, 0);
    // Run-time words of a model object as a damaged file might hold them.
    stale_ = g.Add(kObjModel, 0);
    g.Put16(stale_, mdlobj::kModel, -1);
    g.Put16(stale_, mdlobj::kRoot, 3);
    g.Put32(stale_, mdlobj::kNodeRecords, 99);
    material_ = g.Add(kObjTextureSet, 0);
    g.SetInstanceSlots(8);
    g.AddModel("mdl/tree/tree.bdl");
    g.AddModel("mdl/gem/gem.bdl");
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvGui_ResolveFileIndices();
    tvMdl_Request("mdl/", 1);
  }
  void TearDown() override {
    tvMdl_Service("KILL", 0);
    tvGui_Unload();
    tvXFile_Init();
    EXPECT_EQ(tvModel_InUse(), 0);
  }
  static int32_t Root(int32_t id) { return tvObj_Field<int16_t>(tvGui_Object(id), mdlobj::kRoot); }
  // The instance of model node n in the object's tree.
  static int32_t InstanceOf(int32_t id, int32_t node) {
    int32_t found = -1;
    struct Find {
      int32_t node, *found;
    } f{node, &found};
    tvModel_WalkNodes(
        Root(id),
        [](int32_t at, void* user) {
          auto* q = static_cast<Find*>(user);
          if (tvModel_Node(at)->node == q->node) *q->found = at;
        },
        &f);
    return found;
  }
  std::vector<uint8_t> image_;
  int32_t tree_ = 0, gem_ = 0, text_ = 0, stale_ = 0, material_ = 0;
};

// The service gives each model object one instance per node: links, matrices,
// classification bytes and the nearest point light of each node.
TEST_F(MdlNode, InstancesFollowTheDescription) {
  ASSERT_GE(Root(tree_), 0);
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(tree_), mdlobj::kNodeCount), kTreeNodes);
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(tree_))[mdlobj::kAfterLoad], 0);
  int32_t* list = tvModel_ListNodes(tree_);
  ASSERT_NE(list, nullptr);
  std::vector<int32_t> order;
  for (int32_t i = 0; i < tvModel_CountNodes(tree_); ++i) order.push_back(tvModel_Node(list[i])->node);
  tvBlk_Free(list);
  // Walk order: children of each parent in reverse node order.
  EXPECT_EQ(order, (std::vector<int32_t>{kRootNode, kIgnored, kProbe, kOmniB, kOmniA, kTrunk, kLeaf, kBranch}));

  struct NodeCase {
    TreeNode node;
    TreeNode parent;
    float colour;
    uint8_t vegetation, kind, light;
    float x, y;  // world position = the model-space position
  } cases[] = {
      {kTrunk, kRootNode, 1, 0, 1, 1, 1, 1},
      {kOmniA, kRootNode, 1, 0, 0, 0, 4, 0},   // a light binds to nothing
      {kBranch, kTrunk, 1, 1, 1, 1, 0, 3},     // equally near both: the first light
      {kLeaf, kTrunk, 0, 0, 1, 2, -3, 1},      // "holegrass" starts dark
      {kProbe, kRootNode, 1, 0, 1, 1, 0, 0},
      {kIgnored, kRootNode, 1, 0, 1, 0, 4, 0},  // fx_ignoreOmni
  };
  tvModel_UpdateWorldMatrices(tree_);
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(c.node);
    const ModelNodeInstance* n = tvModel_Node(InstanceOf(tree_, c.node));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->parent, InstanceOf(tree_, c.parent));
    EXPECT_EQ(n->colour[0], c.colour);
    EXPECT_EQ(n->colour[3], c.colour);
    EXPECT_EQ(n->vegetation, c.vegetation);
    EXPECT_EQ(n->kind, c.kind);
    EXPECT_EQ(n->light, c.light);
    EXPECT_EQ(n->child, 1);
    EXPECT_FLOAT_EQ(n->world.m[12], c.x);
    EXPECT_FLOAT_EQ(n->world.m[13], c.y);
  }
  // The branch sits at (0, 3, 0) in model space below the trunk at (1, 1, 0).
  const ModelNodeInstance* branch = tvModel_Node(InstanceOf(tree_, kBranch));
  EXPECT_FLOAT_EQ(branch->local.m[12], -1.0f);
  EXPECT_FLOAT_EQ(branch->local.m[13], 2.0f);
  EXPECT_EQ(branch->localIdentity, 0);
  EXPECT_EQ(tvModel_Node(Root(tree_))->child, 0);

  const GuiObject* o = tvGui_Object(tree_);
  ASSERT_EQ(tvObj_Field<int16_t>(o, mdlobj::kLightCount), 2);
  const auto* lights = static_cast<const ModelPointLight*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(o, mdlobj::kLights)));
  ASSERT_NE(lights, nullptr);
  EXPECT_EQ(lights[0].position[0], 4.0f);
  EXPECT_EQ(std::vector<int32_t>(lights[0].values, lights[0].values + 6), (std::vector<int32_t>{30, 40, 50, 20, 60, 70}));
  EXPECT_EQ(lights[1].position[0], -4.0f);
  // Bone b is node b + 1.
  const AnimNodeRecord* records = tvModel_AnimRecords(o);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records[0].boneInstance, InstanceOf(tree_, kTrunk));
  EXPECT_EQ(records[1].boneInstance, -1);
  EXPECT_EQ(records[2].boneInstance, InstanceOf(tree_, kBranch));

  // A single-node model: the root only, no lights.
  EXPECT_EQ(tvModel_CountNodes(gem_), 1);
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(gem_), mdlobj::kLightCount), 0);
  EXPECT_EQ(tvModel_InUse(), kTreeNodes + 1);

  // The loader dropped the file's run-time words.
  EXPECT_EQ(Root(stale_), -1);
  EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(stale_), mdlobj::kNodeRecords), 0u);

  // Releasing the model releases the trees of the objects that show it.
  tvMdl_Request("mdl/tree", 0);
  EXPECT_EQ(Root(tree_), -1);
  EXPECT_EQ(tvModel_InUse(), 1);
  EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(tree_), mdlobj::kNodeRecords), 0u);
}

// The table grows by 1,000, reuses freed records first and is trimmed by 1,000 while more
// than 1,000 records above the highest in use are spare.
// A model loaded late gives its objects their trees and asks for the refresh frames that
// load its textures; a model without objects asks for nothing.
TEST_F(MdlNode, ALateLoadRefreshesTheScene) {
  tvMdl_Request("mdl/", 0);
  ASSERT_LT(Root(tree_), 0);
  tvScene.refreshFrames = 0;
  tvMdl_Request("mdl/tree/tree.bdl", 1);
  EXPECT_GE(Root(tree_), 0);
  EXPECT_GE(tvScene.refreshFrames, 2);
  tvGui_Object(gem_)->type = kObjNode;
  tvScene.refreshFrames = 0;
  tvMdl_Request("mdl/gem/gem.bdl", 1);
  EXPECT_EQ(tvScene.refreshFrames, 0);
  tvGui_Object(gem_)->type = kObjModel;
}

TEST_F(MdlNode, TableGrowsReusesAndTrims) {
  tvMdl_Service("KILL", 0);
  tvModel_InitTables();
  ASSERT_EQ(tvModel_HighWater(), 1000);
  for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(tvModel_AllocNode(), i);
  EXPECT_EQ(tvModel_AllocNode(), 1000);
  EXPECT_EQ(tvModel_HighWater(), 2000);
  tvModel_FreeNode(1000);
  tvModel_FreeNode(1000);
  tvModel_FreeNode(-1);
  tvModel_FreeNode(5000);
  EXPECT_EQ(tvModel_InUse(), 1000);
  EXPECT_EQ(tvModel_AllocNode(), 1000);  // reused before the table grows
  for (int32_t i = 1001; i < 2001; ++i) ASSERT_EQ(tvModel_AllocNode(), i);
  EXPECT_EQ(tvModel_HighWater(), 3000);
  // 1,500 in use, the tree above them: releasing it leaves U = 1,500, L = 2,500.
  for (int32_t i = 1500; i < 2001; ++i) tvModel_FreeNode(i);
  tvModel_FreeNode(1499);
  tvMdl_Request("mdl/tree", 1);
  ASSERT_EQ(Root(tree_), 1499);
  EXPECT_EQ(tvModel_HighWater(), 3000);
  tvModel_FreeInstance(tvGui_Object(tree_));
  EXPECT_EQ(tvModel_HighWater(), 2000);
  EXPECT_EQ(tvModel_InUse(), 1499);
  // Freeing single nodes never shrinks the table.
  for (int32_t i = 0; i < 1499; ++i) tvModel_FreeNode(i);
  EXPECT_EQ(tvModel_HighWater(), 2000);
  EXPECT_EQ(tvModel_InUse(), 0);
}

// Every query with good and bad arguments: results, neutral values and runtime errors.
TEST_F(MdlNode, QueriesAndTheirErrors) {
  testkit::ErrorCapture errors;
  const int32_t trunk = InstanceOf(tree_, kTrunk), root = Root(tree_);
  const int32_t freed = tvModel_AllocNode();
  tvModel_FreeNode(freed);
  auto str = [](int32_t v) { return std::to_string(v); };
  float height = 2.5f;
  int32_t heightBits;
  memcpy(&heightBits, &height, 4);
  // Each query runs alone: its result and the errors it reported.
  auto add = [&](const char* what, auto fn, const std::string& expected, std::vector<int32_t> codes = {}) {
    errors.Clear();
    EXPECT_EQ(fn(), expected) << what;
    EXPECT_EQ(errors.Codes(), codes) << what;
  };
  add("find, any case, first in walk order", [&] { return str(tvModel_FindNode(tree_, "BRANCH")); },
      str(InstanceOf(tree_, kLeaf)));
  add("find, absent", [&] { return str(tvModel_FindNode(tree_, "nope")); }, "-1");
  add("find by null name", [&] { return str(tvModel_FindNodeByNameRef(tree_, nullptr)); }, "-1");
  add("find on a text", [&] { return str(tvModel_FindNode(text_, "trunk")); }, "-1", {12});
  add("count on a text", [&] { return str(tvModel_CountNodes(text_)); }, "-1", {12});
  add("list on a text", [&] { return std::string(tvModel_ListNodes(text_) ? "block" : "null"); }, "null", {12});
  add("parent", [&] { return str(tvModelNode_GetParent(trunk)); }, str(root));
  add("parent of the root", [&] { return str(tvModelNode_GetParent(root)); }, "-1");
  add("parent, out of the table", [&] { return str(tvModelNode_GetParent(1 << 20)); }, "-1", {12});
  add("parent, negative", [&] { return str(tvModelNode_GetParent(-1)); }, "-1", {12});
  add("parent, not in use", [&] { return str(tvModelNode_GetParent(freed)); }, "-1", {7});
  add("name", [&] { return std::string(tvModelNode_GetName(trunk)); }, "trunk");
  add("name, bad", [&] { return std::string(tvModelNode_GetName(freed)); }, "", {7});
  add("property count", [&] { return str(tvModelNode_GetPropCount(trunk)); }, "2");
  add("property name", [&] { return std::string(tvModelNode_GetPropName(trunk, 1)); }, "height");
  add("property name, none", [&] { return std::string(tvModelNode_GetPropName(root, 0)); }, "NullType");
  add("property name past the count", [&] { return std::string(tvModelNode_GetPropName(trunk, 2)); }, "NullType");
  add("property int", [&] { return str(tvModelNode_GetPropInt(trunk, 1)); }, str(heightBits));
  add("property int, none", [&] { return str(tvModelNode_GetPropInt(root, 0)); }, "0");
  add("property text", [&] { return std::string(tvModelNode_GetPropText(trunk, 0)); }, "bark");
  add("property text, none", [&] { return std::string(tvModelNode_GetPropText(root, 0)); }, "noText");
  add("property text, negative k", [&] { return std::string(tvModelNode_GetPropText(trunk, -1)); }, "noText");
  add("property vector", [&] {
        int32_t v[3] = {9, 9, 9};
        tvModelNode_GetPropVec(v, trunk, 1);
        return str(v[0]) + " " + str(v[1]);
      }, str(heightBits) + " 0");
  add("property pair, none", [&] {
        uint8_t p[16];
        memset(p, 9, 16);
        tvModelNode_GetPropPair(p, root, 0);
        return str(p[0] + p[15]);
      }, "0");
  add("keyed value, the first pair", [&] { return str(tvModelNode_GetKeyedValue(trunk, 1)); }, "11");
  add("keyed value, absent", [&] { return str(tvModelNode_GetKeyedValue(trunk, 4)); }, "0");
  add("projector byte", [&] {
        tvModelNode_SetProjectorByte(tree_, trunk, 3, 7);
        return str(tvModel_Node(trunk)->projector[3]);
      }, "7");
  add("projector byte 4", [&] {
        tvModelNode_SetProjectorByte(tree_, trunk, 4, 9);
        return str(tvModel_Node(trunk)->projector[0]);
      }, "0", {33});
  add("hide and show", [&] {
        tvModelNode_SetVisible(trunk, 0);
        std::string hidden = str(tvModel_Node(trunk)->flags & kNodeHidden);
        tvModelNode_SetVisible(trunk, 1);
        return hidden + str(tvModel_Node(trunk)->flags & kNodeHidden);
      }, "10");
  add("world matrix, bad instance", [&] {
        Mat44 m;
        tvModelNode_GetWorldMatrix(&m, tree_, freed);
        return str(static_cast<int32_t>(m.m[0] + m.m[12]));
      }, "1", {7});
}

// The mesh built-ins: the no-cull byte on every level, the part count, material copies
// and their errors; a node without a loaded mesh changes and copies nothing.
TEST_F(MdlNode, MeshFlagPartsAndMaterialCopies) {
  testkit::ErrorCapture errors;
  const int32_t trunk = InstanceOf(tree_, kTrunk), probe = InstanceOf(tree_, kProbe), root = Root(tree_);
  MeshFile* mesh = tvMdl_LoadedMesh(tvXFile_FindIndex("files/mdl/tree/tree_trunk.bsh"));
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->lod[0], nullptr);
  const int32_t freed = tvModel_AllocNode();
  tvModel_FreeNode(freed);

  tvModelNode_SetMeshFlag(trunk, 1);
  EXPECT_EQ(mesh->noCull, 1);
  EXPECT_EQ(mesh->lod[0]->noCull, 1);  // the far draw picks the level
  tvModelNode_SetMeshFlag(probe, 0);   // its mesh is not in the bundle
  tvModelNode_SetMeshFlag(root, 0);
  tvModelNode_SetMeshFlag(freed, 0);
  EXPECT_EQ(mesh->noCull, 1);
  tvModelNode_SetMeshFlag(trunk, 0);
  EXPECT_EQ(mesh->lod[0]->noCull, 0);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{7}));

  struct CountCase {
    const char* what;
    int32_t object, instance, parts;
    std::vector<int32_t> codes;
  } counts[] = {
      {"two parts", tree_, trunk, 2, {}},
      {"mesh not loaded", tree_, probe, 0, {}},
      {"no mesh", tree_, root, 0, {}},
      {"not in use", tree_, freed, 0, {7}},
      {"outside the table", tree_, -1, 0, {12}},
      {"not a model object", text_, trunk, -1, {12}},
  };
  for (const CountCase& c : counts) {
    errors.Clear();
    EXPECT_EQ(tvModelNode_CountMeshParts(c.object, c.instance), c.parts) << c.what;
    EXPECT_EQ(errors.Codes(), c.codes) << c.what;
  }

  uint8_t* copied = tvGui_Bytes(tvGui_Object(material_)) + kMaterialDrawBlock;
  const uint8_t* parts = mesh->block + tvMdl_U32(mesh->block, mdlfmt::kMeshGroupRef) + mdlfmt::kGroupTextureUnits;
  struct CopyCase {
    const char* what;
    int32_t object, instance, k, target;
    int32_t part;  // the part whose material the target holds afterwards, -1 untouched
    std::vector<int32_t> codes;
  } copies[] = {
      {"part 1", tree_, trunk, 1, material_, 1, {}},
      {"part 0", tree_, trunk, 0, material_, 0, {}},
      {"instance -1", tree_, -1, 1, material_, -1, {33}},
      {"not in use", tree_, freed, 1, material_, -1, {7}},
      {"past the parts", tree_, trunk, 2, material_, -1, {34}},
      {"negative part", tree_, trunk, -1, material_, -1, {34}},
      {"target not a material object", tree_, trunk, 1, text_, -1, {12}},
      {"node without a loaded mesh", tree_, probe, 0, material_, -1, {}},
      {"not a model object", text_, trunk, 1, material_, -1, {12}},
  };
  for (const CopyCase& c : copies) {
    SCOPED_TRACE(c.what);
    memset(copied, 0x5A, kModelMaterialBytes);
    errors.Clear();
    tvModelNode_CopyMaterial(c.object, c.instance, c.k, c.target);
    EXPECT_EQ(errors.Codes(), c.codes);
    if (c.part < 0) {
      EXPECT_EQ(copied[0], 0x5A);
      EXPECT_EQ(copied[kModelMaterialBytes - 1], 0x5A);
      continue;
    }
    EXPECT_EQ(memcmp(copied, parts + c.part * mdlfmt::kGroupBytes, kModelMaterialBytes), 0);
    float colour = 0;
    memcpy(&colour, copied + kPartColourAt, 4);
    EXPECT_EQ(colour, 0.25f + 0.5f * static_cast<float>(c.part));
    EXPECT_EQ(copied[kModelMaterialBytes - 1], 0xA0 + c.part);
  }
}

// A model by the text of a string, in any case; a string without text finds nothing.
TEST_F(MdlNode, ModelByString) {
  DynString name{0, 0};
  EXPECT_EQ(tvMdl_FindByStr(&name), -1);
  EXPECT_EQ(tvMdl_FindByStr(nullptr), -1);
  struct NameCase {
    const char* text;
    int32_t model;
  } cases[] = {{"MDL/GEM/gem.bdl", 1}, {"mdl/tree/tree.bdl", 0}, {"mdl/tree", -1}, {"", -1}};
  for (const NameCase& c : cases) {
    ASSERT_TRUE(tvStr_Assign(&name, c.text));
    EXPECT_EQ(tvMdl_FindByStr(&name), c.model) << c.text;
  }
  tvStr_Free(&name);
}

// A node whose animated record is active reports the animated matrix.
TEST_F(MdlNode, ActiveRecordsGiveTheAnimatedMatrix) {
  const int32_t trunk = InstanceOf(tree_, kTrunk);
  Mat44 m;
  tvModelNode_GetWorldMatrixB(&m, tree_, trunk);
  EXPECT_FLOAT_EQ(m.m[12], 1.0f);
  AnimNodeRecord* records = tvModel_AnimRecords(tvGui_Object(tree_));
  records[kTrunk - 1].full.m[12] = 42.0f;
  records[kTrunk - 1].active = 1;
  tvModelNode_GetWorldMatrix(&m, tree_, trunk);
  EXPECT_FLOAT_EQ(m.m[12], 42.0f);
  // Skinning: inverse bind x full, a shift of 41.
  tvModel_SkinMatrix(&m, tvGui_Object(tree_), kTrunk);
  EXPECT_FLOAT_EQ(m.m[12], 41.0f);
  EXPECT_FLOAT_EQ(m.m[13], 0.0f);
}

// A copy of a model object gets its own tree, lights and records; deleting either one
// leaves the other whole.
TEST_F(MdlNode, CopiesOwnTheirNodes) {
  const int32_t copy = tvObj_CloneInstance(tree_, 0);
  ASSERT_GT(copy, 0);
  EXPECT_GE(Root(copy), 0);
  EXPECT_NE(Root(copy), Root(tree_));
  EXPECT_EQ(tvModel_CountNodes(copy), kTreeNodes);
  EXPECT_NE(tvObj_Field<uint32_t>(tvGui_Object(copy), mdlobj::kNodeRecords),
            tvObj_Field<uint32_t>(tvGui_Object(tree_), mdlobj::kNodeRecords));
  EXPECT_EQ(tvModel_InUse(), 2 * kTreeNodes + 1);
  tvObj_Delete(copy);
  EXPECT_EQ(tvModel_InUse(), kTreeNodes + 1);
  EXPECT_EQ(tvModel_CountNodes(tree_), kTreeNodes);
  EXPECT_NE(tvModel_AnimRecords(tvGui_Object(tree_)), nullptr);
}

// The GUI's node setters: material overrides with the object's flag, the local matrix, and
// a model swap.
TEST_F(MdlNode, GuiNodeSetters) {
  testkit::ErrorCapture errors;
  const int32_t branch = InstanceOf(tree_, kBranch);
  uint8_t* flag = tvGui_Bytes(tvGui_Object(tree_)) + mdlobj::kMaterialOverride;
  struct MaterialCase {
    int32_t slot, material;
    int32_t stored;  // slot 2 afterwards
    uint8_t flag;
  } cases[] = {{2, 5, 5, 1}, {8, 6, 5, 1}, {-1, 6, 5, 1}, {2, 0, 0, 0}};
  for (const MaterialCase& c : cases) {
    tvObj_SetNodeMaterial(tree_, branch, c.slot, c.material);
    EXPECT_EQ(tvModel_Node(branch)->materials[2], c.stored) << c.slot;
    EXPECT_EQ(*flag, c.flag) << c.slot;
  }
  EXPECT_TRUE(errors.Codes().empty());

  tvObj_SetNodeTransform(tree_, branch, 0, 0, 90, 2, 1, 1, 0, 5, 0);
  const ModelNodeInstance* n = tvModel_Node(branch);
  // Turned 90 degrees about z, then row 0 doubled: row 0 = 2 x (cos, sin, 0).
  EXPECT_NEAR(n->local.m[0], 0.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(n->local.m[1]), 2.0f, 1e-6f);
  EXPECT_FLOAT_EQ(n->local.m[13], 5.0f);
  tvModel_UpdateWorldMatrices(tree_);
  EXPECT_FLOAT_EQ(tvModel_Node(branch)->world.m[13], 6.0f);  // 5 above the trunk at y 1
  tvObj_SetNodeTransform(tree_, -1, 0, 0, 0, 1, 1, 1, 0, 0, 0);  // no node: nothing, no report
  tvObj_SetNodeTransform(tree_, 1 << 20, 0, 0, 0, 1, 1, 1, 0, 0, 0);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{12}));

  // A swap releases the old tree and builds the new one.
  tvObj_SetModel(tree_, 1);
  EXPECT_EQ(tvModel_CountNodes(tree_), 1);
  EXPECT_EQ(tvModel_InUse(), 2);
  tvObj_SetModel(tree_, -1);
  EXPECT_EQ(Root(tree_), -1);
  EXPECT_EQ(tvModel_InUse(), 1);
}

// Levels of detail: strict distance limits, forced levels, missing levels.
TEST(MdlNodeLevels, PicksByDistanceAndForce) {
  MeshFile full{}, l1{}, l2{}, l3{};
  MeshFile all = full, onlyFirst = full, noSecond = full;
  all.lod[0] = &l1;
  all.lod[1] = &l2;
  all.lod[2] = &l3;
  onlyFirst.lod[0] = &l1;
  noSecond.lod[0] = &l1;
  noSecond.lod[2] = &l3;
  struct LevelCase {
    const MeshFile* mesh;
    float distance;
    int32_t forced;
    int32_t level;
  } cases[] = {
      {&all, 100, 0, 0},      {&all, 100.5f, 0, 1},   {&all, 400, 0, 1},      {&all, 401, 0, 2},
      {&all, 1200, 0, 2},     {&all, 1201, 0, 3},     {&onlyFirst, 401, 0, 1}, {&onlyFirst, 5000, 0, 1},
      {&noSecond, 500, 0, 1}, {&all, 0, 4, 3},        {&all, 0, 3, 2},        {&all, 0, 2, 1},
      {&all, 5000, 1, 0},     {&noSecond, 0, 3, 0},   {&noSecond, 450, 3, 1}, {&all, 5000, 7, 3},
      {&full, 5000, 4, 0},
  };
  for (const LevelCase& c : cases)
    EXPECT_EQ(tvModel_PickLevel(c.mesh, c.distance, c.forced), c.level) << c.distance << " forced " << c.forced;
  tvMdlSettings.levelsOfDetail = 0.0f;
  EXPECT_EQ(tvModel_PickLevel(&all, 5000, 4), 0);
  tvMdlSettings = MdlSettings{};
  EXPECT_EQ(tvModel_LevelMesh(&all, 2), &l2);
  EXPECT_EQ(tvModel_LevelMesh(&onlyFirst, 3), &onlyFirst);
}

}  // namespace
