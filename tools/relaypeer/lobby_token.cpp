// Local relay peer: signed, expiring tokens.
#include "lobby_token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <iterator>

namespace LocalRelay::LobbyToken
{
	namespace
	{
		// Length of a SHA-256 digest; as hex in the token it takes twice as many characters, 64.
		constexpr std::size_t TOKEN_MAC_BYTES = 32;
		constexpr std::size_t TOKEN_MAX_CHARS = 1024;

		// Hex output never contains a dot, which leaves the dot free to separate the parts of a
		// token.
		std::string tokenHex(const std::uint8_t* data, std::size_t length)
		{
			static const char digits[] = "0123456789abcdef";
			std::string out;
			for(std::size_t i = 0; i < length; ++i)
			{
				out += digits[data[i] >> 4];
				out += digits[data[i] & 15];
			}
			return out;
		}

		// Takes lower-case digits only, as tokenHex writes them; "4a" gives 4 * 16 + 10 = 74. On
		// failure out may hold the bytes decoded so far.
		bool tokenUnhex(const std::string& text, std::string& out)
		{
			if(text.size() % 2)
				return false;
			out.clear();
			for(std::size_t i = 0; i < text.size(); i += 2)
			{
				int value = 0;
				for(std::size_t j = i; j < i + 2; ++j)
				{
					const char c = text[j];
					const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
					if(d < 0)
						return false;
					value = value * 16 + d;
				}
				out += static_cast<char>(value);
			}
			return true;
		}

		// Returns an empty string when HMAC fails, which the length check in verifyFields then
		// refuses.
		std::string tokenMac(const std::vector<std::uint8_t>& key, const std::string& signedPart)
		{
			std::uint8_t mac[EVP_MAX_MD_SIZE];
			unsigned int length = 0;
			if(!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), mac, &length))
				return std::string();
			return tokenHex(mac, length);
		}
	}

	// Expiry 100 with the single field "ab" gives "100.6162." and 64 hex digits. The MAC covers
	// the expiry, the fields and the dots between them.
	std::string makeFields(const std::vector<std::uint8_t>& key, long long expiry, const std::vector<std::string>& fields)
	{
		std::string signedPart = std::to_string(expiry);
		for(const std::string& field : fields)
			signedPart += "." + tokenHex(reinterpret_cast<const std::uint8_t*>(field.data()), field.size());
		return signedPart + "." + tokenMac(key, signedPart);
	}

	bool verifyFields(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::size_t fieldCount, std::vector<std::string>& fields)
	{
		fields.clear();
		// With an empty key anyone could compute a matching MAC.
		if(key.empty() || token.size() > TOKEN_MAX_CHARS)
			return false;
		const std::size_t first = token.find('.');
		const std::size_t last = token.rfind('.');
		// At most 18 digits of expiry, so the sum below cannot overflow a long long. Equal dot
		// positions mean there is no field between expiry and MAC.
		if(first == std::string::npos || first == 0 || first > 18 || last == first)
			return false;
		const std::string signedPart = token.substr(0, last);
		const std::string mac = token.substr(last + 1);
		const std::string expected = tokenMac(key, signedPart);
		// CRYPTO_memcmp reads the same length from both sides, so the sizes must match first; its
		// time does not depend on where they differ.
		if(mac.size() != TOKEN_MAC_BYTES * 2 || expected.size() != mac.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0)
			return false;
		long long expiry = 0;
		for(std::size_t i = 0; i < first; ++i)
		{
			if(token[i] < '0' || token[i] > '9')
				return false;
			expiry = expiry * 10 + (token[i] - '0');
		}
		// A token is already expired in its expiry second.
		if(expiry <= now)
			return false;
		std::vector<std::string> out;
		// In "100.6162.<mac>" first is 3 and last is 8: the field spans 4 to 7, then at becomes 9
		// and the loop ends before the MAC.
		for(std::size_t at = first + 1; at <= last;)
		{
			const std::size_t end = token.find('.', at);
			std::string field;
			if(!tokenUnhex(token.substr(at, end - at), field) || field.empty())
				return false;
			out.push_back(std::move(field));
			at = end + 1;
		}
		// The count keeps a user token (one field) from passing as a chat token (two) under the
		// same key.
		if(out.size() != fieldCount)
			return false;
		fields = std::move(out);
		return true;
	}

	std::string make(const std::vector<std::uint8_t>& key, const std::string& userId, long long expiry)
	{
		return makeFields(key, expiry, {userId});
	}

	// userId is left unchanged on failure.
	bool verify(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::string& userId)
	{
		std::vector<std::string> fields;
		if(!verifyFields(key, token, now, 1, fields))
			return false;
		userId = fields[0];
		return true;
	}

	std::string makeChat(const std::vector<std::uint8_t>& key, const std::string& userId, const std::string& clanId, long long expiry)
	{
		return makeFields(key, expiry, {userId, clanId});
	}

	bool verifyChat(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::string& userId, std::string& clanId)
	{
		std::vector<std::string> fields;
		if(!verifyFields(key, token, now, 2, fields))
			return false;
		userId = fields[0];
		clanId = fields[1];
		return true;
	}

	bool readKeyFile(const std::string& path, std::vector<std::uint8_t>& key)
	{
		std::ifstream file(path, std::ios::binary);
		if(!file)
			return false;
		key.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
		// A line end left by an editor must not become part of the key; a binary key ending in one
		// of these bytes loses it too.
		while(!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ' || key.back() == '\t'))
			key.pop_back();
		// Counted after trimming; on false, key may still hold the short content.
		return key.size() >= 16;
	}
}
