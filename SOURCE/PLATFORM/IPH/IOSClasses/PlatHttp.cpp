// Blocking HTTP requests for the engine's worker threads; replies in main-pool blocks.
#include "HOST/http.h"
#include "engine/plat.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <cstring>

namespace {

constexpr int kPostTimeoutMs = 30000;
constexpr int kGetTimeoutMs = 15000;

// Sends the request; on success the body is copied once into a new main-pool block.
int Exchange(const char* method, const char* url, host::HttpRequest request, void** reply, int64_t* replyLength) {
  request.method = method;
  request.url = url;
  host::HttpResponse response;
  std::string description;
  int code = host::Http_Send(request, &response, &description);
  std::string shown = host::Http_LoggableUrl(url);
  if (code != 0) {
    tvLog_Printf("Error,%s (%d) %s %s", description.c_str(), code, method, shown.c_str());
    return code;
  }
  tvLog_Printf("HTTP %s %s: status %d, %zu bytes", method, shown.c_str(), response.status, response.body.size());
  // kHttpMaxReplyBytes keeps the size within a pool block's 32-bit size.
  void* block = tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(response.body.size()));
  if (!block) {
    tvLog_Printf("Error,no memory for a reply of %zu bytes (%d)", response.body.size(), kPlatHttpErrorTooLarge);
    return kPlatHttpErrorTooLarge;
  }
  if (!response.body.empty()) memcpy(block, response.body.data(), response.body.size());
  if (reply)
    *reply = block;
  else
    tvMem_Free(block);
  if (replyLength) *replyLength = static_cast<int64_t>(response.body.size());
  return 0;
}

bool UsableUrl(const char* url, const char* method) {
  if (url && *url) return true;
  tvLog_Printf("Error,unsupported URL (%d) %s", kPlatHttpErrorBadUrl, method);
  return false;
}

}  // namespace

int Plat_HttpPost(const char* url, const void* body, int64_t bodyLength, void** reply, int64_t* replyLength, int raw) {
  if (!UsableUrl(url, "POST")) return kPlatHttpErrorBadUrl;
  if (bodyLength < 0 || (bodyLength > 0 && !body)) {
    tvLog_Printf("Error,a POST body of %lld bytes without data (%d)", static_cast<long long>(bodyLength),
                 kPlatHttpErrorUnknown);
    return kPlatHttpErrorUnknown;
  }
  host::HttpRequest request;
  request.timeoutMs = kPostTimeoutMs;
  request.body = body;
  request.bodyLength = static_cast<size_t>(bodyLength);
  // The transfer sets Content-Length from the body's size.
  request.headers = {{"Content-Type", raw ? "application/octet-stream" : "application/json"}};
  return Exchange("POST", url, std::move(request), reply, replyLength);
}

// The system keeps no cache here, so every GET fetches afresh, as the engine's default
// (no cached downloads) asks.
int Plat_HttpGet(const char* url, void** reply, int64_t* replyLength) {
  if (reply) *reply = nullptr;
  if (!UsableUrl(url, "GET")) return kPlatHttpErrorBadUrl;
  host::HttpRequest request;
  request.timeoutMs = kGetTimeoutMs;
  request.headers = {{"Content-Type", "application/octet-stream"}};
  return Exchange("GET", url, std::move(request), reply, replyLength);
}

int Plat_HttpGetRetry(const char* url, void** reply, int64_t* replyLength, int tries) {
  if (tries <= 0) {
    // No try is no reply: a success here would hand the caller a reply it never got.
    if (reply) *reply = nullptr;
    tvLog_Printf("Error,no tries for a GET (%d)", kPlatHttpErrorUnknown);
    return kPlatHttpErrorUnknown;
  }
  int code = kPlatHttpErrorUnknown;
  for (int i = 0; i < tries; ++i) {
    code = Plat_HttpGet(url, reply, replyLength);
    if (code == 0) break;
  }
  return code;
}
