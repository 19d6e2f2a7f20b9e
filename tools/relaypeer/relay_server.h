// Local relay peer: the service's side of the realtime peer layer over UDP and TCP on
// 127.0.0.1, for tests, benchmarks and local runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "impairment.h"
#include "session.h"
#include "tcp_session.h"
#include "udp_session.h"

namespace LocalRelay
{
	struct Options
	{
		bool udp = true;
		bool tcp = true;
		std::uint16_t udpPort = 0;           // 0: any free port (read it back)
		std::uint16_t tcpPort = 0;
		int serverTimeOffsetMs = 0;          // the server's clock = the kit clock + this
		int resendIntervalMs = 20;
		int sessionTimeoutMs = 30000;        // UDP sessions without datagrams are dropped
		int maxMessageBytes = 4 * 1024 * 1024;
		KeyExchangeMode keyExchange = KeyExchangeMode::NORMAL;
		// Keep every received operation for inspection (Session::operations()).
		bool recordOperations = true;
		// Reliable commands in flight per UDP session; more wait for acknowledgements,
		// so that a burst does not overrun the client's receive buffer.
		int sendWindow = 48;
		// Answers to pings (UDP and TCP) are held this long: a region that measures slower.
		int pingDelayMs = 0;
	};

	// Single-threaded: everything happens inside service(), which the owner calls in
	// its loop (next to the client's service in tests).
	class Server
	{
	public:
		// Called for every operation; the default echoes it as a response with the same
		// code and parameters, encrypted when it came encrypted.
		using OperationHandler = std::function<void(Session&, const ReceivedOperation&)>;

		explicit Server(const Options& options = {});
		~Server();
		Server(const Server&) = delete;
		Server& operator=(const Server&) = delete;

		// Binds 127.0.0.1; false when a socket could not be opened.
		bool start();
		void stop();
		std::uint16_t udpPort() const { return mUdpPort; }
		std::uint16_t tcpPort() const { return mTcpPort; }
		// "127.0.0.1:port"
		std::string udpAddress() const;
		std::string tcpAddress() const;

		// Waits at most waitMs for input, then handles everything that arrived,
		// releases delayed datagrams, resends and sends.
		void service(int waitMs = 0);

		// Applies to UDP datagrams in both directions (incoming before they are read,
		// outgoing before they reach the socket).
		void setImpairment(const Impairment& incoming, const Impairment& outgoing);
		const ImpairmentCounts& incomingCounts() const { return mIncoming.counts(); }
		const ImpairmentCounts& outgoingCounts() const { return mOutgoing.counts(); }
		// A muted service reads and discards everything: no acknowledgement, no answer.
		void setMuted(bool muted) { mMuted = muted; }
		void setOperationHandler(OperationHandler handler) { mHandler = std::move(handler); }
		void setKeyExchangeMode(KeyExchangeMode mode) { mOptions.keyExchange = mode; }

		std::vector<Session*> sessions() const;
		Session* firstSession() const;
		int closedSessionCount() const { return mClosedSessions; }
		int pingPayloadsAnswered() const { return mPingPayloadsAnswered; }
		int serverTime() const;
		const Options& options() const { return mOptions; }
		KeyExchangeMode keyExchangeMode() const { return mOptions.keyExchange; }

		// Used by the sessions.
		void sendDatagram(const sockaddr_storage& address, socklen_t length, const nByte* data, int size);
		void handleOperation(Session& session, const ReceivedOperation& operation);
	private:
		void readUdp(int now);
		void processDatagram(const Datagram& datagram, int now);
		void acceptTcp();
		void removeClosed(int now);

		Options mOptions;
		int mUdpSocket = -1;
		int mTcpListener = -1;
		std::uint16_t mUdpPort = 0;
		std::uint16_t mTcpPort = 0;
		bool mMuted = false;
		OperationHandler mHandler;
		DelayLine mIncoming;
		DelayLine mOutgoing;
		DelayLine mPingAnswers;
		std::vector<std::unique_ptr<UdpSession>> mUdpSessions;
		std::vector<std::unique_ptr<TcpSession>> mTcpSessions;
		int mNextSessionId = 1;
		short mNextPeerId = 1;
		int mClosedSessions = 0;
		int mPingPayloadsAnswered = 0;
		unsigned int mServiceCount = 0;
	};
}
