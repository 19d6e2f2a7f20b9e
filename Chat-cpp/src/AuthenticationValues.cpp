// Realtime kit, chat client: AuthenticationValues.
#include "AuthenticationValues.h"

namespace RelayKit::Chat
{
	using Common::JString;

	AuthenticationValues::AuthenticationValues() : mType(AuthenticationType::NONE) {}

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
		const auto secret = [&out](bool set, const wchar_t* empty) {
			if(set)
				out += JString(REDACTED).toString();
			else
				out += empty;
		};
		out += JString(L"{") + static_cast<int>(mType) + L" ";
		secret(mParameters.length() > 0, L"\"\"");
		out += L" ";
		secret(mData.getSize() > 0, L"[]");
		out += L" ";
		secret(mSecret.length() > 0, L"\"\"");
		out += L" ";
		mUserID.toString(out, withTypes);
		return out += L"}";
	}
}
