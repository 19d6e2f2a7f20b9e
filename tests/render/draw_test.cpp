// Draw dispatch: what a queued view draws at once and what it sorts, the queue limits,
// the batch key, and the clip rectangle's scissor box on the screen and in targets.
#include "glfixture.h"

#include "app/afterload.h"
#include "engine/settings.h"
#include "gui/gui.h"
#include "render/rcache.h"
#include "guiwriter/guiwriter.h"
#include "render/draw.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/rstate.h"
#include "gui/scene.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace rendertest {
namespace {

// 0 root, 1 node; 2..5 images, each under its own transform at depth z:
// 2 opaque (z 0), 3 half transparent (z 10), 4 half transparent (z 50), 5 additive (z 30)
std::vector<int32_t> g_order;
// Item hook that logs object ids in the order the sorted queue is drawn. Objects drawn at once do
// not reach it, so g_order stays empty after a direct draw, and the tests count those through
// tvRCache.replays instead.
void Capture(const DrawItem& item) { g_order.push_back(item.object); }

class Dispatch : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(64, 64);
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    struct Img {
      float z;
      uint32_t colour;
      uint8_t blend;
    } images[] = {{0, 0xFFFFFFFFu, 1}, {10, 0x80FFFFFFu, 1}, {50, 0x80FFFFFFu, 1}, {30, 0xFFFFFFFFu, 2}};
    for (const Img& i : images) {
      // Each pass adds two objects, the transform and then its image, so image k gets id 3 + 2k.
      // Image() depends on this order.
      int32_t node = d.Add(2, 1);
      d.Set(node, "z", i.z);
      int32_t id = d.Add(3, node);
      d.SetInt(id, "colour", static_cast<int32_t>(i.colour));
      // The blend byte is written by its offset in the image's record, so it has to follow the
      // record's layout.
      d.Put8(id, 96, i.blend);
    }
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvView_ResetAll();
    tvView_SetRoot(0, 0, 1);
    tvView_SetDepthMode(0, 1);  // queued
    tvView_UpdateAll();
    tvViewCurrent = 0;
    tvDraw_ResetView();
    tvDraw_SetItemHook(Capture);
    // The log is shared by all tests in this file, so each one has to start with it empty.
    g_order.clear();
  }
  void TearDown() override {
    tvDraw_SetItemHook(nullptr);
    tvViewCurrent = -1;
    tvDraw_ResetView();
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvGui_Unload();
    GlTest::TearDown();
  }
  static int32_t Image(int k) { return 3 + 2 * k; }  // ids 3, 5, 7, 9
};

// The last three images are queued in the order z 10, 50, 30 and must come out as 50, 30, 10.
// Image(3) has full alpha and is queued all the same, because of its additive blend.
TEST_F(Dispatch, QueuedViewDrawsOpaqueAtOnceAndBlendedFarToNear) {
  int32_t replays = tvRCache.replays;
  for (int k = 0; k < 4; ++k) tvDraw_Object(Image(k));
  EXPECT_EQ(tvRCache.replays, replays + 1) << "only the opaque image draws at once";
  EXPECT_TRUE(g_order.empty());
  tvDraw_FlushAll();
  EXPECT_EQ(g_order, (std::vector<int32_t>{Image(2), Image(3), Image(1)}));
  EXPECT_EQ(tvDrawQueues.sortedCount, 0);
}

// The mode is written straight into the view, so the flush can only come from the next
// tvDraw_Object call. Image(2) is missing from the log because it is drawn directly, without the
// hook.
TEST_F(Dispatch, SwitchingToDirectModeFlushesFirst) {
  tvDraw_Object(Image(1));
  EXPECT_TRUE(g_order.empty());
  tvViews[0].depthMode = 0;
  tvDraw_Object(Image(2));  // direct now: drawn at once, after the queue was emptied
  EXPECT_EQ(g_order, (std::vector<int32_t>{Image(1)}));
  EXPECT_EQ(tvDrawQueues.sortedCount, 0);
}

