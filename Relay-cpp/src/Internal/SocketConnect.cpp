// Realtime kit, peer layer: SocketConnect.
#include "Internal/SocketConnect.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "BaseCharString.h"
#include "EGTime.h"
#include "MemoryManagement.h"

namespace RelayKit::Relay::Internal
{
	using Common::JString;
	using Common::nByte;

	namespace
	{
		// One name-resolution job, freed by the worker that runs it. It carries its own host text,
		// so a restart that replaces mHost does not disturb a lookup under way, and the generation
		// tells the worker whether its result is still wanted.
		struct ResolveRequest
		{
			SocketConnect* connection;
			unsigned int generation;
			ByteBuffer host;
		};

		// Reserves one byte beyond the text for the terminator that getaddrinfo and getHost need.
		ByteBuffer terminatedUtf8(const JString& text)
		{
			const Common::UTF8String utf8(text);
			ByteBuffer out(static_cast<int>(utf8.size()) + 1);
			std::memcpy(out.data(), utf8.cstr(), utf8.size());
			return out;
		}
	}

	SocketConnect::~SocketConnect()
	{
		closeSocket();
	}

	bool SocketConnect::isIPv6() const
	{
		// The resolution worker writes mIPv6 under this mutex, so reading it takes the same lock.
		std::lock_guard<std::mutex> lock(mResolveMutex);
		return mIPv6;
	}

	bool SocketConnect::startConnection(const JString& address, const JString&)
	{
		std::unique_lock<std::mutex> lock(mResolveMutex);
		// Makes a lookup still running for an earlier address stale: resolve compares the numbers
		// and drops its result.
		++mGeneration;
		closeSocket();
		mPendingSendState = PENDING_NONE;
		mPendingLength = 0;
		// With an empty address the state stays FAILED, so the next service() also reports the
		// failure through onConnect(-1).
		mConnectionState.store(ConnectState::FAILED, std::memory_order_release);
		if(!address.length())
		{
			mLastError = ConnectError::MISSING_ADDRESS;
			return false;
		}

		// host[:port] for names and IPv4 addresses, [IPv6]:port otherwise. A single-label
		// name with one ':' is read as host:port; anything else is taken whole.
		JString host = address;
		int port = getDefaultPort();
		// "localhost:5055" gives the host localhost and port 5055; without a colon the whole text
		// is the host and the default port stays.
		if(address.indexOf(L'.') >= 0 || address.indexOf(JString(L"localhost")) >= 0)
		{
			const int colon = address.indexOf(L':');
			if(colon >= 0)
			{
				host = address.substring(0, static_cast<unsigned int>(colon));
				port = address.substring(static_cast<unsigned int>(colon) + 1).toInt();
			}
		}
		else if(const int open = address.indexOf(L'['), close = address.indexOf(L']'); open >= 0 && close > open)
		{
			// The search starts at the closing bracket to skip the colons inside the IPv6 address:
			// "[::1]:5055" gives the host ::1 and port 5055.
			const int colon = address.indexOf(':', static_cast<unsigned int>(close));
			if(colon >= 0)
			{
				host = address.substring(static_cast<unsigned int>(open) + 1, static_cast<unsigned int>(close));
				port = address.substring(static_cast<unsigned int>(colon) + 1).toInt();
			}
		}
		else if(const int colon = address.indexOf(L':'); colon > 0 && address.lastIndexOf(L':') == colon)
		{
			// Reached only with exactly one colon that is not the first character. A bare ::1 has
			// two, so it stays whole and keeps the default port.
			host = address.substring(0, static_cast<unsigned int>(colon));
			port = address.substring(static_cast<unsigned int>(colon) + 1).toInt();
		}
		mHost = terminatedUtf8(host);
		// A port out of range becomes 0. Resolution still runs, and connectStep then refuses the
		// port with MISSING_ADDRESS.
		mPort = port >= 0 && port <= 65535 ? port : 0;
		mConnectionState.store(ConnectState::RESOLVING, std::memory_order_release);

		ResolveRequest* request = Common::MemoryManagement::allocate<ResolveRequest>(ResolveRequest {this, mGeneration, mHost});
		// This reference belongs to the worker and must exist before the thread starts, because
		// the owner may release the connection while the lookup runs. resolve gives it back, or
		// the failure path below does.
		retain();
		lock.unlock();
		if(!Common::startDetachedThread(&SocketConnect::resolve, request))
		{
			Common::MemoryManagement::deallocate(request);
			lock.lock();
			mLastError = ConnectError::SOCKET;
			mConnectionState.store(ConnectState::FAILED, std::memory_order_release);
			// The mutex is a member, so it has to be unlocked before release(), which may destroy
			// the object.
			lock.unlock();
			release();
			return false;
		}
		return true;
	}

