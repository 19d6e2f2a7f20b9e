// Realtime kit, peer layer: an operation the client asks the server to perform.
#pragma once

#include "Dictionary.h"

namespace RelayKit::Relay
{
	// A plain value record: operation code and a deep copy of its parameters, kept in
	// insertion order (the order in which they go on the wire).
	class OperationRequest
	{
	public:
		explicit OperationRequest(Common::nByte operationCode, const Common::Dictionary<Common::nByte, Common::Object>& parameters = Common::Dictionary<Common::nByte, Common::Object>());

		Common::nByte getOperationCode() const { return mOperationCode; }
		const Common::Dictionary<Common::nByte, Common::Object>& getParameters() const { return mParameters; }

		// "OperationRequest - operationCode: " + code [+ " " + the parameters' text].
		Common::JString toString(bool withParameters = false, bool withTypes = false) const;
	private:
		Common::nByte mOperationCode;
		Common::Dictionary<Common::nByte, Common::Object> mParameters;
	};
}
