// Model drawing: frustum tests by plane, the level-of-detail choice, pass keys, and the
// writer's coin drawn on Mesa near, far and with a part outside the view, where the pixels
// and the recorded draws must agree.
#include "glfixture.h"

#include "app/afterload.h"
#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/query.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "render/rcache.h"
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"
#include "modelwriter/modelwriter.h"
#include "render/anim.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/mdldraw.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlservice.h"
#include "render/rstate.h"
#include "gui/scene.h"
#include "render/tex.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "render/xfiletex.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rendertest {
namespace {

Mat44 Scaled(float sx, float sy, float sz, float tx = 0, float ty = 0, float tz = 0) {
  return Mat44{{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, tx, ty, tz, 1}};
}

// A perspective view looking down +z from the origin (near 1, far 100, 45 degrees to each
// side) as the current view.
class Frustum : public ::testing::Test {
 protected:
  void SetUp() override {
    tvViews[0] = ViewRecord{};
    tvViews[0].nearZ = 1, tvViews[0].farZ = 100;
    tvViews[0].extentX = tvViews[0].extentY = 1;
    tvView_UpdateProjection(0);
    const Mat44 identity = Scaled(1, 1, 1);
    memcpy(tvRenderState.view, identity.m, sizeof identity.m);
    tvViewCurrent = 0;
  }
  void TearDown() override {
    tvViewCurrent = -1;
    tvViews[0] = ViewRecord{};
  }
};

TEST_F(Frustum, FirstRejectingPlaneWithTheRadiusScaledByTheLargestAxis) {
  struct Case {
    const char* what;
    PartSphere sphere;
    Mat44 placed;
    int32_t plane;
  } cases[] = {
      {"inside", {0, 0, 50, 1}, Scaled(1, 1, 1), 0},
      {"left", {-80, 0, 50, 1}, Scaled(1, 1, 1), 1},
      {"right", {80, 0, 50, 1}, Scaled(1, 1, 1), 2},
      {"below", {0, -80, 50, 1}, Scaled(1, 1, 1), 3},
      {"above", {0, 80, 50, 1}, Scaled(1, 1, 1), 4},
      {"behind the camera: the sides reject first", {0, 0, -5, 1}, Scaled(1, 1, 1), 1},
      {"between the camera and the near plane", {0, 0, 0.5f, 0.1f}, Scaled(1, 1, 1), 5},
      {"just in front of the near plane", {0, 0, 1.5f, 0.1f}, Scaled(1, 1, 1), 0},
      {"straddling the near plane", {0, 0, 0.95f, 0.1f}, Scaled(1, 1, 1), 0},
      {"past the far plane", {0, 0, 150, 1}, Scaled(1, 1, 1), 6},
      {"straddling the far plane", {0, 0, 100.5f, 1}, Scaled(1, 1, 1), 0},
      {"placed past the far plane", {0, 0, 0, 1}, Scaled(1, 1, 1, 0, 0, 102), 6},
      {"a larger axis grows the radius", {0, 0, 0, 0.6f}, Scaled(2, 1, 1, 0, 0, 101), 0},
      {"unscaled the same sphere is out", {0, 0, 0, 0.6f}, Scaled(1, 1, 1, 0, 0, 101), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(tvModel_SphereInFrustum(&c.sphere, &c.placed), c.plane) << c.what;
  // Outside the view passes nothing is culled.
  tvViewCurrent = -1;
  EXPECT_EQ(tvModel_PointInFrustum(0, 0, 500, 1), 0);
}

TEST(ModelLevel, DistanceAndForcedLevelsFallBackToPresentMeshes) {
  MeshFile full{}, one{}, two{}, three{};
  struct Case {
    const char* what;
    bool levels[3];
    int32_t forced;
    float distance;
    int32_t level;
  } cases[] = {
      {"exactly 100 is near", {true, true, true}, 0, 100, 0},
      {"past 100", {true, true, true}, 0, 100.5f, 1},
      {"exactly 400", {true, true, true}, 0, 400, 1},
      {"401 with only level 1", {true, false, false}, 0, 401, 1},
      {"past 1,200", {true, true, true}, 0, 1201, 3},
      {"past 1,200 without level 3", {true, true, false}, 0, 1201, 2},
      {"far without levels", {false, false, false}, 0, 5000, 0},
      {"forced 3 without level 2, near", {true, false, true}, 3, 10, 0},
      {"forced 3 without level 2 falls back by distance", {true, false, true}, 3, 1300, 3},
      {"forced 4", {true, true, true}, 4, 0, 3},
      {"forced 2", {true, true, true}, 2, 5000, 1},
      {"forced 1 far away", {true, true, true}, 1, 5000, 0},
  };
  const MeshFile* meshes[4] = {&full, &one, &two, &three};
  for (const Case& c : cases) {
    full.lod[0] = c.levels[0] ? &one : nullptr;
    full.lod[1] = c.levels[1] ? &two : nullptr;
    full.lod[2] = c.levels[2] ? &three : nullptr;
    const int32_t level = tvModel_PickLevel(&full, c.distance, c.forced);
    EXPECT_EQ(level, c.level) << c.what;
    EXPECT_EQ(tvModel_LevelMesh(&full, level), meshes[c.level]) << c.what;
  }
  // With the switch off the full mesh is drawn at any distance.
  tvMdlSettings.levelsOfDetail = 0;
  EXPECT_EQ(tvModel_PickLevel(&full, 5000, 4), 0);
  tvMdlSettings = MdlSettings{};
}

TEST(ModelPassKey, BlendedAndAlphaTestedPartsGoToTheirPasses) {
  struct Case {
    const char* what;
    uint8_t blend, alphaTest;
    int32_t objectTransparent;
    uint32_t key;  // pass, blend mode, alpha test, depth mode
  } cases[] = {
      {"opaque", 0, 0, 0, 0x03000001u},
      {"alpha tested", 0, 1, 0, 0x02000101u},
      {"alpha blended", 4, 0, 0, 0x01010002u},
      {"additive and alpha tested", 5, 1, 0, 0x01020102u},
      {"transparent object", 0, 0, 1, 0x01010002u},
      {"other blend bytes stay opaque", 3, 0, 0, 0x03000001u},
  };
  for (const Case& c : cases) {
    uint8_t material[kModelMaterialBytes] = {};
    material[kModelMatBlend] = c.blend;
    material[kModelMatAlphaTest] = c.alphaTest;
    EXPECT_EQ(tvModel_PassKey(material, c.objectTransparent), c.key) << c.what;
  }
}

// ---- The coin on Mesa ----

// The coin object's instance of model node n (the node table gives one per node).
ModelNodeInstance* CoinNode(int32_t object, int32_t n) {
  struct Find {
    int32_t node, found;
  } f{n, -1};
  tvModel_WalkNodes(
      tvObj_Field<int16_t>(tvGui_Object(object), objfield::kModelInstance),
      [](int32_t instance, void* user) {
        auto* find = static_cast<Find*>(user);
        if (find->found < 0 && tvModel_Node(instance)->node == find->node) find->found = instance;
      },
      &f);
  return tvModel_Node(f.found);
}

// 0 root, 1 node, 2 transform placing 3, the coin's model object, in view 0 (the default
// camera at (32, 32, -1,024) looking down +z over a 64 x 64 screen); 4 a material object.
constexpr int32_t kPlace = 2, kCoin = 3, kMaterial = 4;
constexpr int32_t kSide = 64;

class CoinDraw : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(kSide, kSide);
    tvMdlSettings = MdlSettings{};
    tvXFile_Init();
    tcfwriter::Container c;
    for (const auto& [name, bytes] : modelwriter::CoinFolder()) c.AddFile("files/" + name, bytes);
    c.AddStored("files/tex/coin.png", imgfix::Packed32(modelwriter::CoinTextureRgba(), modelwriter::kCoinTextureSide,
                                                       modelwriter::kCoinTextureSide));
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    tvXFile_BuildTextureIndex();
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(2, 1);
    d.Add(16, kPlace);
    d.Put16(kCoin, objfield::kModelIndex, static_cast<int16_t>(d.AddModel("mdl/coin/coin.bdl")));
    d.Add(20, 1);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_ResolveFileIndices();
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvView_ResetAll();
    tvMdl_Request("mdl/coin/", 1);
    model_ = tvMdl_LoadedModel(tvGuiDefinition->models[0].fileIndex);
    ASSERT_NE(model_, nullptr);
    ASSERT_NE(CoinNode(kCoin, 0), nullptr);
    tvView_SetRoot(0, 0, 1);
    tvView_SetClearColour(0, 1);
    tvView_SetClearDepth(0, 1);
    // The frame's residency pass loads what the views can show: the coin's texture.
    tvTexResidency = TextureResidency{};
    budget_ = tvSettings.textureBudget;
    tvSettings.textureBudget = 1 << 20;
    ++tvFrame.renderFrame;
    tvTex_ClearFrameCounters();
    tvTex_RequestRefresh(1);
    tvTex_UpdateResidency();
  }
  void TearDown() override {
    for (int32_t i = 0; i < tvTextures.count; ++i) tvTex_Unload(i);
    tvSettings.textureBudget = budget_;
    tvModelDrawSwitches = ModelDrawSwitches{};
    tvMdl_Request("KILL", 0);
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvGui_Unload();
    tvXFile_Init();
    GlTest::TearDown();
  }
  // Draws the views with the coin at distance from the camera (scaled by scale); the
  // recorded calls, draws unless filter names others.
  std::vector<std::string> DrawAt(float distance, float scale = 1, std::vector<std::string> filter = {"glDrawElements"}) {
    const float at[3] = {kSide / 2.0f, kSide / 2.0f, -1024.0f + distance};
    GuiObject* place = tvGui_Object(kPlace);
    for (uint32_t k = 0; k < 3; ++k) {
      tvObj_SetField<float>(place, objfield::kXformPosition + 4 * k, at[k]);
      tvObj_SetField<float>(place, objfield::kXformScale + 4 * k, scale);
    }
    tvScene_InvalidateSubtree(kPlace);
    tvView_UpdateAll();
    GlRecorder rec;
    rec.filter = std::move(filter);
    tvGLRec_Install(&rec);
    tvView_DrawViews(0);
    tvGLRec_Install(nullptr);
    return rec.calls;
  }
  bool Lit(int32_t x, int32_t y) { return ReadPixel(x, y)[0] > 128; }
  static std::string Draw(int32_t segments) { return "glDrawElements(4," + std::to_string(3 * segments) + ",5123,0)"; }

  std::vector<uint8_t> image_;
  const ModelFile* model_ = nullptr;
  decltype(tvSettings.textureBudget) budget_{};
};

TEST_F(CoinDraw, LevelsAndCulledPartsAgreeWithThePixels) {
  using modelwriter::coin::kSegments;
  const std::string glint = "glDrawElements(4,6,5123,0)";
  // At 50 the disc (radius 1) spans about 20 pixels and the glint lies past the right edge.
  struct Case {
    const char* what;
    float distance;
    int32_t noCullView;
    std::vector<std::string> draws;
    bool centre, fifteenRight;
    float forced = 0;
  } cases[] = {
      {"near: the full disc, the glint culled", 50, 0, {Draw(kSegments[0])}, true, true},
      {"near in a no-cull view: the glint drawn off screen", 50, 1, {Draw(kSegments[0]), glint}, true, true},
      {"at 300: level 1", 300, 0, {Draw(kSegments[1])}, true, false},
      {"at 600: level 2", 600, 0, {Draw(kSegments[2])}, true, false},
      {"at 600 forced to the full mesh, glint in view", 600, 0, {Draw(kSegments[0]), glint}, true, false, 1},
      {"behind the camera: every part culled", -50, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    tvModelDrawSwitches.forcedLevel = c.forced;
    tvView_SetNoCull(0, c.noCullView);
    EXPECT_EQ(DrawAt(c.distance), c.draws) << c.what;
    EXPECT_EQ(Lit(kSide / 2, kSide / 2), c.centre) << c.what;
    EXPECT_EQ(Lit(kSide / 2 + 15, kSide / 2), c.fifteenRight) << c.what;
  }
}

// The disc samples its texture: the view pass marks the model's textures, so the texture
// is resident and the disc shows its gold, neither the white of a part drawn without its
// map nor the black of a texture that never loaded.
TEST_F(CoinDraw, TheDiscShowsItsTextureMadeResidentThroughTheModelObject) {
  const int32_t slot = tvTex_SlotForName("files/tex/coin.png");
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(tvTextures.slots[slot].resident);
  DrawAt(50);
  const std::vector<uint8_t> centre = ReadPixel(kSide / 2, kSide / 2);
  EXPECT_GT(centre[0], 180);
  EXPECT_GT(centre[1], 110);
  EXPECT_LT(centre[1], 220);
  EXPECT_LT(centre[2], 90);
  // A model object hidden from every view marks nothing.
  tvTex_Unload(slot);
  tvGui_Object(kCoin)->shown = 0;
  ++tvFrame.renderFrame;
  tvTex_ClearFrameCounters();
  tvTex_RequestRefresh(1);
  tvTex_UpdateResidency();
  EXPECT_FALSE(tvTextures.slots[slot].resident);
  tvGui_Object(kCoin)->shown = 1;
}

TEST_F(CoinDraw, HiddenNodesBlankTexturesMaterialObjectsAndTheBonePalette) {
  const std::string full = Draw(modelwriter::coin::kSegments[0]);
  struct Case {
    const char* what;
    int32_t hidden;  // node, -1 none
    int32_t blank;   // the model-blank slot
    std::vector<std::string> draws;
  } cases[] = {
      {"all shown", -1, -1, {full}},
      {"hidden root", 0, -1, {}},
      {"hidden coin node", 1, -1, {}},
      {"hidden leaf without mesh", 2, -1, {full}},
      {"texture is the model-blank slot", -1, 0, {}},
  };
  const int32_t blank = tvTexDefaultModelBlank;
  for (const Case& c : cases) {
    for (int32_t n = 0; n < 3; ++n) CoinNode(kCoin, n)->flags = n == c.hidden ? 1u : 0u;
    tvTexDefaultModelBlank = c.blank;
    EXPECT_EQ(DrawAt(50), c.draws) << c.what;
  }
  tvTexDefaultModelBlank = blank;
  for (int32_t n = 0; n < 3; ++n) CoinNode(kCoin, n)->flags = 0;
  // A material object that blends replaces the disc's material: the disc now draws after
  // the opaque glint, additively.
  tvView_SetNoCull(0, 1);
  tvGui_Bytes(tvGui_Object(kMaterial))[kMaterialDrawBlock + kModelMatBlend] = 5;
  CoinNode(kCoin, 1)->materials[0] = kMaterial;
  EXPECT_EQ(DrawAt(50), (std::vector<std::string>{"glDrawElements(4,6,5123,0)", full}));
  // The disc, drawn last, left its material in the render state: the object's bytes.
  EXPECT_EQ(tvRenderState.blend, 2);
  EXPECT_EQ(tvRenderState.materialBytes[kModelMatBlend - kModelMatBytesAt], 5);
  EXPECT_EQ(tvRenderState.shaderKind, 9);
  EXPECT_EQ(model_->materialsReady, 1);
  CoinNode(kCoin, 1)->materials[0] = kPlace;  // not a material object: ignored
  EXPECT_EQ(DrawAt(50), (std::vector<std::string>{full, "glDrawElements(4,6,5123,0)"}));
  tvView_SetNoCull(0, 0);
  CoinNode(kCoin, 1)->materials[0] = 0;
  // Damaged links that lead back to the root: each node is drawn once, one line is logged.
  const int32_t root = tvObj_Field<int16_t>(tvGui_Object(kCoin), objfield::kModelInstance);
  CoinNode(kCoin, 2)->firstChild = root;
  {
    testkit::LogCapture log;
    EXPECT_EQ(DrawAt(50), std::vector<std::string>{full});
    EXPECT_EQ(DrawAt(50), std::vector<std::string>{full});
    EXPECT_EQ(log.Count("node links of object 3 loop"), 1);
  }
  CoinNode(kCoin, 2)->firstChild = -1;
  // Bone 0 is the coin node: inverse bind x its animated full matrix; bone 1 (the rim) has
  // no active record and keeps the bind pose; entries past the bone list are identities.
  AnimNodeRecord& record = tvModel_AnimRecords(tvGui_Object(kCoin))[0];
  record.full = Scaled(1, 1, 1, 0, 0.5f, 0);
  record.active = 1;
  DrawAt(50);
  const float* bones = tvRenderState.applied.bones;
  const Mat44 identity = Scaled(1, 1, 1);
  EXPECT_EQ(std::vector<float>(bones, bones + 16), std::vector<float>(record.full.m, record.full.m + 16));
  for (int32_t i : {1, 2, 11})
    EXPECT_EQ(std::vector<float>(bones + 16 * i, bones + 16 * i + 16), std::vector<float>(identity.m, identity.m + 16)) << i;
}

// The spin turns the coin node about z; the disc is skinned to it, so only the bone palette
// can turn it: the far level's four-cornered disc (a diamond at frame 0) shows as a square
// 42 degrees on. Frames advance through the channel pool's update, 8 a second at 60 steps.
TEST_F(CoinDraw, SpinPlaysThroughTheBonePaletteNearAndFar) {
  const float stepTime = tvFrame.stepTime;
  tvFrame.stepTime = 1;
  tvAnim_ResetPool();
  ASSERT_GE(tvAnim_Play(kCoin, "spin", 1, 0, 0), 0);
  using modelwriter::coin::kSegments;
  struct Case {
    const char* what;
    int32_t steps;  // updates before this draw
    float distance, scale;
    std::vector<std::string> draws;
    bool corner;  // lit 10 pixels right of and below the centre (the far disc's radius is 17)
  } cases[] = {
      {"far, frame 0: the diamond", 0, 600, 10, {Draw(kSegments[2])}, false},
      {"far, 42 degrees on: a square", 7, 600, 10, {Draw(kSegments[2])}, true},
      {"far, 90 degrees on: the diamond again", 8, 600, 10, {Draw(kSegments[2])}, false},
      {"near, turning: the full disc, the glint culled", 3, 50, 1, {Draw(kSegments[0])}, true},
  };
  for (const Case& c : cases) {
    for (int32_t i = 0; i < c.steps; ++i) tvAnim_UpdateAll();
    EXPECT_EQ(DrawAt(c.distance, c.scale), c.draws) << c.what;
    EXPECT_TRUE(Lit(kSide / 2, kSide / 2)) << c.what;
    EXPECT_EQ(Lit(kSide / 2 + 10, kSide / 2 + 10), c.corner) << c.what;
  }
  // The shader that draws the skinned disc has the bone palette: its twelve matrices go up.
  const std::vector<std::string> uploads = DrawAt(600, 10, {"glUniformMatrix4fv"});
  EXPECT_TRUE(std::any_of(uploads.begin(), uploads.end(), [](const std::string& call) {
    return call.find(",12,") != std::string::npos;
  }));
  tvAnim_StopAll(kCoin);
  tvFrame.stepTime = stepTime;
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// 0 root
//   1 id list, holding light 2
//     2 ambient light (kind 0), a red
//     3 model object: lit by the list
//   4 model object: no list above it, lit by the default light
TEST(ModelLights, AnObjectUnderAnIdListIsLitByItsLightsTheOthersByTheDefault) {
  testkit::InitEngineServices();
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjIdList, 0);
  d.Add(kObjLight, 1);
  d.Add(kObjModel, 1);
  d.Add(kObjModel, 0);
  d.Put32(2, 60, 0x00C00000);  // colour 0x00RRGGBB
  d.PutFloat(2, 72, 1.0f);     // intensity
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvObj_CreateTreePool();
  tvObj_PropagateShown(0, 1, 0);
  tvObj_BuildTypeLists();
  tvObj_UpdateAncestorLinks(0);
  tvObj_TreeAddToLists(0, 2);
  struct Case {
    int32_t object;
    float lights, ambientRed;
  } cases[] = {{4, 1, 0}, {3, 0, 0xC0 / 255.0f}, {4, 1, 0}};
  for (const Case& c : cases) {
    tvModel_UseObjectLights(tvGui_Object(c.object));
    const LightBlock& b = tvRenderState.lights;
    EXPECT_EQ(b.count, c.lights) << c.object;
    EXPECT_NEAR(b.ambient[0], c.ambientRed, 1e-6f) << c.object;
    if (c.lights == 1) EXPECT_EQ(b.kinds[0], 1) << "the default light is a point light";
  }
  tvGui_Unload();
}

}  // namespace
}  // namespace rendertest
