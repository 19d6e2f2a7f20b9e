// The view pass around the views' trees: the after-draw step of render targets.
#include "glfixture.h"

#include "app/afterload.h"
#include "gui/gui.h"
#include "render/rcache.h"
#include "guiwriter/guiwriter.h"
#include "render/draw.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/rstate.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <string>
#include <utility>
#include <vector>

namespace rendertest {
namespace {

constexpr int32_t kTarget = 0x4005;
// (view, after-draw-pending) of each queued draw, and (view, target) of each after-draw run.
std::vector<std::pair<int32_t, int32_t>> g_draws, g_afterDraws;

// 0 root, 1 node, 2 half-transparent image: queued in a queued view, so it draws at the
// view's end.
class ViewPass : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(64, 64);
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    int32_t image = d.Add(3, 1);
    d.SetInt(image, "colour", static_cast<int32_t>(0x80FFFFFFu));
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvView_ResetAll();
    ASSERT_EQ(tvTex_CreateTarget(kTarget, 32, 32, 0), 1);
    tvDraw_SetItemHook([](const DrawItem&) { g_draws.push_back({tvViewCurrent, tvRenderView.afterDrawPending}); });
    tvTex_SetTargetAfterDraw(kTarget, [](int32_t view, int32_t target) { g_afterDraws.push_back({view, target}); });
    g_draws.clear(), g_afterDraws.clear();
  }
  void TearDown() override {
    tvTex_SetTargetAfterDraw(kTarget, nullptr);
    tvDraw_SetItemHook(nullptr);
    tvTex_FreeTarget(kTarget);
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvGui_Unload();
    GlTest::TearDown();
  }
  static void TargetView(uint32_t view, int32_t afterDraw) {
    tvView_SetRoot(view, 0, 1);
    tvView_SetDepthMode(view, 1);
    tvView_SetViewport(view, 0, 0, 32, 32);
    tvView_SetRenderTarget(view, 1, kTarget);
    tvView_SetAfterDraw(view, afterDraw);
  }
};

TEST_F(ViewPass, AfterDrawRunsOncePerFlaggedViewAfterAllViews) {
  TargetView(3, 1);
  TargetView(4, 0);
  TargetView(6, 1);
  tvView_SetRoot(6, 0, 0);  // switched off: neither drawn nor after-drawn
  tvView_UpdateAll();
  tvView_DrawViews(0);
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(g_draws, (Pairs{{3, 1}, {4, 0}})) << "the pending word is set only while its view draws";
  EXPECT_EQ(g_afterDraws, (Pairs{{3, kTarget}}));
  EXPECT_EQ(tvRenderView.afterDrawPending, 0);

  g_draws.clear(), g_afterDraws.clear();
  tvView_DrawViews(1);  // set-up only: nothing drawn, no after-draw step
  EXPECT_TRUE(g_draws.empty());
  EXPECT_TRUE(g_afterDraws.empty());
}

// A view clears only what its flags ask: the screen's depth is cleared once at the start
// of each drawn frame, so a screen view with the colour clear alone (view 0's set-up)
// keeps the depth that views before it left, and one with the depth flag starts afresh.
TEST_F(ViewPass, AViewClearsOnlyWhatItsFlagsAsk) {
  const struct {
    int32_t colour, depth;
    std::vector<std::string> clears;
  } cases[] = {
      {1, 0, {"glClear(16384)"}},
      {1, 1, {"glClear(16640)"}},
      {0, 1, {"glClear(256)"}},
      {0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.colour) + "," + std::to_string(c.depth));
    tvView_ResetAll();
    tvView_SetRoot(0, 0, 1);
    tvView_SetClearColour(0, c.colour);
    tvView_SetClearDepth(0, c.depth);
    tvView_UpdateAll();
    GlRecorder rec;
    rec.filter = {"glClear"};
    tvGLRec_Install(&rec);
    tvView_DrawViews(0);
    tvGLRec_Install(nullptr);
    std::vector<std::string> clears;
    for (const std::string& call : rec.calls)
      if (call.rfind("glClear(", 0) == 0) clears.push_back(call);
    EXPECT_EQ(clears, c.clears);
  }
}

TEST(SpeedProbe, MeasuresTheLastSixteenFramesOfAnUnbrokenRun) {
  tvSpeedProbe = SpeedProbeState{};
  // Frames 100..120: the first five (slow, 100 ms) are not timed, the next sixteen take 1 ms.
  for (uint32_t i = 0; i <= 20; ++i) {
    tvView_SpeedProbeTick(100 + i, i < 5 ? i * 100000 : 400000 + (i - 4) * 1000);
    EXPECT_EQ(tvSpeedProbe.measuredSpeed, i < 20 ? 0.0f : 1000.0f) << "frame " << i;
  }
  // A skipped frame starts the count again; the measured speed stays until then.
  tvView_SpeedProbeTick(122, 500000);
  EXPECT_EQ(tvSpeedProbe.frames, 0);
  for (uint32_t i = 1; i <= 20; ++i) tvView_SpeedProbeTick(122 + i, 500000 + i * 2000);
  EXPECT_EQ(tvSpeedProbe.measuredSpeed, 500.0f);
  tvSpeedProbe = SpeedProbeState{};
}

TEST_F(ViewPass, SpeedProbeDrawsItsMeshAThousandTimesBeforeTheView) {
  tvView_SetRoot(2, 0, 1);
  tvViews[2].speedProbe = 1;
  tvView_UpdateAll();
  GlRecorder rec;
  rec.filter = {"glDrawElements"};
  tvGLRec_Install(&rec);
  int32_t draws = tvSpeedProbe.draws;
  tvView_DrawViews(0);
  tvGLRec_Install(nullptr);
  EXPECT_EQ(tvSpeedProbe.draws - draws, 1000);
  // The probe's draws, then the view's own image.
  ASSERT_EQ(rec.calls.size(), 1001u);
  EXPECT_EQ(rec.calls[0], "glDrawElements(4,1536,5123,0)");
  EXPECT_EQ(rec.calls[999], rec.calls[0]);
  EXPECT_NE(rec.calls[1000], rec.calls[0]);
  tvView_ReleaseSpeedProbe();
}

}  // namespace
}  // namespace rendertest
