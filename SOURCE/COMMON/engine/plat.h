#pragma once
#include <cstddef>
#include <cstdint>

// Plain-function forwarders through which the engine and the game reach the platform.
// They take plain values, fetch the platform objects they need at each call and
// answer neutrally where the platform has nothing to offer.

struct ScreenTarget;

// Threads and critical sections.
int Plat_GetCurrentThreadId();  // 0 on the main thread, 1 on any other
void* Plat_CreateThread(void (*entry)(void*), void* argument);
void Plat_CreateCriticalSection(void** storage);
void Plat_EnterCriticalSection(void** storage);
void Plat_LeaveCriticalSection(void** storage);

// Clock and device.
int64_t Plat_GetTimeMicroseconds();  // monotonic
uint64_t Plat_GetPhysicalMemory();
float Plat_GetScreenScale();
const char* Plat_GetDeviceModel();
int Plat_GetPlatformLetter();
void Plat_DisableIdleTimer();
// Height of the text entry window's keyboard and toolbar in engine pixels; without a
// window the host's setting "keyboard.height" stands in for the system's keyboard.
float Plat_GetKeyboardHeight();
bool Plat_HasGLContext();

// Files. Reading looks a name up as an absolute path inside the bundle or Documents,
// else in the bundle, then in Documents; writing, deleting and listing work in Documents
// only. Names with a ".." component, and absolute paths elsewhere, are refused with a
// log line. A handle of 0 is none.
using PlatFileHandle = intptr_t;
void Plat_FileSystemInit();
int Plat_FileOpenRead(const char* name, PlatFileHandle* handle);   // 1 when opened
int Plat_FileOpenWrite(const char* name, PlatFileHandle* handle);  // 1 when opened
// Documents only: reads back what was written even when the bundle has the same name.
int Plat_FileOpenReadWritable(const char* name, PlatFileHandle* handle);
// Documents only: the size of the regular file there (0 when absent).
int64_t Plat_FileSizeWritable(const char* name);
int64_t Plat_FileRead(PlatFileHandle* handle, void* buffer, int64_t length);  // count read
int64_t Plat_FileWrite(PlatFileHandle* handle, const void* buffer, int64_t length);
int Plat_FileSeek(PlatFileHandle* handle, int64_t offset);  // absolute
void Plat_FileClose(PlatFileHandle* handle);                // zeroes the handle
int Plat_FileExists(const char* name);
int64_t Plat_FileSize(const char* name);  // 0 when absent
void Plat_FileDelete(const char* name);
void Plat_FileMakeDir(const char* path);
// Documents names whose first 8 characters equal the prefix (any case): a main-pool block
// of 512-byte rows that the caller frees; returns the count.
int Plat_FileListWritable(char** list, const char* prefix);
int Plat_FileListLocal(char** list);
int Plat_SaveFile(const char* name, const void* data, int64_t length);  // 1 when verified
int Plat_FileFind(const char* name);
int Plat_FileGetFullPath(const char* name, char* buffer, size_t capacity);

// Screen-level GL for the frame step.
void Plat_FrameStartHook(ScreenTarget* target);
void Plat_MakeContextCurrent(ScreenTarget* target = nullptr);
void Plat_BeginFrame(ScreenTarget* target);
void Plat_BindMainFramebuffer(ScreenTarget* target);
void Plat_BeginTarget(ScreenTarget* target, int useRenderTarget, int renderTarget, int clearColour, int clearDepth);
void Plat_ClearDepth(ScreenTarget* target, int ignored);
void Plat_PresentIfEarly(ScreenTarget* target);
void Plat_EndFrame(ScreenTarget* target);
void Plat_InitGLCaps(ScreenTarget* target);
void Plat_FinishGL();
void Plat_WaitGL();
void Plat_PresentFrame();

