// Touches land on what is drawn: a button drawn through a canvas view, found in the frame's
// pixels, then touched through the host's touch entry (the window, the game view, the
// engine's touch slots, the frame's pick) at its middle, at its first and last drawn pixels,
// and just beside it. Each screen is its own test program (touchhit_*_test.cpp): the
// engine's GL objects of one launch do not outlive it into another in one process.
#pragma once
#include "platformfixture.h"

#include "HOST/displaylink.h"
#include "HOST/paths.h"
#include "HOST/settings.h"
#include "app/app.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "game/data/rootstate.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/ScreenTarget.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <string>

namespace platformtest {
namespace {

// 1 the stand-in root state (per frame), 2 the screen button, 3 its touch area (standard
// behaviour), 4 the area's look: a plain red rectangle over the same canvas rectangle.
enum : int32_t { kHitRoot = 1, kHitScreen, kHitArea, kHitLook };
constexpr int32_t kHitObjects = 2460;
// Centre and size on the canvas; the area and its look are centre-anchored.
constexpr float kHitX = 840, kHitY = 420, kHitW = 480, kHitH = 240;
constexpr int32_t kHitTextureSlot = 1;

bool g_hitMade = false;  // the tree, the view and the texture, once per launch

struct HitButtonParams {
  int32_t behaviour;
};
constexpr HitButtonParams kHitScreenParams{kBhvNone}, kHitAreaParams{kBhvStandard};

void HitElement(int32_t id, const void* p) {
  HandlerScope scope(id);
  if (ElementEvent == -1) {
    tvHandler_State()[kBtnBehaviour] = static_cast<const HitButtonParams*>(p)->behaviour;
    return;
  }
  tvButton_RunEvent(id, ElementEvent);
}

// What the game's root state does here: the canvas fitted to the screen, the button tree
// made and drawn by view 0 (no camera: the default 2D view over the whole screen), the
// two passes.
void HitRootState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  w[1] = std::bit_cast<int32_t>(tvFrame.stepTime * tvSettings.frameTime);
  const CanvasFit fit = FitCanvasToScreen(tvAppState.pixelWidth, tvAppState.pixelHeight, tvAppState.pointHeight, 0, 0);
  tvSettings.canvasWidth = fit.width;
  tvSettings.canvasHeight = fit.height;
  if (!g_hitMade) {
    // The look's texture: one red texel, a dynamic texture as the sample screen makes its own.
    const uint8_t red[4] = {255, 0, 0, 255};
    tvDynTex_Destroy(kHitTextureSlot);
    if (tvDynTex_Create(kHitTextureSlot, 1, 1, 32, 0)) tvGL_UpdateTextureRect(&tvGlDevice, kHitTextureSlot, 0, 0, red, 1, 1);
    tvButton_CreateTree(kHitScreen, 0, 0, 0, 0, 0);
    tvView_SetRoot(0, 0, kHitScreen);
    tvView_SetClearColour(0, 1);
    g_hitMade = true;
  }
  tvButton_RunEvent(kHitScreen, 0);
  tvButton_RunEvent(kHitScreen, 1);
}

std::vector<HandlerDecl> HitDecls() {
  constexpr uint32_t kButtonBytes = kButtonStateWords * 4;
  std::vector<HandlerDecl> d = {
      {kHitRoot, HitRootState, nullptr, 16},
      {kHitScreen, HitElement, &kHitScreenParams, kButtonBytes},
      {kHitArea, HitElement, &kHitAreaParams, kButtonBytes},
  };
  int32_t n = 0;
  const HandlerDecl* b = tvBehaviour_Decls(&n);
  d.insert(d.end(), b, b + n);
  return d;
}

void WriteHitBundle(const std::string& dir) {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjScript, 0, kObjPerFrame);
  d.SetScriptClass(d.Add(kObjNode, 0), kScriptClassButton);
  d.SetScriptClass(d.Add(kObjTouch, kHitScreen), kScriptClassButton);
  d.Add(kObjImage, kHitScreen);
  for (int32_t id : {static_cast<int32_t>(kHitArea), static_cast<int32_t>(kHitLook)}) {
    guiwriter::SampleRect(d, id, kHitX, kHitY, kHitW, kHitH, 0xFFFF0000u);
    d.Put8(id, 84, 1);  // centre-anchored
    d.Put8(id, 85, 1);
  }
  d.SetInt(kHitLook, "texture", kDynTexIdBase | kHitTextureSlot);
  while (d.Count() < kHitObjects) d.Add(kObjScript, 0);
  tcfwriter::Container c;
  c.AddFile("files/screen.t3g", d.Build());
  tcfwriter::Bytes image = c.Build();
  namespace fs = std::filesystem;
  fs::path root = fs::path(TV_SAMPLE_SETTINGS).parent_path().parent_path().parent_path().parent_path();
  for (const char* shader : {"vert.txt", "frag.txt"})
    fs::copy_file(root / "SOURCE/COMMON/render/shd" / shader, fs::path(dir) / shader);
  std::ofstream(dir + "/data.tcf", std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                            static_cast<std::streamsize>(image.size()));
}

