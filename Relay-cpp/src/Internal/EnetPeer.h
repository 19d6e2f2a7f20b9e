// Realtime kit, peer layer: the peer over UDP with its own reliability layer.
#pragma once

#include "EGTime.h"
#include "Internal/EnetChannelState.h"
#include "Internal/PeerBase.h"

namespace RelayKit::Relay::Internal
{
	// Messages travel as commands inside datagrams of at most 1,199 bytes. Reliable
	// commands carry per-channel sequence numbers, are acknowledged and resent with a
	// growing time-out; unreliable ones are numbered but never resent; payloads too
	// large for one datagram go as fragments; pings keep an idle connection alive; an
	// optional CRC protects each datagram and a challenge ties datagrams to one
	// connection. A service call sends at most one datagram, acknowledgements first.
	class EnetPeer : public PeerBase
	{
	public:
		EnetPeer(std::shared_ptr<PeerSettings> settings, Common::DebugLogger& logger, Common::nByte connectionProtocol);
		~EnetPeer() override;

		void onConnect(int error) override;
		void onReceiveData(const Common::nByte* data, int length, int error) override;
		void disconnect() override;
		bool sendOutgoingCommands() override;
		bool sendAcksOnly() override;
		bool dispatchIncomingCommands() override;
		void fetchServerTimestamp() override;
		int getQueuedIncomingReliableCount() const override;
		int getQueuedIncomingCount() const override;
		int getQueuedOutgoingCount() const override;

		int getResentReliableCommandCount() const { return mResentCount; }
		int getSentReliableCommandCount() const { return static_cast<int>(mSentReliableCommands.getSize()); }
	protected:
		// Server-time samples slower than the round-trip time are retried at most this
		// often in a row; then the next sample is taken (a fast link can keep every
		// sample 1 ms above a 0 ms estimate).
		static constexpr int SERVER_TIME_RETRIES = 5;
		// Doubling stops here (ms); the retry time-out ends the connection long before.
		static constexpr int MAX_RESEND_TIMEOUT = 1 << 28;

		void cleanup() override;
		void reset() override;
		void send(Common::nByte commandType, const Common::nByte* data, int length, Common::nByte channelId) override;
		void clearAllQueues() override;
		RelayConnect* createConnection(RelayConnectListener* listener) override;
		int maxInitRequestBytes() const override;

		void queueOutgoingReliableCommand(EnetCommand&& command);
		void queueOutgoingUnreliableCommand(EnetCommand&& command);
		void queueOutgoingAcknowledgement(EnetCommand&& command);
		void queueSentReliableCommand(EnetCommand&& command);
		bool queueIncomingCommand(const EnetCommand& command);
		// Serialises commands from the front of the queue into the datagram; the number left.
		int serializeToBuffer(EnetCommandQueue& queue);
		void execute(EnetCommand& command);
		bool removeSentReliableCommand(int sequenceNumber, int channelId, EnetCommand& removed);
		bool sendInFragments(const Common::nByte* data, int length, Common::nByte channelId);

		// The record for an outgoing channel id (255: the internal one), or null.
		EnetChannelState* outgoingChannel(Common::nByte channelId);
		// False when a time-out ended the connection.
		bool checkTimeouts();
		void startDatagram();
		void finishDatagram();
		void acceptFragment(const EnetCommand& command);
		bool dispatchFragments(EnetChannelState& channel);

		EnetCommandQueue mOutgoingAcknowledgements;
		Common::JVector<EnetCommand> mSentReliableCommands {40, 10};
		EnetChannelState* mChannels = nullptr;   // channelCount + 1 records; the last serves 255
		int mChannelRecords = 0;
		ByteBuffer mDatagram;
		int mDatagramLength = 0;
		Common::nByte mCommandsInDatagram = 0;
		int mResentCount = 0;
		int mCurrentTime = 0;
		int mResendCheckTime = 0;
		int mServerSentTime = 0;
		Common::EGTime mLastSocketRestart;
		int mServerTimeRetries = 0;
	};
}
