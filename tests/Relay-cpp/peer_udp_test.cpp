// The UDP peer's reliability layer against the local relay peer with datagrams
// dropped, duplicated, reordered and delayed; fragments; CRC; region pings.
#include <gtest/gtest.h>

#include <set>

#include "Internal/PeerBase.h"
#include "PeerTestSupport.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using namespace RelayKitTest;

namespace
{
	// Gives -1 for anything that is not an integer. The tests number their messages from 0, so -1
	// cannot be mistaken for a real value.
	int valueOf(const Object& o)
	{
		return o.getType() == TypeCode::INTEGER ? *static_cast<const int*>(o.getData()) : -1;
	}

	// Key 1 carries the value. A nonzero padding adds a byte array of that length under key 2,
	// which is how a test makes a message large enough to be fragmented.
	Dictionary<nByte, Object> numbered(int value, int padding = 0)
	{
		Dictionary<nByte, Object> parameters;
		parameters.put(1, ValueObject<int>(value));
		if(padding)
		{
			std::vector<nByte> bytes(static_cast<std::size_t>(padding), static_cast<nByte>(value));
			parameters.put(2, ValueObject<nByte*>(bytes.data(), padding));
		}
		return parameters;
	}

	// Values must be strictly increasing and never repeat.
	::testing::AssertionResult increasingOnce(const std::vector<int>& values)
	{
		// An empty or single-element list passes, and so does one with gaps, so callers check the
		// counts separately. {2, 4, 4} fails at index 2.
		for(std::size_t i = 1; i < values.size(); ++i)
			if(values[i] <= values[i - 1])
				return ::testing::AssertionFailure() << "value " << values[i] << " after " << values[i - 1] << " at " << i;
		return ::testing::AssertionSuccess();
	}
}

