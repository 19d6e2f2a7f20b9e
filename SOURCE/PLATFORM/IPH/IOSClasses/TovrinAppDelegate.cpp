/*
 * Drives the app from launch through pausing, resuming, pushes, links and alerts, and turns system
 * callbacks into state that the game polls. didFinishLaunching builds the window, views and
 * services in a fixed order; after that the life cycle methods update tvPlatformWords and post app
 * events. Pushes wait in parallel arrays until takePushNotification, links wait in openedURL and
 * deepLinkURL, and alert answers wait in lastUIAlertButton. The pause start is kept in user
 * defaults between applicationWillResignActive and applicationDidBecomeActive, which turns it into
 * the long pause that takeLongPauseSeconds reports.
 */
#include "TovrinAppDelegate.h"

#include "AppStore.h"

#include "EAGLView.h"
#include "GameView.h"
#include "PayloadText.h"
#include "PlatGameDoor.h"
#include "ViewController.h"
#include "WebViewController.h"

#include "HOST/alerts.h"
#include "HOST/analytics.h"
#include "HOST/attribution.h"
#include "HOST/audiosession.h"
#include "HOST/campaign.h"
#include "HOST/clock.h"
#include "HOST/crashreport.h"
#include "HOST/deeplinks.h"
#include "HOST/device.h"
#include "HOST/recorder.h"
#include "HOST/screen.h"
#include "HOST/settings.h"
#include "HOST/social.h"
#include "HOST/store.h"
#include "HOST/url.h"
#include "HOST/userdefaults.h"
#include "engine/plat.h"

#include "engine/settings.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/audio.h"
#include "engine/music.h"

#include <cstdio>

namespace {

// A stored 0 means that no pause is running; catchPause writes the time only over a 0, and
// applicationDidBecomeActive puts the 0 back.
constexpr const char* kPauseTimeKey = "PAUSE_TIME";
constexpr int kLongPauseSeconds = 600;
constexpr const char* kUniversalLinkScheme = "quenmoor";

// Remembers which style of alert was presented last, since killUIAlerts must pass a different
// argument to dismiss each. It returns to None when a button is pressed or the alert is killed.
enum class AlertKind { None, Legacy, Controller };

// True only while didFinishLaunching is doing its main setup. processPushNotif reads it to mark a
// push as the one that came with the launch.
bool g_launchingFlag = false;
std::unique_ptr<ViewController> g_rootViewController;
std::unique_ptr<host::View> g_splash;
std::unique_ptr<host::View> g_splashLogo;
AlertKind g_alertKind = AlertKind::None;
char g_pushToken[512] = {};

std::string PayloadText(const host::Payload& payload) {
  std::string text = "{";
  for (const auto& [key, value] : payload) text += " " + key + " = " + value + ";";
  return text + " }";
}

// A missing key and an empty value both come back as an empty string, so callers can't tell them
// apart.
std::string Field(const host::Payload& payload, const char* key) {
  auto it = payload.find(key);
  return it == payload.end() ? std::string() : it->second;
}

std::string RectText(const host::Rect& r) {
  char buf[96];
  snprintf(buf, sizeof buf, "%g,%g,%g,%g", r.x, r.y, r.width, r.height);
  return buf;
}

// The logo is a square as wide as the shorter side. In portrait it is centred between the top and
// bottom insets: 375 by 812 with insets 44 and 34 gives y = 44 + (812 - 44 - 34 - 375) / 2 =
// 223.5. In landscape the insets are not used: 812 by 375 gives x = 218.5.
void ShowSplash(host::Window* window, const host::Rect& bounds, const float insets[4]) {
  float w = bounds.width, h = bounds.height, top = insets[1], bottom = insets[2];
  host::Rect logo;
  if (w < h) logo = {0, top + (h - top - bottom - w) / 2, w, w};
  else logo = {(w - h) / 2, 0, h, h};
  g_splash = std::make_unique<host::View>(bounds, "DovetaneBackground_64x64");
  g_splashLogo = std::make_unique<host::View>(logo, "DovetaneLogo_512x512");
  g_splash->AddSubview(g_splashLogo.get());
  window->AddSubview(g_splash.get());
  host::Record("Splash.show(logo=" + RectText(logo) + ")");
}

}  // namespace