TEST_F(Dispatch, SortedQueueLimitsAndDroppedDepths) {
  // Queues one item more than the limit. The extra one is refused and the count stays at
  // kDrawSortedMax.
  for (int32_t i = 0; i < kDrawSortedMax + 1; ++i) tvDraw_QueueAt(Image(0), 0, 0, static_cast<float>(i % 7), 0);
  EXPECT_EQ(tvDrawQueues.sortedCount, kDrawSortedMax);
  tvDraw_ResetSorted();
  tvDraw_QueueAt(Image(0), 0, 0, 0, -2000000.0f);  // far behind the camera: never drawn
  EXPECT_EQ(tvDrawQueues.sortedCount, 0);
  // Equal depths keep their queue order.
  tvDraw_QueueAt(Image(1), 0, 0, 5, 0);
  // Both items have the same position and the same last argument, so only a sort that keeps equal
  // items in place gives this order.
  tvDraw_QueueAt(Image(2), 0, 0, 5, 0);
  tvDraw_FlushSorted();
  EXPECT_EQ(g_order, (std::vector<int32_t>{Image(1), Image(2)}));
}

// The low 16 bits hold 65,535 less four times the depth, clamped at both ends, so a nearer object
// gets a larger value: depth 100 gives 65,535 - 400 = 65,135, and 1e9 stops at 0. Bit 30 is set
// when the sorting byte is 0, and a fold of the settings goes in from bit 16 up.
TEST_F(Dispatch, BatchKeyFields) {
  uint8_t settings[384] = {};
  struct Case {
    const char* what;
    int32_t sortingByte;
    float depth;
    uint32_t key;
  } cases[] = {
      {"sorting byte 0 sets bit 30, depth 0", 0, 0, (1u << 30) | 65535u},
      {"sorting byte 1", 1, 0, 65535u},
      {"depth x 4 off 65,535", 1, 100, 65535u - 400u},
      {"depth clamped", 1, 1e9f, 0},
      {"negative depth clamped", 1, -5, 65535u},
  };
  for (const Case& c : cases) EXPECT_EQ(tvDraw_BatchKey(settings, c.sortingByte, c.depth), c.key) << c.what;
  // Bytes 84 and 85, low byte first, make 0x1234. Only 0x234 of it reaches the key; the top digit
  // is cut off.
  settings[16 * 5 + 4] = 0x34, settings[16 * 5 + 5] = 0x12;  // lane 1 of block 5: fold 0x1234
  EXPECT_EQ(tvDraw_BatchKey(settings, 1, 0), (0x234u << 16) | 65535u);
}

TEST_F(Dispatch, ScissorBoxRoundsHalvesDownAndFlipsAgainstTheBoundTarget) {
  tvDraw_SetTargetSize(0, 64, 64);
  // The left edge 10.5 is a half and goes down to 10, 4.49 goes to 4 and 30.51 to 31. The bottom
  // edge, 100, lies outside the 64-pixel target.
  tvRenderState.clip = ClipRect{1, 10.5f, 4.49f, 30.51f, 100.0f};
  tvRender_UpdateScissor();
  const ScissorBox& b = tvDrawQueues.scissor;
  EXPECT_EQ(b.enabled, 1);
  EXPECT_EQ(b.x0, 10);
  EXPECT_EQ(b.y0, 4);
  EXPECT_EQ(b.x1, 31);
  EXPECT_EQ(b.y1, 64);  // clamped to the target

  // The same box in a 128-pixel-high render target on a 64-pixel screen counts its rows
  // from the target's bottom.
  struct Case {
    int32_t targetHeight;
    // The size is 31 - 10 = 21 by 64 - 4 = 60. GL counts rows from the bottom, so y is the height
    // less the box's lower edge: 64 - 64 = 0 on the screen, which a targetHeight of 0 selects, and
    // 128 - 64 = 64 in the target.
    const char* expected;
  } cases[] = {{0, "glScissor(10,0,21,60)"}, {128, "glScissor(10,64,21,60)"}};
  for (const Case& c : cases) {
    tvGlScreen.targetHeight = c.targetHeight;
    GlRecorder rec;
    rec.filter = {"glScissor"};
    tvGLRec_Install(&rec);
    tvGL_ApplyScissor(&tvGlDevice, &tvRenderState.clip);
    tvGLRec_Install(nullptr);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0], c.expected);
  }
  // Both are global state: a height left at 128 would shift later boxes, and an enabled scissor
  // test would cut later clears and draws.
  tvGlScreen.targetHeight = 0;
  glDisable(GL_SCISSOR_TEST);
}