TEST(PeerUdp, EveryReliableMessageArrivesOnceAndInOrderUnderLoss)
{
	Connection c(ConnectionProtocol::UDP);
	ASSERT_TRUE(c.start());
	// With 20% loss each way, a command and its acknowledgement both get through only 64 times in
	// 100. The defaults of 5 for the allowance and 10,000 ms for the timeout are raised so that a
	// run of losses does not end the connection.
	c.client.setSentCountAllowance(15);
	c.client.setQuickResendAttempts(3);
	c.client.setDisconnectTimeout(20000);
	LocalRelay::Impairment incoming, outgoing;
	incoming.dropPercent = outgoing.dropPercent = 20;
	incoming.duplicatePercent = outgoing.duplicatePercent = 10;
	incoming.reorderPercent = outgoing.reorderPercent = 10;
	incoming.reorderDelayMs = outgoing.reorderDelayMs = 8;
	// The seeds differ so that the two directions do not drop and delay in the same pattern.
	incoming.seed = 7;
	outgoing.seed = 11;
	// Applied only after start(), so the connect itself runs undisturbed.
	c.relay.setImpairment(incoming, outgoing);

	constexpr int N = 200;
	LocalRelay::Session* session = c.relay.firstSession();
	for(int i = 0; i < N; ++i)
	{
		// Channel 0 and 1 reliable, channel 2 unreliable, in both directions; every
		// tenth reliable one large enough to be fragmented.
		const int padding = i % 10 == 0 ? 3000 : 0;
		// Multiples of ten are even, so all 20 fragmented operations share channel 0 with small
		// ones, while channel 1 carries small ones only. Small messages on channel 0 must
		// therefore wait behind a large one whose fragments are incomplete.
		ASSERT_TRUE(c.client.opCustom(OperationRequest(10, numbered(i, padding)), true, static_cast<nByte>(i % 2)));
		// Unreliable messages get their own codes, 11 here and 21 for events, because the code is
		// what separates them from the reliable ones when results are sorted below.
		ASSERT_TRUE(c.client.opCustom(OperationRequest(11, numbered(i)), false, 2));
		ASSERT_TRUE(session->sendEvent(EventData(20, numbered(i, padding)), false, true, static_cast<nByte>(i % 2)));
		ASSERT_TRUE(session->sendEvent(EventData(21, numbered(i)), false, false, 2));
	}
	// codeOf is passed in because responses and events expose their code through different
	// getters.
	const auto countCode = [](const auto& list, nByte code, auto codeOf) {
		return std::count_if(list.begin(), list.end(), [&](const auto& x) { return codeOf(x) == code; });
	};
	const auto responseCode = [](const OperationResponse& r) { return r.getOperationCode(); };
	const auto eventCode = [](const EventData& e) { return e.getCode(); };
	// Only reliable messages can be waited for; unreliable ones may be lost for good. The 20,000
	// ms limit leaves room for repeated resends.
	ASSERT_TRUE(c.waitUntil([&] {
		return countCode(c.recorder.responses, 10, responseCode) == N && countCode(c.recorder.events, 20, eventCode) == N;
	}, 20000)) << "responses " << c.recorder.responses.size() << " events " << c.recorder.events.size() << " statuses " << c.recorder.statusText();
	// Late unreliable copies and resends settle.
	pumpFor(&c.client, &c.relay, 100);

	// These counts show that the impairment really took place; without them the order checks could
	// pass on an undisturbed link.
	EXPECT_GT(c.relay.incomingCounts().dropped, 0);
	EXPECT_GT(c.relay.outgoingCounts().dropped, 0);
	EXPECT_GT(c.relay.outgoingCounts().duplicated, 0);
	EXPECT_GT(c.relay.outgoingCounts().reordered, 0);
	EXPECT_FALSE(c.recorder.has(StatusCode::TIMEOUT_DISCONNECT));

	// Client side: reliable responses and events once and in order per channel;
	// unreliable ones never twice.
	std::vector<int> responses[3], events[3];
	for(const OperationResponse& r : c.recorder.responses)
	{
		const int v = valueOf(r.getParameterByKey(1));
		// Rebuilds the channel from the code and value: response 10 with value 7 goes into list 1,
		// and any response with code 11 into list 2.
		responses[r.getOperationCode() == 10 ? v % 2 : 2].push_back(v);
		if(r.getOperationCode() == 10 && v % 10 == 0)
		{
			// A fragmented request must come back with its whole array, not just its first slice.
			EXPECT_EQ(r.getParameterByKey(2).getElementCount(0), 3000u);
		}
	}
	for(const EventData& e : c.recorder.events)
	{
		const int v = valueOf(e.getParameterByKey(1));
		events[e.getCode() == 20 ? v % 2 : 2].push_back(v);
	}
	for(int channel = 0; channel < 3; ++channel)
	{
		EXPECT_TRUE(increasingOnce(responses[channel])) << "responses, channel " << channel;
		EXPECT_TRUE(increasingOnce(events[channel])) << "events, channel " << channel;
	}
	// The lists are strictly increasing, so no value repeats within one, and the two hold
	// different parities. A total of 200 therefore means nothing was lost.
	EXPECT_EQ(responses[0].size() + responses[1].size(), static_cast<std::size_t>(N));
	EXPECT_EQ(events[0].size() + events[1].size(), static_cast<std::size_t>(N));
	// Loss is allowed on the unreliable channel, so there is only an upper limit.
	EXPECT_LE(responses[2].size(), static_cast<std::size_t>(N));
	EXPECT_LE(events[2].size(), static_cast<std::size_t>(N));

	// Service side: the client's reliable operations once and in order, unreliable never twice.
	std::vector<int> received[3];
	for(const LocalRelay::ReceivedOperation& op : session->operations())
	{
		const int v = valueOf(*op.parameters.getValue(nByte(1)));
		received[op.code == 10 ? v % 2 : 2].push_back(v);
	}
	for(int channel = 0; channel < 3; ++channel)
		EXPECT_TRUE(increasingOnce(received[channel])) << "operations, channel " << channel;
	EXPECT_EQ(received[0].size() + received[1].size(), static_cast<std::size_t>(N));
}

