// Realtime kit, load-balancing client: who the player is towards the relay service.
#pragma once

#include "Base.h"
#include "Helpers/Redact.h"
#include "JString.h"
#include "JVector.h"

namespace RelayKit::LoadBalancing
{
	class Client;

	class AuthenticationValues : public Common::Base
	{
	public:
		using ToString::toString;

		// The text form of a secret (parameters, data, token) at every level.
		static constexpr const wchar_t* REDACTED = Common::Helpers::REDACTED;

		AuthenticationValues();

		Common::nByte getType() const { return mType; }
		AuthenticationValues& setType(Common::nByte type);
		const Common::JString& getParameters() const { return mParameters; }
		AuthenticationValues& setParameters(const Common::JString& parameters);
		const Common::JVector<Common::nByte>& getData() const { return mData; }
		AuthenticationValues& setData(const Common::JVector<Common::nByte>& data);
		const Common::JString& getToken() const { return mToken; }
		const Common::JString& getUserID() const { return mUserID; }
		AuthenticationValues& setUserID(const Common::JString& userID);

		// Type and user id; the parameters, data and token show as "<redacted>" when set,
		// so that no log line carries a secret.
		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		friend class Client;
		AuthenticationValues& setToken(const Common::JString& token);

		Common::nByte mType;
		Common::JString mParameters;
		Common::JVector<Common::nByte> mData;
		Common::JString mToken;
		Common::JString mUserID;
	};
}