// A clip's rectangle is in canvas units: on a 64-pixel screen showing a 256-unit canvas the
// box is a quarter of its canvas size, at a quarter of its canvas place.
TEST_F(Dispatch, ClipRectangleGoesFromCanvasUnitsToScreenPixels) {
  // The fixture's definition has to go before another is loaded, and the render cache that was
  // filled from it goes first.
  tvRCache_ReleaseAll();
  tvGui_Unload();
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);
  const int32_t clip = d.Add(6, 1);
  d.Set(clip, "x", 40);
  d.Set(clip, "y", 80);
  d.Set(clip, "width", 80);
  d.Set(clip, "height", 120);
  d.SetInt(clip, "clipMode", 1);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  // Saved after the last ASSERT, so an early return cannot leave the changed canvas size behind
  // for other tests.
  const EngineSettings saved = tvSettings;
  tvSettings.canvasWidth = 256, tvSettings.canvasHeight = 256;
  tvRender_SetClipRect(clip);
  const ScissorBox& b = tvDrawQueues.scissor;
  EXPECT_EQ(b.enabled, 1);
  // The scale is 64 / 256 = 0.25: left 40 becomes 10, top 80 becomes 20, right 40 + 80 = 120
  // becomes 30 and bottom 80 + 120 = 200 becomes 50.
  EXPECT_EQ(b.x0, 10);
  EXPECT_EQ(b.y0, 20);
  EXPECT_EQ(b.x1, 30);
  EXPECT_EQ(b.y1, 50);
  tvSettings = saved;
  tvRender_SetClipRect(0);
}

// A walk that stopped at some fixed depth would count fewer. Drawing starts at object 1, so 599 of
// the chain's 600 are expected. The counter keeps running between tests, hence the difference.
TEST_F(Dispatch, DeepChainIsDrawnToItsLastObject) {
  tvRCache_ReleaseAll();
  tvGui_Unload();
  ASSERT_TRUE(testkit::LoadGui(guiwriter::Chain(600, 3).Build()));
  tvGui_AfterLoad();
  tvViews[0].depthMode = 0;
  int32_t before = tvDrawQueues.objectsDrawn;
  tvView_DrawTree(1);
  EXPECT_EQ(tvDrawQueues.objectsDrawn - before, 599);
}

// 0 root, 1 node; 2 transform (z 40) > 3 layered material > 4 transform (z 5) > 5 opaque
// image; 6 half-transparent image under the node, without material.
class MaterialDispatch : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(64, 64);
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    int32_t far = d.Add(2, 1);
    d.Set(far, "z", 40);
    int32_t material = d.Add(19, far);
    int32_t near = d.Add(2, material);
    d.Set(near, "z", 5);
    d.Add(3, near);
    int32_t blended = d.Add(3, 1);
    d.SetInt(blended, "colour", static_cast<int32_t>(0x80FFFFFFu));
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvView_ResetAll();
    tvView_SetRoot(0, 0, 1);
    tvView_UpdateAll();
    tvViewCurrent = 0;
    tvDraw_ResetView();
    tvDraw_SetItemHook(Capture);
    g_order.clear();
  }
  void TearDown() override {
    tvDraw_SetItemHook(nullptr);
    tvViewCurrent = -1;
    tvDraw_ResetView();
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvGui_Unload();
    GlTest::TearDown();
  }
  // Writes one byte of the loaded material in place, at an offset from drawmaterial, so a test can
  // change it between draws without loading again.
  static void SetMaterial(uint32_t at, uint8_t value) { reinterpret_cast<uint8_t*>(tvGui_Object(kMaterial))[at] = value; }
  // These ids follow from the order of the Add calls in SetUp; adding an object before them there
  // would shift them.
  static constexpr int32_t kMaterial = 3, kImage = 5, kBlended = 6;
};

