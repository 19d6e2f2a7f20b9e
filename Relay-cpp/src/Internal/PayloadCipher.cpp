// Realtime kit, peer layer: the encryption of message bodies.
#include "Internal/PayloadCipher.h"

#include <openssl/evp.h>

namespace RelayKit::Relay::Internal::PayloadCipher
{
	using Common::nByte;

	namespace
	{
		// Runs AES-256-CBC over a whole buffer in one pass; encrypt and decrypt differ only in the
		// direction flag and in the length check decryption makes first. The output is built in a
		// scratch buffer, so the caller's buffer is assigned only once the final step has
		// succeeded.
		bool run(bool encrypting, const nByte* key, const nByte* in, int length, ByteBuffer& out)
		{
			if(!key || length < 0 || (length && !in))
				return false;
			EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
			if(!ctx)
				return false;
			static const nByte ZERO_IV[BLOCK_BYTES] = {};
			// Padding adds 1 to 16 bytes, so a 16-byte body needs 32 and one spare block suffices.
			ByteBuffer result(length + BLOCK_BYTES);
			int written = 0, last = 0;
			const bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, ZERO_IV, encrypting ? 1 : 0) == 1
				&& EVP_CipherUpdate(ctx, result.data(), &written, in, length) == 1
				&& EVP_CipherFinal_ex(ctx, result.data() + written, &last) == 1;
			EVP_CIPHER_CTX_free(ctx);
			if(!ok)
			{
				result.wipe();
				return false;
			}
			out.assign(result.data(), written + last);
			result.wipe();
			return true;
		}
	}

	bool encrypt(const nByte* key, const nByte* plain, int length, ByteBuffer& out)
	{
		return run(true, key, plain, length, out);
	}

	bool decrypt(const nByte* key, const nByte* cipher, int length, ByteBuffer& out)
	{
		if(length <= 0 || length % BLOCK_BYTES)
			return false;
		return run(false, key, cipher, length, out);
	}
}
