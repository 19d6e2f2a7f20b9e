// Lines for the remote log service.
#include "HOST/logshipping.h"
#include "HOST/settings.h"
#include "engine/plat.h"

#include <mutex>
#include <string>

namespace {
std::mutex g_mutex;
std::string g_region;
std::string g_token;  // empty: the settings' access token
}  // namespace

void Plat_SetRemoteLogRegion(const char* region) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_region = region ? region : "";
}

void Plat_SetRemoteLogToken(const char* token) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_token = token ? token : "";
}

void Plat_LogRemote(const char* message, int quiet, const char* userId, int errorCode) {
  if (quiet == 1) return;
  std::string region, token;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    region = g_region;
    token = g_token;
  }
  if (token.empty()) token = host::Settings_Get("log_shipping.access_token");
  // Built to the length of all its parts: region, user id and message are outside text
  // of any length.
  std::string line = "[ci] Severity=INFO ErrorCode=" + std::to_string(errorCode) + " Region=" + region +
                     " UserId=" + (userId ? userId : "") + " Message=" + (message ? message : "");
  host::LogShipping::Send(token, line);
}
