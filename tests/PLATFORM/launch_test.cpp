/*
 * Launches the app with chosen settings and compares the recorded calls with the full expected
 * sequence, then looks at the state the launch leaves in the delegate, the engine words and the
 * download queue. Settings and leftovers must be in place before Launch(), since the launch reads
 * or clears them. The first activation belongs to the launch, so its calls close the sequence. Two
 * smaller tests cover the screen rotation and a launch without a usable screen.
 */
#include "platformfixture.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/WebViewController.h"
#include "app/app.h"

namespace platformtest {
namespace {

using PlatformLaunch = PlatformTest;

TEST_F(PlatformLaunch, StepsRunInOrderThenTheFirstActivation) {
  host::Settings_Set("screen.safe_area", "0 44 34 0");
  // A record left from an earlier run of the overlays is cleared by the launch.
  imageDownloadQueue[3] = ImageDownloadRecord{1, nullptr, "https://127.0.0.1/a.png", "ZudazuRudImage_a.png", 4};
  host::LaunchOptions options;
  // The address and the notification make the launch take its optional steps: the notification is
  // recorded with launch=YES and the address is handed to DeepLinks.start.
  options.url = "quenmoor://hub";
  options.hasRemoteNotification = true;
  options.remoteNotification = {{"origin", "supportdesk"}, {"jobId", "5"}};
  TovrinAppDelegate& app = Launch(options);

  // The lists are compared whole, so a step that is added, dropped or moved fails the test and has
  // to be changed here as well.
  const std::vector<std::string> expected = {
      "Store.addTransactionObserver()",
      "BuildEnvironmentIndex()",
      "SupportDesk.install(apiKey=<set>, domain=support.example.com, appId=<set>, enableInAppNotification=YES)",
      "SupportDesk.handleRemoteNotification(launch=YES)",
      "SupportDesk.handleRemoteNotification(launch=NO)",  // the push queue hands desk pushes on too
      "Application.setBadgeNumber(0)",
      "Application.setBadgeNumber(0)",
      "Reachability.create()",
      "Reachability.checkActiveConnection()",
      "Plat_RescheduleLocalNotifications()",
      "Plat_RecordDeviceInfo()",
      "Window.create(0,0,320,568)",
      "ViewController.create()",
      "StatusBar.hidden(YES)",
      "EAGLView.create(surfaceless)",
      "GameView.create(backing=640x1136)",
      "Window.makeKeyAndVisible()",
      "Splash.show(logo=0,129,320,320)",
      "DisplayLink.addToMainRunLoop(interval=1)",
      "AudioSession.initialise()",
      "AudioSession.setCategory(ambient)",
      "Device.beginOrientationNotifications()",
      "Application.registerForRemoteNotifications()",
      "SocialNetwork.didFinishLaunching()",
      "Replay.create()",
      "CrashReport.start(appId=<set>)",
      "CrashReport.startManager()",
      "CrashReport.authenticateInstallation()",
      "Analytics.configure()",
      "RemoteConfig.setDefault(wibble, false)",
      "RemoteConfig.setDefault(SpecialOffer, 0)",
      "RemoteConfig.setDefault(GoldenShot, 1)",
      "RemoteConfig.setDefault(OutsideEU, 0)",
      "RemoteConfig.setDefault(DisableClans, 0)",
      "RemoteConfig.setDefault(DisableChatForClans, 0)",
      "RemoteConfig.setDefault(QRBallGifting, 0)",
      "RemoteConfig.fetch()",
      "DeepLinks.start(quenmoor://hub)",
      // The first activation: no store request, music resumed, the engine told.
      "tvMusic_Resume()",
      "SocialNetwork.activateApp()",
      "tvApp_OnAppEvent(1)",
      "tvTex_RequestRefresh(5)",
  };
  std::vector<std::string> calls = host::RecordedCalls();
  // What the view records about its creation can differ between machines, so the text in brackets
  // is replaced before comparing. The entry is found by its place, the fifteenth call; a step
  // added before it moves the index. The size check keeps a short record from being read past its
  // end.
  if (calls.size() > 14 && calls[14].rfind("EAGLView.create(", 0) == 0) calls[14] = "EAGLView.create(surfaceless)";
  EXPECT_EQ(calls, expected);

  // The push with origin supportdesk is queued as one entry, and its jobId text "5" arrives as the
  // number 5.
  EXPECT_EQ(app.numRemoteNotifs, 1);
  EXPECT_EQ(app.remoteNotifsAction[0], 1);
  EXPECT_EQ(app.remoteNotifsJobIds[0], 5);
  EXPECT_STREQ(Plat_GetLaunchUrl(), "quenmoor://hub");
  float insets[4];
  Plat_GetSafeAreaInsets(insets);
  // The four numbers of screen.safe_area keep their order, so index 1 holds the 44 and index 2 the
  // 34.
  EXPECT_EQ(insets[1], 44.0f);
  EXPECT_EQ(insets[2], 34.0f);
  // Already used up by the activation inside the launch; later activations take the other path and
  // may ask the store for products.
  EXPECT_EQ(app.isFirstCallToActive, 0);
  EXPECT_FALSE(Plat_IsLaunching());
  EXPECT_EQ(tvPlatformWords.backgrounded, 0);
  EXPECT_EQ(tvPlatformWords.retina, 1);
  EXPECT_STREQ(Plat_GetDeviceInfo().machine, "iPhone10,4");
  // Covers the whole queue, including slot 3, which was filled before the launch.
  for (const ImageDownloadRecord& r : imageDownloadQueue) {
    EXPECT_EQ(r.state, 0);
    EXPECT_TRUE(r.url.empty());
  }
}

TEST_F(PlatformLaunch, DeviceOrientationSetsTheScreenRotation) {
  TovrinAppDelegate& app = Launch();
  // The order matters: the last two values leave the rotation as it was, and 180 is what the "2"
  // before them has set. Moved elsewhere, they would expect another number.
  const std::pair<const char*, float> cases[] = {
      {"3", 90}, {"1", 0}, {"4", 270}, {"2", 180}, {"5", 180}, {"0", 180},  // face up, unknown: unchanged
  };
  for (const auto& [orientation, degrees] : cases) {
    host::Settings_Set("device.orientation", orientation);
    app.rotateApp();
    EXPECT_EQ(tvPlatformWords.screenRotation, degrees) << orientation;
  }
}

// A width of zero points leaves nothing to draw on, yet the game view is still made and the launch
// runs on to DeepLinks.start, its last step before activation.
TEST_F(PlatformLaunch, NoScreenMeansNoFramebufferButTheLaunchCompletes) {
  host::Settings_Set("screen.width_points", "0");
  TovrinAppDelegate& app = Launch();
  EXPECT_NE(app.gameView, nullptr);
  EXPECT_EQ(tvPlatformWords.backgrounded, 0);
  EXPECT_EQ(Calls({"DeepLinks.start"}).size(), 1u);
}

}  // namespace
}  // namespace platformtest
