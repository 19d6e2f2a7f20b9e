// Realtime kit, peer layer: one whole TCP message in a queue.
#pragma once

#include "Base.h"
#include "Internal/ByteBuffer.h"

namespace RelayKit::Relay::Internal
{
	class Operation : public Common::Base
	{
	public:
		using Common::ToString::toString;

		Operation() = default;
		Operation(const Common::nByte* data, int length) : mData(data, length) {}
		explicit Operation(ByteBuffer&& data) : mData(static_cast<ByteBuffer&&>(data)) {}

		const Common::nByte* getData() const { return mData.data(); }
		Common::nByte* getData() { return mData.data(); }
		int getLength() const { return mData.size(); }

		// "{Operation. Size=" + length + "}"
		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		ByteBuffer mData;
	};
}
