// Realtime kit, peer layer: cutting the TCP byte stream into messages.
#pragma once

#include "Internal/ByteBuffer.h"

namespace RelayKit::Relay::Internal
{
	// Every TCP message starts with a 7-byte header whose bytes 1-4 hold the message
	// length, header included, as a big-endian 32-bit value; a header whose first byte
	// is 0xF0 starts a 9-byte ping answer instead. The owner reads into writePointer()
	// at most missing() bytes and reports them with advance().
	class TcpMessageAssembler
	{
	public:
		static constexpr int HEADER_BYTES = 7;
		static constexpr int PING_ANSWER_BYTES = 9;
		static constexpr Common::nByte PING_MAGIC = 0xF0;

		enum class Step
		{
			PARTIAL,    // more bytes needed
			MESSAGE,    // a message body (without its header) or a 9-byte ping answer is ready
			BAD_LENGTH  // the header announced a length below 7 or above the cap: the stream is unusable
		};

		explicit TcpMessageAssembler(int maxMessageBytes) : mMaxMessageBytes(maxMessageBytes) {}
		// The largest body accepted.
		void setMaxMessageBytes(int bytes) { mMaxMessageBytes = bytes; }

		Common::nByte* writePointer();
		int missing() const;
		Step advance(int received);
		bool isInBody() const { return mInBody; }
		bool isPingAnswer() const { return mPingAnswer; }

		// Valid after MESSAGE until the next advance.
		const Common::nByte* message() const { return mMessage.data(); }
		int messageLength() const { return mMessage.size(); }
		// The announced length that made advance return BAD_LENGTH.
		long long badLength() const { return mBadLength; }

		// Forgets a partial message.
		void clear();
	private:
		int mMaxMessageBytes;
		Common::nByte mHeader[PING_ANSWER_BYTES] = {};
		int mHeaderReceived = 0;
		bool mPingAnswer = false;
		bool mInBody = false;
		ByteBuffer mBody;
		int mBodyReceived = 0;
		ByteBuffer mMessage;
		long long mBadLength = 0;
	};
}
