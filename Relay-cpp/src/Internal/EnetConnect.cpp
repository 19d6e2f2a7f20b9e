// Realtime kit, peer layer: EnetConnect.
#include "Internal/EnetConnect.h"

#include <sys/socket.h>

#include <cerrno>

namespace RelayKit::Relay::Internal
{
	// Reads UDP datagrams in batches and hands them out one per call. receive() serves buffered
	// datagrams by index and calls readBatch() only once they are used up; that is one recvmmsg on
	// Linux and one recv elsewhere. A short batch leaves a mark that makes the next refill report
	// WOULD_BLOCK without asking the socket. The pointer handed out aims into the member buffers
	// and holds only until the next refill.
	int EnetConnect::createSocket(int family)
	{
		return ::socket(family, SOCK_DGRAM, 0);
	}

	int EnetConnect::stopConnection()
	{
		// Datagrams still buffered from the old socket are forgotten, so a reopened one starts
		// with a fresh read.
		mBatchCount = mBatchNext = 0;
		mBatchDrained = false;
		return SocketConnect::stopConnection();
	}

	int EnetConnect::readBatch()
	{
		mBatchCount = mBatchNext = 0;
#ifdef __linux__
		mmsghdr messages[BATCH] = {};
		iovec vectors[BATCH];
		for(int i = 0; i < BATCH; ++i)
		{
			vectors[i] = {mBuffers[i], RECEIVE_BUFFER_BYTES};
			messages[i].msg_hdr.msg_iov = &vectors[i];
			messages[i].msg_hdr.msg_iovlen = 1;
		}
		const int received = ::recvmmsg(mSocket, messages, BATCH, MSG_DONTWAIT, nullptr);
		if(received < 0)
			return receiveError(errno);
		for(int i = 0; i < received; ++i)
			mLengths[i] = static_cast<int>(messages[i].msg_len);
		mBatchCount = received;
		mBatchDrained = received < BATCH;
#else
		const ssize_t received = ::recv(mSocket, mBuffers[0], RECEIVE_BUFFER_BYTES, 0);
		if(received < 0)
			return receiveError(errno);
		mLengths[0] = static_cast<int>(received);
		mBatchCount = 1;
		mBatchDrained = false;
#endif
		return 0;
	}

	int EnetConnect::receive(const Common::nByte*& data, int& length)
	{
		data = nullptr;
		length = 0;
		if(mBatchNext == mBatchCount)
		{
			if(mBatchDrained)
			{
				// The socket was empty a moment ago; look again at the next service.
				mBatchDrained = false;
				mBatchCount = mBatchNext = 0;
				return ConnectError::WOULD_BLOCK;
			}
			const int result = readBatch();
			if(result)
				return result;
			if(!mBatchCount)
				return ConnectError::WOULD_BLOCK;
		}
		mLastError = ConnectError::NONE;
		const int n = mLengths[mBatchNext];
		mBytesReceived += n;
		if(n > 0)
		{
			data = mBuffers[mBatchNext];
			length = n;
		}
		++mBatchNext;
		return 0;
	}
}
