// Malformed datagrams, TCP streams and messages from the service: each is dropped
// with a log line (or, for a TCP stream that cannot be followed, ends the connection
// with a clear status), and the peer keeps working.
#include <gtest/gtest.h>

#include "Internal/EnetCommand.h"
#include "Internal/WireBytes.h"
#include "PeerTestSupport.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using namespace RelayKitTest;
using RelayKit::Relay::Internal::EnetCommand;
namespace Wire = RelayKit::Relay::Internal::Wire;

namespace
{
	// The connection still carries an operation both ways.
	::testing::AssertionResult stillWorks(Connection& c)
	{
		// Counted before sending, so an earlier response cannot satisfy the wait.
		const std::size_t before = c.recorder.responses.size();
		if(!c.client.opCustom(OperationRequest(9), true))
			return ::testing::AssertionFailure() << "opCustom refused";
		if(!c.waitUntil([&] { return c.recorder.responses.size() > before; }))
			return ::testing::AssertionFailure() << "no response; statuses " << c.recorder.statusText();
		return ::testing::AssertionSuccess();
	}

	// The fields are set as given, without checks, so contradictory fragments can be built. The
	// start number is derived: fragment 1 with sequence 520 belongs to a group that starts at 519.
	EnetCommand fragment(int sequence, int count, int number, int total, int offset, int payloadBytes)
	{
		std::vector<nByte> payload(static_cast<std::size_t>(payloadBytes), 0xAB);
		EnetCommand f(8, payload.data(), payloadBytes, 5);
		f.reliableSequenceNumber = sequence;
		f.startSequenceNumber = sequence - number;
		f.fragmentCount = count;
		f.fragmentNumber = number;
		f.totalLength = total;
		f.fragmentOffset = offset;
		return f;
	}

	// The session writes a valid 12-byte header, while the command count is whatever the caller
	// claims. Header and content can therefore disagree, as with a count of 3 and no commands at
	// all.
	std::vector<nByte> rawDatagram(LocalRelay::UdpSession& session, const std::vector<nByte>& commands, nByte count)
	{
		std::vector<nByte> d(12);
		session.writeHeader(d.data(), count, false);
		d.insert(d.end(), commands.begin(), commands.end());
		return d;
	}
}

