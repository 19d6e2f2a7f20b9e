// Shared by the deserialiser fuzzer and its seed generator: a small custom type, so
// that custom values ('c') go through a registered factory too.
#pragma once

#include <cstring>

#include "CustomType.h"
#include "JString.h"

namespace RelayKitFuzz
{
	// Up to 8 opaque bytes; any other length is rejected by deserialize.
	class Blob : public RelayKit::Common::CustomType<Blob, 'B'>
	{
	public:
		using ToString::toString;
		bool compare(const CustomTypeBase& other) const override
		{
			const Blob& b = static_cast<const Blob&>(other);
			return b.mLength == mLength && std::memcmp(b.mBytes, mBytes, mLength) == 0;
		}
		void duplicate(CustomTypeBase* target) const override { *static_cast<Blob*>(target) = *this; }
		bool deserialize(const RelayKit::Common::nByte* data, short length) override
		{
			if(length < 0 || length > 8)
				return false;
			mLength = length;
			if(length)
				std::memcpy(mBytes, data, static_cast<std::size_t>(length));
			return true;
		}
		short serialize(RelayKit::Common::nByte* buffer) const override
		{
			if(buffer && mLength)
				std::memcpy(buffer, mBytes, static_cast<std::size_t>(mLength));
			return mLength;
		}
		RelayKit::Common::JString& toString(RelayKit::Common::JString& out, bool) const override
		{
			return out += RelayKit::Common::JString(L"<blob ") + mLength + L">";
		}
	private:
		RelayKit::Common::nByte mBytes[8] = {};
		short mLength = 0;
	};
}
