// The peer fuzzer's peers: the real UDP and TCP protocol engines over a connection
// that opens no socket, put straight into the connected state.
#pragma once

#include "Internal/EnetPeer.h"
#include "Internal/TPeer.h"
#include "MemoryManagement.h"

namespace RelayKitFuzz
{
	using namespace RelayKit::Common;
	using namespace RelayKit::Relay;
	using namespace RelayKit::Relay::Internal;

	// Takes every send at once and reports no completion.
	class NullConnect : public RelayConnect
	{
	public:
		using RelayConnect::RelayConnect;
		void service() override {}
		bool startConnection(const JString&, const JString&) override { return true; }
		int stopConnection() override { return 0; }
		int send(const nByte*, int length) override { mBytes += length; return 0; }
		int getBytesOut() const override { return mBytes; }
		int getBytesIn() const override { return 0; }
		bool isIPv6() const override { return false; }
		bool isSendCompletionPending() const override { return false; }
	private:
		int mBytes = 0;
	};

	template<typename Peer>
	class ConnectedPeer : public Peer
	{
	public:
		ConnectedPeer(std::shared_ptr<PeerSettings> settings, DebugLogger& logger) : Peer(std::move(settings), logger, 0)
		{
			this->mpConnection->release();
			this->mpConnection = MemoryManagement::allocate<NullConnect>(this);
		}
		// As after a verified connection and its init response.
		void prepare()
		{
			this->reset();
			this->mPeerState = PeerState::CONNECTED;
			this->mInitialised = true;
			this->mPeerId = 1;
		}
		using Peer::mChallenge;
	};
}
