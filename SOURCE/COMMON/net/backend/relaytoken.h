#pragma once
#include <cstdint>

// Tokens for the realtime relay, asked of the backend ("Relay/GetToken"). They stay in
// memory only and are never logged: a token is a bearer secret.

enum class RelayTokenScope : int32_t { Lobby = 0, Chat = 1 };

// A token is asked for again this close to its expiry (seconds).
constexpr int32_t kRelayTokenRefreshSeconds = 60;
// After a failed request the next one waits this long (seconds), so that a connect that
// retries every frame does not flood the backend.
constexpr int32_t kRelayTokenRetrySeconds = 10;

// The scope's token when one is held that stays valid for more than 60 s (server time);
// otherwise null, and a request goes out unless one is in flight. Never blocks: the
// caller asks again on a later frame. The text stays valid until the next call.
const char* RelayToken_Get(RelayTokenScope scope);
// The expiry (server Unix time) of the token held for the scope; 0 when none.
int32_t RelayToken_ExpiresAt(RelayTokenScope scope);
// True when the scope's last request was answered without a token (until the next request
// goes out).
bool RelayToken_Failed(RelayTokenScope scope);
// Drops the scope's token (wiped), e.g. when the relay refused it.
void RelayToken_Forget(RelayTokenScope scope);
// Drops every token and forgets the calls in flight (a backend restart).
void RelayToken_Reset();
