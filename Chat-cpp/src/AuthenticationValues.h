// Realtime kit, chat client: what the client presents to the chat name server.
#pragma once

#include "Base.h"
#include "Helpers/Redact.h"
#include "Codes.h"
#include "JString.h"
#include "JVector.h"

namespace RelayKit::Chat
{
	class AuthenticationValues : public Common::Base
	{
	public:
		using ToString::toString;

		// The text form of a secret (parameters, data, secret) at every level.
		static constexpr const wchar_t* REDACTED = Common::Helpers::REDACTED;

		AuthenticationValues();

		nByte getType() const { return mType; }
		AuthenticationValues& setType(nByte type);
		const Common::JString& getParameters() const { return mParameters; }
		AuthenticationValues& setParameters(const Common::JString& parameters);
		const Common::JVector<nByte>& getData() const { return mData; }
		AuthenticationValues& setData(const Common::JVector<nByte>& data);
		const Common::JString& getSecret() const { return mSecret; }
		AuthenticationValues& setSecret(const Common::JString& secret);
		const Common::JString& getUserID() const { return mUserID; }
		AuthenticationValues& setUserID(const Common::JString& userID);

		// Type and user id; the parameters, data and secret show as "<redacted>" when set,
		// so that no log line carries a secret.
		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		nByte mType;
		Common::JString mParameters;
		Common::JVector<nByte> mData;
		Common::JString mSecret;
		Common::JString mUserID;
	};
}