TEST(PeerInput, MalformedUdpCommandsAreDropped)
{
	Connection c(ConnectionProtocol::UDP);
	// This cap is what the fragment announcing 5000 bytes exceeds.
	c.client.setMaxIncomingMessageBytes(4096);
	ASSERT_TRUE(c.start());
	auto& session = *static_cast<LocalRelay::UdpSession*>(c.relay.firstSession());

	// Commands the parser accepts but the peer refuses.
	struct CommandCase
	{
		const char* name;
		EnetCommand command;
		const char* line;
	};
	// The payload contains zero bytes, so its length of 5 is passed explicitly.
	EnetCommand highChannel(6, reinterpret_cast<const nByte*>("\xF3\x04\x01\x00\x00"), 5, 200);
	highChannel.reliableSequenceNumber = 1;
	// Each fragment breaks one rule. Numbers run from 0, so number 2 of 2 does not exist. The
	// slice at 15 with 10 bytes ends at 25, past the total of 20.
	const CommandCase commands[] = {
		{"fragment number equal to the count", fragment(500, 2, 2, 20, 10, 10), "Received fragment has bad size"},
		{"total length above the cap", fragment(510, 5, 0, 5000, 0, 100), "Received fragment has bad size"},
		{"slice past the total", fragment(520, 2, 1, 20, 15, 10), "Received fragment has bad size"},
		{"negative offset", fragment(530, 2, 1, 20, -5, 10), "Received fragment has bad size"},
		{"zero fragments", fragment(540, 0, 0, 20, 0, 10), "Received fragment has bad size"},
		{"channel out of range", highChannel, "dropped a command for channel 200"},
	};
	for(const CommandCase& k : commands)
	{
		// Five cases expect the same line, so only a growing count proves that this command caused
		// it.
		const int before = c.recorder.logCount(k.line);
		session.sendCommands({k.command});
		ASSERT_TRUE(c.waitUntil([&] { return c.recorder.logCount(k.line) > before; })) << k.name;
		EXPECT_TRUE(stillWorks(c)) << k.name;
	}

	// A reliable command for a channel the peer does not have is dropped but still
	// acknowledged, so that the server stops resending it.
	for(const nByte channel : {nByte(200), nByte(255)})
	{
		EnetCommand unknown(6, reinterpret_cast<const nByte*>("\xF3\x04\x01\x00\x00"), 5, channel);
		// Gives each channel its own number, 40 for 200 and 45 for 255, which the acknowledgement
		// must name.
		unknown.reliableSequenceNumber = 40 + channel % 10;
		session.sendCommands({unknown});
		EXPECT_TRUE(c.waitUntil([&] { return session.acknowledged(channel, unknown.reliableSequenceNumber); })) << static_cast<int>(channel);
		EXPECT_TRUE(stillWorks(c)) << static_cast<int>(channel);
	}

	// Datagrams the parser refuses.
	std::vector<nByte> tooLong(12);
	tooLong[0] = 6;
	Wire::putInt(tooLong.data() + 4, 500); // declares 500 bytes, has 12
	std::vector<nByte> belowHeader(16);
	belowHeader[0] = 7;
	Wire::putInt(belowHeader.data() + 4, 12); // an unreliable send needs 16
	std::vector<nByte> shortAck(12);
	shortAck[0] = 1;
	Wire::putInt(shortAck.data() + 4, 20); // an acknowledgement needs 20 bytes
	struct DatagramCase
	{
		const char* name;
		std::vector<nByte> bytes;
		const char* line;
	};
	// Starts from a valid header and changes one field, so the challenge is the only reason to
	// refuse it.
	std::vector<nByte> wrongChallenge = rawDatagram(session, {}, 0);
	Wire::putInt(wrongChallenge.data() + 8, session.challenge() + 1);
	// Only the flag is set; the content is not encrypted. The peer has to refuse it by the header
	// alone.
	std::vector<nByte> encrypted = rawDatagram(session, {}, 0);
	encrypted[2] = 1;
	const DatagramCase datagrams[] = {
		{"length past the datagram", rawDatagram(session, tooLong, 1), "does not fit its 12 remaining bytes"},
		{"length below the header", rawDatagram(session, belowHeader, 1), "does not fit its 16 remaining bytes"},
		{"truncated acknowledgement", rawDatagram(session, shortAck, 1), "does not fit its 12 remaining bytes"},
		{"more commands than bytes", rawDatagram(session, {}, 3), "command 1 of 3 does not fit its 0 remaining bytes"},
		{"shorter than a header", std::vector<nByte>(5, 0), "shorter than its header"},
		{"wrong challenge", wrongChallenge, "rejected incoming. mChallenge does not fit"},
		{"encrypted datagram", encrypted, "Received an encrypted UDP package"},
	};
	for(const DatagramCase& k : datagrams)
	{
		const int before = c.recorder.logCount(k.line);
		session.sendRawDatagram(k.bytes.data(), static_cast<int>(k.bytes.size()));
		ASSERT_TRUE(c.waitUntil([&] { return c.recorder.logCount(k.line) > before; })) << k.name;
		EXPECT_TRUE(stillWorks(c)) << k.name;
	}
	// After all these cases the peer is still on its first connection.
	EXPECT_EQ(c.client.getPeerState(), 3);
}

