// Local relay peer: the service's side of the TCP framing for one client.
#pragma once

#include <vector>

#include "session.h"

namespace LocalRelay
{
	// Reads messages (0xFB, length, 0x00, 0x01, payload) and pings (0xF0 and the
	// client's clock) from the stream, answers pings with the server time, and
	// writes messages with the same header.
	class TcpSession : public Session
	{
	public:
		TcpSession(Server& server, int id, int socket);
		~TcpSession() override;

		int socket() const { return mSocket; }
		int pingsAnswered() const { return mPingsAnswered; }
		// Reads what the socket has; false when the connection ended or broke the framing.
		bool onReadable(bool muted);
		// Writes what is waiting; false when the connection broke.
		bool flush();
		bool hasPendingOutput() const { return !mOutput.empty(); }
		bool hasHeldPings() const { return !mHeldPings.empty(); }
		void disconnect(nByte reason) override;
		// Raw bytes onto the stream (tests of malformed input).
		void sendRawStream(const nByte* data, int length);
	protected:
		void transmit(const nByte* message, int length, bool reliable, nByte channel) override;
	private:
		void holdOrSendPing(const nByte* answer, int length);
		int mSocket;
		std::vector<nByte> mInput;
		std::vector<nByte> mOutput;
		int mPingsAnswered = 0;
		// Ping answers waiting for the server's ping delay: release time and bytes.
		std::vector<std::pair<int, std::vector<nByte>>> mHeldPings;
	};
}