TEST_F(MaterialDispatch, QueueAndTransparentBytesOverrideTheView) {
  struct Case {
    const char* what;
    int32_t viewMode;
    uint8_t queue, transparent;
    bool queued;
  } cases[] = {
      {"queued view, opaque", 1, 0, 0, false},
      {"queued view, material says transparent", 1, 0, 1, true},
      {"direct view, material forces queueing", 0, 1, 1, true},
      {"queued view, material forces drawing at once", 1, 2, 1, false},
      {"direct view, transparent alone does not queue", 0, 0, 1, false},
  };
  // Object 2 is the transform above the material. The image's own transform, object 4, lies a
  // further 5 along z, so the two would give different depths.
  const Mat43* at = tvScene_GetWorldMatrix(2);
  for (const Case& c : cases) {
    // Empties the queue, so that this case's item is counted from 0 and sits at sorted[0].
    tvDraw_ResetView();
    g_order.clear();
    tvViews[0].depthMode = c.viewMode;
    SetMaterial(drawmaterial::kQueue, c.queue);
    SetMaterial(drawmaterial::kTransparent, c.transparent);
    int32_t replays = tvRCache.replays;
    tvDraw_Object(kImage);
    EXPECT_EQ(tvDrawQueues.sortedCount, c.queued ? 1 : 0) << c.what;
    EXPECT_EQ(tvRCache.replays, replays + (c.queued ? 0 : 1)) << c.what;
    if (!c.queued) continue;
    // A transparent material's node places the queued item, not the image's own node.
    float depth = tvDrawQueues.sorted[0].depth;
    // Queues the image a second time at the outer transform's position, so both depths come from
    // the same calculation and can be compared exactly.
    tvDraw_QueueAt(kImage, at->m[9], at->m[10], at->m[11], 0);
    EXPECT_EQ(depth, tvDrawQueues.sorted[1].depth) << c.what;
  }
}

// Byte 1 gives mode 0, byte 2 mode 1 and byte 3 mode 2, whatever the view says. With 0, or a value
// outside that range such as 7, the view's own mode is used.
TEST_F(MaterialDispatch, DepthByteChoosesTheDepthMode) {
  struct Case {
    int32_t viewMode;
    uint8_t depth;
    int32_t mode;
  } cases[] = {{1, 0, 1}, {0, 0, 0}, {0, 2, 1}, {1, 1, 0}, {0, 3, 2}, {1, 3, 2}, {1, 7, 1}, {0, 7, 0}};
  for (const Case& c : cases) {
    tvViews[0].depthMode = c.viewMode;
    SetMaterial(drawmaterial::kDepth, c.depth);
    // No case expects -1, so a call that left the field untouched would fail instead of passing on
    // the previous case's mode.
    tvDrawQueues.depthMode = -1;
    tvDraw_ChooseDepthMode(kImage);
    EXPECT_EQ(tvDrawQueues.depthMode, c.mode) << "view " << c.viewMode << ", byte " << int{c.depth};
  }
  // Without a material the view decides; the sorted flush of a queued view tests only.
  tvViews[0].depthMode = 1;
  tvDrawQueues.depthMode = -1;
  tvDraw_ChooseDepthMode(kBlended);
  EXPECT_EQ(tvDrawQueues.depthMode, 1);
  // The last case left byte 7 in the material, so kImage follows the view here, and the flush
  // turns the view's 1 into 2.
  tvDrawQueues.flushingSorted = 1;
  tvDraw_ChooseDepthMode(kImage);
  tvDrawQueues.flushingSorted = 0;
  EXPECT_EQ(tvDrawQueues.depthMode, 2);
}

TEST_F(MaterialDispatch, DepthClearOncePerViewAfterFlushingWhatWasQueued) {
  tvViews[0].depthMode = 1;
  SetMaterial(drawmaterial::kDepthClear, 1);
  GlRecorder rec;
  rec.filter = {"glClear"};
  tvGLRec_Install(&rec);
  tvDraw_Object(kBlended);
  EXPECT_TRUE(g_order.empty());
  tvDraw_Object(kImage);
  EXPECT_EQ(g_order, std::vector<int32_t>{kBlended}) << "queued items are drawn before the clear";
  tvDraw_Object(kImage);
  // Counts over the whole recording so far, so the expected totals add up: 1 after two draws, 2
  // after the view is reset. 256 is GL_DEPTH_BUFFER_BIT alone; a clear that included colour would
  // not match.
  auto clears = [&] { return std::count(rec.calls.begin(), rec.calls.end(), "glClear(256)"); };
  EXPECT_EQ(clears(), 1);
  tvDraw_ResetView();  // the next view clears again
  tvDraw_Object(kImage);
  tvGLRec_Install(nullptr);
  EXPECT_EQ(clears(), 2);
}

}  // namespace
}  // namespace rendertest
