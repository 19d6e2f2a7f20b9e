// Realtime kit, peer layer: what UDP and TCP connections share over BSD sockets.
#pragma once

#include <sys/socket.h>

#include <mutex>

#include "Internal/ByteBuffer.h"
#include "Internal/RelayConnect.h"

namespace RelayKit::Relay::Internal
{
	// A small state machine driven by service(): name resolution on a detached worker,
	// a non-blocking connect, sends that may complete later and a receive loop that
	// hands each datagram or message to the listener. Nothing on the service thread waits.
	//
	// The worker and the service thread share the state, the address and the last
	// error: the worker publishes its result under mResolveMutex and only when the
	// connection is still waiting for that very resolution (the generation), so a
	// stop or a restart while it runs is never overwritten.
	class SocketConnect : public RelayConnect
	{
	public:
		explicit SocketConnect(RelayConnectListener* listener) : RelayConnect(listener) {}
		~SocketConnect() override;

		void service() override;
		bool startConnection(const Common::JString& address, const Common::JString& applicationId) override;
		int stopConnection() override;
		int send(const Common::nByte* data, int length) override;
		int getBytesOut() const override { return mBytesSent; }
		int getBytesIn() const override { return mBytesReceived; }
		bool isIPv6() const override;
		bool isSendCompletionPending() const override { return mPendingSendState != PENDING_NONE; }

		int getLastError() const { return mLastError.load(std::memory_order_relaxed); }
		// The host and port parsed by the last startConnection.
		const char* getHost() const { return mHost.empty() ? "" : reinterpret_cast<const char*>(mHost.data()); }
		int getPort() const { return mPort; }
	protected:
		static constexpr int PENDING_NONE = 0;
		static constexpr int PENDING_DATA = 1;
		static constexpr int PENDING_DONE = 2;
		static constexpr int PENDING_FAILED = 3;

		// One receive: 0 with data, 32 nothing there, 540 closed, -1 failed, or
		// another non-zero error. The data stays valid until the next receive.
		virtual int receive(const Common::nByte*& data, int& length) = 0;
		virtual int sendRaw(const Common::nByte* data, int* length);
		virtual int createSocket(int family) = 0;
		virtual int getDefaultPort() const = 0;
		// 1 connected, 0 not yet (or closed, which stops the connection).
		virtual int checkConnection() = 0;

		// The receive result for an errno value, with the last error set.
		int receiveError(int error);
		void closeSocket();

		std::atomic<int> mLastError {ConnectError::NONE};
		int mSocket = -1;
		int mPendingSendState = PENDING_NONE;
		ByteBuffer mPending;       // grown, never shrunk
		int mPendingLength = 0;
		int mBytesSent = 0;
		int mBytesReceived = 0;
	private:
		static void resolve(void* argument);
		bool connectStep();
		void fail();
		void connectedStep();

		mutable std::mutex mResolveMutex;
		unsigned int mGeneration = 0;
		sockaddr_storage mAddress {};
		socklen_t mAddressLength = 0;
		bool mIPv6 = false;
		ByteBuffer mHost;          // UTF-8, terminated
		int mPort = 0;
	};
}