// Life cycle, alerts, native views.
void Plat_PostAppEvent(int event);
int Plat_TakeLongPauseSeconds();
void Plat_PollTextEntry();
void Plat_ResetOnRestart();
void Plat_KillAlerts();
void Plat_CloseNativeViews();
void Plat_HideSplash();

// Music player.
void Plat_PlayMusic(const char* path, int loop);
void Plat_PauseMusic();
void Plat_ResumeMusic();
void Plat_StopMusic();
void Plat_SetMusicVolume(float volume);
int Plat_IsMusicPlaying();

// Push notifications and links, newest first.
struct PushEntry {
  int32_t jobId;
  int32_t giftContext;
  int32_t action;  // 1 launched the app, 2 opened from the background, 3 arrived while running
  char source[128];
  char target[128];
};
int Plat_TakePushNotification(PushEntry* out);  // 1 when an entry was taken
const char* Plat_GetLaunchUrl();                 // empty when none

// Alerts: the pressed button, 0 while none, else 1-based.
int Plat_GetAlertButton();
void Plat_ClearAlertButton();

// Push registration and its token text (empty until the system registered the device).
void Plat_RegisterPushNotifications();
const char* Plat_GetPushToken();

// Attribution: starts the package with the user id suffixed by two digits; the log-on event.
void Plat_InitAttribution(const char* userId, const char* facebookId);
void Plat_TrackAttributionLogin();

// Device: seconds since 1970, safe-area insets at launch (left, top, bottom, right),
// and the launch-time device record and notification reschedule.
int Plat_GetUnixTime();
void Plat_GetSafeAreaInsets(float out[4]);
void Plat_RecordDeviceInfo();
void Plat_RescheduleLocalNotifications();

// Process-wide device texts recorded at launch, and the bundle's version entries.
struct DeviceInfo {
  char model[512];
  char machine[512];
  char systemVersion[512];
  char language[512];
  char bundleVersion[512];
  float bundleVersionNumber;  // the bundle version's leading integer
  char shortVersion[512];
};
const DeviceInfo& Plat_GetDeviceInfo();

// Stored settings: persistent texts by key, in a file only the user can read.
void Plat_SetStoredString(const char* key, const char* value);
// Copies the stored text with its NUL into buffer and returns buffer. Null, with an
// empty buffer, when nothing is stored under key or the text does not fit capacity.
const char* Plat_GetStoredString(const char* key, char* buffer, size_t capacity);

// Identities: the install id (made and stored on first use), and the system's
// advertising and vendor identifiers (null when withheld or all zeros).
const char* Plat_GetInstallId();
const char* Plat_GetAdvertisingId();
const char* Plat_GetVendorId();

// Local notifications: cancel 0 schedules text to fire seconds from now; otherwise
// every scheduled notification whose text equals it (any case) is cancelled.
void Plat_ScheduleLocalNotification(const char* text, float seconds, int cancel);

// A native alert; button2 null: one button.
void Plat_ShowAlert(const char* title, const char* message, const char* button1, const char* button2);

// Outside packages: ads, attribution, ad-campaign tracking.
void Plat_InitAds(const char* userId);
void Plat_TrackAttributionEvent(const char* token);
void Plat_SetAdTrackingUser(const char* userId);
void Plat_TrackCampaignEvent(const char* userId, const char* type, const char* name);

// Support desk. metadata: "key=value;" pairs; tags: ";"-separated.
void Plat_HelpDeskLogin(const char* userId, const char* name, const char* email);
void Plat_ShowHelpFaqs(const char* metadata, const char* tags, float lifetimeValue, int payerLevel, int totalGames,
                       int64_t installTime);
void Plat_ShowHelpFaqSection(const char* metadata, const char* tags, int sectionId, float lifetimeValue,
                             int payerLevel, int totalGames, int64_t installTime);
void Plat_ShowHelpFaq(const char* metadata, const char* tags, int faqId, float lifetimeValue, int payerLevel,
                      int totalGames, int64_t installTime);
