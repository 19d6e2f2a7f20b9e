// Realtime kit, peer layer: the text form of the connection request.
#pragma once

#include "Internal/ByteBuffer.h"
#include "Object.h"

namespace RelayKit::Relay::Internal::InitRequest
{
	// "POST /?init=&app=<id>&clientversion=<v>&protocol=<p>&sid=<byte>[&IPv6] HTTP/1.1\r\n
	// Host: <address>\r\nContent-Length: <n>\r\n\r\n" followed by the n bytes of the
	// custom data written with its type code. False when the data cannot be written.
	bool buildText(const Common::JString& applicationId, const Common::JString& serverAddress, bool ipv6, Common::nByte protocolByte, const Common::Object& customData, ByteBuffer& out);
}
