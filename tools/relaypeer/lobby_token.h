// Local relay peer: signed, expiring tokens, shared with the local backend that issues them.
//   lobby token = <expiry, Unix seconds, decimal> "." <user id, hex of its UTF-8> "." <MAC, hex>
//   chat token  = <expiry> "." <user id hex> "." <clan id hex> "." <MAC, hex>
// The MAC is the HMAC-SHA-256 of everything before the last "." under a shared key: the
// backend issues tokens with the key of --key-file, the relay its own with a key it makes
// at start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LocalRelay::LobbyToken
{
	// The general form: the expiry, then each field's hex, then the MAC.
	std::string makeFields(const std::vector<std::uint8_t>& key, long long expiry, const std::vector<std::string>& fields);
	// True with the fields when the token is well formed with exactly fieldCount non-empty
	// fields, its MAC verifies under key (compared in constant time) and it has not
	// expired at now.
	bool verifyFields(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::size_t fieldCount, std::vector<std::string>& fields);

	std::string make(const std::vector<std::uint8_t>& key, const std::string& userId, long long expiry);
	bool verify(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::string& userId);
	std::string makeChat(const std::vector<std::uint8_t>& key, const std::string& userId, const std::string& clanId, long long expiry);
	bool verifyChat(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::string& userId, std::string& clanId);

	// The key of a key file: its bytes without trailing white space; false when the file
	// cannot be read or holds fewer than 16 bytes.
	bool readKeyFile(const std::string& path, std::vector<std::uint8_t>& key);
}