void Plat_RefreshHelpMessages();
void Plat_SetHelpPropertyInt(const char* name, int value);
void Plat_SetHelpPropertyString(const char* name, const char* value);

// The host setting key into buffer (capacity bytes, NUL always written); the empty text
// when absent. 1 when the whole value fit.
int Plat_GetSetting(const char* key, char* buffer, size_t capacity);

// Remote configuration: the value of key into a buffer of kPlatRemoteConfigBytes.
constexpr size_t kPlatRemoteConfigBytes = 1024;
void Plat_GetRemoteConfigString(const char* key, char* buffer);

// Remote log lines; quiet 1 sends nothing. The region and the log-shipping token are
// those last given (the token falls back to the settings' access token).
void Plat_LogRemote(const char* message, int quiet, const char* userId, int errorCode);
void Plat_SetRemoteLogRegion(const char* region);
void Plat_SetRemoteLogToken(const char* token);

// System: free bytes where Documents lives (0 when unknown); a bundle shader source as
// a main-pool text block that the caller frees (null when missing or not UTF-8 text).
uint64_t Plat_GetFreeDiskSpace();
char* Plat_LoadShaderSource(const char* name, const char* type);
// Writes width x height RGBA pixels as "<name>.png" into the container shared with the
// notification extension; 1 when written.
int Plat_SaveSharedImage(const char* name, const void* pixels, int width, int height);

// Share sheet: texts by index (0 subject, 1 mail, 2 social post, 3 message, 4 short
// post), then the sheet with a default text and a link, pointing at the anchor on a tablet.
void Plat_SetShareText(int index, const char* text);
void Plat_ShowShareSheet(const char* text, const char* url, float anchorX, float anchorY);

// Reachability: 1 when the Internet can be reached; 1 when on the local Wi-Fi network.
int Plat_IsNetworkReachable();
int Plat_IsOnWifi();

// HTTP, blocking the calling thread. 0 when the exchange finished (whatever its HTTP
// status): the reply is a new main-pool block of exactly the body's bytes that the
// caller frees. Otherwise a negative URL-loading error code (kPlatHttpError...). On
// failure a POST leaves the outputs alone; a GET sets the reply to null.
constexpr int kPlatHttpErrorUnknown = -1;
constexpr int kPlatHttpErrorBadUrl = -1000;
constexpr int kPlatHttpErrorTimedOut = -1001;
constexpr int kPlatHttpErrorCannotConnect = -1004;
constexpr int kPlatHttpErrorTooLarge = -1103;
int Plat_HttpPost(const char* url, const void* body, int64_t bodyLength, void** reply, int64_t* replyLength, int raw);
int Plat_HttpGet(const char* url, void** reply, int64_t* replyLength);
// Up to tries GETs until one finishes; the last error code when none did (tries of 0
// or less make no request and fail with kPlatHttpErrorUnknown).
int Plat_HttpGetRetry(const char* url, void** reply, int64_t* replyLength, int tries);

// Fills width x height RGBA pixels (top row first, alpha premultiplied) with the profile
// picture of a social-network user id (through the Graph endpoint of setting
// "social.graph_url") or of an address beginning "http"; only https is fetched, and
// PNG, JPEG, WebP and TGA pictures are decoded. When it cannot be had the
// bundle's "profilePicDefault.png" is drawn instead (or nothing: all zero). 1 when the
// picture itself was drawn. Blocks: worker threads only.
int FetchProfilePicturePixels(const char* idOrUrl, int width, int height, uint8_t* rgba);

// The engine's save-and-verify (engine/xfile), which Plat_SaveFile forwards to.
int tvXFile_SaveVerified(const char* name, const void* data, int64_t length);

