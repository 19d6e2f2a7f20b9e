// Realtime kit, peer layer: the UDP socket connection.
#pragma once

#include "Internal/SocketConnect.h"

namespace RelayKit::Relay::Internal
{
	class EnetConnect : public SocketConnect
	{
	public:
		static constexpr int RECEIVE_BUFFER_BYTES = 1200;  // the datagram limit
		static constexpr int DEFAULT_PORT = 5055;

		using SocketConnect::SocketConnect;
		int stopConnection() override;
	protected:
		// One datagram per call; an empty datagram is ignored (UDP has no close).
		// Datagrams are read from the socket in batches: a batch that came back short
		// means the socket was empty, and the next call says so without asking again.
		int receive(const Common::nByte*& data, int& length) override;
		int createSocket(int family) override;
		int getDefaultPort() const override { return DEFAULT_PORT; }
		int checkConnection() override { return 1; }
	private:
		static constexpr int BATCH = 16;
		int readBatch();

		Common::nByte mBuffers[BATCH][RECEIVE_BUFFER_BYTES];
		int mLengths[BATCH] = {};
		int mBatchCount = 0;
		int mBatchNext = 0;
		bool mBatchDrained = false;   // the last batch came back short
	};
}
