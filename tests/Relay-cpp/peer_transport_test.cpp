// The peer against the local relay peer, over UDP and over TCP alike: connect,
// operations, events, large messages, key exchange, time, and orderly disconnect.
#include <chrono>
#include <gtest/gtest.h>

#include "PeerTestSupport.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using namespace RelayKitTest;
using LocalRelay::InitInfo;
using LocalRelay::Session;

namespace
{
	// The gtest parameter is a ConnectionProtocol value held as an int, and protocol() narrows it
	// to the byte Connection takes. Every TEST_P on this fixture runs once per value listed in the
	// instantiation at the end of the file.
	class PeerTransport : public ::testing::TestWithParam<int>
	{
	protected:
		nByte protocol() const { return static_cast<nByte>(GetParam()); }
	};

	// gtest appends this to each test's name, so the results must be distinct and alphanumeric.
	// Any value other than TCP is labelled "Udp".
	std::string name(const ::testing::TestParamInfo<int>& info)
	{
		return info.param == ConnectionProtocol::TCP ? "Tcp" : "Udp";
	}

	// Puts the int under key 1 and the string under key 2. The tests call it again with the same
	// arguments to build the value they expect back, since the relay echoes the parameters.
	OperationRequest request(nByte code, int value, const wchar_t* text)
	{
		Dictionary<nByte, Object> parameters;
		parameters.put(1, ValueObject<int>(value));
		parameters.put(2, ValueObject<JString>(JString(text)));
		return OperationRequest(code, parameters);
	}
}

TEST_P(PeerTransport, ConnectsAndRoundTripsAnOperation)
{
	Connection c(protocol());
	ASSERT_TRUE(c.start("GolfApp")) << c.recorder.statusText();
	EXPECT_EQ(c.client.getPeerState(), 3);
	Session* session = c.relay.firstSession();
	ASSERT_NE(session, nullptr);
	EXPECT_TRUE(session->init().received);
	// The init request here is the binary form; the text form is checked in
	// TextInitRequestCarriesCustomData, where connect gets custom data.
	EXPECT_FALSE(session->init().text);
	EXPECT_EQ(session->init().applicationId, "GolfApp");

	ASSERT_TRUE(c.client.opCustom(request(253, 5, L"hello"), true));
	ASSERT_TRUE(c.waitUntil([&] { return !c.recorder.responses.empty(); }));
	const OperationResponse& response = c.recorder.responses[0];
	EXPECT_EQ(response.getOperationCode(), 253);
	EXPECT_EQ(response.getReturnCode(), 0);
	EXPECT_TRUE(response.getParameters() == request(253, 5, L"hello").getParameters());
	ASSERT_EQ(session->operations().size(), 1u);
	EXPECT_EQ(session->operations()[0].code, 253);
	EXPECT_FALSE(session->operations()[0].encrypted);
}

