// The status codes a peer reports: failed connects, time-outs, receive errors,
// disconnects by the server, queue warnings, send errors and the key exchange.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Internal/PeerBase.h"
#include "PeerTestSupport.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using namespace RelayKitTest;

namespace
{
	// The position of each wanted status in order, or a failure naming what was seen.
	::testing::AssertionResult inOrder(const Recorder& r, std::initializer_list<int> wanted)
	{
		// The wanted statuses need not be adjacent: others may lie between them. Each match is
		// used up, so a status listed twice must also have been seen twice.
		std::size_t at = 0;
		for(int w : wanted)
		{
			while(at < r.statuses.size() && r.statuses[at] != w)
				++at;
			if(at == r.statuses.size())
				return ::testing::AssertionFailure() << "missing " << w << " in " << r.statusText();
			++at;
		}
		return ::testing::AssertionSuccess();
	}

	// Starts a TCP-only relay, notes its address and stops it again. This gives a well-formed
	// address at which nothing listens any more.
	std::string closedTcpPort()
	{
		LocalRelay::Options options;
		options.udp = false;
		LocalRelay::Server probe(options);
		probe.start();
		const std::string where = probe.tcpAddress();
		probe.stop();
		return where;
	}
}

TEST(PeerStatus, ConnectFailures)
{
	struct Case
	{
		const char* name;
		nByte protocol;
		std::string address;
	};
	const Case cases[] = {
		{"refused tcp port", ConnectionProtocol::TCP, closedTcpPort()},
		{"port that is not a number", ConnectionProtocol::UDP, "localhost:x"},
		{"port 0", ConnectionProtocol::TCP, "127.0.0.1:0"},
	};
	for(const Case& k : cases)
	{
		Recorder recorder;
		RelayPeer client(recorder, k.protocol);
		// A bad port or a refused connection does not make connect return false. It returns true
		// and the failure follows as a status while the peer is serviced.
		ASSERT_TRUE(client.connect(address(k.address), JString(L"x"))) << k.name;
		ASSERT_TRUE(pump(&client, nullptr, [&] { return recorder.has(StatusCode::CONNECT_FAILED); })) << k.name << ": " << recorder.statusText();
		EXPECT_EQ(client.getPeerState(), 0) << k.name;
	}
	Recorder recorder;
	RelayPeer client(recorder, ConnectionProtocol::UDP);
	// An empty address is the exception: it fails at once, with false and a log line.
	EXPECT_FALSE(client.connect(JString(L""), JString(L"x")));
	EXPECT_EQ(recorder.logCount("failed: RelayConnect::startConnection() failed."), 1);
}

TEST(PeerStatus, UdpTimeOuts)
{
	struct Case
	{
		const char* name;
		int sentCountAllowance;
		int disconnectTimeout;
		const char* line;
	};
	// In each row only one limit can be reached: 2 sends against 10 seconds, or 400 ms against
	// 1000 sends. The wait below stops at 8 seconds, so the first row cannot pass by way of the
	// time limit.
	const Case cases[] = {
		{"retry count", 2, 10000, "max retry count"},
		{"retry time", 1000, 400, "max retry time"},
	};
	for(const Case& k : cases)
	{
		Connection c(ConnectionProtocol::UDP);
		c.client.setDebugOutputLevel(DebugLevel::INFO);
		ASSERT_TRUE(c.start()) << k.name;
		// The limits are tightened only after the connection stands, so they do not disturb
		// connecting.
		c.client.setSentCountAllowance(k.sentCountAllowance);
		c.client.setDisconnectTimeout(k.disconnectTimeout);
		c.relay.setMuted(true);
		// With the relay muted this reliable command is never acknowledged, which gives the peer
		// something to resend until it gives up.
		ASSERT_TRUE(c.client.opCustom(OperationRequest(1), true));
		ASSERT_TRUE(c.waitFor(StatusCode::DISCONNECT, 8000)) << k.name << ": " << c.recorder.statusText();
		EXPECT_TRUE(inOrder(c.recorder, {StatusCode::CONNECT, StatusCode::TIMEOUT_DISCONNECT, StatusCode::DISCONNECT})) << k.name;
		EXPECT_EQ(c.recorder.logCount(k.line), 1) << k.name;
		EXPECT_EQ(c.client.getPeerState(), 0);
	}
}

