// Views: the built-ins' checks, the per-frame camera and projection, frustum planes and
// the pick and touch rays.
#include "app/afterload.h"
#include "engine/settings.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "gui/scene.h"
#include "render/view.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kW = 640, kH = 480;
// 0 root, 1 node, 2 transform, 3 camera (placed by 2), 4 image
constexpr int32_t kCamNode = 2, kCamera = 3, kImage = 4;

class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(2, 1);
    d.Add(12, 2);
    d.Add(3, 1);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    tvGlScreen.width = kW, tvGlScreen.height = kH;
    tvView_ResetAll();
    tvViewSwitches = ViewSwitches{};
  }
  void TearDown() override {
    tvView_ResetAll();
    tvGlScreen = GlScreen{};
    tvGui_Unload();
  }
};

// Which side of each plane a point lies on: a x + b y + c z + d <= 0 is inside.
bool Inside(const ViewRecord& v, float x, float y, float z) {
  for (const auto& p : v.planes)
    if (p[0] * x + p[1] * y + p[2] * z + p[3] > 1e-3f) return false;
  return true;
}

TEST_F(Views, BuiltinsCheckTheirArgumentsAndChangeNothingOnFailure) {
  testkit::ErrorCapture errors;
  struct Case {
    const char* what;
    void (*call)();
    int32_t code;
  } cases[] = {
      {"view 32", [] { tvView_SetDepthMode(32, 1); }, 34},
      {"copy to 40", [] { tvView_Copy(40, 2); }, 34},
      {"copy from 40", [] { tvView_Copy(2, 40); }, 35},
      {"root slot 8", [] { tvView_SetRoot(2, 8, 1); }, 35},
      {"root past the objects", [] { tvView_SetRoot(2, 0, 99); }, 36},
      {"camera that is not one", [] { tvView_SetCamera(2, kImage); }, 12},
      {"target never created", [] { tvView_SetRenderTarget(2, 1, 0x4005); }, 33},
      {"target view 32", [] { tvView_SetRenderTarget(32, 0, 0); }, 33},
  };
  const ViewRecord before = tvViews[2];
  for (const Case& c : cases) {
    errors.Clear();
    c.call();
    EXPECT_EQ(errors.Last(), c.code) << c.what;
    EXPECT_EQ(memcmp(&tvViews[2], &before, sizeof before), 0) << c.what;
  }
  errors.Clear();
  tvView_SetCamera(2, 0);  // the default 2D camera is always allowed
  EXPECT_EQ(errors.Last(), 0);
}

TEST_F(Views, ClearingAnyRootSlotDisablesTheView) {
  tvView_SetRoot(3, 0, 1);
  EXPECT_EQ(tvViews[3].enabled, 1);
  tvView_SetRoot(3, 2, 0);
  EXPECT_EQ(tvViews[3].enabled, 0);
  EXPECT_EQ(tvViews[3].roots[0], 1);
}