// The drawn rectangle of the red look in the last frame: first and last pixel column and
// row (rows from the top); all -1 when nothing red is drawn.
struct Drawn {
  int32_t left = -1, right = -1, top = -1, bottom = -1;
};
Drawn FindRed(EAGLView& view, int32_t width, int32_t height) {
  std::vector<uint8_t> pixels;
  Drawn d;
  if (!host::Gl_MakeCurrent(view.context)) return d;
  view.rebindFramebuffer();
  if (!host::Image_ReadFramebuffer(width, height, &pixels)) return d;
  for (int32_t glRow = 0; glRow < height; ++glRow)
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[(static_cast<size_t>(glRow) * width + x) * 4];
      if (p[0] < 200 || p[1] > 60 || p[2] > 60) continue;
      const int32_t y = height - 1 - glRow;
      if (d.left < 0 || x < d.left) d.left = x;
      if (x > d.right) d.right = x;
      if (d.top < 0 || y < d.top) d.top = y;
      if (y > d.bottom) d.bottom = y;
    }
  return d;
}

class PlatformTouchHit : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    bundle = documents + "/bundle";
    std::filesystem::create_directories(bundle);
    WriteHitBundle(bundle);
    host::Paths_SetBundle(bundle);
    decls = HitDecls();
    g_hitMade = false;
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  }
  void TearDown() override {
    Kill();
    tvApp_Shutdown();
    tvHandler_SetCatalogue(nullptr, 0);
    host::Paths_SetBundle("");
    PlatformTest::TearDown();
  }
  // A tap at a pixel's centre (in the window's points): whether the area was pressed and
  // picked while the finger was down.
  bool Tap(float px, float py, float scale) {
    const host::Touch at{(px + 0.5f) / scale, (py + 0.5f) / scale};
    host::App_Touches(host::TouchPhase::Began, {at});
    host::RunLoop_Tick();
    const int32_t* area = tvHandler_StateById(kHitArea);
    const bool pressed = area && area[kBtnPressed] == 1 && tvFrame.pickedObject == kHitArea;
    host::App_Touches(host::TouchPhase::Ended, {at});
    host::RunLoop_Tick();
    host::RunLoop_Tick();
    return pressed;
  }
  std::string bundle;
  std::vector<HandlerDecl> decls;
};

struct HitScreen {
  const char *width, *height, *orientation;
  int32_t pixelsAcross, pixelsDown;
};

class PlatformTouchHitScreens : public PlatformTouchHit, public ::testing::WithParamInterface<HitScreen> {};

TEST_P(PlatformTouchHitScreens, ATouchPressesTheButtonWhereItIsDrawn) {
  const HitScreen& s = GetParam();
  host::Settings_Set("screen.width_points", s.width);
  host::Settings_Set("screen.height_points", s.height);
  host::Settings_Set("screen.scale", "2");
  host::Settings_Set("device.orientation", s.orientation);
  TovrinAppDelegate& app = Launch();
  for (int i = 0; i < 4; ++i) host::RunLoop_Tick();
  ASSERT_EQ(tvAppState.started, 1);
  ASSERT_NE(app.glView, nullptr);
  ASSERT_EQ(tvScreenTarget.width, s.pixelsAcross);
  ASSERT_EQ(tvScreenTarget.height, s.pixelsDown);
  const Drawn d = FindRed(*app.glView, s.pixelsAcross, s.pixelsDown);
  ASSERT_GE(d.left, 0) << "the button is drawn";
  // Drawn with one canvas unit as many pixels across as down: its shape is the canvas
  // rectangle's, 2 : 1.
  const float w = static_cast<float>(d.right - d.left + 1), h = static_cast<float>(d.bottom - d.top + 1);
  EXPECT_NEAR(w / h, kHitW / kHitH, 0.05f);
  const int32_t midX = (d.left + d.right) / 2, midY = (d.top + d.bottom) / 2;
  struct Case {
    const char* what;
    int32_t x, y;
    bool pressed;
  } cases[] = {
      {"its middle", midX, midY, true},
      {"its first drawn column", d.left, midY, true},
      {"its last drawn column", d.right, midY, true},
      {"its first drawn row", midX, d.top, true},
      {"its last drawn row", midX, d.bottom, true},
      {"two pixels left of it", d.left - 2, midY, false},
      {"two pixels right of it", d.right + 2, midY, false},
      {"two pixels above it", midX, d.top - 2, false},
      {"two pixels below it", midX, d.bottom + 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tap(static_cast<float>(c.x), static_cast<float>(c.y), 2.0f), c.pressed) << c.what;
}

}  // namespace
}  // namespace platformtest
