// Realtime kit, peer layer: the text form of the connection request.
#include "Internal/InitRequest.h"

#include <cstring>

#include "BaseCharString.h"
#include "Internal/LibraryIdentity.h"
#include "Serializer.h"

namespace RelayKit::Relay::Internal::InitRequest
{
	using Common::JString;

	// Serialises the custom data first, because the text head must state its byte count, then
	// joins head and data in one buffer; out stays untouched when serialising fails.
	bool buildText(const JString& applicationId, const JString& serverAddress, bool ipv6, Common::nByte protocolByte, const Common::Object& customData, ByteBuffer& out)
	{
		Common::Serializer body;
		if(!body.push(customData, true))
			return false;
		JString head = JString(L"POST /?init=&app=") + applicationId + L"&clientversion=" + LibraryIdentity::clientVersion()
			+ L"&protocol=" + LibraryIdentity::protocolName() + L"&sid=" + static_cast<unsigned int>(protocolByte);
		if(ipv6)
			head += L"&IPv6";
		head += JString(L" HTTP/1.1\r\nHost: ") + serverAddress + L"\r\nContent-Length: " + body.getSize() + L"\r\n\r\n";
		const Common::UTF8String text(head);
		// Counted after the UTF-8 conversion: a character outside ASCII takes two or more bytes,
		// so the length of the wide text could be too small for the buffer.
		const int headBytes = static_cast<int>(text.size());
		out.allocate(headBytes + body.getSize());
		std::memcpy(out.data(), text.cstr(), static_cast<std::size_t>(headBytes));
		if(body.getSize())
			std::memcpy(out.data() + headBytes, body.getData(), static_cast<std::size_t>(body.getSize()));
		return true;
	}
}
