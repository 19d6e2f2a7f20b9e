// Realtime kit, peer layer: the identity texts carried by the text init request.
#pragma once

#include "JString.h"

namespace RelayKit::Relay::Internal::LibraryIdentity
{
	inline constexpr unsigned char CLIENT_VERSION[4] = {4, 1, 9, 0};
	inline constexpr unsigned char PROTOCOL_VERSION[2] = {1, 6};

	// "4.1.9.0"
	const Common::JString& clientVersion();
	// "GpBinaryV16"
	const Common::JString& protocolName();
}
