// Operation, response and event bodies (the peer's layout) over the kit's values.
#include <gtest/gtest.h>

#include "Internal/MessageBody.h"
#include "TestSupport.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using RelayKitTest::hex;
using RelayKitTest::toHex;

TEST(MessageBody, OperationRequestBytes)
{
	// Key 7 goes in before key 1, so a writer that sorted the keys would produce other bytes.
	Dictionary<nByte, Object> parameters;
	parameters.put(7, ValueObject<int>(5));
	parameters.put(1, ValueObject<JString>(JString(L"a")));
	Serializer s;
	ASSERT_TRUE(Internal::MessageBody::writeOperationRequest(OperationRequest(253, parameters), s));
	// The operation code comes first, then a two-byte parameter count, then key, type and value
	// for each parameter. Numbers are big-endian and the string has a two-byte length.
	EXPECT_EQ(toHex(s.getData(), static_cast<std::size_t>(s.getSize())), "FD 00 02 07 69 00 00 00 05 01 73 00 01 61");
	OperationRequest back(0);
	ASSERT_TRUE(Internal::MessageBody::readOperationRequest(s.getData(), s.getSize(), back));
	EXPECT_EQ(back.getOperationCode(), 253);
	EXPECT_TRUE(back.getParameters() == parameters);
	EXPECT_EQ(back.getParameters().getHashtable().getKeyAt(0).toString(), L"7"); // wire order kept
}

TEST(MessageBody, ResponseAndEventRoundTrip)
{
	OperationResponse response(226, -1);
	response.setDebugMessage("game full");
	response.addParameter(255, ValueObject<nByte>(2));
	Serializer s;
	ASSERT_TRUE(Internal::MessageBody::writeOperationResponse(response, s));
	// The return code takes two bytes, so -1 is FF FF. The debug message is written with its type
	// byte, ahead of the parameter count.
	EXPECT_EQ(toHex(s.getData(), static_cast<std::size_t>(s.getSize())), "E2 FF FF 73 00 09 67 61 6D 65 20 66 75 6C 6C 00 01 FF 62 02");
	OperationResponse back(0, 0);
	ASSERT_TRUE(Internal::MessageBody::readOperationResponse(s.getData(), s.getSize(), back));
	EXPECT_EQ(back.getOperationCode(), 226);
	EXPECT_EQ(back.getReturnCode(), -1);
	EXPECT_EQ(back.getDebugMessage(), L"game full");
	EXPECT_TRUE(back.getParameters() == response.getParameters());

	// a debug message that is not a string leaves the message empty
	const auto nullMessage = hex("E2 00 00 2A 00 00");
	// The same object still holds "game full" from the read above, so this also shows that a read
	// replaces the old message.
	ASSERT_TRUE(Internal::MessageBody::readOperationResponse(nullMessage.data(), static_cast<int>(nullMessage.size()), back));
	EXPECT_EQ(back.getDebugMessage().length(), 0u);

	Dictionary<nByte, Object> parameters;
	const nByte frame[] = {0x78, 0x9C, 0x01};
	// Unlike a string, a byte array is written with a four-byte length.
	parameters.put(70, ValueObject<nByte*>(frame, 3));
	parameters.put(255, ValueObject<int>(12345));
	Serializer e;
	ASSERT_TRUE(Internal::MessageBody::writeEvent(EventData(64, parameters), e));
	EXPECT_EQ(toHex(e.getData(), static_cast<std::size_t>(e.getSize())), "40 00 02 46 78 00 00 00 03 78 9C 01 FF 69 00 00 30 39");
	EventData event(0);
	ASSERT_TRUE(Internal::MessageBody::readEvent(e.getData(), e.getSize(), event));
	EXPECT_EQ(event.getCode(), 64);
	EXPECT_TRUE(event.getParameters() == parameters);
}

TEST(MessageBody, MalformedBodiesAreDroppedWhole)
{
	RelayKitTest::LogCapture log(DebugLevel::WARNINGS);
	const auto good = hex("40 00 02 01 69 00 00 00 05 02 73 00 01 61");
	// Code 9 differs from the 0x40 in the bytes, so a failed read that had already stored the code
	// would be noticed.
	EventData event(9);
	// Cuts the 14-byte body at each length from 0 to 13. Each cut must fail and log one line,
	// hence the comparison with the full size below.
	for(std::size_t n = 0; n < good.size(); ++n)
	{
		EXPECT_FALSE(Internal::MessageBody::readEvent(good.data(), static_cast<int>(n), event)) << n;
		EXPECT_EQ(event.getCode(), 9); // left unchanged
	}
	EXPECT_EQ(log.count("malformed event message"), static_cast<int>(good.size()));
	// The parameter count is signed: FF FF reads as -1 and is refused.
	const auto negative = hex("40 FF FF");
	EXPECT_FALSE(Internal::MessageBody::readEvent(negative.data(), 3, event));
	// Extra bytes after a complete body are tolerated: the event is accepted and the one leftover
	// byte is only logged.
	const auto trailing = hex("40 00 00 AA");
	EXPECT_TRUE(Internal::MessageBody::readEvent(trailing.data(), 4, event));
	EXPECT_EQ(log.count("1 bytes after the last parameter ignored"), 1);
	OperationResponse response(1, 1);
	EXPECT_FALSE(Internal::MessageBody::readOperationResponse(good.data(), 2, response));
	EXPECT_EQ(log.count("malformed operation response message of 2 bytes dropped"), 1);
}

TEST(MessageBody, UnwritableParametersFailTheRequest)
{
	Dictionary<nByte, Object> parameters;
	const Object inner = ValueObject<int>(1);
	parameters.put(1, Object(&inner, TypeCode::OBJECT, 0, true));
	Serializer s;
	// Stands for content already in the buffer. The failed write must take back everything it
	// added, so the size stays at this one byte.
	s.writeByte(0xF3);
	EXPECT_FALSE(Internal::MessageBody::writeOperationRequest(OperationRequest(1, parameters), s));
	EXPECT_EQ(s.getSize(), 1);
}
