// Realtime kit, chat client: AuthenticationValues.
#include "AuthenticationValues.h"

#include "Helpers/Redact.h"

namespace RelayKit::Chat
{
	using Common::JString;

	// The type is set to NONE (255) explicitly because 0 is CUSTOM, so a zeroed field would ask
	// for custom authentication.
	AuthenticationValues::AuthenticationValues() : mType(AuthenticationType::NONE) {}

	// Returns the object itself, as the other setters do, so that calls can be chained.
	AuthenticationValues& AuthenticationValues::setType(nByte type)
	{
		mType = type;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setParameters(const JString& parameters)
	{
		mParameters = parameters;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setData(const Common::JVector<nByte>& data)
	{
		mData = data;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setSecret(const JString& secret)
	{
		mSecret = secret;
		return *this;
	}

	AuthenticationValues& AuthenticationValues::setUserID(const JString& userID)
	{
		mUserID = userID;
		return *this;
	}

	JString& AuthenticationValues::toString(JString& out, bool withTypes) const
	{
		// For the parameters, data and secret only the test "is it set" goes to the helper, so
		// their contents cannot reach the text.
		return Common::Helpers::authenticationValuesText(out, mType, mParameters.length() > 0, mData.getSize() > 0, mSecret.length() > 0, mUserID, withTypes);
	}
}
