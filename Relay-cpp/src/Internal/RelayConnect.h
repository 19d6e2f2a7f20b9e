// Realtime kit, peer layer: the abstract socket connection with its reference count.
#pragma once

#include <atomic>

#include "Internal/RelayConnectListener.h"
#include "JString.h"

namespace RelayKit::Relay::Internal
{
	// Last-error and result codes of the connections.
	namespace ConnectError
	{
		inline constexpr int NONE = 0;
		inline constexpr int SOCKET = 1;             // socket creation, non-blocking switch or name resolution failed
		inline constexpr int NO_SOCKET = 10;         // send without a socket
		inline constexpr int MISSING_ADDRESS = 14;        // no address or port 0
		inline constexpr int WOULD_BLOCK = 32;       // not an error: retry later
		inline constexpr int NETWORK_DOWN = 534;     // network down or unreachable, or connection refused
		inline constexpr int MESSAGE_TOO_LONG = 539;
		inline constexpr int CONNECTION_CLOSED = 540;
		inline constexpr int BAD_MESSAGE_LENGTH = 541; // a TCP message header announced a length out of range
		inline constexpr int OTHER = -1;
	}

	// Connection states.
	namespace ConnectState
	{
		inline constexpr int IDLE = 0;
		inline constexpr int RESOLVING = 1;
		inline constexpr int RESOLVED = 2;
		inline constexpr int CONNECTING = 3;
		inline constexpr int FAILED = 4;
		inline constexpr int CONNECTED = 5;
	}

	// The owner holds one reference; a name-resolution worker holds another while it
	// runs. The count and the state are atomic because that worker touches them.
	class RelayConnect
	{
	public:
		explicit RelayConnect(RelayConnectListener* listener) : mpListener(listener) {}
		RelayConnect(const RelayConnect&) = delete;
		RelayConnect& operator=(const RelayConnect&) = delete;

		virtual void service() = 0;
		// The application id is not used by the socket classes.
		virtual bool startConnection(const Common::JString& address, const Common::JString& applicationId) = 0;
		virtual int stopConnection() = 0;
		// 0 sent, 1 under way, 32 a previous send is still pending (nothing taken),
		// 10 no socket, -1 failed.
		virtual int send(const Common::nByte* data, int length) = 0;
		void retain() { mReferenceCount.fetch_add(1, std::memory_order_relaxed); }
		// At 0 the object destroys itself.
		void release();
		virtual int getBytesOut() const = 0;
		virtual int getBytesIn() const = 0;
		virtual bool isIPv6() const = 0;
		// Whether an onSendComplete is still to come for an earlier send.
		virtual bool isSendCompletionPending() const = 0;

		int getConnectionState() const { return mConnectionState.load(std::memory_order_acquire); }
		// The owner going away: no callback reaches it afterwards.
		void setListener(RelayConnectListener* listener) { mpListener = listener; }

		// Only release() destroys a connection.
		virtual ~RelayConnect() = default;
	protected:

		RelayConnectListener* mpListener;
		std::atomic<int> mConnectionState {ConnectState::IDLE};
	private:
		std::atomic<int> mReferenceCount {1};
	};
}