TEST(PeerStatus, TcpTimeOutWhenNothingArrives)
{
	Connection c(ConnectionProtocol::TCP);
	ASSERT_TRUE(c.start());
	// The short interval keeps pings going out, though no answer comes back within the 400 ms.
	c.client.setTimePingInterval(50);
	c.client.setDisconnectTimeout(400);
	c.relay.setMuted(true);
	ASSERT_TRUE(c.waitFor(StatusCode::DISCONNECT, 5000)) << c.recorder.statusText();
	EXPECT_TRUE(inOrder(c.recorder, {StatusCode::CONNECT, StatusCode::TIMEOUT_DISCONNECT, StatusCode::DISCONNECT}));
}

TEST(PeerStatus, TcpGivesUpWhenTheInitAnswerNeverComes)
{
	Connection c(ConnectionProtocol::TCP);
	// Only the relay is started here, since it must be muted before the client connects. TCP
	// itself then connects but the init answer is missing, which counts as a failed connect and
	// not as a disconnect.
	ASSERT_TRUE(c.relay.start());
	c.relay.setMuted(true);
	c.client.setDisconnectTimeout(300);
	ASSERT_TRUE(c.client.connect(address(c.relay.tcpAddress()), JString(L"x")));
	ASSERT_TRUE(c.waitFor(StatusCode::CONNECT_FAILED, 5000)) << c.recorder.statusText();
	EXPECT_FALSE(c.recorder.has(StatusCode::CONNECT));
	EXPECT_EQ(c.client.getPeerState(), 0);
}

TEST(PeerStatus, ReceiveErrors)
{
	for(nByte protocol : {ConnectionProtocol::UDP, ConnectionProtocol::TCP})
	{
		Connection c(protocol);
		ASSERT_TRUE(c.start());
		// Frequent pings make the UDP client send to the closed port soon; without traffic it
		// would have no error to receive.
		c.client.setTimePingInterval(20);
		c.relay.stop();
		// UDP: the refused port reports on receive; the socket is reopened once and the
		// next error within the time-out ends the connection. TCP: the close ends it at once.
		ASSERT_TRUE(pump(&c.client, nullptr, [&] { return c.recorder.has(StatusCode::DISCONNECT); }, 5000)) << c.recorder.statusText();
		EXPECT_TRUE(inOrder(c.recorder, {StatusCode::CONNECT, StatusCode::RECEIVE_ERROR, StatusCode::DISCONNECT})) << int(protocol);
	}
}

TEST(PeerStatus, DisconnectByTheServer)
{
	// Reasons 1 and 3 have statuses of their own, while 4 and 0 fall back to the general one.
	const std::pair<nByte, int> cases[] = {{1, StatusCode::DISCONNECT_BY_SERVER_REASON_1}, {3, StatusCode::DISCONNECT_BY_SERVER_REASON_3}, {4, StatusCode::DISCONNECT_BY_SERVER}, {0, StatusCode::DISCONNECT_BY_SERVER}};
	for(const auto& [reason, status] : cases)
	{
		Connection c(ConnectionProtocol::UDP);
		ASSERT_TRUE(c.start());
		c.relay.firstSession()->disconnect(reason);
		ASSERT_TRUE(c.waitFor(StatusCode::DISCONNECT)) << int(reason);
		// The specific status must come before the plain DISCONNECT, so a listener knows the cause
		// when the connection ends.
		EXPECT_TRUE(inOrder(c.recorder, {status, StatusCode::DISCONNECT})) << int(reason);
		// The client says goodbye, so the service closes its side too.
		ASSERT_TRUE(c.waitUntil([&] { return c.relay.closedSessionCount() == 1; }));
	}
}

TEST(PeerStatus, QueueWarningsFireOnceAtTheSize)
{
	for(nByte protocol : {ConnectionProtocol::UDP, ConnectionProtocol::TCP})
	{
		Connection c(protocol);
		ASSERT_TRUE(c.start());
		// Nothing is serviced in this loop, so all 101 operations stay queued. The warning comes
		// once and is not repeated as the queue grows.
		for(int i = 0; i < 101; ++i)
			ASSERT_TRUE(c.client.opCustom(OperationRequest(1), true));
		EXPECT_EQ(c.recorder.count(StatusCode::QUEUE_OUTGOING_RELIABLE_WARNING), 1) << int(protocol);
		// The warning is only a notice: all 101 operations are still sent and answered.
		ASSERT_TRUE(c.waitUntil([&] { return c.recorder.responses.size() == 101; }));
	}
}

