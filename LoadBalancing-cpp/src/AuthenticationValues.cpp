// Realtime kit, load-balancing client: AuthenticationValues.
#include "AuthenticationValues.h"

#include "Helpers/Redact.h"

#include "Codes.h"

namespace RelayKit::LoadBalancing
{
	using Common::JString;

	// Holds the credentials a client authenticates with; the public setters and the private
	// setToken return the object itself so that calls can be chained.
	AuthenticationValues::AuthenticationValues() : mType(AuthenticationType::NONE) {}

	AuthenticationValues& AuthenticationValues::setType(Common::nByte type)
	{
		mType = type;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setParameters(const JString& parameters)
	{
		mParameters = parameters;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setData(const Common::JVector<Common::nByte>& data)
	{
		mData = data;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setToken(const JString& token)
	{
		mToken = token;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setUserID(const JString& userID)
	{
		mUserID = userID;
		return *this;
	}

	JString& AuthenticationValues::toString(JString& out, bool withTypes) const
	{
		// For parameters, data and token only a flag saying whether each is non-empty is passed
		// on, so their contents never reach the text helper; the user id is passed as it is.
		return Common::Helpers::authenticationValuesText(out, mType, mParameters.length() > 0, mData.getSize() > 0, mToken.length() > 0, mUserID, withTypes);
	}
}
