// Realtime kit, load-balancing client: AuthenticationValues.
#include "AuthenticationValues.h"

#include "Codes.h"

namespace RelayKit::LoadBalancing
{
	using Common::JString;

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
		secret(mToken.length() > 0, L"\"\"");
		out += L" ";
		mUserID.toString(out, withTypes);
		return out += L"}";
	}
}