ViewController* Plat_RootViewController() { return g_rootViewController.get(); }
bool Plat_IsLaunching() { return g_launchingFlag; }

// Calling this again after the splash has gone does nothing. The splash leaves the window before
// its views are freed, because the window was handed a raw pointer.
void Plat_HideSplash() {
  if (!g_splash) return;
  g_splash->RemoveFromSuperview();
  g_splashLogo.reset();
  g_splash.reset();
  host::Record("Splash.hide()");
}

TovrinAppDelegate::TovrinAppDelegate() = default;

// The application's delegate is cleared only if it is still this object, so a delegate installed
// since then keeps its place. Once it is cleared, Shared() returns null, which the alert and deep
// link callbacks check for.
TovrinAppDelegate::~TovrinAppDelegate() {
  if (host::Application_Delegate() == this) host::Application_SetDelegate(nullptr);
  host::SupportDesk::ForgetListener(this);
  host::DeepLinks::Reset();
}

// A delegate of another class also gives null. Callbacks that may run late look the delegate up
// here instead of capturing this.
TovrinAppDelegate* TovrinAppDelegate::Shared() {
  return dynamic_cast<TovrinAppDelegate*>(host::Application_Delegate());
}

bool TovrinAppDelegate::didFinishLaunching(const host::LaunchOptions& options) {
  host::Store::AddTransactionObserver();
  AppStore::Shared();
  host::Record("BuildEnvironmentIndex()");
  if (auto build = Plat_GameDoor().buildEnvironmentIndex) build();
  // Must be set before the launch notification is queued below, or that push would not be recorded
  // with action 1.
  g_launchingFlag = true;

  host::SupportDesk::Install(host::Settings_Get("support_desk.api_key"), host::Settings_Get("support_desk.domain"),
                             host::Settings_Get("support_desk.app_id"), {{"enableInAppNotification", "YES"}});
  if (options.hasRemoteNotification && host::SupportDesk::IsDeskPayload(options.remoteNotification))
    host::SupportDesk::HandleRemoteNotification(options.remoteNotification, true);
  if (!options.url.empty()) {
    if (host::Url_IsValid(options.url)) openedURL = options.url;
    else tvLog_Printf("launch link ignored: not a URL (%zu bytes)", options.url.size());
  }

  // The queue is emptied before the launch push goes in; the other way round, that push would be
  // lost.
  numRemoteNotifs = 0;
  if (options.hasRemoteNotification) didReceiveRemoteNotification(options.remoteNotification);
  host::Application_SetBadgeNumber(0);

  reachabilityController = std::make_unique<NetworkReachabilityController>();
  reachabilityController->checkActiveConnection();
  tvLog_Printf("launchOptions: { url = %s; remoteNotification = %s }", options.url.c_str(),
               options.hasRemoteNotification ? PayloadText(options.remoteNotification).c_str() : "none");

  Plat_RescheduleLocalNotifications();
  Plat_RecordDeviceInfo();

  host::Rect bounds = host::Screen_Bounds();
  window = std::make_unique<host::Window>(bounds);
  host::Record("Window.create(" + RectText(bounds) + ")");
  g_rootViewController = std::make_unique<ViewController>(bounds);
  window->SetRootView(&g_rootViewController->view);

  host::Insets insets = host::Screen_SafeArea();
  // The order is left, top, bottom, right. ShowSplash reads indices 1 and 2 as top and bottom, so
  // the two must change together, and the array must be filled before the splash is shown.
  screenInsets[0] = insets.left;
  screenInsets[1] = insets.top;
  screenInsets[2] = insets.bottom;
  screenInsets[3] = insets.right;

  lastUIAlertButton = 0;
  longPauseTime = false;
  longPauseSeconds = 0;
  ClearImageDownloads();
  tvLog_Printf("Using OPENGL 2");

  glView = EAGLView::Create(bounds);
  // Creation can yield null, in which case the launch goes on without a GL view; presentBuffer and
  // redrawBufferAfterRotate make the same check.
  if (glView) {
    glView->autoresizingMask = 18;
    g_rootViewController->view.AddSubview(glView.get());
  }
  gameView = std::make_unique<GameView>(bounds);
  g_rootViewController->view.AddSubview(gameView.get());
  window->MakeKeyAndVisible();

  ShowSplash(window.get(), bounds, screenInsets);
  startApp();
  // Makes the first applicationDidBecomeActive skip its request for product data.
  isFirstCallToActive = 1;
  redrawBufferAfterRotate();
  host::Application_RegisterForRemoteNotifications();
  host::SocialNetwork::DidFinishLaunching(options);
  host::Record("Replay.create()");
  attributionUserId.clear();
  g_launchingFlag = false;

  host::CrashReport::Start(host::Settings_Get("crash_report.app_id"));
  host::CrashReport::StartManager();
  host::CrashReport::AuthenticateInstallation();

  host::Analytics::Configure();
  // The instance token addresses this device for pushes: the log says only that one exists.
  if (!host::Analytics::InstanceToken().empty()) tvLog_Printf("analytics instance token: <set>");
  static constexpr const char* kRemoteDefaults[][2] = {
      {"wibble", "false"},    {"SpecialOffer", "0"},        {"GoldenShot", "1"},    {"OutsideEU", "0"},
      {"DisableClans", "0"}, {"DisableChatForClans", "0"}, {"QRBallGifting", "0"},
  };
  for (const auto& d : kRemoteDefaults) host::Analytics::SetRemoteDefault(d[0], d[1]);
  host::Analytics::FetchRemote([](bool) { tvLog_Printf("fetched remote data"); });

  // The callback may run after launch has returned. Parameters that aren't a valid URL clear
  // deepLinkURL, so launchUrl falls back to openedURL.
  host::DeepLinks::Start(options, [](const std::string& parameters, bool error) {
    TovrinAppDelegate* self = Shared();
    if (!self || error || parameters.empty()) return;
    tvLog_Printf("params: %s", parameters.c_str());
    self->deepLinkURL = host::Url_IsValid(parameters) ? parameters : std::string();
  });
  return true;
}