TEST_F(Views, DefaultCameraLooksAtTheCanvasFrom1024) {
  tvView_SetRoot(0, 0, 1);
  tvView_UpdateAll();
  const ViewRecord& v = tvViews[0];
  EXPECT_FLOAT_EQ(v.cameraMatrix[12], kW / 2);
  EXPECT_FLOAT_EQ(v.cameraMatrix[13], kH / 2);
  EXPECT_FLOAT_EQ(v.cameraMatrix[14], -1024);
  EXPECT_FLOAT_EQ(v.cameraMatrix[0], 1);
  // The view matrix takes the camera to the origin.
  EXPECT_FLOAT_EQ(v.viewMatrix[12], -kW / 2);
  EXPECT_FLOAT_EQ(v.viewMatrix[14], 1024);
  EXPECT_EQ(v.nearZ, 1.0f);  // 0 gave the defaults, stored back
  EXPECT_EQ(v.farZ, 50000.0f);
  // Perspective: focal length 1,024 pixels over the half screen.
  EXPECT_FLOAT_EQ(v.projection[0], 1024 / (kW / 2));
  EXPECT_FLOAT_EQ(v.projection[5], -1024 / (kH / 2));
  EXPECT_FLOAT_EQ(v.projection[10], 50000.0f / 49999.0f);
  EXPECT_FLOAT_EQ(v.projection[11], 1);
  EXPECT_FLOAT_EQ(v.projection[14], -50000.0f / 49999.0f);

  // In view space the canvas corners at depth 1,024 are on the frustum's edges.
  EXPECT_TRUE(Inside(v, -kW / 2, -kH / 2, 1024));
  EXPECT_TRUE(Inside(v, kW / 2, kH / 2, 1024));
  EXPECT_FALSE(Inside(v, kW / 2 + 1, 0, 1024));
  EXPECT_FALSE(Inside(v, 0, 0, 0.5f));       // before the near plane
  EXPECT_FALSE(Inside(v, 0, 0, 50001.0f));   // past the far plane

  // The pick ray through a canvas point meets z = 0 (depth 1,024) at that point.
  tvView_UpdateAll();
  float a[3], b[3];
  ASSERT_TRUE(tvView_PickRay(0, 100, 50, a, b));
  float t = a[2] / (a[2] - b[2]);
  EXPECT_NEAR(a[0] + (b[0] - a[0]) * t, 100, 1e-3);
  EXPECT_NEAR(a[1] + (b[1] - a[1]) * t, 50, 1e-3);
}

TEST_F(Views, ProjectionVariants) {
  struct Case {
    const char* what;
    int32_t ortho;
    float depthConvention, orthoScale, n, f;
    float p10, p14, p15;
  } cases[] = {
      {"perspective, depth 0..1", 0, 0, 0, 10, 110, 1.1f, -11.0f, 0},
      {"perspective, depth -1..1", 0, 1, 0, 10, 110, 1.2f, -22.0f, 0},
      {"orthographic", 1, 0, 2, 10, 110, 0.01f, -0.1f, 1},
  };
  for (const Case& c : cases) {
    tvView_ResetAll();
    tvViewSwitches.depthConvention = c.depthConvention;
    tvView_SetRoot(1, 0, 1);
    tvView_SetOrtho(1, c.ortho);
    tvView_SetOrthoScale(1, c.orthoScale);
    tvView_SetDepthRange(1, c.n, c.f);
    tvView_SetExtent(1, 0.5f, 0.25f);
    tvView_SetLensShift(1, 0.125f, -0.125f);
    tvView_UpdateAll();
    const ViewRecord& v = tvViews[1];
    EXPECT_FLOAT_EQ(v.projection[10], c.p10) << c.what;
    EXPECT_FLOAT_EQ(v.projection[14], c.p14) << c.what;
    EXPECT_FLOAT_EQ(v.projection[15], c.p15) << c.what;
    float s = c.ortho ? c.orthoScale : 1;
    EXPECT_FLOAT_EQ(v.projection[0], 1 / (0.5f * s)) << c.what;
    EXPECT_FLOAT_EQ(v.projection[c.ortho ? 12 : 8], 0.125f) << c.what;  // lens shift
    EXPECT_FLOAT_EQ(v.effExtentX, 0.5f) << c.what;
  }
  // Orthographic planes bound x by scale x half-extent and z by the far distance.
  const ViewRecord& v = tvViews[1];
  EXPECT_TRUE(Inside(v, 0.99f, 0.49f, 100));
  EXPECT_FALSE(Inside(v, 1.01f, 0, 100));
  EXPECT_FALSE(Inside(v, 0, 0, 111));
}

