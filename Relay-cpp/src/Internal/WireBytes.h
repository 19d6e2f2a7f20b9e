// Realtime kit, peer layer: big-endian numbers and the bounded reader of received bytes.
#pragma once

#include <cstdint>

#include "defines.h"

namespace RelayKit::Relay::Internal::Wire
{
	inline void putShort(Common::nByte* out, int value)
	{
		out[0] = static_cast<Common::nByte>(value >> 8);
		out[1] = static_cast<Common::nByte>(value);
	}
	inline void putInt(Common::nByte* out, std::int64_t value)
	{
		const std::uint32_t v = static_cast<std::uint32_t>(value);
		out[0] = static_cast<Common::nByte>(v >> 24);
		out[1] = static_cast<Common::nByte>(v >> 16);
		out[2] = static_cast<Common::nByte>(v >> 8);
		out[3] = static_cast<Common::nByte>(v);
	}
	inline short getShort(const Common::nByte* in)
	{
		return static_cast<short>(static_cast<std::uint16_t>((in[0] << 8) | in[1]));
	}
	inline std::uint32_t getUInt(const Common::nByte* in)
	{
		return (static_cast<std::uint32_t>(in[0]) << 24) | (static_cast<std::uint32_t>(in[1]) << 16) | (static_cast<std::uint32_t>(in[2]) << 8) | in[3];
	}
	inline int getInt(const Common::nByte* in)
	{
		return static_cast<int>(getUInt(in));
	}

	// A cursor over received bytes: reading past the end sets the failed flag and
	// yields 0, so a parser checks the flag once per record.
	class Reader
	{
	public:
		Reader(const Common::nByte* data, int length) : mpData(data), mLength(length > 0 && data ? length : 0) {}

		bool has(int n) const { return n >= 0 && n <= mLength - mPosition; }
		Common::nByte byte() { return has(1) ? mpData[mPosition++] : fail(); }
		short i16()
		{
			if(!has(2))
				return fail();
			const short v = getShort(mpData + mPosition);
			mPosition += 2;
			return v;
		}
		int i32()
		{
			if(!has(4))
				return fail();
			const int v = getInt(mpData + mPosition);
			mPosition += 4;
			return v;
		}
		// The next n bytes, or null (and failed) when they are not all there.
		const Common::nByte* take(int n)
		{
			if(!has(n))
				return fail(), nullptr;
			const Common::nByte* p = mpData + mPosition;
			mPosition += n;
			return p;
		}
		bool skip(int n) { return take(n) != nullptr || n == 0; }

		int position() const { return mPosition; }
		int remaining() const { return mLength - mPosition; }
		bool failed() const { return mFailed; }
	private:
		Common::nByte fail()
		{
			mFailed = true;
			mPosition = mLength;
			return 0;
		}

		const Common::nByte* mpData;
		int mLength;
		int mPosition = 0;
		bool mFailed = false;
	};
}
