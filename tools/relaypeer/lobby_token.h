// Local relay peer: signed, expiring user tokens.
//   token = <expiry, Unix seconds, decimal> "." <user id, hex of its UTF-8> "." <HMAC-SHA-256, hex>
// The MAC covers "<expiry>.<user id hex>" under a shared key: the backend issues tokens
// with the key of --key-file, the relay its own with a key it makes at start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LocalRelay::LobbyToken
{
	std::string make(const std::vector<std::uint8_t>& key, const std::string& userId, long long expiry);
	// True with the user id when the token is well formed, its MAC verifies under key
	// (compared in constant time) and it has not expired at now.
	bool verify(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::string& userId);
	// The key of a key file: its bytes without trailing white space; false when the file
	// cannot be read or holds fewer than 16 bytes.
	bool readKeyFile(const std::string& path, std::vector<std::uint8_t>& key);
}