TEST_P(PeerTransport, DeliversEventsInOrder)
{
	Connection c(protocol());
	ASSERT_TRUE(c.start());
	Session* session = c.relay.firstSession();
	for(int i = 0; i < 50; ++i)
	{
		Dictionary<nByte, Object> parameters;
		parameters.put(1, ValueObject<int>(i));
		// The channel follows from the value, so event 4 goes out on channel 1. That lets the
		// order check below recover the channel as v % 3 without any extra field.
		ASSERT_TRUE(session->sendEvent(EventData(64, parameters), false, true, static_cast<nByte>(i % 3)));
	}
	ASSERT_TRUE(c.waitUntil([&] { return c.recorder.events.size() >= 50; })) << c.recorder.events.size();
	// Events of one channel keep their order; each arrives once.
	std::vector<int> seen;
	for(const EventData& e : c.recorder.events)
	{
		EXPECT_EQ(e.getCode(), 64);
		seen.push_back(*ValueObject<int>(e.getParameterByKey(1)).getDataAddress());
	}
	// Order holds only within a channel, so arrivals are filtered by channel first: 0, 3, 1
	// passes, while 3, 0 fails. Starting at -1 lets value 0 through, and the strict comparison
	// also rejects a repeated value.
	for(int channel = 0; channel < 3; ++channel)
	{
		int last = -1;
		for(int v : seen)
			if(v % 3 == channel)
			{
				EXPECT_GT(v, last);
				last = v;
			}
	}
	// Sorting destroys the arrival order, so it has to come after the channel check. Once sorted,
	// value i at index i shows that none of 0 to 49 is missing.
	std::sort(seen.begin(), seen.end());
	for(int i = 0; i < 50; ++i)
		EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST_P(PeerTransport, LargeOperationTravelsWholeBothWays)
{
	Connection c(protocol());
	ASSERT_TRUE(c.start());
	std::vector<nByte> blob(20000);
	// Because 7 is odd, the pattern repeats only every 256 bytes. 1,151 is not a multiple of 256,
	// so a slice put back in the wrong place changes the bytes and fails the comparison.
	for(std::size_t i = 0; i < blob.size(); ++i)
		blob[i] = static_cast<nByte>(i * 7 + 3);
	Dictionary<nByte, Object> parameters;
	parameters.put(9, ValueObject<nByte*>(blob.data(), static_cast<int>(blob.size())));
	// Clears what connecting added to the counters, so the fragment counts below belong to this
	// exchange.
	c.client.resetTrafficStats();
	ASSERT_TRUE(c.client.opCustom(OperationRequest(200, parameters), true));
	ASSERT_TRUE(c.waitUntil([&] { return !c.recorder.responses.empty(); }));
	const Object echoed = c.recorder.responses[0].getParameterByKey(9);
	// Has to be an ASSERT: the memcmp below reads blob.size() bytes from the echoed array.
	ASSERT_EQ(echoed.getElementCount(0), blob.size());
	EXPECT_EQ(std::memcmp(echoed.getData(), blob.data(), blob.size()), 0);
	// Only UDP splits messages into fragment commands. Seventeen full slices hold 19,567 bytes,
	// and the remaining 444 need an eighteenth.
	if(protocol() == ConnectionProtocol::UDP)
	{
		// 20,011 message bytes in slices of 1,151.
		EXPECT_EQ(c.client.getTrafficStatsOutgoing().getFragmentCommandCount(), 18);
		// Only a lower bound, because resent slices could add to what arrives.
		EXPECT_GE(c.client.getTrafficStatsIncoming().getFragmentCommandCount(), 18);
	}
}

TEST_P(PeerTransport, KeyExchangeThenEncryptedOperations)
{
	Connection c(protocol());
	ASSERT_TRUE(c.start());
	// The last argument asks for encryption. Without a key the call returns false and logs the
	// reason, rather than sending the operation in the clear.
	EXPECT_FALSE(c.client.opCustom(request(1, 1, L"x"), true, 0, true)); // no key yet
	EXPECT_EQ(c.recorder.logCount("exchange keys first"), 1);
	ASSERT_TRUE(c.client.establishEncryption());
	// establishEncryption() only starts the exchange. The key can be used once this status
	// arrives, so encrypted operations must wait for it.
	ASSERT_TRUE(c.waitFor(StatusCode::ENCRYPTION_ESTABLISHED)) << c.recorder.statusText();
	EXPECT_TRUE(c.client.isEncryptionAvailable());
	Session* session = c.relay.firstSession();
	EXPECT_TRUE(session->hasKey());

	ASSERT_TRUE(c.client.opCustom(request(77, 42, L"secret text"), true, 0, true));
	ASSERT_TRUE(c.waitUntil([&] { return !c.recorder.responses.empty(); }));
	EXPECT_TRUE(c.recorder.responses[0].getParameters() == request(77, 42, L"secret text").getParameters());
	// A count of one also shows that the operation refused earlier never reached the relay.
	ASSERT_EQ(session->operations().size(), 1u);
	EXPECT_TRUE(session->operations()[0].encrypted);

	// An encrypted event from the service arrives decrypted.
	Dictionary<nByte, Object> parameters;
	parameters.put(3, ValueObject<JString>(JString(L"hidden")));
	session->sendEvent(EventData(5, parameters), true);
	ASSERT_TRUE(c.waitUntil([&] { return !c.recorder.events.empty(); }));
	EXPECT_TRUE(c.recorder.events[0].getParameters() == parameters);

	// The exchanged key goes with the connection.
	c.client.disconnect();
	ASSERT_TRUE(c.waitFor(StatusCode::DISCONNECT));
	EXPECT_FALSE(c.client.isEncryptionAvailable());
}

TEST_P(PeerTransport, MeasuresRoundTripAndServerTime)
{
	LocalRelay::Options options;
	// Puts the relay's clock far from the local one, so that an offset left at zero cannot pass
	// within the 50 ms tolerance.
	options.serverTimeOffsetMs = 5000000;
	Connection c(protocol(), options);
	// Taken before start(), so that the round trips of the connect also fall inside the measured
	// span.
	const auto begun = std::chrono::steady_clock::now();
	ASSERT_TRUE(c.start());
	ASSERT_TRUE(c.waitUntil([&] { return c.client.isServerTimeOffsetAvailable(); }));
	EXPECT_NEAR(c.client.getServerTimeOffset(), 5000000, 50);
	EXPECT_NEAR(c.client.getServerTime() - getTimeMilliseconds(), 5000000, 50);
	// Loopback: a few ms at most once samples came in.
	for(int i = 0; i < 20; ++i)
		c.client.opCustom(request(1, i, L"x"), true);
	ASSERT_TRUE(c.waitUntil([&] { return c.recorder.responses.size() >= 20; }));
	// No round trip took longer than the whole exchange (a loaded machine stretches both).
	const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count();
	// A fresh UDP peer reports 300 ms, so an estimate that never took a sample fails here whenever
	// the whole exchange took less than 290 ms.
	EXPECT_LE(c.client.getRoundTripTime(), tookMs + 10);
	EXPECT_GE(c.client.getRoundTripTime(), 0);
}

TEST_P(PeerTransport, OrderlyDisconnect)
{
	Connection c(protocol());
	ASSERT_TRUE(c.start());
	c.client.disconnect();
	// Disconnecting completes while the peer is being pumped, so the state is read only after the
	// status arrives.
	ASSERT_TRUE(c.waitFor(StatusCode::DISCONNECT)) << c.recorder.statusText();
	EXPECT_EQ(c.client.getPeerState(), 0);
	// The relay may notice the close later than the client does, hence a second wait.
	ASSERT_TRUE(c.waitUntil([&] { return c.relay.closedSessionCount() == 1; }));
	EXPECT_FALSE(c.client.opCustom(request(1, 1, L"x"), true));
	EXPECT_EQ(c.recorder.logCount("call Connect() first"), 1);
	// The same facade connects again.
	const std::string where = protocol() == ConnectionProtocol::TCP ? c.relay.tcpAddress() : c.relay.udpAddress();
	// Drops the statuses of the first connection, so that only a new CONNECT can satisfy the wait
	// below.
	c.recorder.statuses.clear();
	ASSERT_TRUE(c.client.connect(address(where), JString(L"again")));
	ASSERT_TRUE(c.waitFor(StatusCode::CONNECT));
	EXPECT_EQ(c.relay.sessions().size(), 1u);
}

TEST_P(PeerTransport, TextInitRequestCarriesCustomData)
{
	Connection c(protocol());
	// Starts only the relay, because this test makes the connect call itself in order to pass
	// custom data as the third argument.
	ASSERT_TRUE(c.relay.start());
	const std::string where = protocol() == ConnectionProtocol::TCP ? c.relay.tcpAddress() : c.relay.udpAddress();
	ASSERT_TRUE(c.client.connect(address(where), JString(L"App1"), JString(L"token-123")));
	ASSERT_TRUE(c.waitFor(StatusCode::CONNECT));
	const InitInfo& init = c.relay.firstSession()->init();
	EXPECT_TRUE(init.text);
	EXPECT_EQ(init.applicationId, "App1");
	const std::string text(init.bytes.begin(), init.bytes.end());
	// rfind with position 0 can match only at the start, so this is a prefix test. The text after
	// "Host: " varies with the relay's address and is left out.
	EXPECT_EQ(text.rfind("POST /?init=&app=App1&clientversion=4.1.9.0&protocol=GpBinaryV16&sid=3 HTTP/1.1\r\nHost: ", 0), 0u) << text;
	// The type must be confirmed before getData() is cast to a JString below.
	ASSERT_EQ(init.customData.getType(), TypeCode::STRING);
	EXPECT_EQ(*static_cast<const JString*>(init.customData.getData()), L"token-123");
}

INSTANTIATE_TEST_SUITE_P(Both, PeerTransport, ::testing::Values(int(ConnectionProtocol::UDP), int(ConnectionProtocol::TCP)), name);