void TovrinAppDelegate::startApp() {
  if (gameView) gameView->startUpdate();
  audioInitialise();
  host::Device_BeginOrientationNotifications();
  rotateApp();
  tvPlatformWords.backgrounded = 0;
  tvPlatformWords.retina = host::Screen_Scale() > 1 ? 1 : 0;
}

void TovrinAppDelegate::presentBuffer() {
  if (glView) glView->presentBufferEAGL();
}

void TovrinAppDelegate::audioInitialise() {
  tvLog_Printf("AudioInitialise");
  host::AudioSession_Initialise();
  tvPlatformWords.otherAudio = host::AudioSession_OtherAudioPlaying() ? 1 : 0;
  host::AudioSession_SetCategory("ambient");
}

void TovrinAppDelegate::rotateApp() {
  tvLog_Printf("rotateApp");
  static constexpr float kDegrees[] = {0, 180, 90, 270};
  int orientation = host::Device_Orientation();
  // Only orientations 1 to 4 have an angle, for example 3 gives 90; for other values the last
  // rotation is kept.
  if (orientation >= 1 && orientation <= 4) tvPlatformWords.screenRotation = kDegrees[orientation - 1];
}

void TovrinAppDelegate::catchPause() {
  int64_t now = host::WallClock_Seconds();
  pauseTime = static_cast<int32_t>(now);
  // The first resign's time stays, so a pause that outlives the process is measured whole.
  if (host::Defaults_GetInt(kPauseTimeKey) == 0) host::Defaults_SetInt(kPauseTimeKey, now);
}

