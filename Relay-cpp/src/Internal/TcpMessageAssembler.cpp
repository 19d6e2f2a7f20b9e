// Realtime kit, peer layer: TcpMessageAssembler.
#include "Internal/TcpMessageAssembler.h"

#include "Internal/WireBytes.h"

namespace RelayKit::Relay::Internal
{
	// Cuts a TCP byte stream into messages, whatever size the reads have. The owner fills
	// writePointer() with at most missing() bytes and then calls advance(), which moves from
	// header to body and back. All three work from the same mode flags and counts, so no step may
	// be left out.
	Common::nByte* TcpMessageAssembler::writePointer()
	{
		return mInBody ? mBody.data() + mBodyReceived : mHeader + mHeaderReceived;
	}

	int TcpMessageAssembler::missing() const
	{
		if(mInBody)
			return mBody.size() - mBodyReceived;
		return (mPingAnswer ? PING_ANSWER_BYTES : HEADER_BYTES) - mHeaderReceived;
	}

	TcpMessageAssembler::Step TcpMessageAssembler::advance(int received)
	{
		if(received <= 0)
			return Step::PARTIAL;
		if(mInBody)
		{
			mBodyReceived += received;
			if(mBodyReceived < mBody.size())
				return Step::PARTIAL;
			// Must come before clear(), which releases mBody.
			mMessage = static_cast<ByteBuffer&&>(mBody);
			clear();
			return Step::MESSAGE;
		}
		mHeaderReceived += received;
		if(mHeaderReceived < HEADER_BYTES || (mPingAnswer && mHeaderReceived < PING_ANSWER_BYTES))
			return Step::PARTIAL;
		// A ping answer first stops at 7 bytes; with mPingAnswer set, missing() then gives 9 - 7 =
		// 2.
		if(mPingAnswer || mHeader[0] == PING_MAGIC)
		{
			if(mHeaderReceived < PING_ANSWER_BYTES)
			{
				mPingAnswer = true;
				return Step::PARTIAL;
			}
			mMessage.assign(mHeader, PING_ANSWER_BYTES);
			clear();
			return Step::MESSAGE;
		}
		const long long total = Wire::getUInt(mHeader + 1);
		// The sum is 64-bit, so a large cap cannot overflow. A total of 107 means a 100-byte body.
		if(total < HEADER_BYTES || total > static_cast<long long>(mMaxMessageBytes) + HEADER_BYTES)
		{
			mBadLength = total;
			clear();
			return Step::BAD_LENGTH;
		}
		const int bodyLength = static_cast<int>(total - HEADER_BYTES);
		mHeaderReceived = 0;
		if(bodyLength == 0)
		{
			// An empty body is complete at once (asking the socket for 0 bytes would read as a close).
			mMessage.release();
			return Step::MESSAGE;
		}
		mBody.allocate(bodyLength);
		mBodyReceived = 0;
		mInBody = true;
		return Step::PARTIAL;
	}

	void TcpMessageAssembler::clear()
	{
		mHeaderReceived = 0;
		mPingAnswer = false;
		mInBody = false;
		mBody.release();
		mBodyReceived = 0;
	}
}
