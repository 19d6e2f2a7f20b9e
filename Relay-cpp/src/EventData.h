// Realtime kit, peer layer: an event the server pushes to the client.
#pragma once

#include "Dictionary.h"

namespace RelayKit::Relay
{
	class EventData
	{
	public:
		explicit EventData(Common::nByte code, const Common::Dictionary<Common::nByte, Common::Object>& parameters = Common::Dictionary<Common::nByte, Common::Object>());

		Common::nByte getCode() const { return mCode; }
		const Common::Dictionary<Common::nByte, Common::Object>& getParameters() const { return mParameters; }
		// A copy of the stored value, or a null Object when the key is absent.
		Common::Object getParameterByKey(Common::nByte key) const;

		Common::JString toString(bool withParameters = false, bool withTypes = false) const;
	private:
		Common::nByte mCode;
		Common::Dictionary<Common::nByte, Common::Object> mParameters;
	};
}