// Fixed answers of this platform (the game's cross-platform code tests them).
const char* Plat_GetAndroidId();         // "abc"
const char* Plat_GetInstallReferrer();   // the same text
const char* Plat_GetBrowserMaker();      // ""
const char* Plat_GetBrowserModel();      // ""
const char* Plat_GetBrowserModelVersion();
const char* Plat_GetDeviceMaker();
float Plat_GetPlatformCode(int flag);    // 111 for a non-zero flag, else 211
int Plat_GetStoreKind();                 // 0
int Plat_HasCamera();                    // 1
int Plat_GetCameraPermission();          // 0 not asked, 1 allowed, 2 refused
void Plat_RegisterUserId(const char* userId);
void Plat_SendSystemEvent(const char* name);
void Plat_CloseAlerts();
void Plat_OpenExternalPage(const char* url);
void Plat_SetAnalyticsUserProperty(const char* name, const char* value);
// The launch link copied into buffer (at most size bytes, always terminated).
void Plat_GetLaunchUrl(char* buffer, size_t size);

// Ads: 1 available, else -1; the result 0 showing, 1 closed, -1 failed.
void Plat_InitAltAds(const char* userId);
int Plat_IsRewardedVideoAvailable();
void Plat_ShowRewardedVideo(int ignored);
int Plat_GetRewardedVideoResult();
int Plat_IsAltVideoAvailable();  // -1
void Plat_ShowAltVideo(int flag);
int Plat_GetAltVideoResult();    // 1

// Support-desk inbox.
void Plat_ShowHelpInbox();
int Plat_GetHelpCampaignUnreadCount();
int Plat_GetHelpUnreadCount();
int Plat_LoadHelpInbox();  // the number of messages held
void Plat_PeekHelpInboxMessage(int index, int flag);
void Plat_ShowHelpInboxMessage(int index);
void Plat_DeleteHelpInboxMessage(int index);
constexpr size_t kPlatHelpInboxTextBytes = 1024;
// which 1 title, 2 body, into buffer (kPlatHelpInboxTextBytes); returns 0.
int Plat_GetHelpInboxText(int index, int which, char* buffer);

// Links and web pages. Slot 0 is also the full-screen page of Plat_OpenUrl.
constexpr int kPlatWebSlots = 10;
void Plat_OpenStorePage(int platform);
int Plat_CanOpenUrl(const char* url);
void Plat_OpenUrl(const char* url);
void Plat_OpenWebPageSized(int slot, const char* url, float x1, float y1, float x2, float y2);
void Plat_MoveWebPage(int slot, float x1, float y1, float x2, float y2);
void Plat_SetWebPageFlags(int slot, int flags);
void Plat_CloseWebPage(int slot);
void Plat_SetWebPageEvent(int slot, int value);
// Lets the pages advance their image downloads and spinners once per frame.
void Plat_UpdateWebPages();
// Like button over a GUI object, in points; the object id text names the page.
void Plat_ShowLikeButton(float x, float y, const char* objectId);
void Plat_RemoveLikeButton();

// Game Center.
int Plat_IsGameCenterAvailable();
int Plat_IsGameCenterLoggedIn();
void Plat_GameCenterLogin();
void Plat_SubmitAchievement(const char* achievementId, float percent);
void Plat_ShowAchievements();

// In-app purchases; the store handle is not used on this platform.
void Plat_StoreInit(void* store);
int Plat_StoreCanMakePayments(void* store);
void* Plat_StoreAddProduct(void* store, const char* productId);
void Plat_StoreRequestProducts(void* store);
int Plat_StoreHasProductData(void* store);
const char* Plat_StoreGetCurrencyCode(void* store);
const char* Plat_StoreGetCountryCode(void* store);
const char* Plat_StoreGetPrice(void* store, const char* productId);  // shared buffer
const char* Plat_StoreGetTitle(void* store, const char* productId);
void Plat_StoreBuy(void* store, const char* productId);
int Plat_StoreWasPurchaseCompleted(void* store);
int Plat_StoreWasPurchaseCancelled(void* store);  // 0, or the store's error code + 1
const char* Plat_StoreGetReceipt(void* store);    // oldest first; valid until the next call
const char* Plat_StoreGetSignature(void* store);  // null
void Plat_StoreTransactionValidated(void* store, const char* productId);
void Plat_StoreRestorePurchases(void* store);
int Plat_StoreGetPromotedPayment(void* store, char* buffer64);
void Plat_StoreHidePromotedOffer(void* store, const char* productId);
void Plat_StoreClearPromotedPayment(void* store);
void Plat_StoreSetAnalytics(void* store, int flags);

