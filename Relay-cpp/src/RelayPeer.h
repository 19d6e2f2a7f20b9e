// Realtime kit, peer layer: the peer facade, the one class of the layer the clients see.
#pragma once

#include <memory>

#include "DebugLogger.h"
#include "Helpers/ValueToObject.h"
#include "JVector.h"
#include "Object.h"
#include "OperationRequest.h"
#include "RelayListener.h"
#include "TrafficStats.h"
#include "TrafficStatsGameLevel.h"

namespace RelayKit::Relay
{
	namespace Internal
	{
		class PeerBase;
		struct PeerSettings;
	}

	// Picks the transport (UDP or TCP), owns the shared settings and the logger, and
	// forwards every operation to the protocol peer. Not safe for calls from several
	// threads; every listener callback happens inside service() or inside the
	// operation that caused it.
	class RelayPeer
	{
	public:
		RelayPeer(RelayListener& listener, Common::nByte connectionProtocol = ConnectionProtocol::UDP);
		virtual ~RelayPeer();
		RelayPeer(const RelayPeer&) = delete;
		RelayPeer& operator=(const RelayPeer&) = delete;

		// address: "host:port" or "[IPv6]:port". Connects with the binary init request.
		virtual bool connect(const Common::JString& address, const Common::JString& applicationId);
		virtual void disconnect();
		// Connection progress, ping results, dispatch of everything received (when
		// asked), then the send of what is queued.
		virtual void service(bool dispatchIncomingCommands = true);
		virtual void serviceBasic();
		virtual bool opCustom(const OperationRequest& operationRequest, bool sendReliable, Common::nByte channelId = 0, bool encrypt = false);
		virtual bool sendOutgoingCommands();
		virtual bool sendAcksOnly();
		virtual bool dispatchIncomingCommands();
		// Starts the key exchange; 1048 or 1049 follows.
		virtual bool establishEncryption();
		virtual void fetchServerTimestamp();
		virtual void resetTrafficStats();
		virtual void resetTrafficStatsMaximumCounters();
		virtual Common::JString vitalStatsToString(bool all) const;
		// Pings address pingAttempts times on a worker; results arrive through onPingResult.
		virtual void pingServer(const Common::JString& address, unsigned int pingAttempts);
		// The first 32 bytes of secret become the payload key.
		virtual void initUserDataEncryption(const Common::JVector<Common::nByte>& secret);
		// Connects with the text init request carrying customData (or the binary one
		// when it is null). Refused when the request would not fit one UDP datagram.
		virtual bool connect(const Common::JString& address, const Common::JString& applicationId, const Common::Object& customData);
		template<typename T>
		bool connect(const Common::JString& address, const Common::JString& applicationId, const T& customData)
		{
			return connect(address, applicationId, Common::Helpers::ValueToObject::get(customData));
		}

		// 0 disconnected, 1 connecting, 2 connected but not yet initialised, 3 connected, 4 disconnecting.
		int getPeerState() const;
		void setSentCountAllowance(int sentCountAllowance);
		// Stores min(attempts, 4).
		void setQuickResendAttempts(Common::nByte attempts);
		bool setDebugOutputLevel(int debugLevel);

		// Tunables (take effect with the next connect where they shape the connection).
		void setDisconnectTimeout(int milliseconds);
		void setTimePingInterval(int milliseconds);
		void setCrcEnabled(bool enabled);
		void setLimitOfUnreliableCommands(int limit);
		void setChannelCount(int channelCount);
		void setMaxIncomingMessageBytes(int bytes);
		void setTrafficStatsEnabled(bool enabled);
		int getDisconnectTimeout() const;
		int getSentCountAllowance() const;
		Common::nByte getQuickResendAttempts() const;
		int getDebugOutputLevel() const { return mLogger.getLogLevel(); }

		// Measurements.
		int getRoundTripTime() const;
		int getRoundTripTimeVariance() const;
		int getServerTimeOffset() const;
		bool isServerTimeOffsetAvailable() const;
		// The clock plus the offset (ms, wrapping).
		int getServerTime() const;
		int getTimestampOfLastReceive() const;
		short getPeerId() const;
		int getCrcErrorCount() const;
		bool isEncryptionAvailable() const;
		int getQueuedIncomingCommands() const;
		int getQueuedOutgoingCommands() const;
		int getBytesIn() const;
		int getBytesOut() const;
		const TrafficStats& getTrafficStatsIncoming() const;
		const TrafficStats& getTrafficStatsOutgoing() const;
		const TrafficStatsGameLevel& getTrafficStatsGameLevel() const;
		Common::nByte getConnectionProtocol() const { return mConnectionProtocol; }

		// The protocol engine, for tests and diagnostics.
		Internal::PeerBase& getProtocolPeer() { return *mpPeer; }
		const Internal::PeerBase& getProtocolPeer() const { return *mpPeer; }
	protected:
		void createPeerBase();

		Common::DebugLogger mLogger;
		std::shared_ptr<Internal::PeerSettings> mpSettings;
		std::shared_ptr<Internal::PeerBase> mpPeer;
		Common::nByte mConnectionProtocol;
	};
}
