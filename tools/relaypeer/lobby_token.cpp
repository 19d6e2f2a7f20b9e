// Local relay peer: signed, expiring user tokens.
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
		constexpr std::size_t TOKEN_MAC_BYTES = 32;
		constexpr std::size_t TOKEN_MAX_CHARS = 1024;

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

		std::string tokenMac(const std::vector<std::uint8_t>& key, const std::string& signedPart)
		{
			std::uint8_t mac[EVP_MAX_MD_SIZE];
			unsigned int length = 0;
			if(!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), mac, &length))
				return std::string();
			return tokenHex(mac, length);
		}
	}

	std::string make(const std::vector<std::uint8_t>& key, const std::string& userId, long long expiry)
	{
		const std::string signedPart = std::to_string(expiry) + "." + tokenHex(reinterpret_cast<const std::uint8_t*>(userId.data()), userId.size());
		return signedPart + "." + tokenMac(key, signedPart);
	}

	bool verify(const std::vector<std::uint8_t>& key, const std::string& token, long long now, std::string& userId)
	{
		if(key.empty() || token.size() > TOKEN_MAX_CHARS)
			return false;
		const std::size_t first = token.find('.');
		const std::size_t second = first == std::string::npos ? first : token.find('.', first + 1);
		if(second == std::string::npos || first == 0 || first > 19)
			return false;
		const std::string signedPart = token.substr(0, second);
		const std::string mac = token.substr(second + 1);
		const std::string expected = tokenMac(key, signedPart);
		if(mac.size() != TOKEN_MAC_BYTES * 2 || expected.size() != mac.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0)
			return false;
		long long expiry = 0;
		for(std::size_t i = 0; i < first; ++i)
		{
			if(token[i] < '0' || token[i] > '9')
				return false;
			expiry = expiry * 10 + (token[i] - '0');
		}
		if(expiry <= now)
			return false;
		return tokenUnhex(token.substr(first + 1, second - first - 1), userId) && !userId.empty();
	}

	bool readKeyFile(const std::string& path, std::vector<std::uint8_t>& key)
	{
		std::ifstream file(path, std::ios::binary);
		if(!file)
			return false;
		key.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
		while(!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ' || key.back() == '\t'))
			key.pop_back();
		return key.size() >= 16;
	}
}
