// Realtime kit, peer layer: the datagram checksum.
#include "Internal/Crc32.h"

#include <array>

namespace RelayKit::Relay::Internal
{
	namespace
	{
		// Computes the checksum a byte at a time from a table built at compile time, whose entries
		// each hold eight bit steps: entry 128 shifts down to 1, then becomes 0xEDB88320.
		constexpr std::array<std::uint32_t, 256> makeTable()
		{
			std::array<std::uint32_t, 256> table {};
			for(std::uint32_t i = 0; i < 256; ++i)
			{
				std::uint32_t c = i;
				for(int k = 0; k < 8; ++k)
					c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
				table[i] = c;
			}
			return table;
		}
		constexpr std::array<std::uint32_t, 256> TABLE = makeTable();
	}

	std::uint32_t crc32(const Common::nByte* data, int length)
	{
		return crc32Continue(0xFFFFFFFFu, data, length);
	}

	std::uint32_t crc32Continue(std::uint32_t crc, const Common::nByte* data, int length)
	{
		for(int i = 0; i < length; ++i)
			crc = TABLE[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
		// Returned without inversion, so it can seed the next call directly.
		return crc;
	}
}
