// Shared by the peer fuzzer and its seed writer: the layout of one fuzz input.
//
// Byte 0 holds flags. Over UDP the rest is a list of datagrams, each a 2-byte
// big-endian length and its bytes. Over TCP byte 1 is the chunk size in which the
// stream (the rest) reaches the message assembler.
#pragma once

#include <cstdint>

namespace RelayKitFuzz
{
	inline constexpr std::uint8_t FLAG_TCP = 0x01;
	// Over UDP each datagram's challenge (and CRC) is patched to match the peer, so
	// that the commands behind the header are reached.
	inline constexpr std::uint8_t FLAG_PATCH_HEADER = 0x02;
	// The peer holds KEY as its payload key.
	inline constexpr std::uint8_t FLAG_KEY = 0x04;
	// The peer starts a key exchange first, so that an answer to it is read.
	inline constexpr std::uint8_t FLAG_EXCHANGE = 0x08;
	// The peer expects CRC-protected datagrams.
	inline constexpr std::uint8_t FLAG_CRC = 0x10;

	inline constexpr std::uint8_t KEY[32] = {
		0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
		16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

	// The largest message the fuzzed peers accept (keeps big allocations out of the way).
	inline constexpr int MAX_MESSAGE_BYTES = 256 * 1024;
}
