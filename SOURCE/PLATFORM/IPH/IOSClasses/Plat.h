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
// Height of the on-screen keyboard in canvas units, 0 while none is up (the host's
// setting "keyboard.height" stands in for the system's keyboard).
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
// "social.graph_url") or of an address beginning "http". When it cannot be had the
// bundle's "profilePicDefault.png" is drawn instead (or nothing: all zero). 1 when the
// picture itself was drawn. Blocks: worker threads only.
int FetchProfilePicturePixels(const char* idOrUrl, int width, int height, uint8_t* rgba);

// The engine's save-and-verify (engine/xfile), which Plat_SaveFile forwards to.
int tvXFile_SaveVerified(const char* name, const void* data, int64_t length);
