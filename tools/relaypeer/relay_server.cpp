// Local relay peer: sockets, the session table and the service loop.
#include "relay_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "EGTime.h"
#include "Internal/EnetWire.h"

namespace LocalRelay
{
	namespace EnetWire = RelayKit::Relay::Internal::EnetWire;
	using RelayKit::Common::getTimeMilliseconds;

	namespace
	{
		// Adds O_NONBLOCK to the flags the descriptor already has. Reads and accepts loop until
		// nothing is left, and service may try sockets without polling them, so one blocking
		// descriptor would stall the whole single-threaded server.
		bool nonBlocking(int fd)
		{
			const int flags = fcntl(fd, F_GETFL, 0);
			return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
		}

		// Opens a UDP or TCP socket on loopback and reports in bound the port it really got: with
		// port 0 the system picks one at bind, and getsockname writes it over address. The steps
		// are chained, so a failure in any of them closes the socket and returns -1 with bound
		// untouched.
		int bindLoopback(int type, std::uint16_t port, std::uint16_t& bound)
		{
			const int fd = ::socket(AF_INET, type, 0);
			if(fd < 0)
				return -1;
			const int on = 1;
			// Has to come before bind; it lets a restarted relay take a fixed port again while old
			// connections are still winding down.
			setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
			sockaddr_in address {};
			address.sin_family = AF_INET;
			address.sin_port = htons(port);
			address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			socklen_t length = sizeof(address);
			if(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0 || !nonBlocking(fd)
				|| (type == SOCK_STREAM && ::listen(fd, 16) < 0) || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) < 0)
			{
				::close(fd);
				return -1;
			}
			if(type == SOCK_DGRAM)
			{
				// Asks for 1 MiB each way to absorb bursts. The results are not checked: the
				// system may grant less and the socket still works.
				const int buffer = 1 << 20;
				setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
				setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
			}
			bound = ntohs(address.sin_port);
			return fd;
		}
	}

	Server::Server(const Options& options) : mOptions(options)
	{
		// Ping answers have their own delay line, configured once here, so a later setImpairment
		// leaves this delay alone.
		Impairment held;
		held.delayMs = options.pingDelayMs;
		mPingAnswers.configure(held);
	}

	Server::~Server()
	{
		stop();
	}

	bool Server::start()
	{
		// Makes a second start a restart. If TCP fails after UDP succeeded, stop closes the UDP
		// socket again, so a failed start leaves nothing open.
		stop();
		if(mOptions.udp && (mUdpSocket = bindLoopback(SOCK_DGRAM, mOptions.udpPort, mUdpPort)) < 0)
			return false;
		if(mOptions.tcp && (mTcpListener = bindLoopback(SOCK_STREAM, mOptions.tcpPort, mTcpPort)) < 0)
		{
			stop();
			return false;
		}
		return true;
	}

	void Server::stop()
	{
		mUdpSessions.clear();
		mTcpSessions.clear();
		if(mUdpSocket >= 0)
			::close(mUdpSocket);
		if(mTcpListener >= 0)
			::close(mTcpListener);
		// -1 marks a socket as closed, so stop can run again (from start or the destructor) with
		// nothing to close.
		mUdpSocket = mTcpListener = -1;
	}

	std::string Server::udpAddress() const
	{
		return "127.0.0.1:" + std::to_string(mUdpPort);
	}

	std::string Server::tcpAddress() const
	{
		return "127.0.0.1:" + std::to_string(mTcpPort);
	}

	int Server::serverTime() const
	{
		// Added as unsigned, so that a sum beyond the int range wraps round instead of overflowing
		// a signed int.
		return static_cast<int>(static_cast<unsigned int>(getTimeMilliseconds()) + static_cast<unsigned int>(mOptions.serverTimeOffsetMs));
	}

	void Server::setImpairment(const Impairment& incoming, const Impairment& outgoing)
	{
		mIncoming.configure(incoming);
		mOutgoing.configure(outgoing);
	}

	std::vector<Session*> Server::sessions() const
	{
		// The server keeps ownership: a pointer is good only until removeClosed or stop drops its
		// session.
		std::vector<Session*> all;
		for(const auto& s : mUdpSessions)
			all.push_back(s.get());
		for(const auto& s : mTcpSessions)
			all.push_back(s.get());
		return all;
	}

	Session* Server::firstSession() const
	{
		if(!mUdpSessions.empty())
			return mUdpSessions.front().get();
		return mTcpSessions.empty() ? nullptr : mTcpSessions.front().get();
	}

	void Server::handleOperation(Session& session, const ReceivedOperation& operation)
	{
		if(mHandler)
		{
			mHandler(session, operation);
			return;
		}
		// Without a handler the operation is echoed. Keys and values sit at the same index of two
		// arrays, and each key is read as a byte. The answer is encrypted only if the session has
		// a key, even when the request was marked encrypted.
		RelayKit::Relay::OperationResponse response(operation.code, 0);
		const RelayKit::Common::Hashtable& table = operation.parameters.getHashtable();
		for(unsigned int i = 0; i < table.getSize(); ++i)
			response.addParameter(*static_cast<const nByte*>(table.getKeys().getCArray()[i].getData()), table.getValues().getCArray()[i]);
		session.sendResponse(response, operation.encrypted && session.hasKey(), operation.reliable, operation.channel);
	}

	void Server::sendDatagram(const sockaddr_storage& address, socklen_t length, const nByte* data, int size)
	{
		// The bytes are copied because the outgoing line may keep the datagram after the caller's
		// buffer is gone. The result of sendto is ignored, as UDP may lose datagrams anyway.
		Datagram datagram;
		datagram.address = address;
		datagram.addressLength = length;
		datagram.bytes.assign(data, data + size);
		mOutgoing.push(std::move(datagram), getTimeMilliseconds(), [this](const Datagram& d) {
			::sendto(mUdpSocket, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.address), d.addressLength);
		});
	}

	void Server::readUdp(int now)
	{
		constexpr int BATCH = 32;
		// 32 buffers of 2048 bytes are 64 KiB, kept off the stack and reused by later calls. The
		// kernel cuts a longer datagram to 2048 bytes.
		static thread_local std::uint8_t buffers[BATCH][2048];
		for(;;)
		{
			mmsghdr messages[BATCH] = {};
			iovec vectors[BATCH];
			sockaddr_storage addresses[BATCH];
			for(int i = 0; i < BATCH; ++i)
			{
				vectors[i] = {buffers[i], sizeof(buffers[i])};
				messages[i].msg_hdr.msg_iov = &vectors[i];
				messages[i].msg_hdr.msg_iovlen = 1;
				messages[i].msg_hdr.msg_name = &addresses[i];
				messages[i].msg_hdr.msg_namelen = sizeof(addresses[i]);
			}
			const int n = ::recvmmsg(mUdpSocket, messages, BATCH, MSG_DONTWAIT, nullptr);
			if(n < 0)
			{
				// A client's closed port reports back as ECONNREFUSED; read on.
				if(errno == ECONNREFUSED)
					continue;
				break;
			}
			// A muted server still drains the socket, but this condition keeps what it read from
			// going any further.
			for(int i = 0; i < n && !mMuted; ++i)
			{
				Datagram datagram;
				datagram.address = addresses[i];
				datagram.addressLength = messages[i].msg_hdr.msg_namelen;
				datagram.bytes.assign(buffers[i], buffers[i] + messages[i].msg_len);
				mIncoming.push(std::move(datagram), now, [this, now](const Datagram& d) { processDatagram(d, now); });
			}
			// A batch that is not full means the socket ran empty, which saves one more system
			// call.
			if(n < BATCH)
				break;
		}
	}

	void Server::processDatagram(const Datagram& datagram, int now)
	{
		const nByte* data = datagram.bytes.data();
		const int length = static_cast<int>(datagram.bytes.size());
		// Pings belong to no session, so they are recognised before the header is parsed. The
		// answer is the same bytes to the same address, first held on the ping line and then sent
		// through the outgoing line like other datagrams.
		if(EnetWire::isPingPayload(data, length))
		{
			++mPingPayloadsAnswered;
			Datagram answer = datagram;
			mPingAnswers.push(std::move(answer), now, [this](const Datagram& d) { sendDatagram(d.address, d.addressLength, d.bytes.data(), static_cast<int>(d.bytes.size())); });
			return;
		}
		EnetWire::DatagramHeader header;
		if(!EnetWire::readHeader(data, length, header) || header.flags == EnetWire::FLAGS_ENCRYPTED)
			return;
		if(header.flags == EnetWire::FLAGS_CRC && EnetWire::computeCrc(data, length) != header.crc)
			return;
		const int at = EnetWire::headerBytes(header.flags);

		UdpSession* session = nullptr;
		// Every match needs the challenge. A client that knows its peer id is found by that id,
		// whatever its address; one that still sends -1 is found by address, so a repeated connect
		// command reaches the session it opened before and does not open a second.
		for(const auto& s : mUdpSessions)
		{
			if(s->challenge() != header.challenge)
				continue;
			if(header.peerId != -1 && s->peerId() == header.peerId)
			{
				// A client that reopened its socket comes from a new port.
				if(!s->matches(datagram.address, datagram.addressLength))
					s->setAddress(datagram.address, datagram.addressLength);
				session = s.get();
				break;
			}
			if(header.peerId == -1 && s->matches(datagram.address, datagram.addressLength))
			{
				session = s.get();
				break;
			}
		}
		if(!session)
		{
			// Only a datagram with a connect command opens a session.
			if(header.peerId != -1 || length < at + EnetWire::COMMAND_HEADER_BYTES || data[at] != EnetWire::CommandType::CONNECT)
				return;
			const short peerId = mNextPeerId++;
			// Ids run from 1 to 32767 and then start again at 1, so -1, the mark of a client
			// without an id, is never handed out.
			if(mNextPeerId <= 0)
				mNextPeerId = 1;
			mUdpSessions.push_back(std::make_unique<UdpSession>(*this, mNextSessionId++, datagram.address, datagram.addressLength, peerId, header.challenge, header.flags == EnetWire::FLAGS_CRC));
			session = mUdpSessions.back().get();
		}
		session->onDatagram(header, data + at, length - at, now);
	}

	void Server::acceptTcp()
	{
		for(;;)
		{
			const int fd = ::accept(mTcpListener, nullptr, nullptr);
			if(fd < 0)
				break;
			const int on = 1;
			setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
			// On Linux an accepted socket does not inherit non-blocking mode from the listener, so
			// it is set for each one.
			if(!nonBlocking(fd))
			{
				::close(fd);
				continue;
			}
			mTcpSessions.push_back(std::make_unique<TcpSession>(*this, mNextSessionId++, fd));
		}
	}

	void Server::removeClosed(int now)
	{
		// Runs at the end of service, so no session disappears under the loops there. An erase
		// moves the next session to the same index, so i advances only when nothing was removed.
		for(std::size_t i = 0; i < mUdpSessions.size();)
		{
			UdpSession& s = *mUdpSessions[i];
			if(s.isClosed() || now - s.lastReceiveMs() > mOptions.sessionTimeoutMs)
			{
				mUdpSessions.erase(mUdpSessions.begin() + static_cast<long>(i));
				++mClosedSessions;
			}
			else
				++i;
		}
		for(std::size_t i = 0; i < mTcpSessions.size();)
		{
			if(mTcpSessions[i]->isClosed())
			{
				mTcpSessions.erase(mTcpSessions.begin() + static_cast<long>(i));
				++mClosedSessions;
			}
			else
				++i;
		}
	}

	void Server::service(int waitMs)
	{
		++mServiceCount;
		std::vector<pollfd> fds;
		if(mUdpSocket >= 0)
			fds.push_back({mUdpSocket, POLLIN, 0});
		if(mTcpListener >= 0)
			fds.push_back({mTcpListener, POLLIN, 0});
		// POLLOUT is requested only while output is pending; otherwise any socket with room to
		// write would end the poll at once.
		for(const auto& s : mTcpSessions)
			fds.push_back({s->socket(), static_cast<short>(POLLIN | (s->hasPendingOutput() ? POLLOUT : 0)), 0});
		int now = getTimeMilliseconds();
		// Shrinks to whatever is due first: with waitMs 100, a UDP session and a resend interval
		// of 20 it becomes 20, and a delayed datagram due in 3 ms makes it 3.
		int wait = waitMs;
		for(const auto& s : mTcpSessions)
			if(s->hasHeldPings() && wait > 1)
				wait = 1;
		for(const DelayLine* line : {&mIncoming, &mOutgoing, &mPingAnswers})
		{
			const int next = line->msUntilNext(now);
			if(next >= 0 && next < wait)
				wait = next;
		}
		if(!mUdpSessions.empty() && wait > mOptions.resendIntervalMs)
			wait = mOptions.resendIntervalMs;
		// Without a wait every socket is simply tried (a read that finds nothing is as
		// cheap as asking poll first).
		if(waitMs <= 0)
			for(pollfd& p : fds)
				p.revents = p.fd == mTcpListener && (mServiceCount & 15) ? 0 : POLLIN;
		else if(!fds.empty())
			::poll(fds.data(), fds.size(), wait > 0 ? wait : 0);
		now = getTimeMilliseconds();

		// Only sockets that poll found ready are read.
		std::size_t at = 0;
		const auto ready = [&](int fd) {
			// Scans forward only, which works because the calls below ask in the order fds was
			// filled: UDP, listener, sessions. A descriptor missing from fds would run at to the
			// end and make all later ones look idle. Errors and hang-ups count as ready so that
			// the read meets them.
			for(; at < fds.size(); ++at)
				if(fds[at].fd == fd)
					return (fds[at++].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
			return false;
		};
		if(mUdpSocket >= 0 && ready(mUdpSocket))
			readUdp(now);
		mIncoming.release(now, [this, now](const Datagram& d) { processDatagram(d, now); });
		// Counted before accepting, because new sessions are not in fds and have to wait for the
		// next call.
		const std::size_t tcpSessions = mTcpSessions.size();
		if(mTcpListener >= 0 && ready(mTcpListener))
			acceptTcp();
		for(std::size_t i = 0; i < tcpSessions; ++i)
		{
			TcpSession& s = *mTcpSessions[i];
			if(!s.isClosed() && ready(s.socket()) && !s.onReadable(mMuted))
				s.disconnect(0);
		}
		for(const auto& s : mUdpSessions)
			if(!mMuted)
				s->flush(now);
		// Comes before the release of mOutgoing, since ping answers pass through that line too and
		// can then leave in the same call.
		mPingAnswers.release(now, [this](const Datagram& d) { sendDatagram(d.address, d.addressLength, d.bytes.data(), static_cast<int>(d.bytes.size())); });
		mOutgoing.release(now, [this](const Datagram& d) {
			::sendto(mUdpSocket, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.address), d.addressLength);
		});
		for(const auto& s : mTcpSessions)
			if(!s->flush())
				s->disconnect(0);
		removeClosed(now);
	}
}
