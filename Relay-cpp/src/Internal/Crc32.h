// Realtime kit, peer layer: the datagram checksum.
#pragma once

#include <cstdint>

#include "defines.h"

namespace RelayKit::Relay::Internal
{
	// Reflected CRC-32, polynomial 0xEDB88320, initial value 0xFFFFFFFF and no final
	// inversion: the relay service's datagram checksum ("123456789" gives 0x340BC6D9).
	std::uint32_t crc32(const Common::nByte* data, int length);
	// Runs a CRC on over more bytes (crc32 is crc32Continue from 0xFFFFFFFF).
	std::uint32_t crc32Continue(std::uint32_t crc, const Common::nByte* data, int length);
}