// Prepares for the process being suspended or ended: the game is told first, then the loader is
// flushed and textures are evicted. The music's paused state is saved here so that
// applicationDidBecomeActive can choose between pausing and resuming.
void TovrinAppDelegate::applicationWillResignActive() {
  tvPlatformWords.inactive = 1;
  Plat_PostAppEvent(0);
  host::Record("tvLoader_Flush()");
  if (auto flush = Plat_GameDoor().flushLoader) flush();
  host::Record("tvTex_EvictUnflagged()");
  if (auto evict = Plat_GameDoor().evictTextures) evict();
  catchPause();
  tvPlatformWords.musicWasPaused = tvMusic_WasPaused() ? 1 : 0;
  tvPlatformWords.touchCancel = 1.0f;
  tvPlatformWords.backgrounded = 1;
}

void TovrinAppDelegate::applicationDidBecomeActive() {
  tvPlatformWords.backgrounded = 0;
  tvLog_Printf("Did become Active");
  tvPlatformWords.inactive = 0;

  int64_t stored = host::Defaults_GetInt(kPauseTimeKey);
  pauseTime = static_cast<int32_t>(stored);
  if (stored != 0) {
    int64_t span = host::WallClock_Seconds() - stored;
    // Clamped while still 64 bits wide, because narrowing a larger span could turn it into an
    // unrelated number of seconds.
    if (span > INT32_MAX) span = INT32_MAX;
    if (span < INT32_MIN) span = INT32_MIN;
    auto breakSeconds = static_cast<int32_t>(span);
    tvLog_Printf("timebreak is %i", breakSeconds);
    // Unsigned, so a clock set back (a negative break) also counts as long.
    if (static_cast<uint32_t>(breakSeconds) > static_cast<uint32_t>(kLongPauseSeconds)) {
      longPauseTime = true;
      // Exactly 600 seconds is not long, while 601 is and is kept as 601. A break of -5 becomes
      // 4294967291 when unsigned, so it passes the test and is stored as 1. The value must not be
      // 0 here, since takeLongPauseSeconds reads 0 as no pause.
      longPauseSeconds = breakSeconds < 2 ? 1 : breakSeconds;
    }
    // Without this reset, catchPause would keep the old start, and the next pause would be
    // measured from it.
    host::Defaults_SetInt(kPauseTimeKey, 0);
  }

  if (host::AudioSession_OtherAudioPlaying()) {
    tvPlatformWords.otherAudio = 1;
    host::Record("tvMusic_Stop()");
    tvMusic_Stop();
  } else {
    if (tvPlatformWords.otherAudio) {
      // Cleared first: the music refuses to start while the flag is set.
      tvPlatformWords.otherAudio = 0;
      host::Record("tvAudio_RestartAfterOtherAudio()");
      tvAudio_RestartAfterOtherAudio();
      // Clears the state saved on resigning, so the check further down resumes the restarted music
      // and does not pause it again.
      tvPlatformWords.musicWasPaused = 0;
    }
  }

  // Later activations ask for the product data again as long as no response is recorded and
  // payments are allowed.
  if (isFirstCallToActive) {
    isFirstCallToActive = 0;
  } else if (host::Store::CanMakePayments() && AppStore::Shared().pAppStoreProduct->iDataResponseReceived == 0) {
    AppStore::Shared().pAppStoreProduct->RequestProductData();
  }

  if (tvPlatformWords.musicWasPaused) {
    host::Record("tvMusic_Pause()");
    tvMusic_Pause();
  } else {
    host::Record("tvMusic_Resume()");
    tvMusic_Resume();
  }
  host::SocialNetwork::ActivateApp();
  Plat_PostAppEvent(1);
  host::Record("tvTex_RequestRefresh(5)");
  if (auto refresh = Plat_GameDoor().refreshTextures) refresh(5);
}

