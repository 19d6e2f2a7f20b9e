// Forwarders with fixed answers on this platform, ads, links, the support-desk inbox and
// the achievements view.
#include "PlatGameDoor.h"
#include "TovrinAppDelegate.h"
#include "ViewController.h"

#include "HOST/admediation.h"
#include "HOST/analytics.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/supportdesk.h"
#include "HOST/url.h"
#include "engine/plat.h"
#include "WebViewController.h"
#include "engine/settings.h"
#include "engine/log.h"
#include "engine/str.h"

#include <strings.h>

#include <cstring>
#include <vector>

void WebPage_OpenFullScreen(const char* link);

namespace {
// The engine's Android-id text on this platform.
char g_androidIdText[] = "abc";
// Shared by the getters that have no answer here, so their callers get a readable empty text
// rather than null.
const char g_sharedEmptyText[] = "";

// The messages as last fetched by Plat_LoadHelpInbox. The functions that take an index count into
// this copy, and deleting a message does not shrink it, so indexes keep their meaning until the
// next load.
std::vector<host::SupportDesk::InboxMessage> g_helpInbox;

bool IsStoreLink(const char* url) {
  const std::string host = host::Settings_Get("app.store_host", "store.example.com");
  for (const char* scheme : {"http://", "https://"}) {
    size_t n = strlen(scheme);
    if (strncasecmp(url, scheme, n) == 0 && strncasecmp(url + n, host.c_str(), host.size()) == 0) {
      // Stays inside the text: scheme and host have just matched in full, so at worst this reads
      // the terminator.
      char next = url[n + host.size()];
      return next == 0 || next == '/' || next == ':' || next == '?';
    }
  }
  return false;
}

// The lengths 11 and 5 are those of the prefixes themselves and must change with them.
bool IsOtherAppLink(const char* url) {
  return strncasecmp(url, "whatsapp://", 11) == 0 || strncasecmp(url, "fb://", 5) == 0;
}
}  // namespace

const char* Plat_GetAndroidId() { return g_androidIdText; }
const char* Plat_GetInstallReferrer() { return g_androidIdText; }
const char* Plat_GetBrowserMaker() { return g_sharedEmptyText; }
const char* Plat_GetBrowserModel() { return g_sharedEmptyText; }
const char* Plat_GetBrowserModelVersion() { return g_sharedEmptyText; }
const char* Plat_GetDeviceMaker() { return g_sharedEmptyText; }
float Plat_GetPlatformCode(int flag) { return flag ? 111.0f : 211.0f; }
int Plat_GetStoreKind() { return 0; }
int Plat_HasCamera() { return 1; }
void Plat_RegisterUserId(const char*) {}
void Plat_SendSystemEvent(const char*) {}
void Plat_CloseAlerts() { Plat_KillAlerts(); }
void Plat_OpenExternalPage(const char*) {}

void Plat_SetAnalyticsUserProperty(const char* name, const char* value) {
  if (name && value) host::Analytics::SetUserProperty(name, value);
}

// Without a launch link the buffer is left untouched, so the caller should set it beforehand. A
// longer link is cut to fit: a size of 8 takes 7 bytes and the terminator.
void Plat_GetLaunchUrl(char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  if (!delegate || delegate->launchUrl().empty()) return;
  const std::string& link = delegate->launchUrl();
  size_t n = std::min(link.size(), size - 1);
  memcpy(buffer, link.data(), n);
  buffer[n] = 0;
}

// ---- Ads ----

void Plat_InitAltAds(const char*) {}

// Answers 1 or -1, never 0, so callers must compare the value and not test it as a truth value.
int Plat_IsRewardedVideoAvailable() {
  ViewController* root = Plat_RootViewController();
  return root && root->adVideoAvailable ? 1 : -1;
}

// Starts a pause that lasts until Plat_GetRewardedVideoResult sees a result. The old result is
// cleared before the video is shown; otherwise the next poll would take it for this video's and
// end the pause at once.
void Plat_ShowRewardedVideo(int) {
  tvPlatformWords.adPaused = 1;
  if (auto evict = Plat_GameDoor().evictTextures) evict();
  if (ViewController* root = Plat_RootViewController()) root->adVideoResult = 0;
  host::AdMediation::ShowRewardedVideo();
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->pauseAudio();
}

