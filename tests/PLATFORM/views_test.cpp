#include "platformfixture.h"

#include "HOST/admediation.h"
#include "HOST/displaylink.h"
#include "HOST/alerts.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/GameView.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/ViewController.h"
#include "engine/settings.h"
#include "game/data/rootstate.h"

#include <string>

namespace platformtest {
namespace {

using PlatformViews = PlatformTest;

TEST_F(PlatformViews, BackingSizeIsTheFramesPixelsAcrossAndDown) {
  struct Case {
    const char* scale;
    host::Rect frame;
    float backingWidth, backingHeight;
  } cases[] = {
      {"2", {0, 0, 320, 568}, 640, 1136},
      {"2", {0, 0, 568, 320}, 1136, 640},
      {"3", {0, 0, 414.7f, 896}, 1242, 2688},  // whole points only
      {"1", {0, 0, 1024, 768}, 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame.width);
    host::Settings_Set("screen.scale", c.scale);
    GameView view(c.frame);
    EXPECT_EQ(view.backingWidth, c.backingWidth);
    EXPECT_EQ(view.backingHeight, c.backingHeight);
    EXPECT_EQ(view.Frame().width, c.frame.width);  // the view covers the screen as shown
    EXPECT_EQ(view.Frame().height, c.frame.height);
  }
}

// From the host's screen settings through the launched game view's tick to the engine's
// screen size and the root state's canvas: the drawable's pixels across and down, and a
// canvas of the screen's shape (one unit as many pixels on both axes). Canvases worked by
// hand from the rule: h = round(1920 H / W) made even; 1920 x h when h >= 1080, else
// (round(1080 W / H) made even) x 1080.
TEST_F(PlatformViews, CanvasFollowsTheScreenInBothOrientations) {
  struct Case {
    const char *width, *height, *scale, *orientation;
    float pixelWidth, pixelHeight, canvasWidth, canvasHeight;
  } cases[] = {
      {"320", "568", "2", "1", 640, 1136, 1920, 3408},   // 3408
      {"568", "320", "2", "3", 1136, 640, 1920, 1082},   // 1081.7 -> 1082
      {"320", "568", "2", "4", 1136, 640, 1920, 1082},   // sides given portrait, shown landscape
      {"375", "667", "2", "2", 750, 1334, 1920, 3416},   // 3415.0 -> 3415, odd -> 3416
      {"667", "375", "2", "3", 1334, 750, 1920, 1080},   // 1079.5 -> 1079, odd -> 1080
      {"375", "812", "3", "1", 1125, 2436, 1920, 4158},  // 4157.4 -> 4157, odd -> 4158
      {"812", "375", "3", "4", 2436, 1125, 2340, 1080},  // 886.7 -> 888 < 1080; 2338.6 -> 2339 -> 2340
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height + " orientation " + c.orientation);
    host::Settings_Set("screen.width_points", c.width);
    host::Settings_Set("screen.height_points", c.height);
    host::Settings_Set("screen.scale", c.scale);
    host::Settings_Set("device.orientation", c.orientation);
    tvAppState.pixelWidth = tvAppState.pixelHeight = 0;
    TovrinAppDelegate& app = Launch();
    host::RunLoop_Tick();
    ASSERT_NE(app.gameView, nullptr);
    EXPECT_EQ(tvAppState.pixelWidth, c.pixelWidth);
    EXPECT_EQ(tvAppState.pixelHeight, c.pixelHeight);
    if (app.glView) {  // the drawable the frames go to has the same pixels
      EXPECT_EQ(app.glView->backingWidth, c.pixelWidth);
      EXPECT_EQ(app.glView->backingHeight, c.pixelHeight);
    }
    const CanvasFit fit = FitCanvasToScreen(tvAppState.pixelWidth, tvAppState.pixelHeight, tvAppState.pointHeight, 0, 0);
    EXPECT_EQ(fit.width, c.canvasWidth);
    EXPECT_EQ(fit.height, c.canvasHeight);
    EXPECT_NEAR(c.pixelWidth / fit.width, c.pixelHeight / fit.height, 0.001f);
    Kill();
  }
}

TEST_F(PlatformViews, FrameIntervalFollowsTheEngineSetting) {
  struct Case {
    float setting;
    int32_t fixed;
    int interval;
  } cases[] = {{2.0f, 0, 2}, {1.5f, 0, 1}, {2.0f, 1, 1}, {1.0f, 0, 1}, {0.5f, 0, 1}, {3.0f, 0, 3}};
  GameView view({0, 0, 320, 568});
  view.startUpdate();
  tvPlatformWords.backgrounded = 1;  // the engine does nothing; the view still sets the link
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    tvSettings.frameInterval = c.setting;
    tvSettings.fixedInterval = c.fixed;
    view.mainUpdateCAD();
    EXPECT_EQ(view.displayLink->FrameInterval(), c.interval);
  }
}

