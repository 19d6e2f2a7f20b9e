#include "glfixture.h"

#include "engine/afterload.h"
#include "engine/app.h"
#include "engine/frame.h"
#include "engine/loader.h"
#include "engine/tcf.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"
#include "render/gl.h"
#include "render/tex.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

namespace rendertest {
namespace {

class TexResidency : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    tvXFile_Init();
    tvSettings.fileCheck = 1.0f;
    tcfwriter::Container c;
    for (const char* n : {"files/tex/a.png", "files/tex/b.png", "files/tex/c.png", "files/tex/wide.png"})
      c.AddStored(n, strcmp(n, "files/tex/wide.png") == 0 ? imgfix::Packed32(imgfix::Pattern(10, 3), 10, 3)
                                                          : imgfix::Packed32(imgfix::Pattern(8, 8), 8, 8));
    image_ = c.Build();
    TcfContainer* mounted = tvXFile_MountContainerBytes(image_.data(), image_.size());
    ASSERT_NE(mounted, nullptr);
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);
    tvXFile_BuildTextureIndex();
    ASSERT_EQ(tvTextures.count, 4);
    tvTexResidency = TextureResidency{};
  }
  void TearDown() override {
    for (int32_t i = 0; i < tvTextures.count; ++i) tvTex_Unload(i);
    GlTest::TearDown();
  }
  static int32_t Slot(const char* name) { return tvTex_SlotForName(name); }
  // One pass of a frame that uses the named textures.
  static void Pass(std::initializer_list<const char*> names) {
    ++tvFrame.renderFrame;
    tvTex_ClearFrameCounters();
    tvTexResidency.frame = tvFrame.renderFrame;
    for (const char* n : names) tvTex_MarkUsed(Slot(n));
    tvTex_MarkUsed(Slot(names.size() ? *names.begin() : ""));  // twice: listed once
    tvTex_RequestRefresh(1);
    tvTex_UpdateResidency();
  }
  tcfwriter::Bytes image_;
};

TEST_F(TexResidency, SmallBudgetEvictsTheLeastRecentlyUsedNeverOneOfThisPass) {
  tvSettings.textureBudget = 600;  // two 8 x 8 textures of 256 bytes
  Pass({"files/tex/a.png", "files/tex/b.png"});
  EXPECT_EQ(tvTexResidency.usedCount, 2);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_EQ(tvTexResidency.residentTotal, 512u);
  Pass({"files/tex/b.png", "files/tex/c.png"});
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/c.png")].resident);
  EXPECT_EQ(tvTexResidency.residentTotal, 512u);
  // A budget below one texture: all older ones go, the needed one still loads.
  tvSettings.textureBudget = 10;
  Pass({"files/tex/a.png"});
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/c.png")].resident);
  // No refresh asked: nothing is marked or loaded.
  ++tvFrame.renderFrame;
  tvTex_ClearFrameCounters();
  tvTex_UpdateResidency();
  EXPECT_EQ(tvTexResidency.passValue, 0);
}

TEST_F(TexResidency, UploadPadsToPowersOfTwoAndKeepListsFollowPrefixes) {
  tvSettings.textureBudget = 1 << 20;
  Pass({"files/tex/wide.png"});
  const TextureSlot& s = tvTextures.slots[Slot("files/tex/wide.png")];
  ASSERT_TRUE(s.resident);
  EXPECT_EQ(s.gl.width, 16);
  EXPECT_EQ(s.gl.height, 4);
  EXPECT_EQ(tvTex_EstimateBytes(Slot("files/tex/wide.png")), 16 * 4 * 4);
  // The padding repeats the last column and the last row.
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.gl.name, 0);
  const imgfix::Bytes src = imgfix::Pattern(10, 3);
  auto texel = [&](int x, int y) { return std::vector<uint8_t>(&src[(y * 10 + x) * 4], &src[(y * 10 + x) * 4 + 4]); };
  EXPECT_EQ(ReadPixel(15, 0), texel(9, 0));
  EXPECT_EQ(ReadPixel(3, 3), texel(3, 2));
  EXPECT_EQ(ReadPixel(15, 3), texel(9, 2));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fb);
  EXPECT_EQ(tvMath_NextPow2(4097), 4097);
  EXPECT_EQ(tvMath_NextPow2(1), 1);

  tvTex_KeepByPrefix("FILES/TEX/", 1);
  tvTex_KeepByPrefix("files/tex/a", 1);
  EXPECT_EQ(tvTexResidency.keepCount, 5);
  tvTex_KeepByPrefix("files/tex/a", 0);  // every occurrence goes
  EXPECT_EQ(tvTexResidency.keepCount, 3);
  Pass({});
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
}

TEST_F(TexResidency, ViewsAndProjectorsMarkWhatTheyCanShow) {
  // 0 root; 1 node: 2 image (a); 3 hidden node: 4 image (b); 5 node: 6 image (c)
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);
  int32_t a = d.Add(3, 1);
  d.SetInt(a, "texture", d.AddTexture("tex/a.png"));
  d.Add(1, 0);
  d.SetVisible(3, false);
  int32_t b = d.Add(3, 3);
  d.SetInt(b, "texture", d.AddTexture("tex/b.png"));
  d.Add(1, 0);
  int32_t c = d.Add(3, 5);
  d.SetInt(c, "texture", d.AddTexture("tex/c.png"));
  int32_t wide = d.AddTexture("tex/wide.png");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  tvView_ResetAll();
  tvView_SetRoot(0, 0, 1);
  tvView_SetRoot(0, 1, 3);
  tvView_SetRoot(4, 0, 5);
  tvView_SetLayerFilter(4, 1, 2);  // a filtered view is not walked here
  tvView_SetProjector(0, 0, 0, 1.0f, wide, 0, 0, 0);
  tvSettings.textureBudget = 1 << 20;
  Pass({});
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/b.png")].resident) << "under a hidden node";
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/c.png")].resident) << "layer-filtered view";
  EXPECT_EQ(tvViews[4].filterMarker, -1);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/wide.png")].resident) << "projector";
  tvView_SetProjector(0, 0, 0, 0, -1, 0, 0, 0);
  tvView_ResetAll();
  tvGui_Unload();
}

}  // namespace
}  // namespace rendertest
