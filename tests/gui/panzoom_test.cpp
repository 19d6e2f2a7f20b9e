#include "gui/panzoom.h"

#include "viewfixture.h"

#include <cmath>

namespace {
using namespace viewtest;

constexpr uint32_t kPanZoomBlockBytes = (kCtlOwnWords + sizeof(PanZoomState) / 4) * 4;

class PanZoom : public ViewScreen {
 protected:
  // The panel is 600 x 400; the content 2000 x 4000 unless given, panning both ways.
  void Make(float contentW = 2000.0f, float contentH = 4000.0f) {
    Build(tvCtrl_PanZoom, kPanZoomBlockBytes);
    Create();
    PanZoomState r = Get();
    r.panX = r.panY = r.zoomEnabled = 1;
    r.contentW = contentW;
    r.contentH = contentH;
    Put(r);
    Step();
  }
  static PanZoomState Get() {
    PanZoomState r;
    memcpy(&r, W(Content) + kCtlOwnWords, sizeof r);
    return r;
  }
  static void Put(const PanZoomState& r) { memcpy(W(Content) + kCtlOwnWords, &r, sizeof r); }
  int Settle() {
    int n = 0;
    for (; n < 600 && (Get().busy || Get().viewState != 0); ++n) Step();
    return n;
  }
  // Two fingers at cx +- half on a horizontal line, then moved to cx +- half x factor.
  void Pinch(int32_t cx, int32_t cy, int32_t half, float factor) {
    Down(cx - half, cy);
    Step();
    Down(cx + half, cy);
    Step();
    int32_t to = static_cast<int32_t>(std::lround(static_cast<float>(half) * factor));
    Move(cx - to, cy);
    Move(cx + to, cy);
    Step();
    pinchUp_[0] = cx - to;
    pinchUp_[1] = cx + to;
    pinchY_ = cy;
  }
  void LiftPinch() {
    Up(pinchUp_[0], pinchY_);
    Up(pinchUp_[1], pinchY_);
    Step();
  }
  int32_t pinchUp_[2] = {}, pinchY_ = 0;
};

TEST_F(PanZoom, ControllerSetsUpAVerticalViewAtZoomOne) {
  Build(tvCtrl_PanZoom, kPanZoomBlockBytes);
  Create();
  PanZoomState r = Get();
  EXPECT_EQ(r.panX, 0);
  EXPECT_EQ(r.panY, 1);
  EXPECT_EQ(r.viewW, 600.0f);
  EXPECT_EQ(r.viewH, 400.0f);
  EXPECT_EQ(r.contentW, 600.0f);
  EXPECT_EQ(r.contentH, 620.0f);
  EXPECT_EQ(r.zoom, 1.0f);
  EXPECT_EQ(r.zoomTarget, 1.0f);
  EXPECT_EQ(ScaleX(Content), 1.0f);
}

TEST_F(PanZoom, PinchShowsTheRubberBandedZoomAndSpringsBack) {
  struct Case {
    float factor, shown;
  };
  for (const Case& c : {Case{2.0f, 1.2f}, Case{0.5f, 1.0f - 0.5f / 9.0f}}) {
    SCOPED_TRACE(c.factor);
    Make();
    Pinch(300, 200, 100, c.factor);
    EXPECT_EQ(Get().viewState, 2);
    EXPECT_EQ(Get().zoomPhase, 2);
    EXPECT_EQ(W(Panel)[kBtnChildrenDisabled], 1);
    EXPECT_NEAR(Get().zoom, c.factor, 1e-4f);
    EXPECT_NEAR(ScaleX(Content), c.shown, 1e-4f);
    LiftPinch();
    EXPECT_EQ(Get().zoomPhase, 4);
    EXPECT_LT(Settle(), 300);
    EXPECT_EQ(Get().zoom, 1.0f);
    EXPECT_EQ(ScaleX(Content), 1.0f);
    EXPECT_EQ(W(Panel)[kBtnChildrenDisabled], 0);
  }
}

TEST_F(PanZoom, ThePointUnderThePinchCentreStaysThere) {
  Make();
  // Pan first, so that the content sits away from its parent's origin.
  Down(300, 300);
  Step();
  for (int32_t i = 1; i <= 8; ++i) {
    Move(300 - 25 * i, 300 - 20 * i);
    Step();
  }
  Up(100, 140);
  Step();
  Settle();
  // Inside both bounds, so that no rubber band pulls at the content.
  const float x0 = PosX(Content), y0 = PosY(Content);
  ASSERT_LT(x0, -150.0f);
  ASSERT_LT(y0, -100.0f);
  // The content point under (300, 200) before the pinch.
  const float ux = 300.0f - x0, uy = 200.0f - y0;
  for (float factor : {1.5f, 2.0f, 0.8f}) {
    SCOPED_TRACE(factor);
    Pinch(300, 200, 100, factor);
    float s = ScaleX(Content);
    EXPECT_NEAR(PosX(Content) + ux * s, 300.0f, 0.5f);
    EXPECT_NEAR(PosY(Content) + uy * s, 200.0f, 0.5f);
    LiftPinch();
    Settle();
  }
}

TEST_F(PanZoom, ReleasedPanStartsNoFasterThan64PerStep) {
  Make();
  Down(300, 300);
  Step();
  Move(300, 280);
  Step();
  Move(300, 80);  // 200 units in one frame
  Step();
  EXPECT_EQ(Get().velocity[1], -200.0f);
  Up(300, 80);
  Step();
  EXPECT_EQ(Get().phaseY, 3);
  EXPECT_NEAR(std::hypot(Get().velocity[0], Get().velocity[1]), 64.0f * 0.925f, 1e-3f);
}

TEST_F(PanZoom, SmallContentIsCentredAndSpringsBackThere) {
  Make(300.0f, 200.0f);
  Settle();
  EXPECT_EQ(PosX(Content), 150.0f);
  EXPECT_EQ(PosY(Content), 100.0f);
  Down(300, 200);
  Step();
  for (int32_t y = 220; y <= 400; y += 20) {
    Move(300, y);
    Step();
  }
  // 200 units of drag show well under 200 of travel.
  EXPECT_GT(PosY(Content), 100.0f);
  EXPECT_LT(PosY(Content), 200.0f);
  Up(300, 400);
  Step();
  Settle();
  EXPECT_EQ(PosY(Content), 100.0f);
}

TEST_F(PanZoom, TheHelpersKeepTheirContracts) {
  // Bounds: a zoomed-out content narrower than the view is centred.
  PanZoomState r{};
  r.viewW = 600.0f;
  r.viewH = 400.0f;
  r.contentW = 1000.0f;
  r.contentH = 1000.0f;
  r.appliedZoom = 0.5f;
  r = tvPanZoom_Bounds(r);
  EXPECT_EQ(r.lowestX, 50.0f);
  EXPECT_EQ(r.highestX, 50.0f);
  EXPECT_EQ(r.lowestY, -100.0f);
  EXPECT_EQ(r.highestY, 0.0f);
  // Release caps the speed at limit / zoom, keeping the direction.
  r.zoom = 2.0f;
  r.velocity[0] = 30.0f;
  r.velocity[1] = -40.0f;
  r.zoomVelocity = 0.3f;
  r = tvPanZoom_Release(r, 10.0f);
  EXPECT_NEAR(r.velocity[0], 3.0f, 1e-5f);
  EXPECT_NEAR(r.velocity[1], -4.0f, 1e-5f);
  EXPECT_EQ(r.zoomVelocity, 0.0f);
  Vec3 p = tvPanZoom_PivotPosition({1, 2, 0}, {10, -10, 0}, 0.5f);
  EXPECT_EQ(p.x, 6.0f);
  EXPECT_EQ(p.y, -3.0f);
}

}  // namespace
