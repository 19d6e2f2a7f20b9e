// Realtime kit, peer layer: the Diffie-Hellman exchange that yields the payload key.
#pragma once

#include "Internal/ByteBuffer.h"

namespace RelayKit::Relay::Internal::KeyExchange
{
	// The group the relay service speaks: the 768-bit MODP prime of the first Oakley
	// group (RFC 2409, 6.1) with generator 22; private values of 160 bits.
	inline constexpr int PRIME_BYTES = 96;
	inline constexpr int PRIVATE_BITS = 160;
	inline constexpr int KEY_BYTES = 32;

	enum class Result
	{
		OK,
		BAD_SIZE,      // empty or longer than the prime
		OUT_OF_RANGE,  // not in [2, P - 2]: would force the secret into a tiny set
		FAILED         // the big-number library or the random source failed
	};

	// A fresh private value from the system's secure random source and the public
	// value 22^private mod P, both as minimal big-endian bytes.
	bool generate(ByteBuffer& privateKey, ByteBuffer& publicKey);

	// key = SHA-256 of the minimal big-endian bytes of peerPublic^private mod P.
	Result deriveKey(const ByteBuffer& privateKey, const Common::nByte* peerPublic, int peerPublicLength, Common::nByte (&key)[KEY_BYTES]);
}
