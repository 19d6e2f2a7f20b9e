// Realtime kit, peer layer: the protocol engine shared by the UDP and TCP peers.
#pragma once

#include <memory>

#include "DebugLogger.h"
#include "Internal/ByteBuffer.h"
#include "Internal/PeerSettings.h"
#include "Internal/PingWorker.h"
#include "Internal/RelayConnect.h"
#include "Internal/TrafficStatsCounter.h"
#include "Internal/TrafficStatsGameLevelCounter.h"
#include "Object.h"
#include "OperationRequest.h"
#include "OperationResponse.h"
#include "RelayListener.h"

namespace RelayKit::Relay::Internal
{
	// Message types: the second byte of every message; bit 7 marks an encrypted body.
	namespace MessageType
	{
		inline constexpr Common::nByte INIT = 0;
		inline constexpr Common::nByte INIT_RESPONSE = 1;
		inline constexpr Common::nByte OPERATION = 2;
		inline constexpr Common::nByte OPERATION_RESPONSE = 3;
		inline constexpr Common::nByte EVENT = 4;
		inline constexpr Common::nByte INTERNAL_OPERATION = 6;
		inline constexpr Common::nByte INTERNAL_OPERATION_RESPONSE = 7;
		inline constexpr Common::nByte ENCRYPTED = 0x80;
		inline constexpr Common::nByte MAGIC = 0xF3;
	}

	// Peer states; RelayPeer::getPeerState maps them for the game.
	namespace PeerState
	{
		inline constexpr int DISCONNECTED = 0;
		inline constexpr int CONNECTING = 1;
		inline constexpr int INITIALISING = 2;   // reported only, never stored
		inline constexpr int CONNECTED = 3;
		inline constexpr int DISCONNECTING = 4;
		inline constexpr int FAILING = 6;
	}

	// Owns the socket connection and is its listener; keeps the peer state, builds the
	// init request, frames operations and reads responses and events, keeps the
	// round-trip time and the server-time offset, runs the key exchange, and starts
	// region pings. Runs on the thread that calls the facade (the name resolution and
	// the ping workers run elsewhere and never touch this object).
	class PeerBase : public RelayConnectListener
	{
	public:
		// The command types the UDP peer carries operations in (the TCP peer ignores them).
		static constexpr Common::nByte SEND_RELIABLE = 6;
		static constexpr Common::nByte SEND_UNRELIABLE = 7;

		PeerBase(std::shared_ptr<PeerSettings> settings, Common::DebugLogger& logger, Common::nByte connectionProtocol, int packageHeaderSize);
		~PeerBase() override;
		PeerBase(const PeerBase&) = delete;
		PeerBase& operator=(const PeerBase&) = delete;

		void onConnect(int error) override;
		void onSendComplete(int error) override;

		virtual bool connect(const Common::JString& address, const Common::JString& applicationId, const Common::Object& customData);
		virtual void disconnect() = 0;
		virtual void service(bool dispatchIncomingCommands);
		virtual void serviceBasic();
		virtual bool sendOutgoingCommands() = 0;
		virtual bool sendAcksOnly() { return false; }
		virtual bool dispatchIncomingCommands() = 0;
		virtual bool opCustom(const OperationRequest& request, bool sendReliable, Common::nByte channelId, bool encrypt, Common::nByte messageType);
		virtual void fetchServerTimestamp() = 0;
		virtual bool establishEncryption();
		virtual void pingServer(const Common::JString& address, unsigned int pingAttempts);
		virtual int getQueuedIncomingReliableCount() const = 0;
		virtual int getQueuedIncomingCount() const = 0;
		virtual int getQueuedOutgoingCount() const = 0;

		// 2 while connected and no init response has arrived on this connection, 4
		// while failing, else the stored state.
		int getPeerState() const;
		int getStoredPeerState() const { return mPeerState; }
		// The first 32 bytes of secret become the payload key (fewer: refused).
		bool setEncryptionKey(const Common::nByte* secret, int length);

