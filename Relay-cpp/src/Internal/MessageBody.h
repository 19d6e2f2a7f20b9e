// Realtime kit, peer layer: the bodies of operation, response and event messages
// (the peer's layout, without the 0xF3 / message-type prefix and encryption),
// written and read with the kit's value serialisation. The peer engine frames
// and encrypts them; tests and the fuzzer use them directly.
//
//  - operation request: operation code (uint8), parameter count (int16), then per
//    parameter the key (uint8, no type code) and the value with its type code;
//  - operation response: operation code (uint8), return code (int16), debug message
//    (one typed value: a string becomes the debug message, anything else leaves it
//    empty), parameter count (int16), then key and typed value per parameter;
//  - event: event code (uint8), parameter count (int16), then key and typed value.
//
// Readers are bounded by the body length; a malformed or truncated body is dropped
// whole (false, the output left unchanged) with a log line at error level. Bytes left
// after the last parameter are ignored with a warning.
#pragma once

#include "EventData.h"
#include "OperationRequest.h"
#include "OperationResponse.h"
#include "Serializer.h"

namespace RelayKit::Relay::Internal::MessageBody
{
	// Writers append to the serialiser; false (with nothing appended) when a
	// parameter cannot be written or there are more than 32,767 parameters.
	bool writeOperationRequest(const OperationRequest& request, Common::Serializer& out);
	bool writeOperationResponse(const OperationResponse& response, Common::Serializer& out);
	bool writeEvent(const EventData& event, Common::Serializer& out);

	bool readOperationRequest(const Common::nByte* data, int length, OperationRequest& out);
	bool readOperationResponse(const Common::nByte* data, int length, OperationResponse& out);
	bool readEvent(const Common::nByte* data, int length, EventData& out);
}