TEST_F(Views, CameraObjectPlacesTheViewAndDoubleExtentOnlyWithOne) {
  float pos[3] = {10, 20, 30};
  memcpy(reinterpret_cast<uint8_t*>(tvGui_Object(kCamNode)) + 80, pos, sizeof pos);
  tvViewSwitches.doubleExtent = 1;
  tvView_SetRoot(0, 0, 1);
  tvView_SetRoot(1, 0, 1);
  tvView_SetCamera(1, kCamera);
  tvView_UpdateAll();
  EXPECT_FLOAT_EQ(tvViews[1].cameraMatrix[12], 10);
  EXPECT_FLOAT_EQ(tvViews[1].cameraMatrix[14], 30);
  EXPECT_FLOAT_EQ(tvViews[1].viewMatrix[13], -20);
  EXPECT_FLOAT_EQ(tvViews[1].effExtentX, 2 * tvViews[0].effExtentX);
}

// The touch ray through a canvas point: a perspective view's ray leaves the camera and meets
// the canvas plane (depth 1,024) at the point; an orthographic view's rays all run along the
// camera's forward row; the viewport words are x, y, width and height.
TEST_F(Views, ScreenRayMapsCanvasPointsThroughTheViewport) {
  const EngineSettings saved = tvSettings;
  tvSettings.canvasWidth = kW, tvSettings.canvasHeight = kH;
  struct Case {
    const char* what;
    int32_t ortho;
    float viewport[4];
    float x, y;
    float hitX, hitY;  // where the ray meets z = 0
  } cases[] = {
      {"centre", 0, {0, 0, 0, 0}, kW / 2, kH / 2, kW / 2, kH / 2},
      {"off centre", 0, {0, 0, 0, 0}, 100, 50, 100, 50},
      {"centre of a right-half viewport", 0, {kW / 2, 0, kW / 2, kH}, kW * 0.75f, kH / 2, kW / 2, kH / 2},
      {"corner of an offset viewport", 0, {160, 120, 320, 240}, 160, 120, 0, 0},
      {"orthographic", 1, {0, 0, 0, 0}, 100, 50, 100, 50},
  };
  for (const Case& c : cases) {
    tvView_ResetAll();
    tvView_SetRoot(0, 0, 1);
    tvView_SetOrtho(0, c.ortho);
    tvView_SetOrthoScale(0, 1024);
    tvView_SetViewport(0, c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
    tvView_UpdateAll();
    const ViewRecord& v = tvViews[0];
    float second[3], start[3];
    ASSERT_EQ(tvView_ScreenRay(second, start, 0, kCamera, c.x, c.y), 1) << c.what;
    if (!c.ortho) EXPECT_EQ(std::vector<float>(start, start + 3), std::vector<float>(v.cameraMatrix + 12, v.cameraMatrix + 15)) << c.what;
    else EXPECT_NEAR(second[2] - start[2], 1, 1e-4) << c.what;
    float t = start[2] / (start[2] - second[2]);
    EXPECT_NEAR(start[0] + (second[0] - start[0]) * t, c.hitX, 1e-2) << c.what;
    EXPECT_NEAR(start[1] + (second[1] - start[1]) * t, c.hitY, 1e-2) << c.what;
  }
  // No ray: a view number out of range, a viewport without width, a reference object
  // whose first row has lost x and y.
  float second[3], start[3];
  EXPECT_EQ(tvView_ScreenRay(second, start, 32, kCamera, 1, 1), 0);
  tvView_SetViewport(0, 10, 0, 0, kH);
  EXPECT_EQ(tvView_ScreenRay(second, start, 0, kCamera, 1, 1), 0);
  tvView_SetViewport(0, 0, 0, 0, 0);
  EXPECT_EQ(tvView_ScreenRay(second, start, 0, kCamera, 1, 1), 1);
  GuiObject* node = tvGui_Object(kCamNode);
  const float direct[12] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 12; ++i) tvObj_SetField<float>(node, 56 + 4 * i, direct[i]);
  tvObj_SetField<uint8_t>(node, 110, 1);
  tvScene_InvalidateSubtree(kCamNode);
  EXPECT_EQ(tvView_ScreenRay(second, start, 0, kCamera, 1, 1), 0);
  tvSettings = saved;
}

}  // namespace
