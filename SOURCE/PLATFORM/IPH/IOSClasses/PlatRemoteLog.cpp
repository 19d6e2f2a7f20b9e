// Lines for the remote log service.
#include "HOST/logshipping.h"
#include "HOST/settings.h"
#include "engine/plat.h"

#include <openssl/evp.h>

#include <mutex>
#include <string>

namespace {
std::mutex g_mutex;
std::string g_region;
std::string g_token;  // empty: the settings' access token

// The log service sees who reported, not the player's id: its SHA-256 in hex.
std::string UserDigest(const char* userId) {
  if (!userId || !userId[0]) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(userId, std::char_traits<char>::length(userId), digest, &length, EVP_sha256(), nullptr) != 1)
    return "";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}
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
  // Built to the length of all its parts: region and message are outside text of any length.
  std::string line = "[ci] Severity=INFO ErrorCode=" + std::to_string(errorCode) + " Region=" + region +
                     " UserId=" + UserDigest(userId) + " Message=" + (message ? message : "");
  host::LogShipping::Send(token, line);
}
