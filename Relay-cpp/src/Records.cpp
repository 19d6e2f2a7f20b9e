// Realtime kit, peer layer: operation and event records.
#include "EventData.h"
#include "OperationRequest.h"
#include "OperationResponse.h"

namespace RelayKit::Relay
{
	using namespace Common;

	namespace
	{
		// Stores, looks up and prints the records for operations, their responses and events. Each
		// record keeps its own parameter dictionary, and both lookups by key go through one shared
		// helper. The toString methods begin with the codes and append the optional parts in a
		// fixed order.
		Object parameterByKey(const Dictionary<nByte, Object>& parameters, nByte key)
		{
			// A null pointer means the key is absent; the caller sees the same null Object as for
			// a stored null value.
			const Object* stored = parameters.getValue(key);
			return stored ? *stored : Object();
		}
	}

	OperationRequest::OperationRequest(nByte operationCode, const Dictionary<nByte, Object>& parameters)
		: mOperationCode(operationCode), mParameters(parameters)
	{
	}

	JString OperationRequest::toString(bool withParameters, bool withTypes) const
	{
		// The JString wrapper is needed: a bare literal plus an nByte would be pointer arithmetic.
		JString out = JString(L"OperationRequest - operationCode: ") + mOperationCode;
		if(withParameters)
		{
			out += L" ";
			mParameters.toString(out, withTypes);
		}
		return out;
	}

	OperationResponse::OperationResponse(nByte operationCode, short returnCode)
		: mOperationCode(operationCode), mReturnCode(returnCode)
	{
	}

	void OperationResponse::setDebugMessage(const char* utf8Text)
	{
		mDebugMessage = utf8Text;
	}

	void OperationResponse::setDebugMessage(const JString& text)
	{
		mDebugMessage = text;
	}

	void OperationResponse::addParameter(nByte key, const Object& value)
	{
		mParameters.put(key, value);
	}

	Object OperationResponse::getParameterByKey(nByte key) const
	{
		return parameterByKey(mParameters, key);
	}

	JString OperationResponse::toString(bool withDebugMessage, bool withParameters, bool withTypes) const
	{
		JString out = JString(L"OperationResponse - operationCode: ") + mOperationCode + L", returnCode: " + mReturnCode;
		// Return code -1 with the text "full" ends in "returnCode: -1 (full)"; an empty text adds
		// no brackets.
		if(withDebugMessage && mDebugMessage.length())
			out += JString(L" (") + mDebugMessage + L")";
		if(withParameters)
		{
			out += L" ";
			mParameters.toString(out, withTypes);
		}
		return out;
	}

	EventData::EventData(nByte code, const Dictionary<nByte, Object>& parameters)
		: mCode(code), mParameters(parameters)
	{
	}

	Object EventData::getParameterByKey(nByte key) const
	{
		return parameterByKey(mParameters, key);
	}

	JString EventData::toString(bool withParameters, bool withTypes) const
	{
		JString out = JString(L"EventData - code: ") + mCode;
		if(withParameters)
		{
			// The dictionary appends its text to out, so the separator goes in first.
			out += L" ";
			mParameters.toString(out, withTypes);
		}
		return out;
	}
}
