// Every forwarder of the platform answers, and the fixed ones answer what the game's
// cross-platform code tests for.
#include "platformfixture.h"

#include "HOST/admediation.h"
#include "HOST/recorder.h"
#include "HOST/screenrecorder.h"
#include "HOST/settings.h"
#include "HOST/supportdesk.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/ViewController.h"
#include "IPH/IOSClasses/WebViewController.h"
#include "engine/settings.h"
#include "testkit/logcapture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platformtest {
namespace {

using PlatformForwarders = PlatformTest;

TEST_F(PlatformForwarders, FixedAnswersHold) {
  Launch();
  EXPECT_EQ(Plat_GetPlatformCode(1), 111.0f);
  EXPECT_EQ(Plat_GetPlatformCode(0), 211.0f);
  EXPECT_EQ(Plat_GetPlatformLetter(), 105);
  EXPECT_EQ(Plat_GetStoreKind(), 0);
  EXPECT_EQ(Plat_HasCamera(), 1);
  EXPECT_STREQ(Plat_GetAndroidId(), "abc");
  // Compares the pointers and not the characters, so both calls must return the very same string.
  EXPECT_EQ(Plat_GetInstallReferrer(), Plat_GetAndroidId());
  for (const char* text : {Plat_GetBrowserMaker(), Plat_GetBrowserModel(), Plat_GetBrowserModelVersion(),
                           Plat_GetDeviceMaker()})
    EXPECT_STREQ(text, "");
  EXPECT_EQ(Plat_IsAltVideoAvailable(), -1);
  EXPECT_EQ(Plat_GetAltVideoResult(), 1);
  EXPECT_EQ(Plat_GetRecorderState(), 0);
  EXPECT_EQ(Plat_StoreGetSignature(nullptr), nullptr);
  // Drops whatever the launch recorded, so the empty list below speaks only for the six calls that
  // follow.
  host::ClearRecordedCalls();
  Plat_RegisterUserId("u1");
  Plat_SendSystemEvent("back_button_pressed");
  Plat_OpenExternalPage("https://example.com/");
  Plat_InitAltAds("u1");
  Plat_ShowAltVideo(1);
  Plat_PeekHelpInboxMessage(0, 1);
  EXPECT_TRUE(host::RecordedCalls().empty());
}

// Each remaining forwarder once, on a launched app with nothing scripted: neutral answers,
// no crash, and the system asked where it should be.
TEST_F(PlatformForwarders, EveryForwarderAnswersWithNothingScripted) {
  Launch();
  char buffer[1100] = {};
  Plat_CloseAlerts();
  Plat_SetAnalyticsUserProperty("Env", "live");
  EXPECT_EQ(Plat_IsRewardedVideoAvailable(), -1);
  Plat_ShowHelpInbox();
  EXPECT_EQ(Plat_GetHelpCampaignUnreadCount(), 0);
  EXPECT_EQ(Plat_GetHelpUnreadCount(), 0);
  EXPECT_EQ(Plat_LoadHelpInbox(), 0);
  Plat_ShowHelpInboxMessage(0);
  Plat_DeleteHelpInboxMessage(0);
  EXPECT_EQ(Plat_GetHelpInboxText(0, 1, buffer), 0);
  Plat_OpenStorePage(3);
  Plat_OpenStorePage(1);
  // No page was ever opened in slot 3, so moving, flagging, closing and updating must all cope
  // with an empty slot.
  Plat_MoveWebPage(3, 0, 0, 10, 10);
  Plat_SetWebPageFlags(3, 8);
  Plat_CloseWebPage(3);
  Plat_SetWebPageEvent(3, 1);
  Plat_UpdateWebPages();
  Plat_ShowLikeButton(10, 20, "page");
  Plat_RemoveLikeButton();
  EXPECT_EQ(Plat_IsGameCenterAvailable(), 1);
  EXPECT_EQ(Plat_IsGameCenterLoggedIn(), 0);
  Plat_ShowAchievements();
  // The store calls get null as their first argument throughout and must still answer: yes to
  // payments, but no product data, price, title or receipt.
  Plat_StoreInit(nullptr);
  EXPECT_EQ(Plat_StoreCanMakePayments(nullptr), 1);
  EXPECT_EQ(Plat_StoreHasProductData(nullptr), 0);
  EXPECT_EQ(Plat_StoreGetCurrencyCode(nullptr), nullptr);
  EXPECT_EQ(Plat_StoreGetCountryCode(nullptr), nullptr);
  EXPECT_EQ(Plat_StoreGetPrice(nullptr, "gems1"), nullptr);
  EXPECT_EQ(Plat_StoreGetTitle(nullptr, "gems1"), nullptr);
  Plat_StoreBuy(nullptr, "gems1");
  EXPECT_EQ(Plat_StoreWasPurchaseCompleted(nullptr), 0);
  EXPECT_EQ(Plat_StoreWasPurchaseCancelled(nullptr), 0);
  EXPECT_EQ(Plat_StoreGetReceipt(nullptr), nullptr);
  Plat_StoreTransactionValidated(nullptr, "gems1");
  Plat_StoreHidePromotedOffer(nullptr, "gems1");
  EXPECT_EQ(Plat_StoreGetPromotedPayment(nullptr, buffer), 0);
  Plat_StoreClearPromotedPayment(nullptr);
  Plat_StoreSetAnalytics(nullptr, 3);
  Plat_StoreRequestProducts(nullptr);
  Plat_StoreRestorePurchases(nullptr);
  EXPECT_EQ(Plat_IsFacebookActive(nullptr), 0);
  Plat_LoadFacebookDetails(nullptr);
  EXPECT_EQ(Plat_GetFacebookName(nullptr), nullptr);
  EXPECT_EQ(Plat_GetFacebookId(nullptr), nullptr);
  EXPECT_EQ(Plat_GetFacebookAccessToken(nullptr), nullptr);
  EXPECT_EQ(Plat_CheckFacebookPermission(nullptr, "user_friends"), 0);
  // An empty permission name is not treated as granted either.
  EXPECT_EQ(Plat_CheckFacebookPermission(nullptr, ""), 0);
  Plat_RequestFacebookPermission(nullptr, nullptr);
  Plat_RefreshFacebookPermissions(nullptr);
  Plat_LoadFacebookFriends(nullptr);
  EXPECT_EQ(Plat_GetFacebookFriendCount(nullptr), -1);  // no token: the load never ends
  Plat_GetFacebookRequestResult(nullptr, buffer);
  EXPECT_STREQ(buffer, "");
  Plat_SendFacebookInvite(nullptr, nullptr, "m");
  Plat_ClearFacebookRequests(nullptr);
  EXPECT_EQ(Plat_CheckFacebookNotifications(nullptr, buffer), 0);
  Plat_GetFacebookRefUrl(nullptr, buffer);
  EXPECT_STREQ(buffer, "");
  Plat_TrackFacebookEvent(nullptr, "level_up");
  Plat_LogoutFacebook(nullptr);
  // Logging out ends the load that was still open, so the count goes from -1 to 0.
  EXPECT_EQ(Plat_GetFacebookFriendCount(nullptr), 0);
  Plat_CloseTextEntry();
  Plat_CloseKeyboard();
  EXPECT_EQ(Plat_ReadTextEntry(buffer, sizeof buffer), 0);
  Plat_SetTextEntryText("x");
  // The two keyboard questions are not opposites: with no text entry open both answer 0.
  EXPECT_EQ(Plat_IsKeyboardHidden(), 0);
  EXPECT_EQ(Plat_IsKeyboardVisible(), 0);
  Plat_UpdateTextEntry(1);
  EXPECT_EQ(Plat_GetCameraPermission(), 1);
  Plat_CloseQrScanner(0);
  EXPECT_EQ(Plat_GetScanResult(0, buffer, 16), 0);
  EXPECT_EQ(Plat_IsScreenRecordingAvailable(), 1);
  EXPECT_EQ(Plat_IsScreenRecording(), 0);
  EXPECT_EQ(Plat_HasRecordingPreview(), 0);
  Plat_ShowRecordingPreview();
  EXPECT_EQ(Plat_IsBroadcastAvailable(), 1);
  // No service was picked before this start, so the state and the error both stay 0.
  Plat_StartBroadcast();
  EXPECT_EQ(Plat_GetBroadcastState(buffer), 0);
  EXPECT_EQ(Plat_GetBroadcastError(buffer), 0);
  Plat_SetBroadcastCamera(0);
  Plat_PlaceBroadcastCamera(1, 2, 3, 4);
  Plat_SetBroadcastMicrophone(0);
  Plat_StopBroadcast();
  // Across the whole run just one link may be opened, although Plat_OpenStorePage is called twice.
  EXPECT_EQ(Calls({"System.openURL"}),
            (std::vector<std::string>{"System.openURL(https://store.example.com/app/id0)"}));
}

TEST_F(PlatformForwarders, PlainLinksUseSlotZeroWhileAppLinksGoToTheSystem) {
  Launch();
  // App links count as openable only when their scheme is listed here, which is why whatsapp
  // passes below and fb does not.
  host::Settings_Set("url.openable_schemes", "whatsapp");
  const char* store = "https://store.example.com/app/id1";
  EXPECT_EQ(Plat_CanOpenUrl("https://example.com/news"), 1);
  EXPECT_EQ(Plat_CanOpenUrl("fb://profile"), 0);
  EXPECT_EQ(Plat_CanOpenUrl("whatsapp://send?text=hi"), 1);
  Plat_OpenUrl("https://example.com/news");
  ASSERT_NE(platformObjects.webPages[0], nullptr);
  WebViewController* page = platformObjects.webPages[0];
  // Slot 0 is taken, so this neither replaces the page nor loads anything. The call list below
  // holds only the first address.
  Plat_OpenUrl("https://example.com/other");
  EXPECT_EQ(platformObjects.webPages[0], page);
  // A plain link needs slot 0, so the answer is 0 while a page is open. The store link goes to the
  // system and is not held up by it.
  EXPECT_EQ(Plat_CanOpenUrl("https://example.com/other"), 0);
  EXPECT_EQ(Plat_CanOpenUrl(store), 1);
  // A look-alike host is no store link.
  EXPECT_EQ(Plat_CanOpenUrl("https://store.example.com.evil.example/app"), 0);
  Plat_OpenUrl(store);
  // This scheme is not listed, so the call leaves no entry in the list below.
  Plat_OpenUrl("fb://profile");
  Plat_OpenUrl("whatsapp://send?text=hi");
  EXPECT_EQ(Calls({"System.openURL", "WebView.load"}),
            (std::vector<std::string>{"WebView.load(https://example.com/news)", std::string("System.openURL(") + store + ")",
                                      "System.openURL(whatsapp://send?text=hi)"}));
  // Closing frees the slot, and plain links can be opened again.
  Plat_CloseWebPage(0);
  EXPECT_EQ(platformObjects.webPages[0], nullptr);
  EXPECT_EQ(Plat_CanOpenUrl("https://example.com/other"), 1);
}

TEST_F(PlatformForwarders, LaunchLinkIsCutToTheBuffer) {
  TovrinAppDelegate& d = Launch();
  char buffer[8];
  // The fill makes an untouched buffer recognisable, since zeros could also mean that an empty
  // string was written.
  memset(buffer, 'x', sizeof buffer);
  Plat_GetLaunchUrl(buffer, sizeof buffer);
  EXPECT_EQ(buffer[0], 'x');  // nothing when no link opened the app
  d.openedURL = "quenmoor://gift/123456";
  Plat_GetLaunchUrl(buffer, sizeof buffer);
  // Eight bytes hold seven characters and the terminator, so even the scheme loses its last
  // letter.
  EXPECT_STREQ(buffer, "quenmoo");
}

TEST_F(PlatformForwarders, RewardedVideoPausesUntilTheAdCloses) {
  TovrinAppDelegate& d = Launch();
  ViewController* root = Plat_RootViewController();
  ASSERT_NE(root, nullptr);
  root->rewardedVideoAvailabilityChanged(true);
  EXPECT_EQ(Plat_IsRewardedVideoAvailable(), 1);
  Plat_ShowRewardedVideo(0);
  EXPECT_EQ(tvPlatformWords.adPaused, 1);
  // Polling while the ad is still showing answers 0 and must not lift the pause.
  EXPECT_EQ(Plat_GetRewardedVideoResult(), 0);
  EXPECT_EQ(tvPlatformWords.adPaused, 1);
  root->rewardedVideoClosed();
  // Set after the close callback, so it must be the next poll that clears it. That same call
  // reports the result and ends the pause, which means the game has to keep polling after an ad.
  d.audioWasPaused = true;  // the music was playing when the ad began
  EXPECT_EQ(Plat_GetRewardedVideoResult(), 1);
  EXPECT_EQ(tvPlatformWords.adPaused, 0);
  EXPECT_FALSE(d.audioWasPaused);  // the music was asked to resume
}

TEST_F(PlatformForwarders, HelpInboxTextsAreCutAtAWholeCharacter) {
  Launch();
  std::string longBody(1022, 'a');
  longBody += "\xC3\xA9\xC3\xA9";  // ends past 1,024 bytes inside a two-byte character
  // The long body has 1022 + 2 + 2 = 1026 bytes. The second message contains a format specifier,
  // which must come through as plain text.
  host::SupportDesk::SetInboxMessages({{"m1", "Gift", longBody}, {"m2", "Sale", "50%s off"}});
  ASSERT_EQ(Plat_LoadHelpInbox(), 2);
  char buffer[kPlatHelpInboxTextBytes];
  Plat_GetHelpInboxText(1, 2, buffer);
  EXPECT_STREQ(buffer, "50%s off");
  Plat_GetHelpInboxText(0, 2, buffer);
  // Keeping 1023 bytes would split the first two-byte character, so the cut moves back to 1022.
  // The second argument chooses the text: 1 is the title and 2 the body.
  EXPECT_EQ(strlen(buffer), 1022u);
  Plat_GetHelpInboxText(0, 1, buffer);
  EXPECT_STREQ(buffer, "Gift");
  Plat_DeleteHelpInboxMessage(0);
  // Index 1 still means m2 after m1 was deleted, so deleting does not shift the loaded list. Index
  // 7 is out of range and records nothing.
  Plat_ShowHelpInboxMessage(1);
  Plat_ShowHelpInboxMessage(7);
  EXPECT_EQ(Calls({"SupportDesk.deleteInbox", "SupportDesk.showInbox"}),
            (std::vector<std::string>{"SupportDesk.deleteInboxMessage(m1)", "SupportDesk.showInboxMessage(m2)"}));
}

TEST_F(PlatformForwarders, RecorderErrorsAreNamedAndANewRecordingDropsThePreview) {
  Launch();
  testkit::LogCapture log;
  Plat_StartScreenRecording();
  EXPECT_EQ(Plat_IsScreenRecording(), 1);
  // The result carries an error code, its message and whether a preview exists. A recording can
  // therefore fail and still leave a preview, as the checks below expect.
  host::ScreenRecorder::SetStopResult({-5805, "Not enough storage", true});
  Plat_StopScreenRecording();
  EXPECT_TRUE(log.Contains("Replay recording error Not enough storage"));
  EXPECT_TRUE(log.Contains(":RPRecordingErrorInsufficientStorage"));
  EXPECT_EQ(Plat_HasRecordingPreview(), 1);
  // The old preview is dropped as soon as the next recording starts, not when it stops.
  Plat_StartScreenRecording();
  EXPECT_EQ(Plat_HasRecordingPreview(), 0);
  // This code has no name of its own, so only the message line is logged. The log is cleared first
  // because the whole list is compared.
  host::ScreenRecorder::SetStopResult({-5900, "odd", false});
  log.Clear();
  Plat_StopScreenRecording();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Replay recording error odd"}));
}

TEST_F(PlatformForwarders, BroadcastErrorsAndCameraFollowTheStart) {
  Launch();
  char text[kPlatBroadcastTextBytes];
  Plat_OpenBroadcastPicker();
  host::ScreenRecorder::AnswerPicker("", "Picker failed");
  EXPECT_EQ(Plat_GetBroadcastError(text), 1);
  EXPECT_STREQ(text, "Picker failed");
  Plat_OpenBroadcastPicker();
  host::ScreenRecorder::AnswerPicker("StreamService", "");
  // The return value says that the picker has answered, not that it failed. Success also gives 1,
  // with an empty text.
  EXPECT_EQ(Plat_GetBroadcastError(text), 1);
  EXPECT_STREQ(text, "");
  Plat_StartBroadcast();
  // Starting switches the camera on, and the successful answer switches camera and microphone off
  // again. Later the game has to ask for the camera itself.
  EXPECT_TRUE(host::ScreenRecorder::CameraOn());
  host::ScreenRecorder::AnswerBroadcastStart("");
  EXPECT_FALSE(host::ScreenRecorder::CameraOn());
  EXPECT_FALSE(host::ScreenRecorder::MicrophoneOn());
  EXPECT_EQ(Plat_GetBroadcastState(text), 1);
  // The camera's picture goes over the root view where the game puts it, while the
  // camera is on.
  const std::vector<host::View*>& shown = Plat_RootViewController()->view.Subviews();
  auto cameraShown = [&] {
    // The preview view is asked for on every call because it becomes null once the camera is off.
    host::View* camera = host::ScreenRecorder::CameraPreviewView();
    return camera && std::find(shown.begin(), shown.end(), camera) != shown.end();
  };
  // The camera is off at this point, so placing it adds no view.
  Plat_PlaceBroadcastCamera(10, 20, 30, 40);
  EXPECT_FALSE(cameraShown());
  // The first round ends by turning the camera off and the second by stopping the broadcast.
  // Either way must take the view away. Stopping comes last, since the first round still needs a
  // running broadcast.
  for (bool stop : {false, true}) {
    Plat_SetBroadcastCamera(1);
    Plat_PlaceBroadcastCamera(10, 20, 30, 40);
    // Placing again moves the view that is already there, so it is counted once and has the second
    // position.
    Plat_PlaceBroadcastCamera(15, 25, 30, 40);
    ASSERT_TRUE(cameraShown());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), host::ScreenRecorder::CameraPreviewView()), 1);
    host::Rect frame = host::ScreenRecorder::CameraPreviewView()->Frame();
    EXPECT_EQ(std::vector<float>({frame.x, frame.y, frame.width, frame.height}), std::vector<float>({15, 25, 30, 40}));
    size_t before = shown.size();
    if (stop)
      Plat_StopBroadcast();
    else
      Plat_SetBroadcastCamera(0);
    // Exactly one view may go, which shows that the root view's other children are left alone.
    EXPECT_EQ(shown.size(), before - 1);
    EXPECT_EQ(host::ScreenRecorder::CameraPreviewView(), nullptr);
  }
  EXPECT_EQ(Plat_GetBroadcastState(text), 0);
  // Stopping also clears the picker's answer, so the 1 seen earlier is back to 0.
  EXPECT_EQ(Plat_GetBroadcastError(text), 0);
}

}  // namespace
}  // namespace platformtest