TEST(PeerStatus, UdpQueueWarnings)
{
	struct Case
	{
		const char* name;
		int status;
		std::function<void(Connection&)> provoke;
	};
	// The flag decides which incoming queue the 101 events fill.
	const auto events = [](Connection& c, bool reliable) {
		for(int i = 0; i < 101; ++i)
			c.relay.firstSession()->sendEvent(EventData(1), false, reliable);
	};
	// The client receives without dispatching or sending, so incoming commands and
	// their acknowledgements pile up.
	const auto receiveOnly = [](Connection& c, int status) {
		// The client is not given to pump, which would service it fully. It is only driven through
		// serviceBasic inside the condition.
		return pump(nullptr, &c.relay, [&] {
			c.client.serviceBasic();
			return c.recorder.has(status);
		});
	};
	const Case cases[] = {
		{"outgoing unreliable", StatusCode::QUEUE_OUTGOING_UNRELIABLE_WARNING, [](Connection& c) {
			for(int i = 0; i < 101; ++i)
				c.client.opCustom(OperationRequest(1), false);
		}},
		{"incoming reliable", StatusCode::QUEUE_INCOMING_RELIABLE_WARNING, [&](Connection& c) {
			events(c, true);
			receiveOnly(c, StatusCode::QUEUE_INCOMING_RELIABLE_WARNING);
		}},
		{"incoming unreliable", StatusCode::QUEUE_INCOMING_UNRELIABLE_WARNING, [&](Connection& c) {
			events(c, false);
			receiveOnly(c, StatusCode::QUEUE_INCOMING_UNRELIABLE_WARNING);
		}},
		{"outgoing acknowledgements", StatusCode::QUEUE_OUTGOING_ACKS_WARNING, [&](Connection& c) {
			events(c, true);
			receiveOnly(c, StatusCode::QUEUE_OUTGOING_ACKS_WARNING);
		}},
		{"sent and unacknowledged", StatusCode::QUEUE_SENT_WARNING, [](Connection& c) {
			// Muting the relay holds back the acknowledgements, so what is sent stays in the list
			// of unacknowledged commands.
			c.relay.setMuted(true);
			for(int i = 0; i < 150; ++i)
				c.client.opCustom(OperationRequest(1), true);
			c.waitUntil([&] { return c.recorder.has(StatusCode::QUEUE_SENT_WARNING); }, 2000);
		}},
	};
	LocalRelay::Options options;
	options.sendWindow = 256; // everything goes out at once, acknowledged or not
	for(const Case& k : cases)
	{
		Connection c(ConnectionProtocol::UDP, options);
		ASSERT_TRUE(c.start()) << k.name;
		k.provoke(c);
		// The provoking functions ignore whether their wait succeeded, so a warning that never
		// came is reported here as a count of 0.
		EXPECT_EQ(c.recorder.count(k.status), 1) << k.name << ": " << c.recorder.statusText();
	}
}

TEST(PeerStatus, StoppedWhileResolving)
{
	// Name resolution runs on its own thread: stopping, reconnecting and destroying
	// peers while it runs must neither crash nor let a stale result through.
	LocalRelay::Server relay;
	ASSERT_TRUE(relay.start());
	const JString where = address(relay.udpAddress());
	// The remainder by 2 picks the transport and the remainder by 3 the interruption, so each of
	// the six combinations runs five times.
	for(int i = 0; i < 30; ++i)
	{
		// The recorder lives for one round only. A result delivered after its peer is gone would
		// reach an object that no longer exists.
		Recorder recorder;
		auto client = std::make_unique<RelayPeer>(recorder, i % 2 ? ConnectionProtocol::TCP : ConnectionProtocol::UDP);
		const JString target = i % 2 ? address(relay.tcpAddress()) : where;
		ASSERT_TRUE(client->connect(target, JString(L"x")));
		// The peer stays disconnected until the transport connects, so a second connect
		// restarts the resolution while the first one still runs.
		if(i % 3 == 0)
		{
			ASSERT_TRUE(client->connect(target, JString(L"x")));
		}
		if(i % 3 == 1)
			client.reset();
		else
		{
			// State 0 also ends the wait, and a peer that is still resolving is in that state. The
			// disconnect below can therefore come in the middle of the resolution.
			ASSERT_TRUE(pump(client.get(), &relay, [&] { return recorder.has(StatusCode::CONNECT) || recorder.has(StatusCode::CONNECT_FAILED) || client->getPeerState() == 0; }));
			client->disconnect();
		}
	}
	// Workers still finishing after their peers are gone.
	pumpFor(nullptr, &relay, 200);
}

