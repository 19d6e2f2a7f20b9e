// Realtime kit, peer layer: arithmetic on wrapping millisecond times.
#pragma once

#include <cstdint>

namespace RelayKit::Relay::Internal::WrapTime
{
	// The 32-bit millisecond clock wraps, and times read from the wire are arbitrary:
	// differences and sums are taken modulo 2^32.
	inline int diff(int later, int earlier)
	{
		return static_cast<int>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
	}
	inline int add(int a, int b)
	{
		return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
	}
}