	void SocketConnect::resolve(void* argument)
	{
		ResolveRequest* request = static_cast<ResolveRequest*>(argument);
		SocketConnect* self = request->connection;
		addrinfo hints {};
		addrinfo* result = nullptr;
		// The lookup may block for long, so it runs without the mutex; a stop or restart need not
		// wait for it.
		const int rc = getaddrinfo(reinterpret_cast<const char*>(request->host.data()), nullptr, &hints, &result);
		{
			std::lock_guard<std::mutex> lock(self->mResolveMutex);
			// If the job carries generation 3 and a stop has raised the counter to 4, the result
			// is dropped and the state left alone.
			if(self->mGeneration == request->generation && self->mConnectionState.load() == ConnectState::RESOLVING)
			{
				// Only the first entry of the result list is looked at; it must be IPv4 or IPv6.
				if(rc != 0 || !result || (result->ai_family != AF_INET && result->ai_family != AF_INET6))
				{
					self->mLastError = ConnectError::SOCKET;
					self->mConnectionState.store(ConnectState::FAILED, std::memory_order_release);
				}
				else
				{
					self->mIPv6 = result->ai_family == AF_INET6;
					self->mAddress = {};
					self->mAddressLength = self->mIPv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
					std::memcpy(&self->mAddress, result->ai_addr, self->mAddressLength);
					// Stored last, so that whoever sees RESOLVED finds the address, its length and
					// the family filled in.
					self->mConnectionState.store(ConnectState::RESOLVED, std::memory_order_release);
				}
			}
		}
		if(result)
			freeaddrinfo(result);
		Common::MemoryManagement::deallocate(request);
		// May destroy the connection. The lock above lives in its own block so that it is gone by
		// now.
		self->release();
	}

	void SocketConnect::service()
	{
		// A listener callback may let go of the owner's reference.
		retain();
		// Acts on the state found at entry, one step per call: a connect begun from RESOLVED is
		// first checked in a later call. IDLE and RESOLVING do nothing.
		switch(getConnectionState())
		{
		case ConnectState::RESOLVED:
			if(!connectStep())
				fail();
			break;
		case ConnectState::FAILED:
			fail();
			break;
		case ConnectState::CONNECTING:
			if(checkConnection() == 1)
			{
				mConnectionState.store(ConnectState::CONNECTED, std::memory_order_release);
				if(mpListener)
					mpListener->onConnect(0);
				// The callback may have stopped or restarted the connection, so the state is read
				// again before the socket is used.
				if(getConnectionState() == ConnectState::CONNECTED)
					connectedStep();
			}
			break;
		case ConnectState::CONNECTED:
			connectedStep();
			break;
		default:
			break;
		}
		// May destroy the object, so no member may be touched after it.
		release();
	}

	void SocketConnect::fail()
	{
		// Going to IDLE makes service() report a failure once. It comes before the callback, so a
		// startConnection made from onConnect keeps its new state.
		mConnectionState.store(ConnectState::IDLE, std::memory_order_release);
		if(mLastError == ConnectError::NONE)
			mLastError = ConnectError::OTHER;
		if(mpListener)
			mpListener->onConnect(-1);
	}