void TovrinAppDelegate::applicationWillEnterForeground() { host::CampaignTracking::AppLaunch(""); }

void TovrinAppDelegate::applicationDidReceiveMemoryWarning() { tvPlatformWords.memoryWarning = 1; }

// Sets audioWasPaused only when music was really playing, so restartAudio doesn't start music that
// was already silent.
void TovrinAppDelegate::pauseAudio() {
  if (!Plat_IsMusicPlaying()) return;
  audioWasPaused = true;
  tvMusic_Pause();
}

// If music is already playing, the pending mark is just dropped. Otherwise music resumes only when
// pauseAudio stopped it, and a second call does nothing more.
void TovrinAppDelegate::restartAudio() {
  if (Plat_IsMusicPlaying()) {
    audioWasPaused = false;
  } else if (audioWasPaused) {
    tvMusic_Resume();
    audioWasPaused = false;
  }
}

void TovrinAppDelegate::didReceiveLocalNotification(const host::Payload& payload) {
  if (host::SupportDesk::IsDeskPayload(payload)) host::SupportDesk::HandleLocalNotification(payload);
  host::Record("LocalNotification.cancel()");
  tvLog_Printf("Notification fired whilst game running - deleting");
}

// Adds one entry at the same index in all five arrays and raises the count last. With 10 entries
// waiting, a new push is dropped and the older ones stay. The support desk sees its own payloads
// before the capacity check, so a full queue doesn't hide them from it.
void TovrinAppDelegate::processPushNotif(const host::Payload& payload) {
  if (host::SupportDesk::IsDeskPayload(payload)) host::SupportDesk::HandleRemoteNotification(payload, false);
  if (numRemoteNotifs >= kPushQueueCapacity) {
    tvLog_Printf("push queue full: notification dropped");
    return;
  }
  int i = numRemoteNotifs;
  remoteNotifsJobIds[i] = IntegerValue(Field(payload, "jobId"));
  remoteNotifsGiftContext[i] = IntegerValue(Field(payload, "giftContext"));
  CopyUtf8Field(remoteNotifsSource[i], kPushTextBytes, Field(payload, "source"));
  CopyUtf8Field(remoteNotifsTarget[i], kPushTextBytes, Field(payload, "target"));
  // 1 marks a push handled during launch, 2 one that came while the app was in the background, 3
  // one that came while it was running. Launch is tested first and so wins over the background
  // state.
  remoteNotifsAction[i] = g_launchingFlag ? 1 : tvPlatformWords.backgrounded ? 2 : 3;
  ++numRemoteNotifs;
}

void TovrinAppDelegate::didReceiveRemoteNotification(const host::Payload& payload) {
  processPushNotif(payload);
  host::Application_SetBadgeNumber(0);
}

// A push presented in the foreground is not put in the queue here; apart from the log and the
// badge reset, only the support desk may act on it.
void TovrinAppDelegate::willPresentNotification(const host::Payload& payload) {
  tvLog_Printf("for handling push in foreground %s", PayloadText(payload).c_str());
  host::Application_SetBadgeNumber(0);
  if (host::SupportDesk::IsDeskPayload(payload)) host::SupportDesk::HandleRemoteNotification(payload, false);
}

void TovrinAppDelegate::didReceiveNotificationResponse(const host::Payload& payload,
                                                       const std::string& actionIdentifier) {
  tvLog_Printf("for handling push in background %s", PayloadText(payload).c_str());
  processPushNotif(payload);
  if (host::SupportDesk::IsDeskPayload(payload))
    host::SupportDesk::HandleRemoteNotification(payload, false, actionIdentifier);
}