// Social network; the handle is not used on this platform.
constexpr size_t kPlatFriendEntryBytes = 896;
constexpr size_t kPlatNotificationBytes = 128;
constexpr size_t kPlatRefUrlBytes = 1028;
void Plat_LoginFacebook(void* handle);
void Plat_LogoutFacebook(void* handle);
int Plat_IsFacebookActive(void* handle);
void Plat_LoadFacebookDetails(void* handle);
const char* Plat_GetFacebookName(void* handle);
const char* Plat_GetFacebookId(void* handle);
const char* Plat_GetFacebookAccessToken(void* handle);
int Plat_CheckFacebookPermission(void* handle, const char* permission);
void Plat_RequestFacebookPermission(void* handle, const char* permission);
void Plat_RefreshFacebookPermissions(void* handle);
void Plat_LoadFacebookFriends(void* handle);
int Plat_GetFacebookFriendCount(void* handle);  // -1 loading, -999 failed
void Plat_GetFacebookFriendField(void* handle, int index, int field, char* destination);
int Plat_SendFacebookRequest(void* handle, const char* message, const char* recipients, const char* data);
void Plat_GetFacebookRequestResult(void* handle, char* destination);
void Plat_SendFacebookInvite(void* handle, const char* title, const char* message);
void Plat_ClearFacebookRequests(void* handle);
int Plat_CheckFacebookNotifications(void* handle, char* destination128);
void Plat_GetFacebookRefUrl(void* handle, char* destination1028);
void Plat_TrackFacebookEvent(void* handle, const char* name);
// width x height RGBA pixels of a profile picture (a user id or an https URL); the
// default picture on any failure. A main-pool block the caller frees.
uint8_t* Plat_FetchProfilePicture(const char* idOrUrl, int width, int height);

// Native text entry.
void Plat_OpenTextEntry(const char* defaultText, int maxLength, int objectId, int alignment, int keyboardType,
                        float fontSize, int flags, const char* prompt);
void Plat_CloseTextEntry();
void Plat_CloseKeyboard();
int Plat_ReadTextEntry(char* buffer, size_t capacity);  // 1 once after each send
void Plat_SetTextEntryText(const char* text);
int Plat_IsKeyboardHidden();
int Plat_IsKeyboardVisible();
void Plat_UpdateTextEntry(int steps);

// QR scanner over a rectangle of the canvas; the camera feed goes to dynamic texture 35.
void Plat_OpenQrScanner(int ignored, float x1, float y1, float x2, float y2, int ignored2, int ignored3,
                        int cameraFeed);
void Plat_CloseQrScanner(int ignored);
int Plat_GetScanResult(int ignored, char* buffer, size_t size);

// Screen recording and broadcast.
int Plat_IsScreenRecordingAvailable();
void Plat_StartScreenRecording();
void Plat_StopScreenRecording();
int Plat_IsScreenRecording();
int Plat_HasRecordingPreview();
void Plat_ShowRecordingPreview();
int Plat_GetRecorderState();  // 0
int Plat_IsBroadcastAvailable();
void Plat_OpenBroadcastPicker();
void Plat_StartBroadcast();
void Plat_StopBroadcast();
constexpr size_t kPlatBroadcastTextBytes = 512;
int Plat_GetBroadcastState(char* buffer);
int Plat_GetBroadcastError(char* buffer);
void Plat_SetBroadcastCamera(int on);
void Plat_PlaceBroadcastCamera(int x, int y, int width, int height);
void Plat_SetBroadcastMicrophone(int on);
