// Realtime kit, peer layer: the encryption of message bodies.
#pragma once

#include "Internal/ByteBuffer.h"

namespace RelayKit::Relay::Internal::PayloadCipher
{
	inline constexpr int KEY_BYTES = 32;
	inline constexpr int BLOCK_BYTES = 16;

	// AES-256 in CBC mode with PKCS#7 padding and an all-zero initialisation vector,
	// without a MAC: the body format the relay service speaks.
	bool encrypt(const Common::nByte* key, const Common::nByte* plain, int length, ByteBuffer& out);
	// False for a length that is not a whole number of blocks or bad padding.
	bool decrypt(const Common::nByte* key, const Common::nByte* cipher, int length, ByteBuffer& out);
}
