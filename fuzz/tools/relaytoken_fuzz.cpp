// Fuzzes the relay's token checks with what a client may present: any text as a lobby
// token, as a chat token, and under a key of its own first bytes. A token that verifies
// must name non-empty ids and be issued again byte for byte.
// Input: the token text (at most 2 KiB used).
#include "relaypeer/lobby_token.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) size = 2048;
  const std::string token(reinterpret_cast<const char*>(data), size);
  const std::vector<uint8_t> key(32, 'k');
  std::string user, clan;
  if (LocalRelay::LobbyToken::verifyChat(key, token, 1700000000, user, clan)) {
    const long long expiry = std::atoll(token.c_str());
    if (user.empty() || clan.empty() || LocalRelay::LobbyToken::makeChat(key, user, clan, expiry) != token) std::abort();
  }
  if (LocalRelay::LobbyToken::verify(key, token, 1700000000, user)) {
    if (user.empty() || LocalRelay::LobbyToken::make(key, user, std::atoll(token.c_str())) != token) std::abort();
  }
  const std::vector<uint8_t> own(data, data + (size < 16 ? size : 16));
  LocalRelay::LobbyToken::verifyChat(own, token, 0, user, clan);
  return 0;
}