	bool SocketConnect::connectStep()
	{
		sockaddr_storage address;
		socklen_t addressLength;
		bool ipv6;
		{
			std::lock_guard<std::mutex> lock(mResolveMutex);
			// Works on a copy, so the port can be filled in and connect called without holding the
			// mutex.
			address = mAddress;
			addressLength = mAddressLength;
			ipv6 = mIPv6;
		}
		if(mPort == 0)
		{
			mLastError = ConnectError::MISSING_ADDRESS;
			return false;
		}
		if(ipv6)
			reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(static_cast<std::uint16_t>(mPort));
		else
			reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(static_cast<std::uint16_t>(mPort));
		if(mSocket < 0)
		{
			mSocket = createSocket(ipv6 ? AF_INET6 : AF_INET);
			if(mSocket < 0)
			{
				mLastError = ConnectError::SOCKET;
				return false;
			}
		}
		const int receiveBuffer = 65536;
		setsockopt(mSocket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
		// Non-blocking mode is what lets connect, send and receive return at once; the receive
		// loop in connectedStep ends only when a read reports nothing there or an error, or the
		// state changes.
		const int flags = fcntl(mSocket, F_GETFL, 0);
		if(flags < 0 || fcntl(mSocket, F_SETFL, flags | O_NONBLOCK) < 0)
		{
			closeSocket();
			mLastError = ConnectError::SOCKET;
			return false;
		}
		// EINPROGRESS is the normal answer of a non-blocking TCP connect; checkConnection finds
		// out later how it ended.
		if(::connect(mSocket, reinterpret_cast<const sockaddr*>(&address), addressLength) < 0 && errno != EAGAIN && errno != EINPROGRESS)
		{
			// Saved first, because closing the socket may change errno.
			const int error = errno;
			closeSocket();
			mLastError = error == ENETDOWN || error == ENETUNREACH ? ConnectError::NETWORK_DOWN : ConnectError::OTHER;
			return false;
		}
		// SIGPIPE is switched off per send (MSG_NOSIGNAL).
		mConnectionState.store(ConnectState::CONNECTING, std::memory_order_release);
		mLastError = ConnectError::NONE;
		return true;
	}

	void SocketConnect::connectedStep()
	{
		if(mPendingSendState == PENDING_DATA)
		{
			int remaining = mPendingLength;
			const int result = sendRaw(mPending.data(), &remaining);
			if(result == 0 && remaining > 0)
			{
				// After a partial send the rest moves to the front: with 600 bytes pending and 250
				// taken, 350 remain and the completion waits. The ranges may overlap, hence
				// memmove.
				std::memmove(mPending.data(), mPending.data() + (mPendingLength - remaining), static_cast<std::size_t>(remaining));
				mPendingLength = remaining;
			}
			else if(result != ConnectError::WOULD_BLOCK)
			{
				// Reached when everything went out or the send failed; sendRaw left 0 or the error
				// in mLastError. The slot is cleared before the callback so that the listener can
				// send again from inside it.
				mPendingSendState = PENDING_NONE;
				mPendingLength = 0;
				if(mpListener)
					mpListener->onSendComplete(mLastError);
			}
		}
		else if(mPendingSendState == PENDING_DONE)
		{
			// The data already went out inside send(); its completion is reported here, so the
			// listener is not called back from within its own send.
			mLastError = ConnectError::NONE;
			mPendingSendState = PENDING_NONE;
			if(mpListener)
				mpListener->onSendComplete(0);
		}
		else if(mPendingSendState == PENDING_FAILED)
		{
			mPendingSendState = PENDING_NONE;
			const int error = mLastError;
			if(mpListener)
				mpListener->onSendComplete(error ? error : ConnectError::OTHER);
		}

		// Drains the socket until nothing is left. The state is checked on each pass because a
		// callback may stop the connection.
		while(getConnectionState() == ConnectState::CONNECTED)
		{
			const nByte* data = nullptr;
			int length = 0;
			const int result = receive(data, length);
			if(result == ConnectError::WOULD_BLOCK)
				break;
			// A receive error reaches the listener as well, and then ends the loop.
			if(mpListener)
				mpListener->onReceiveData(data, length, result);
			if(result != 0)
				break;
		}
	}

	int SocketConnect::send(const nByte* data, int length)
	{
		if(mSocket < 0)
			return ConnectError::NO_SOCKET;
		// There is one pending buffer, so a second message is refused until the first has gone
		// out; the caller keeps it and retries.
		if(mPendingSendState == PENDING_DATA)
			return ConnectError::WOULD_BLOCK;
		// Nothing to send counts as done, and no onSendComplete follows for it.
		if(length <= 0)
			return 0;
		// A TCP connection still being established takes nothing yet; the caller keeps the data.
		if(getConnectionState() == ConnectState::CONNECTING && checkConnection() == 0)
		{
			mLastError = ConnectError::CONNECTION_CLOSED;
			return ConnectError::WOULD_BLOCK;
		}
		int remaining = length;
		const int result = sendRaw(data, &remaining);
		if(result == 0 && remaining == 0)
		{
			// The state holds a single outcome, so sends that finish before the next service()
			// share one onSendComplete.
			mPendingSendState = PENDING_DONE;
			return 0;
		}
		if(result == 0 || result == ConnectError::WOULD_BLOCK)
		{
			if(mPending.size() < remaining)
				mPending.allocate(remaining);
			// Keeps only the unsent tail: with a length of 1000 and 400 bytes taken, 600 are
			// copied from offset 400. When the socket took nothing, remaining is still 1000 and
			// the whole message is kept.
			std::memcpy(mPending.data(), data + (length - remaining), static_cast<std::size_t>(remaining));
			mPendingLength = remaining;
			mPendingSendState = PENDING_DATA;
			return 1;
		}
		// The caller gets -1 now, and the next connectedStep also reports the error through
		// onSendComplete.
		mPendingSendState = PENDING_FAILED;
		return -1;
	}

	int SocketConnect::sendRaw(const nByte* data, int* length)
	{
		// The socket may take fewer bytes than offered; *length comes back as the number still
		// unsent.
		const ssize_t sent = ::send(mSocket, data, static_cast<std::size_t>(*length), MSG_NOSIGNAL);
		if(sent >= 0)
		{
			mBytesSent += static_cast<int>(sent);
			*length -= static_cast<int>(sent);
			mLastError = ConnectError::NONE;
			return 0;
		}
		switch(errno)
		{
		case EAGAIN:
#if EWOULDBLOCK != EAGAIN
		// Where both names have the same value, a second case label would not compile.
		case EWOULDBLOCK:
#endif
		case EINPROGRESS:
			mLastError = ConnectError::NONE;
			return ConnectError::WOULD_BLOCK;
		case EMSGSIZE:
			mLastError = ConnectError::MESSAGE_TOO_LONG;
			break;
		case ENETDOWN:
		case ENETUNREACH:
			mLastError = ConnectError::NETWORK_DOWN;
			break;
		case ECONNRESET:
		case ENOTCONN:
			mLastError = ConnectError::CONNECTION_CLOSED;
			break;
		default:
			mLastError = ConnectError::OTHER;
			break;
		}
		return -1;
	}

	int SocketConnect::receiveError(int error)
	{
		switch(error)
		{
		case EAGAIN:
#if EWOULDBLOCK != EAGAIN
		case EWOULDBLOCK:
#endif
		case EINPROGRESS:
		// An interrupted read counts as nothing there, and a later service() tries again.
		case EINTR:
			mLastError = ConnectError::NONE;
			return ConnectError::WOULD_BLOCK;
		case ENETDOWN:
		// On a connected UDP socket this is how a closed port on the other side shows up.
		case ECONNREFUSED:
			mLastError = ConnectError::NETWORK_DOWN;
			return -1;
		default:
			mLastError = ConnectError::OTHER;
			return -1;
		}
	}

	int SocketConnect::stopConnection()
	{
		std::lock_guard<std::mutex> lock(mResolveMutex);
		++mGeneration;
		if(getConnectionState() != ConnectState::IDLE)
			mConnectionState.store(ConnectState::IDLE, std::memory_order_release);
		closeSocket();
		// Bytes and completions of the closed socket never reach a later connection.
		mPendingSendState = PENDING_NONE;
		mPendingLength = 0;
		return 0;
	}

	void SocketConnect::closeSocket()
	{
		if(mSocket >= 0)
		{
			::close(mSocket);
			// -1 marks that there is no socket, so closing twice does nothing and send() answers
			// NO_SOCKET.
			mSocket = -1;
		}
	}
}