TEST(PeerUdp, FragmentsFollowTheSliceSize)
{
	// An operation message is 11 bytes plus its byte-array parameter.
	struct Case
	{
		int messageBytes;
		int fragments;
	};
	// 1,151 bytes still fit in one command, and one byte more needs two fragments. 3,000 splits
	// into 1,151 + 1,151 + 698. An exact multiple such as 4,604 gives four slices and no empty
	// fifth.
	const Case cases[] = {{1151, 0}, {1152, 2}, {3000, 3}, {1151 * 4, 4}};
	Connection c(ConnectionProtocol::UDP);
	ASSERT_TRUE(c.start());
	for(const Case& k : cases)
	{
		c.client.resetTrafficStats();
		// Takes off the 11 bytes of message overhead, so 1,151 message bytes mean 1,140 array
		// bytes.
		std::vector<nByte> bytes(static_cast<std::size_t>(k.messageBytes - 11), 0x5A);
		Dictionary<nByte, Object> parameters;
		parameters.put(1, ValueObject<nByte*>(bytes.data(), static_cast<int>(bytes.size())));
		const std::size_t before = c.recorder.responses.size();
		ASSERT_TRUE(c.client.opCustom(OperationRequest(3, parameters), true));
		// Read before anything is pumped, so the counters must already be updated by the
		// opCustom() call. A fragmented message counts as fragments only, not as a reliable
		// command as well.
		EXPECT_EQ(c.client.getTrafficStatsOutgoing().getFragmentCommandCount(), k.fragments) << k.messageBytes;
		EXPECT_EQ(c.client.getTrafficStatsOutgoing().getReliableCommandCount(), k.fragments ? 0 : 1) << k.messageBytes;
		// Each fragment adds a 32-byte header and a plain reliable command adds 12: 3,000 bytes
		// become 3,096 in three fragments, and 1,151 become 1,163.
		EXPECT_EQ(c.client.getProtocolPeer().getByteCountLastOperation(), k.fragments ? k.messageBytes + 32 * k.fragments : k.messageBytes + 12) << k.messageBytes;
		ASSERT_TRUE(c.waitUntil([&] { return c.recorder.responses.size() > before; }));
		EXPECT_EQ(c.recorder.responses.back().getParameterByKey(1).getElementCount(0), bytes.size());
		EXPECT_EQ(c.relay.firstSession()->operations().back().messageBytes, k.messageBytes);
	}
}

TEST(PeerUdp, CrcProtectedDatagrams)
{
	Connection c(ConnectionProtocol::UDP);
	// Set before start(), so that the connect is already made with checksums on.
	c.client.setCrcEnabled(true);
	ASSERT_TRUE(c.start());
	ASSERT_TRUE(c.client.opCustom(OperationRequest(4, numbered(1)), true));
	ASSERT_TRUE(c.waitUntil([&] { return c.recorder.responses.size() == 1; }));
	EXPECT_EQ(c.client.getCrcErrorCount(), 0);

	// A datagram whose checksum does not match is counted and dropped.
	auto* session = static_cast<LocalRelay::UdpSession*>(c.relay.firstSession());
	// Sixteen header bytes followed by one 12-byte command without a payload.
	nByte datagram[16 + 12];
	session->writeHeader(datagram, 1, true);
	RelayKit::Relay::Internal::EnetCommand ping(5, nullptr, 0, 255);
	ping.reliableSequenceNumber = 99;
	ping.serialize(datagram + 16);
	RelayKit::Relay::Internal::EnetWire::stampCrc(datagram, sizeof(datagram));
	// Flips one bit inside the command after the checksum was stamped. Doing it before stamping
	// would produce a valid datagram.
	datagram[20] ^= 1;
	session->sendRawDatagram(datagram, sizeof(datagram));
	ASSERT_TRUE(c.waitUntil([&] { return c.client.getCrcErrorCount() == 1; }));
	EXPECT_EQ(c.recorder.logCount("Ignored package due to wrong CRC"), 1);
	// A rejected datagram must not harm the connection, so a normal operation still has to
	// complete.
	ASSERT_TRUE(c.client.opCustom(OperationRequest(4, numbered(2)), true));
	ASSERT_TRUE(c.waitUntil([&] { return c.recorder.responses.size() == 2; }));
}

