// Realtime kit, peer layer: the server's answer to an operation.
#pragma once

#include "Dictionary.h"

namespace RelayKit::Relay
{
	class OperationResponse
	{
	public:
		OperationResponse(Common::nByte operationCode, short returnCode);

		// The text arrives as UTF-8 or as a JString.
		void setDebugMessage(const char* utf8Text);
		void setDebugMessage(const Common::JString& text);
		// Puts the value under the key; an existing key is replaced in place.
		void addParameter(Common::nByte key, const Common::Object& value);

		Common::nByte getOperationCode() const { return mOperationCode; }
		short getReturnCode() const { return mReturnCode; }
		const Common::JString& getDebugMessage() const { return mDebugMessage; }
		const Common::Dictionary<Common::nByte, Common::Object>& getParameters() const { return mParameters; }
		// A copy of the stored value, or a null Object when the key is absent.
		Common::Object getParameterByKey(Common::nByte key) const;

		Common::JString toString(bool withDebugMessage = false, bool withParameters = false, bool withTypes = false) const;
	private:
		Common::nByte mOperationCode;
		short mReturnCode;
		Common::JString mDebugMessage;
		Common::Dictionary<Common::nByte, Common::Object> mParameters;
	};
}