// Bytes are grouped in fours: 01 23 ab cd 45 becomes "<0123abcd 45>". A 32-byte token takes 64
// digits, 7 spaces and 2 brackets, 73 characters, well within g_pushToken. The services get the
// raw bytes, not this text.
void TovrinAppDelegate::didRegisterForRemoteNotifications(const std::vector<uint8_t>& token) {
  // The system's description of the token data: "<0123abcd 4567ef01 ...>".
  std::string text = "<";
  char hex[3];
  for (size_t i = 0; i < token.size(); ++i) {
    if (i > 0 && i % 4 == 0) text += ' ';
    snprintf(hex, sizeof hex, "%02x", token[i]);
    text += hex;
  }
  text += '>';
  CopyUtf8Field(g_pushToken, sizeof g_pushToken, text);
  host::SupportDesk::RegisterDeviceToken(token);
  host::Attribution::SetDeviceToken(token);
}

// Below system version 10 the app registers at once. From 10 on it registers only when permission
// is granted, which is assumed when the setting is absent, while the messaging delegate is set
// either way.
void TovrinAppDelegate::registerPushNotification() {
  if (host::Device_SystemMajor() < 10) {
    host::Record("Application.registerUserNotificationSettings(7)");
    host::Application_RegisterForRemoteNotifications();
    return;
  }
  bool granted = host::Settings_GetInt("push.authorisation_granted", 1) != 0;
  host::Record(std::string("NotificationCenter.requestAuthorization(7) -> ") + (granted ? "YES" : "NO"));
  if (granted) host::Application_RegisterForRemoteNotifications();
  host::Analytics::SetPushMessagingDelegate();
  if (!host::Analytics::InstanceToken().empty()) tvLog_Printf("analytics instance token: <set>");
}

const char* TovrinAppDelegate::getPushNotificationId() const { return g_pushToken; }

// Nothing outside sees the link until it has passed the validity check. openedURL is stored before
// the event is posted, so whoever handles event 2 finds the link in place. A link that the social
// network claims posts no event but still returns true.
bool TovrinAppDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
  if (!host::Url_IsValid(url)) {
    tvLog_Printf("link ignored: not a URL (%zu bytes)", url.size());
    return false;
  }
  host::Attribution::AppWillOpenUrl(url);
  host::CampaignTracking::AppLaunch(url);
  host::DeepLinks::HandleUrl(url);
  openedURL = url;
  if (!host::SocialNetwork::OpenUrl(url, sourceApplication)) Plat_PostAppEvent(2);
  return true;
}

// The deep link service is offered every activity, and its answer stands for those that aren't web
// browsing and for invalid URLs. A valid web link returns true whatever that answer was.
bool TovrinAppDelegate::continueUserActivity(const host::UserActivity& activity) {
  bool answer = host::DeepLinks::ContinueUserActivity(activity);
  if (activity.type != host::kActivityTypeBrowsingWeb) return answer;
  if (!host::Url_IsValid(activity.webpageUrl)) {
    tvLog_Printf("universal link ignored: not a URL (%zu bytes)", activity.webpageUrl.size());
    return answer;
  }
  tvLog_Printf("continueUserActivity method called with URL: %s", activity.webpageUrl.c_str());
  host::Attribution::ConvertUniversalLink(activity.webpageUrl, kUniversalLinkScheme);
  host::Attribution::AppWillOpenUrl(activity.webpageUrl);
  openedURL = activity.webpageUrl;
  Plat_PostAppEvent(2);
  return true;
}

void TovrinAppDelegate::redrawBufferAfterRotate() {
  if (glView) glView->redrawBufferAfterRotate();
}

// Buttons are stored counting from 1, so index 0 becomes 1, because 0 means that no button has
// been pressed yet.
void TovrinAppDelegate::alertViewClickedButtonAtIndex(int index) {
  lastUIAlertButton = index + 1;
  g_alertKind = AlertKind::None;
}

