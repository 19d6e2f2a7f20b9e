// Realtime kit, peer layer: the counting listener of one region ping run.
#pragma once

#include "Internal/RelayConnectListener.h"

namespace RelayKit::Relay::Internal
{
	class PingListener : public RelayConnectListener
	{
	public:
		// Counts every connection result, successful or not.
		void onConnect(int error) override { ++mConnectedCount; }
		// Counts answers only: a receive error (a refused port, for one) is no pong.
		void onReceiveData(const Common::nByte* data, int length, int error) override
		{
			if(!error && length > 0)
				++mReceivedCount;
		}
		void onSendComplete(int error) override { ++mSentCount; }

		unsigned int getConnectedCount() const { return mConnectedCount; }
		unsigned int getReceivedCount() const { return mReceivedCount; }
		unsigned int getSentCount() const { return mSentCount; }
	private:
		unsigned int mConnectedCount = 0;
		unsigned int mReceivedCount = 0;
		unsigned int mSentCount = 0;
	};
}
