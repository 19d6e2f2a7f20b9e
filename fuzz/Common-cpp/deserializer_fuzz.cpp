// libFuzzer target: the bounded deserialiser and the message bodies of
// the peer layer. Every value read is written again, read again and written again;
// the two writings must be byte-identical (the reader's output is a fixed point of
// the writer), so writer/reader disagreements show up as crashes, not only memory
// errors.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "Internal/MessageBody.h"
#include "Serializer.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;

namespace
{
	void checkFixedPoint(const Object& value)
	{
		Serializer first;
		if(!first.push(value, true))
			return; // the reader may accept what the writer refuses (e.g. strings that grow past 32,767 bytes as U+FFFD)
		DeSerializer again(first.getData(), first.getSize());
		Object reread;
		if(!again.pop(reread) || !again.isAtEnd())
			std::abort(); // the reader rejected the writer's own bytes
		Serializer second;
		if(!second.push(reread, true))
			std::abort(); // the writer refused what it had written itself
		if(second.getSize() != first.getSize() || std::memcmp(second.getData(), first.getData(), static_cast<std::size_t>(first.getSize())) != 0)
			std::abort();
		JString text;
		reread.toString(text, true);
		Object copy(reread);
		(void)(copy == reread);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	static const bool registered = RelayKitFuzz::Blob::registerType();
	(void)registered;
	if(size > (1u << 20))
		return 0;
	const int length = static_cast<int>(size);

	DeSerializer reader(data, length);
	Object value;
	for(int i = 0; i < 32 && reader.pop(value); ++i)
		checkFixedPoint(value);

	OperationRequest request(0);
	Internal::MessageBody::readOperationRequest(data, length, request);
	OperationResponse response(0, 0);
	if(Internal::MessageBody::readOperationResponse(data, length, response))
		response.toString(true, true, true);
	EventData event(0);
	if(Internal::MessageBody::readEvent(data, length, event))
	{
		Serializer s;
		Internal::MessageBody::writeEvent(event, s);
	}
	return 0;
}