TEST(PeerInput, MalformedMessagesAreDropped)
{
	struct Case
	{
		const char* name;
		std::vector<nByte> message;
		const char* line;
	};
	// 0x84 is the event type 0x04 with its high bit set, which makes the peer look for a key. The
	// truncated event announces two parameters and ends after the first key.
	const Case cases[] = {
		{"encrypted without a key", {0xF3, 0x84, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, "no payload key is in place"},
		{"wrong magic byte", {0xF2, 0x04, 0x01, 0x00, 0x00}, "MagicNumber should be 0xF3, but it is F2"},
		{"one byte", {0xF3}, "data too short"},
		{"truncated event body", {0xF3, 0x04, 0x01, 0x00, 0x02, 0x07}, "dropped a malformed event"},
		{"truncated response body", {0xF3, 0x03, 0x01, 0x00}, "dropped a malformed operation response"},
	};
	for(nByte protocol : {ConnectionProtocol::UDP, ConnectionProtocol::TCP})
	{
		// One connection serves all cases of a protocol, so the effects of an earlier message
		// would show in a later one.
		Connection c(protocol);
		ASSERT_TRUE(c.start());
		for(const Case& k : cases)
		{
			// Over TCP a first byte other than 0xF3 is refused before it is queued.
			const char* line = protocol == ConnectionProtocol::TCP && k.message[0] != 0xF3 ? "Magic number should be 0xF0 or 0xF3, but it is: 0xF2" : k.line;
			const int before = c.recorder.logCount(line);
			c.relay.firstSession()->sendRawMessage(k.message.data(), static_cast<int>(k.message.size()));
			ASSERT_TRUE(c.waitUntil([&] { return c.recorder.logCount(line) > before; })) << k.name << " over " << int(protocol);
			// A damaged event must not reach the listener, not even in part.
			EXPECT_TRUE(c.recorder.events.empty()) << k.name;
			EXPECT_TRUE(stillWorks(c)) << k.name;
		}
		// A message type this peer does not know is ignored quietly.
		const nByte unknown[] = {0xF3, 0x05, 0x00};
		// No log line can be awaited here. The operation that follows shows that the peer read
		// past the message.
		c.relay.firstSession()->sendRawMessage(unknown, 3);
		EXPECT_TRUE(stillWorks(c));
	}
}

TEST(PeerInput, TcpMessageLengthOutOfRangeEndsTheConnection)
{
	struct Case
	{
		const char* name;
		std::uint32_t length;
	};
	// The length includes the 7 header bytes, so 4104 announces a body of 4097, one byte over the
	// cap. 0xFFFFFFF0 would be -16 as a signed number and must be logged as 4294967280.
	const Case cases[] = {{"below the header", 3}, {"zero", 0}, {"above the cap", 4096 + 8}, {"negative as int32", 0xFFFFFFF0u}};
	for(const Case& k : cases)
	{
		// Each case ends its connection, so each needs a new one.
		Connection c(ConnectionProtocol::TCP);
		c.client.setMaxIncomingMessageBytes(4096);
		ASSERT_TRUE(c.start());
		nByte header[7] = {0xFB, 0, 0, 0, 0, 0x00, 0x01};
		// The length field follows the first byte and takes four bytes. No body is sent, so the
		// decision has to come from the header alone.
		Wire::putInt(header + 1, static_cast<int>(k.length));
		static_cast<LocalRelay::TcpSession*>(c.relay.firstSession())->sendRawStream(header, 7);
		ASSERT_TRUE(c.waitFor(StatusCode::DISCONNECT)) << k.name << ": " << c.recorder.statusText();
		EXPECT_TRUE(c.recorder.has(StatusCode::RECEIVE_ERROR)) << k.name;
		EXPECT_EQ(c.recorder.logCount("closing the connection: a message header announced " + std::to_string(k.length) + " bytes"), 1) << k.name;
	}
	// An empty message (length 7) is a message, not a close.
	Connection c(ConnectionProtocol::TCP);
	ASSERT_TRUE(c.start());
	const nByte empty[7] = {0xFB, 0, 0, 0, 7, 0x00, 0x01};
	static_cast<LocalRelay::TcpSession*>(c.relay.firstSession())->sendRawStream(empty, 7);
	EXPECT_TRUE(stillWorks(c));
	EXPECT_FALSE(c.recorder.has(StatusCode::RECEIVE_ERROR));
}

TEST(PeerInput, InitRequestTooLargeForOneDatagramIsRefused)
{
	Recorder recorder;
	LocalRelay::Server relay;
	ASSERT_TRUE(relay.start());
	RelayPeer client(recorder, ConnectionProtocol::UDP);
	std::vector<nByte> big(2000, 1);
	// The size is checked within connect itself, which returns false and leaves the peer in state
	// 0, ready for another attempt.
	EXPECT_FALSE(client.connect(address(relay.udpAddress()), JString(L"App"), ValueObject<nByte*>(big.data(), 2000)));
	EXPECT_EQ(recorder.logCount("does not fit one datagram"), 1);
	EXPECT_EQ(client.getPeerState(), 0);
	// Small enough: connects with the text request.
	std::vector<nByte> small(500, 1);
	// Uses the same peer again, which shows that the refused attempt left nothing behind that
	// blocks a new one.
	ASSERT_TRUE(client.connect(address(relay.udpAddress()), JString(L"App"), ValueObject<nByte*>(small.data(), 500)));
	ASSERT_TRUE(pump(&client, &relay, [&] { return recorder.has(StatusCode::CONNECT); }));
	EXPECT_TRUE(relay.firstSession()->init().text);
}
