// Local relay peer: the service's side of the TCP framing.
#include "tcp_session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "EGTime.h"
#include "Internal/EnetWire.h"
#include "Internal/WireBytes.h"
#include "relay_server.h"

namespace LocalRelay
{
	namespace Wire = RelayKit::Relay::Internal::Wire;
	namespace EnetWire = RelayKit::Relay::Internal::EnetWire;

	namespace
	{
		constexpr nByte MESSAGE_MAGIC = 0xFB;
		constexpr nByte PING_MAGIC = 0xF0;
		constexpr int HEADER_BYTES = 7;
		constexpr int PING_BYTES = 5;
		constexpr nByte ENET_PING_FIRST_BYTE = 0x7D;
	}

	TcpSession::TcpSession(Server& server, int id, int socket) : Session(server, id, Transport::TCP), mSocket(socket) {}

	TcpSession::~TcpSession()
	{
		// The session owns its socket; a negative descriptor means there is none to close.
		if(mSocket >= 0)
			::close(mSocket);
	}

	// Drains the socket first and then cuts mInput into pings and messages, so one call may handle
	// several of them, or none when only part of one has arrived.
	bool TcpSession::onReadable(bool muted)
	{
		nByte buffer[65536];
		for(;;)
		{
			const ssize_t n = ::recv(mSocket, buffer, sizeof(buffer), 0);
			if(n == 0)
				return false;
			if(n < 0)
			{
				if(errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
					break;
				return false;
			}
			// While muted, bytes are still taken off the socket, which keeps the end of the
			// connection noticeable, but they are thrown away.
			if(!muted)
				mInput.insert(mInput.end(), buffer, buffer + n);
		}
		std::size_t at = 0;
		while(at < mInput.size())
		{
			const nByte* p = mInput.data() + at;
			const std::size_t left = mInput.size() - at;
			if(p[0] == PING_MAGIC)
			{
				if(left < PING_BYTES)
					break;
				nByte answer[9];
				answer[0] = PING_MAGIC;
				Wire::putInt(answer + 1, mServer.serverTime());
				std::copy(p + 1, p + 5, answer + 5);
				holdOrSendPing(answer, 9);
				++mPingsAnswered;
				at += PING_BYTES;
				continue;
			}
			if(p[0] == ENET_PING_FIRST_BYTE)
			{
				// A region ping sends the UDP ping payload over the stream: the answer is a
				// stream ping answer, the one unframed message the client reads.
				if(left < static_cast<std::size_t>(EnetWire::PING_PAYLOAD_BYTES))
					break;
				if(!EnetWire::isPingPayload(p, EnetWire::PING_PAYLOAD_BYTES))
					return false;
				// This ping brings no client clock to echo, so bytes 5-8 of the answer stay zero.
				nByte answer[9] = {PING_MAGIC};
				Wire::putInt(answer + 1, mServer.serverTime());
				holdOrSendPing(answer, 9);
				++mPingsAnswered;
				at += EnetWire::PING_PAYLOAD_BYTES;
				continue;
			}
			if(left < static_cast<std::size_t>(HEADER_BYTES))
				break;
			const long long total = Wire::getUInt(p + 1);
			// The length counts the 7 header bytes too: a 10-byte payload announces 17. With a
			// wrong length the start of the next message cannot be found, so the connection is
			// given up.
			if(total < HEADER_BYTES || total > static_cast<long long>(mServer.options().maxMessageBytes) + HEADER_BYTES)
				return false;
			if(left < static_cast<std::size_t>(total))
				break;
			onMessage(p + HEADER_BYTES, static_cast<int>(total - HEADER_BYTES), true, 0);
			at += static_cast<std::size_t>(total);
		}
		// Erasing once, after the loop, keeps p valid while onMessage reads from it. An incomplete
		// message stays at the front for the next call.
		mInput.erase(mInput.begin(), mInput.begin() + static_cast<long>(at));
		return !isClosed();
	}

	void TcpSession::transmit(const nByte* message, int length, bool, nByte)
	{
		nByte header[HEADER_BYTES] = {MESSAGE_MAGIC, 0, 0, 0, 0, 0x00, 0x01};
		Wire::putInt(header + 1, length + HEADER_BYTES);
		mOutput.insert(mOutput.end(), header, header + HEADER_BYTES);
		mOutput.insert(mOutput.end(), message, message + length);
	}

	void TcpSession::sendRawStream(const nByte* data, int length)
	{
		mOutput.insert(mOutput.end(), data, data + length);
	}

	void TcpSession::holdOrSendPing(const nByte* answer, int length)
	{
		if(mServer.options().pingDelayMs > 0)
			mHeldPings.emplace_back(RelayKit::Common::getTimeMilliseconds() + mServer.options().pingDelayMs, std::vector<nByte>(answer, answer + length));
		else
			mOutput.insert(mOutput.end(), answer, answer + length);
	}

	bool TcpSession::flush()
	{
		const int now = RelayKit::Common::getTimeMilliseconds();
		// The oldest answer is at the front, so the first one not yet due ends the search.
		while(!mHeldPings.empty() && now - mHeldPings.front().first >= 0)
		{
			mOutput.insert(mOutput.end(), mHeldPings.front().second.begin(), mHeldPings.front().second.end());
			mHeldPings.erase(mHeldPings.begin());
		}
		while(!mOutput.empty())
		{
			const ssize_t n = ::send(mSocket, mOutput.data(), mOutput.size(), MSG_NOSIGNAL);
			// A full socket buffer is not a broken connection: the unsent rest stays in mOutput
			// for the next flush. MSG_NOSIGNAL turns a write to a closed peer into an error return
			// instead of a SIGPIPE.
			if(n < 0)
				return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
			mOutput.erase(mOutput.begin(), mOutput.begin() + n);
		}
		return !isClosed();
	}

	void TcpSession::disconnect(nByte)
	{
		// The reason is not sent. Marking the session closed makes flush return false once mOutput
		// has drained.
		close();
	}
}
