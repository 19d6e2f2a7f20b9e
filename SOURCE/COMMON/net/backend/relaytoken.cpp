// The relay token client: one token and at most one call in flight per scope.
#include "net/backend/relaytoken.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"

#include <string>

namespace {

constexpr int32_t kTokenMaxBytes = 4096;  // a longer reply value is not a token of ours

struct HeldToken {
  std::string text;
  int32_t expiresAt = 0;
  int32_t callId = 0;
  int32_t retryAt = 0;  // server time before which a failed request is not repeated
  bool failed = false;  // the last request was answered without a token
};
HeldToken g_tokens[2];

const char* ScopeName(RelayTokenScope scope) { return scope == RelayTokenScope::Chat ? "chat" : "lobby"; }

HeldToken& Held(RelayTokenScope scope) { return g_tokens[scope == RelayTokenScope::Chat ? 1 : 0]; }

void Wipe(std::string& text) {
  // The secret should not linger in freed memory.
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
  text.shrink_to_fit();
}

// Reads the answered call; the reply text itself is freed with the call slot.
void TakeAnswer(HeldToken& held, RelayTokenScope scope, int32_t status) {
  bool ok = false;
  held.failed = false;
  if (status == 200) {
    char token[kTokenMaxBytes];
    const bool fits = tvDoc_GetChildText(0, 0, "Token", token);
    const int64_t expiresAt = tvDoc_GetChildInt64(0, 0, "ExpiresAt");
    if (fits && token[0] != 0 && expiresAt > 0 && expiresAt <= INT32_MAX) {
      Wipe(held.text);
      held.text = token;
      held.expiresAt = static_cast<int32_t>(expiresAt);
      ok = true;
    }
    volatile char* p = token;
    for (size_t i = 0; i < sizeof token; ++i) p[i] = 0;
    tvDoc_Close(0);
  }
  if (!ok) {
    // Never the reply: it may hold the token.
    tvLog_Printf("error - relay %s token not received (status %d)", ScopeName(scope), status);
    held.retryAt = GetServerTime() + kRelayTokenRetrySeconds;
    held.failed = true;
  }
}

}  // namespace

const char* RelayToken_Get(RelayTokenScope scope) {
  HeldToken& held = Held(scope);
  if (held.callId != 0) {
    const int32_t status = TakeReply(held.callId);
    if (status != 0) {
      TakeAnswer(held, scope, status);
      ReleasePolled(&held.callId);
    }
  }
  const int32_t now = GetServerTime();
  if (!held.text.empty() && int64_t{held.expiresAt} - now > kRelayTokenRefreshSeconds) return held.text.c_str();
  if (held.callId == 0 && now >= held.retryAt) {
    if (SetCallData("\"Scope\":\"%s\"", ScopeName(scope))) held.callId = SendServiceCall("Relay", "GetToken", 1, 1);
    if (held.callId < 0) held.callId = 0;
    if (held.callId != 0) held.failed = false;
  }
  return nullptr;
}

bool RelayToken_Failed(RelayTokenScope scope) { return Held(scope).failed; }

int32_t RelayToken_ExpiresAt(RelayTokenScope scope) {
  const HeldToken& held = Held(scope);
  return held.text.empty() ? 0 : held.expiresAt;
}

void RelayToken_Forget(RelayTokenScope scope) {
  HeldToken& held = Held(scope);
  Wipe(held.text);
  held.expiresAt = 0;
}

void RelayToken_Reset() {
  for (HeldToken& held : g_tokens) {
    Wipe(held.text);
    held = HeldToken{};
  }
}
