// The sample scene hole draws ground: its model, turned to face the default camera, shows
// the fairway's flat green texture in the middle of the view and the darker rough beside it.
#include "glfixture.h"

#include "app/afterload.h"
#include "coursewriter/coursewriter.h"
#include "engine/frame.h"
#include "engine/settings.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"
#include "render/mdlfile.h"
#include "render/mdlservice.h"
#include "render/rcache.h"
#include "render/rstate.h"
#include "render/tex.h"
#include "render/view.h"
#include "render/xfiletex.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <vector>

namespace rendertest {
namespace {

// 0 root, 1 node, 2 transform placing 3, the scene's model object, in view 0 (the default
// camera at (32, 32, -1,024) looking along +z over a 64 x 64 screen: one unit a pixel at z 0).
constexpr int32_t kPlace = 2, kScene = 3;
constexpr int32_t kSide = 64;

class SceneDraw : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(kSide, kSide);
    tvMdlSettings = MdlSettings{};
    tvXFile_Init();
    tcfwriter::Container c;
    for (const auto& [name, bytes] : coursewriter::SceneFiles()) c.AddFile("files/" + name, bytes);
    for (const coursewriter::SceneTexture& t : coursewriter::SceneTextures())
      c.AddStored("files/" + t.name, imgfix::Packed32(t.rgba, t.side, t.side));
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    tvXFile_BuildTextureIndex();
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(2, 1);
    d.Add(16, kPlace);
    d.Put16(kScene, objfield::kModelIndex, static_cast<int16_t>(d.AddModel(coursewriter::scene::kModel)));
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_ResolveFileIndices();
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvView_ResetAll();
    tvMdl_Request("mdl/courses/sample/scene/", 1);
    ASSERT_NE(tvMdl_LoadedModel(tvGuiDefinition->models[0].fileIndex), nullptr);
    tvView_SetRoot(0, 0, 1);
    tvView_SetClearColour(0, 1);
    tvView_SetClearDepth(0, 1);
    budget_ = tvSettings.textureBudget;
    tvSettings.textureBudget = 1 << 20;
    // Turned half about x, the up-facing ground faces the camera; the fairway's point
    // (0, 50) comes to the screen's middle.
    GuiObject* place = tvGui_Object(kPlace);
    const float at[3] = {kSide / 2.0f, kSide / 2.0f + 50.0f, 0.0f};
    for (uint32_t k = 0; k < 3; ++k) tvObj_SetField<float>(place, objfield::kXformPosition + 4 * k, at[k]);
    tvObj_SetField<float>(place, objfield::kXformRotation, 180.0f);
    tvScene_InvalidateSubtree(kPlace);
    tvTexResidency = TextureResidency{};
    ++tvFrame.renderFrame;
    tvTex_ClearFrameCounters();
    tvTex_RequestRefresh(1);
    tvTex_UpdateResidency();
  }
  void TearDown() override {
    for (int32_t i = 0; i < tvTextures.count; ++i) tvTex_Unload(i);
    tvSettings.textureBudget = budget_;
    tvMdl_Request("KILL", 0);
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvGui_Unload();
    tvXFile_Init();
    GlTest::TearDown();
  }
  std::vector<uint8_t> image_;
  decltype(tvSettings.textureBudget) budget_{};
};

TEST_F(SceneDraw, GroundShowsFairwayAndRough) {
  const int32_t slot = tvTex_SlotForName("files/tex/courses/sample/fairway.png");
  ASSERT_GE(slot, 0);
  ASSERT_TRUE(tvTextures.slots[slot].resident);
  tvView_UpdateAll();
  tvView_DrawViews(0);
  // The parts' flat colours (tools/coursewriter): fairway 4C9A3C, rough 2F6B2A.
  struct Probe {
    int32_t x;
    uint8_t rgb[3];
  } probes[] = {{kSide / 2, {0x4C, 0x9A, 0x3C}}, {kSide / 2 + 25, {0x2F, 0x6B, 0x2A}}};  // 25: past the fairway's 15
  for (const Probe& p : probes) {
    const std::vector<uint8_t> got = ReadPixel(p.x, kSide / 2);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], p.rgb[c], 8) << "x " << p.x << " channel " << c;
  }
}

}  // namespace
}  // namespace rendertest
