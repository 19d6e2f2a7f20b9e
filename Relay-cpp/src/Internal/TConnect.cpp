// Realtime kit, peer layer: TConnect.
#include "Internal/TConnect.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace RelayKit::Relay::Internal
{
	int TConnect::createSocket(int family)
	{
		const int fd = ::socket(family, SOCK_STREAM, 0);
		if(fd >= 0)
		{
			// The peer frames whole messages itself; waiting for more bytes only adds latency.
			const int on = 1;
			setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
		}
		return fd;
	}

	int TConnect::stopConnection()
	{
		mAssembler.clear();
		return SocketConnect::stopConnection();
	}

	int TConnect::receive(const Common::nByte*& data, int& length)
	{
		data = nullptr;
		length = 0;
		const bool inBody = mAssembler.isInBody();
		const ssize_t received = ::recv(mSocket, mAssembler.writePointer(), static_cast<std::size_t>(mAssembler.missing()), 0);
		if(received == 0)
		{
			mLastError = ConnectError::CONNECTION_CLOSED;
			return ConnectError::CONNECTION_CLOSED;
		}
		if(received < 0)
			return receiveError(errno);
		mLastError = ConnectError::NONE;
		mBytesReceived += static_cast<int>(received);
		switch(mAssembler.advance(static_cast<int>(received)))
		{
		case TcpMessageAssembler::Step::MESSAGE:
			data = mAssembler.message();
			length = mAssembler.messageLength();
			return 0;
		case TcpMessageAssembler::Step::BAD_LENGTH:
			mLastError = ConnectError::BAD_MESSAGE_LENGTH;
			return ConnectError::BAD_MESSAGE_LENGTH;
		default:
			// A partial body waits for the next service; a header reads on into its body.
			return inBody ? ConnectError::WOULD_BLOCK : 0;
		}
	}

	int TConnect::checkConnection()
	{
		pollfd p {mSocket, POLLIN | POLLOUT, 0};
		if(::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLOUT | POLLERR | POLLHUP)))
			return 0;
		if(!(p.revents & (POLLIN | POLLERR | POLLHUP)))
			return 1;
		int available = 0;
		if(!(p.revents & (POLLERR | POLLHUP)) && ::ioctl(mSocket, FIONREAD, &available) == 0 && available > 0)
			return 1;
		// Readable with nothing to read: the server closed, or the connect failed.
		stopConnection();
		mConnectionState.store(ConnectState::FAILED, std::memory_order_release);
		return 0;
	}
}
