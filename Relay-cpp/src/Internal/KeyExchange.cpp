// Realtime kit, peer layer: the Diffie-Hellman exchange that yields the payload key.
#include "Internal/KeyExchange.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace RelayKit::Relay::Internal::KeyExchange
{
	using Common::nByte;

	namespace
	{
		// Runs one side of a Diffie-Hellman exchange on OpenSSL big numbers. generate makes a key
		// pair, and its private half must be kept until the peer's public value arrives; deriveKey
		// then raises that value to it and hashes the result into the payload key. Each call works
		// in its own Numbers, freed on every return path, so the calls share only the constants.
		constexpr nByte PRIME[PRIME_BYTES] = {
			0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34,
			0xC4, 0xC6, 0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74,
			0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD,
			0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37,
			0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6,
			0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x3A, 0x36, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
		constexpr unsigned long GENERATOR = 22;

		// Owns the big numbers of one computation; secrets are cleared when freed.
		struct Numbers
		{
			BN_CTX* ctx = BN_CTX_new();
			BIGNUM* prime = BN_bin2bn(PRIME, PRIME_BYTES, nullptr);
			BIGNUM* secret = BN_secure_new();
			BIGNUM* other = BN_new();
			BIGNUM* result = BN_secure_new();
			~Numbers()
			{
				BN_clear_free(result);
				BN_free(other);
				BN_clear_free(secret);
				BN_free(prime);
				BN_CTX_free(ctx);
			}
			// An allocation above can fail and leave null, so this is tested before a number is
			// used; the destructor's free functions accept null.
			bool ok() const { return ctx && prime && secret && other && result; }
		};

		void toBuffer(const BIGNUM* n, ByteBuffer& out)
		{
			// Leading zero bytes are dropped: a value below 2^760 takes at most 95 bytes, not 96.
			out.allocate(BN_num_bytes(n));
			if(!out.empty())
				BN_bn2bin(n, out.data());
		}
	}

	bool generate(ByteBuffer& privateKey, ByteBuffer& publicKey)
	{
		Numbers n;
		nByte random[PRIVATE_BITS / 8];
		if(!n.ok() || RAND_priv_bytes(random, sizeof(random)) != 1)
			return false;
		const bool made = BN_bin2bn(random, sizeof(random), n.secret) != nullptr;
		// Cleared before the test below, so that its failure return leaves no copy on the stack.
		OPENSSL_cleanse(random, sizeof(random));
		if(!made || BN_is_zero(n.secret))
			return false;
		// Selects the constant-time path of BN_mod_exp, because the exponent is secret.
		BN_set_flags(n.secret, BN_FLG_CONSTTIME);
		if(!BN_set_word(n.other, GENERATOR) || !BN_mod_exp(n.result, n.other, n.secret, n.prime, n.ctx))
			return false;
		ByteBuffer secret;
		secret.allocate(BN_num_bytes(n.secret));
		BN_bn2bin(n.secret, secret.data());
		privateKey.wipe();
		privateKey = static_cast<ByteBuffer&&>(secret);
		toBuffer(n.result, publicKey);
		return true;
	}

	Result deriveKey(const ByteBuffer& privateKey, const nByte* peerPublic, int peerPublicLength, nByte (&key)[KEY_BYTES])
	{
		if(!peerPublic || peerPublicLength <= 0 || peerPublicLength > PRIME_BYTES)
			return Result::BAD_SIZE;
		Numbers n;
		if(!n.ok() || privateKey.empty() || !BN_bin2bn(privateKey.data(), privateKey.size(), n.secret) || !BN_bin2bn(peerPublic, peerPublicLength, n.other))
			return Result::FAILED;
		BN_set_flags(n.secret, BN_FLG_CONSTTIME);
		// 2 <= y <= P - 2
		BIGNUM* limit = BN_dup(n.prime);
		// limit becomes P - 1, so the strict comparison admits P - 2 at most. The powers of 0, 1
		// and P - 1 can only be 0, 1 or P - 1, whatever the secret.
		const bool inRange = limit && BN_sub_word(limit, 1) && BN_cmp(n.other, limit) < 0 && !BN_is_zero(n.other) && !BN_is_one(n.other);
		BN_free(limit);
		if(!inRange)
			return Result::OUT_OF_RANGE;
		if(!BN_mod_exp(n.result, n.other, n.secret, n.prime, n.ctx))
			return Result::FAILED;
		ByteBuffer shared;
		// Both sides must hash the same minimal form; padding to 96 bytes would yield another key
		// whenever the top byte is zero.
		shared.allocate(BN_num_bytes(n.result));
		BN_bn2bin(n.result, shared.data());
		SHA256(shared.data(), static_cast<std::size_t>(shared.size()), key);
		shared.wipe();
		return Result::OK;
	}
}