		int getRoundTripTime() const { return mRoundTripTime; }
		int getRoundTripTimeVariance() const { return mRoundTripTimeVariance; }
		int getTimestampOfLastReceive() const { return mTimestampOfLastReceive; }
		int getServerTimeOffset() const { return mServerTimeOffset; }
		bool isServerTimeOffsetAvailable() const { return mServerTimeAvailable; }
		short getPeerId() const { return mPeerId; }
		int getChallenge() const { return mChallenge; }
		int getByteCountLastOperation() const { return mByteCountLastOperation; }
		Common::nByte getConnectionProtocol() const { return mConnectionProtocol; }
		int getCrcErrorCount() const { return mCrcErrorCount; }
		const RelayConnect* getConnection() const { return mpConnection; }
		const TrafficStats& getTrafficStatsIncoming() const { return mTrafficStatsIncoming; }
		const TrafficStats& getTrafficStatsOutgoing() const { return mTrafficStatsOutgoing; }
		const TrafficStatsGameLevel& getTrafficStatsGameLevel() const { return mTrafficStatsGameLevel; }
		PeerSettings& getSettings() { return *mpSettings; }
		const PeerSettings& getSettings() const { return *mpSettings; }
		void resetTrafficStats();
		void resetTrafficStatsMaximumCounters();
		// The init request as it went out (rebuilt at every transport connect).
		const ByteBuffer& getInitRequest() const { return mInitRequest; }

		void updateRoundTripTimeAndVariance(int sample);
	protected:
		virtual void stopConnection();
		virtual void cleanup();
		virtual void reset();
		virtual void onDisconnected();
		virtual void send(Common::nByte commandType, const Common::nByte* data, int length, Common::nByte channelId) = 0;
		// 0xF3, the message type (+0x80 when encrypted) and the body, into out.
		virtual bool serializeOperation(const OperationRequest& request, ByteBuffer& out, bool encrypt, Common::nByte messageType);
		// Every dispatched payload; false for a payload that was dropped.
		bool deserializeOperation(const Common::nByte* data, int length);
		void deserializeOperationResponse(const Common::nByte* data, bool encrypted, int length, Common::nByte messageType);
		void deserializeEvent(const Common::nByte* data, bool encrypted, int length);
		virtual void clearAllQueues() = 0;
		void deriveSharedKey(const OperationResponse& response);
		virtual void onInternalResponseOne(const OperationResponse& response) {}
		virtual void initCallback();
		virtual RelayConnect* createConnection(RelayConnectListener* listener) = 0;
		// The largest init request the transport can carry, or -1 for no limit.
		virtual int maxInitRequestBytes() const { return -1; }

		// The listener's status call, and the statistics switch.
		void reportStatus(int statusCode);
		bool statsOn() const { return mpSettings->isTrafficStatsEnabled(); }
		// Whether the connection will still call onSendComplete for a send it took.
		void updateBusySending();

		std::shared_ptr<PeerSettings> mpSettings;
		Common::DebugLogger& mLogger;
		short mPeerId = -1;
		int mChallenge = 0;
		Common::JString mServerAddress;
		int mPeerState = PeerState::DISCONNECTED;
		RelayConnect* mpConnection = nullptr;
		int mTimeBase = 0;
		int mTimeOfLastAck = 0;
		int mServerTimeOffset = 0;
		bool mServerTimeAvailable = false;
		int mRoundTripTime = 300;
		int mRoundTripTimeVariance = 0;
		int mTimestampOfLastReceive = 0;
		int mByteCountLastOperation = 0;
		int mByteCountCurrentDispatch = 0;
		bool mBusySending = false;
		bool mInitialised = false;
		int mCrcErrorCount = 0;
		TrafficStatsCounter mTrafficStatsIncoming;
		TrafficStatsCounter mTrafficStatsOutgoing;
		TrafficStatsGameLevelCounter mTrafficStatsGameLevel;
		std::shared_ptr<PingResults> mpPingResults;
		ByteBuffer mInitRequest;
		Common::nByte mConnectionProtocol;
		ByteBuffer mPrivateKey;
		// The last connect's application id and custom init data.
		Common::JString mApplicationId;
		Common::Object mCustomInitData;
		bool mIPv6 = false;
	};
}

// Logs through the peer's logger when the level is on (the arguments are not built otherwise).
#define RELAYKIT_PEER_LOG(level, ...) \
	do { if((level) <= mLogger.getLogLevel()) RELAYKIT_LOG(mLogger, (level), __VA_ARGS__); } while(0)