TEST(PeerStatus, SendErrors)
{
	struct Case
	{
		int error;
		std::vector<int> statuses;
	};
	const Case cases[] = {
		{534, {StatusCode::SEND_ERROR_CLOSED, StatusCode::DISCONNECT}},
		{540, {StatusCode::SEND_ERROR_CLOSED, StatusCode::DISCONNECT}},
		{-1, {StatusCode::SEND_ERROR}},
		{0, {}},
	};
	for(const Case& k : cases)
	{
		Connection c(ConnectionProtocol::UDP);
		ASSERT_TRUE(c.start());
		// Removes the statuses from connecting, so the lists can be compared exactly.
		c.recorder.statuses.clear();
		// The error is handed in directly instead of making a socket fail. 534 and 540 also end
		// the connection, -1 is only reported, and 0 means success and reports nothing.
		c.client.getProtocolPeer().onSendComplete(k.error);
		EXPECT_EQ(c.recorder.statuses, k.statuses) << k.error;
	}
	Recorder recorder;
	RelayPeer idle(recorder, ConnectionProtocol::TCP);
	// This peer was never connected, so the request is turned down on the spot with a status and a
	// log line.
	idle.fetchServerTimestamp();
	EXPECT_EQ(recorder.statuses, std::vector<int>({StatusCode::SEND_ERROR}));
	EXPECT_EQ(recorder.logCount("called in a disconnected state"), 1);
}

TEST(PeerStatus, KeyExchangeFailures)
{
	struct Case
	{
		LocalRelay::KeyExchangeMode mode;
		const char* line;
	};
	const Case cases[] = {
		{LocalRelay::KeyExchangeMode::RETURN_ERROR, "return code -1"},
		{LocalRelay::KeyExchangeMode::NO_PUBLIC_KEY, "Server's public key is NULL or has an unexpected size. Keysize is 0"},
	};
	for(nByte protocol : {ConnectionProtocol::UDP, ConnectionProtocol::TCP})
		for(const Case& k : cases)
		{
			LocalRelay::Options options;
			options.keyExchange = k.mode;
			Connection c(protocol, options);
			ASSERT_TRUE(c.start());
			// True only means that the request went out. The failure comes with the relay's
			// answer, so it has to be awaited as a status.
			ASSERT_TRUE(c.client.establishEncryption());
			ASSERT_TRUE(c.waitFor(StatusCode::ENCRYPTION_FAILED)) << c.recorder.statusText();
			EXPECT_FALSE(c.recorder.has(StatusCode::ENCRYPTION_ESTABLISHED));
			// A failed exchange must leave no key in use.
			EXPECT_FALSE(c.client.isEncryptionAvailable());
			EXPECT_EQ(c.recorder.logCount(k.line), 1) << k.line;
		}
}

TEST(PeerStatus, ConnectIsRefusedWhileConnected)
{
	Connection c(ConnectionProtocol::UDP);
	ASSERT_TRUE(c.start());
	EXPECT_FALSE(c.client.connect(address(c.relay.udpAddress()), JString(L"x")));
	EXPECT_EQ(c.recorder.logCount("failed: Peer is already connected!"), 1);
	// Valid channels are 0 to 19, so 20 is the first one out of range. The peer refuses it itself
	// and returns false.
	EXPECT_FALSE(c.client.opCustom(OperationRequest(1), true, 20));
	EXPECT_EQ(c.recorder.logCount("failed - channelId 20 is out of channel-count bounds 0-19)"), 1);
}
