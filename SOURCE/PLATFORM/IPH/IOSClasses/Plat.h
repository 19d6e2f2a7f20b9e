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
bool Plat_HasGLContext();

// Files. Reading looks a name up as given, then in the bundle, then in Documents;
// writing, deleting and listing work in Documents only. A handle of 0 is none.
using PlatFileHandle = intptr_t;
void Plat_FileSystemInit();
int Plat_FileOpenRead(const char* name, PlatFileHandle* handle);   // 1 when opened
int Plat_FileOpenWrite(const char* name, PlatFileHandle* handle);  // 1 when opened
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

// Process-wide device texts recorded at launch.
struct DeviceInfo {
  char model[512];
  char machine[512];
  char systemVersion[512];
  char language[512];
};
const DeviceInfo& Plat_GetDeviceInfo();