// Meant to be polled after Plat_ShowRewardedVideo: 0 means no result yet and changes nothing. A
// nonzero result brings the audio back and lifts the pause; it stays stored until the next show
// clears it.
int Plat_GetRewardedVideoResult() {
  ViewController* root = Plat_RootViewController();
  int result = root ? root->adVideoResult : 0;
  if (result != 0) {
    if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->restartAudio();
    tvPlatformWords.adPaused = 0;
  }
  return result;
}

int Plat_IsAltVideoAvailable() { return -1; }
void Plat_ShowAltVideo(int) {}
int Plat_GetAltVideoResult() { return 1; }

// ---- Support-desk inbox ----

void Plat_ShowHelpInbox() { host::SupportDesk::ShowInbox(); }

int Plat_GetHelpCampaignUnreadCount() {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  return delegate ? delegate->helpCampaignUnreadMsgs : 0;
}

int Plat_GetHelpUnreadCount() {
  ViewController* root = Plat_RootViewController();
  return root ? root->helpUnreadMessages : 0;
}

// Replaces the whole stored list, so indexes from an earlier load no longer apply. Valid indexes
// run from 0 to the returned count less one.
int Plat_LoadHelpInbox() {
  g_helpInbox = host::SupportDesk::FetchInboxMessages();
  return static_cast<int>(g_helpInbox.size());
}

void Plat_PeekHelpInboxMessage(int, int) {}

void Plat_ShowHelpInboxMessage(int index) {
  if (index >= 0 && index < static_cast<int>(g_helpInbox.size()))
    host::SupportDesk::ShowInboxMessage(g_helpInbox[index].identifier);
}

void Plat_DeleteHelpInboxMessage(int index) {
  if (index >= 0 && index < static_cast<int>(g_helpInbox.size()))
    host::SupportDesk::DeleteInboxMessage(g_helpInbox[index].identifier);
}

// The text comes back through the buffer, which must hold kPlatHelpInboxTextBytes; the return
// value is 0 in every case. A bad index, or a selector other than 1 (title) or 2 (body), leaves
// the buffer as it was.
int Plat_GetHelpInboxText(int index, int which, char* buffer) {
  if (!buffer || index < 0 || index >= static_cast<int>(g_helpInbox.size())) return 0;
  const auto& message = g_helpInbox[index];
  if (which == 1) tvStr_SafeCopy(std::span<char>(buffer, kPlatHelpInboxTextBytes), message.title.c_str());
  if (which == 2) tvStr_SafeCopy(std::span<char>(buffer, kPlatHelpInboxTextBytes), message.body.c_str());
  return 0;
}

// ---- Links ----

void Plat_OpenStorePage(int platform) {
  if (platform != 3) return;
  host::Url_SystemOpen("https://" + host::Settings_Get("app.store_host", "store.example.com") + "/app/id" +
                       host::Settings_Get("app.store_id", "0"));
}

// Sorts links in the same order as Plat_OpenUrl. Store links are always accepted, app links depend
// on the system, and anything else needs the first web page slot to be free.
int Plat_CanOpenUrl(const char* url) {
  if (!url) return 0;
  if (IsStoreLink(url)) return 1;
  if (IsOtherAppLink(url)) return host::Url_SystemCanOpen(url) ? 1 : 0;
  return platformObjects.webPages[0] ? 0 : 1;
}

// Store and app links leave for the system, while all other links open in the full-screen web
// page. An app link the system cannot open is dropped silently and does not fall back to the web
// page.
void Plat_OpenUrl(const char* url) {
  if (!url) return;
  if (IsStoreLink(url)) {
    host::Url_SystemOpen(url);
  } else if (IsOtherAppLink(url)) {
    if (host::Url_SystemCanOpen(url)) host::Url_SystemOpen(url);
  } else {
    WebPage_OpenFullScreen(url);
  }
}

void Plat_ShowAchievements() {
  if (ViewController* root = Plat_RootViewController()) root->showAchievements();
}