void TovrinAppDelegate::createUIAlert(const char* message, const char* title, const char* button1,
                                      const char* button2, const char* button3) {
  lastUIAlertButton = 0;
  host::AlertSpec spec;
  spec.title = title ? title : "";
  spec.message = message ? message : "";
  spec.buttons.push_back(button1 ? button1 : "");
  if (host::Device_SystemMajor() < 8) {
    // The older alert view: the third button only comes with a second one.
    spec.legacy = true;
    if (button2) {
      spec.buttons.push_back(button2);
      if (button3) spec.buttons.push_back(button3);
    }
    g_alertKind = AlertKind::Legacy;
    host::Alerts_Present(spec, [](int index) {
      if (TovrinAppDelegate* self = Shared()) self->alertViewClickedButtonAtIndex(index);
    });
    return;
  }
  // Maps a button's position to the caller's numbering. With button1 and button3 but no button2
  // the list is {1, 3}, so a press at index 1 is reported as 3. The callback copies the list
  // because it can outlive this call.
  std::vector<int> answers = {1};
  if (button2) {
    spec.buttons.push_back(button2);
    answers.push_back(2);
  }
  if (button3) {
    spec.buttons.push_back(button3);
    answers.push_back(3);
  }
  g_alertKind = AlertKind::Controller;
  host::Alerts_Present(spec, [answers](int index) {
    g_alertKind = AlertKind::None;
    if (TovrinAppDelegate* self = Shared()) self->lastUIAlertButton = answers[static_cast<size_t>(index)];
  });
}

// With no alert recorded nothing is dismissed. lastUIAlertButton is left alone, so a killed alert
// that was never answered still reads 0.
void TovrinAppDelegate::killUIAlerts() {
  if (g_alertKind == AlertKind::Legacy) host::Alerts_Dismiss(false);
  else if (g_alertKind == AlertKind::Controller) host::Alerts_Dismiss(true);
  g_alertKind = AlertKind::None;
}

void TovrinAppDelegate::initAttribution(const char* userId, const char*) {
  attributionUserId = userId ? userId : "";
  host::Attribution::Configure(host::Settings_Get("attribution.app_token"), "production", 6);
  host::Attribution::Start();
}

// Sends the user id that initAttribution stored, so that call has to come first; before it the id
// is empty.
void TovrinAppDelegate::attributionLogon() {
  host::Attribution::TrackEvent(host::Settings_Get("attribution.logon_event_token"),
                                {{"user_id", attributionUserId}});
}

// Pops the last entry: if jobs 5 and 7 arrived in that order, 7 comes out first. Null outputs are
// skipped, but the entry is still removed. A non-null source or target must have room for
// kPushTextBytes bytes.
bool TovrinAppDelegate::takePushNotification(int32_t* jobId, int32_t* giftContext, int32_t* action, char* source,
                                             char* target) {
  if (numRemoteNotifs <= 0) return false;
  int i = --numRemoteNotifs;
  if (jobId) *jobId = remoteNotifsJobIds[i];
  if (giftContext) *giftContext = remoteNotifsGiftContext[i];
  if (action) *action = remoteNotifsAction[i];
  if (source) CopyUtf8Field(source, kPushTextBytes, remoteNotifsSource[i]);
  if (target) CopyUtf8Field(target, kPushTextBytes, remoteNotifsTarget[i]);
  return true;
}

// Reading clears both the flag and the seconds, so a second call returns 0 until another long
// pause is measured.
int TovrinAppDelegate::takeLongPauseSeconds() {
  if (longPauseSeconds == 0) return 0;
  longPauseTime = false;
  int seconds = longPauseSeconds;
  longPauseSeconds = 0;
  return seconds;
}

// Returns a reference to a member, so the caller must copy the text if it needs it beyond the next
// link or the delegate's life.
const std::string& TovrinAppDelegate::launchUrl() const { return deepLinkURL.empty() ? openedURL : deepLinkURL; }