TEST_F(PlatformViews, EveryTouchOfACallReachesTheEngine) {
  Launch();  // the splash lies above the game view and lets touches through
  host::ClearRecordedCalls();
  host::App_Touches(host::TouchPhase::Moved, {{10, 20}, {30, 40}, {50, 60}});
  EXPECT_EQ(Calls({"tvInput_OnTouch"}),
            (std::vector<std::string>{"tvInput_OnTouch(1,10,20)", "tvInput_OnTouch(1,30,40)",
                                      "tvInput_OnTouch(1,50,60)"}));
  host::ClearRecordedCalls();
  host::App_Touches(host::TouchPhase::Cancelled, {{10, 20}, {30, 40}});
  EXPECT_EQ(Calls({"tvInput_OnTouch"}),
            (std::vector<std::string>{"tvInput_OnTouch(3,0,0)", "tvInput_OnTouch(3,0,0)"}));
}

TEST_F(PlatformViews, AlertAnswersAreTheButtonsNumbers) {
  struct Case {
    const char* system;
    const char *b2, *b3;
    size_t shown;
    int press;  // index on screen
    int answer;
  } cases[] = {
      {"16.4", nullptr, nullptr, 1, 0, 1},
      {"16.4", "No", "Later", 3, 2, 3},
      {"16.4", nullptr, "Later", 2, 1, 3},  // the third button keeps its number
      {"7.1", "No", "Later", 3, 2, 3},
      {"7.1", nullptr, "Later", 1, 0, 1},  // the older alert shows no third without a second
  };
  TovrinAppDelegate& app = Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + (c.b2 ? c.b2 : "-") + " " + (c.b3 ? c.b3 : "-"));
    host::Settings_Set("device.system_version", c.system);
    app.createUIAlert("Message", "Title", "Yes", c.b2, c.b3);
    EXPECT_EQ(Plat_GetAlertButton(), 0);
    EXPECT_EQ(host::Alerts_Current().buttons.size(), c.shown);
    ASSERT_TRUE(host::Alerts_Press(c.press));
    EXPECT_EQ(Plat_GetAlertButton(), c.answer);
    Plat_ClearAlertButton();
    EXPECT_EQ(Plat_GetAlertButton(), 0);
  }
  // A restart closes the alert without answering for the player.
  app.createUIAlert("Message", "Title", "Yes", "No", nullptr);
  app.lastUIAlertButton = 2;
  Plat_KillAlerts();
  EXPECT_FALSE(host::Alerts_Showing());
  EXPECT_EQ(Plat_GetAlertButton(), 2);
}

TEST_F(PlatformViews, AdReportsLeaveTheLastResult) {
  Launch();
  ViewController* vc = Plat_RootViewController();
  ASSERT_NE(vc, nullptr);
  vc->rewardedVideoFailedToShow();
  vc->rewardedVideoClosed();
  EXPECT_EQ(vc->adVideoResult, 1);
  vc->offerwallFailedToShow();
  EXPECT_EQ(vc->adVideoResult, -1);
  vc->interstitialLoaded();
  EXPECT_EQ(vc->adVideoResult, 0);
  EXPECT_EQ(Calls({"AdMediation.showInterstitial"}).size(), 1u);
  vc->broadcastActivityDidFinish("", "picker failed");
  EXPECT_EQ(vc->broadcastErrorMsg, "picker failed");
  EXPECT_EQ(vc->broadcastController, "");
}

}  // namespace
}  // namespace platformtest