TEST(PeerUdp, RoundTripTimeFollowsTheDelay)
{
	Connection c(ConnectionProtocol::UDP);
	LocalRelay::Impairment delay;
	delay.delayMs = 25;
	// Set before start() so that the connect is delayed too, 25 ms each way.
	c.relay.setImpairment(delay, delay);
	ASSERT_TRUE(c.start());
	// The connect's acknowledgement sets the estimate from one sample: about twice the delay.
	EXPECT_GE(c.client.getRoundTripTime(), 45);
	// The limit lies below the initial estimate of 300. Blending a 50 ms sample into that estimate
	// by one eighth would leave about 269, so passing shows that the first sample replaced it.
	EXPECT_LT(c.client.getRoundTripTime(), 200);
	ASSERT_TRUE(c.waitUntil([&] { return c.client.isServerTimeOffsetAvailable(); }));
	// The delay is equal in both directions, so it should not shift the clock offset.
	EXPECT_NEAR(c.client.getServerTimeOffset(), 0, 50);
}

TEST(PeerUdp, RegionPings)
{
	// Declared before the client that is given a reference to it, so it is destroyed after the
	// client.
	Recorder recorder;
	LocalRelay::Server relay;
	ASSERT_TRUE(relay.start());
	RelayPeer client(recorder, ConnectionProtocol::UDP);
	client.pingServer(address(relay.udpAddress()), 3);
	ASSERT_TRUE(pump(&client, &relay, [&] { return recorder.pings.size() == 3; }));
	// Results below 800 count as answered; the second half of the test expects 800 or more when
	// nobody replies.
	for(unsigned int ms : recorder.pings)
		EXPECT_LT(ms, 800u);
	EXPECT_EQ(relay.pingPayloadsAnswered(), 3);

	// Nobody listening: a refused port is no answer.
	const std::string silent = relay.udpAddress();
	// The address was copied first, so the next pings go to the port the relay has just given up.
	relay.stop();
	recorder.pings.clear();
	client.pingServer(address(silent), 2);
	// There is no relay left to pump, hence nullptr. The limit is set to 5,000 ms because each
	// unanswered ping already reports at least 800 ms.
	ASSERT_TRUE(pump(&client, nullptr, [&] { return recorder.pings.size() == 2; }, 5000));
	for(unsigned int ms : recorder.pings)
		EXPECT_GE(ms, 800u);
}

TEST(PeerUdp, PingWorkerOutlivesItsPeer)
{
	LocalRelay::Server relay;
	ASSERT_TRUE(relay.start());
	const std::string where = relay.udpAddress();
	// With the relay stopped the ping gets no answer, so its worker can still be running when the
	// scope below ends.
	relay.stop();
	{
		// The client and then the recorder are destroyed right after the ping starts, and the
		// worker must touch neither. There is no expectation to check; a violation would show up
		// as a crash or a memory checker's report.
		Recorder recorder;
		RelayPeer client(recorder, ConnectionProtocol::UDP);
		client.pingServer(address(where), 1);
	}
	// The worker finishes into its own results record after the peer is gone.
	usleep(1000 * 1000);
}

TEST(PeerUdp, IdlePeerPings)
{
	Connection c(ConnectionProtocol::UDP);
	// Shortened from the default of 2,000 ms, with which no ping would fall due in the 400 ms
	// below.
	c.client.setTimePingInterval(50);
	ASSERT_TRUE(c.start());
	// Removes the connect's own commands from the count. In 400 ms about eight intervals of 50 ms
	// pass; asking for only three leaves room for a slow machine.
	c.client.resetTrafficStats();
	pumpFor(&c.client, &c.relay, 400);
	// Each idle stretch over the interval queues one ping, answered by an acknowledgement.
	EXPECT_GE(c.client.getTrafficStatsOutgoing().getControlCommandCount(), 3);
	EXPECT_EQ(c.client.getPeerState(), 3);
}
