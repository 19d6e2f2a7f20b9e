// Local relay peer: the service's side of the reliable UDP layer for one client.
#pragma once

#include <sys/socket.h>

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "Internal/EnetCommand.h"
#include "session.h"

namespace LocalRelay
{
	using RelayKit::Relay::Internal::EnetCommand;

	// Acknowledges every reliable command, orders reliable commands per channel,
	// reassembles fragments, drops unreliable duplicates, and resends its own
	// reliable commands every resend interval until they are acknowledged.
	class UdpSession : public Session
	{
	public:
		UdpSession(Server& server, int id, const sockaddr_storage& address, socklen_t addressLength, short peerId, int challenge, bool crc);

		short peerId() const { return mPeerId; }
		int challenge() const { return mChallenge; }
		const sockaddr_storage& address() const { return mAddress; }
		void setAddress(const sockaddr_storage& address, socklen_t length);
		bool matches(const sockaddr_storage& address, socklen_t length) const;
		int lastReceiveMs() const { return mLastReceive; }
		int resentCount() const { return mResent; }
		int roundTripTime() const { return mRoundTripTime; }
		// Whether the client acknowledged the reliable command (channel, sequence number).
		bool acknowledged(nByte channel, int sequence) const;

		// The commands of one received datagram (after its header).
		void onDatagram(const RelayKit::Relay::Internal::EnetWire::DatagramHeader& header, const nByte* commands, int length, int nowMs);
		// Resends what is due and sends everything queued, as many datagrams as needed.
		void flush(int nowMs);
		void disconnect(nByte reason) override;

		// Tests of malformed input: a datagram of the given commands exactly as they are
		// (no sequence numbers assigned), or raw bytes.
		void sendCommands(const std::vector<EnetCommand>& commands);
		void sendRawDatagram(const nByte* data, int length);
		// A header for a raw datagram of this session.
		void writeHeader(nByte* out, nByte commandCount, bool crc) const;
	protected:
		void transmit(const nByte* message, int length, bool reliable, nByte channel) override;
	private:
		struct Channel
		{
			int incomingReliable = 0;
			int incomingUnreliable = 0;
			std::map<int, EnetCommand> reliable;
			std::map<int, EnetCommand> unreliable;
			int outgoingReliable = 0;
			int outgoingUnreliable = 0;
		};
		struct Sent
		{
			EnetCommand command;
			int lastSent;
		};

		Channel& channel(nByte id);
		void queueReliable(EnetCommand&& command);
		void queueUnreliable(EnetCommand&& command);
		void accept(EnetCommand&& command);
		void dispatchReady();
		bool dispatchReliable(Channel& channel, nByte id);
		void sendDatagram(std::vector<EnetCommand>& commands, std::size_t& at, bool acks);

		sockaddr_storage mAddress;
		socklen_t mAddressLength;
		short mPeerId;
		int mChallenge;
		bool mCrc;
		bool mVerified = false;
		bool mClosing = false;        // this side sent a disconnect
		bool mClientGone = false;     // the client sent one
		int mLastReceive = 0;
		int mResent = 0;
		int mRoundTripTime = 0;
		std::vector<Channel> mChannels;   // user channels, then the internal one
		std::vector<EnetCommand> mAcks;
		std::vector<std::pair<nByte, int>> mAcksReceived;
		std::deque<EnetCommand> mOutgoing;
		std::vector<Sent> mSent;
	};
}
