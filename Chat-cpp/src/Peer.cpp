// Realtime kit, chat client: the Peer's requests.
#include "Peer.h"

#include "Helpers/ReadValue.h"
#include "KeyObject.h"
#include "OperationRequest.h"
#include "ValueObject.h"

namespace RelayKit::Chat
{
	using Common::Dictionary;
	using Common::Hashtable;
	using Common::JString;
	using Common::JVector;
	using Common::Object;
	using Common::ValueObject;
	using Relay::OperationRequest;
	using Params = Dictionary<nByte, Object>;

	namespace
	{
		// Fixed text handed to the logger as its file argument. The logger shows only what follows
		// the last slash, so log lines read Peer.
		constexpr const wchar_t* PEER_SOURCE_FILE = L"Chat-cpp/src/Peer";

		// T is deduced from the argument and picks the type code of the stored value. An int
		// status is stored as an int and the literal true as a bool, so changing a caller's
		// variable type also changes what is sent.
		template<typename T>
		void putChatValue(Params& parameters, nByte key, const T& value)
		{
			parameters.put(key, ValueObject<T>(value));
		}

		// An empty list still goes as an empty array.
		template<typename T>
		void putChatArray(Params& parameters, nByte key, const JVector<T>& values)
		{
			// T* makes this a one-dimensional array value. The element count goes along
			// explicitly, so a count of 0 still yields a typed array and not a missing key.
			parameters.put(key, ValueObject<T*>(values.getCArray(), static_cast<int>(values.getSize())));
		}
	}

	Peer::Peer(Relay::RelayListener& listener, nByte connectionProtocol) : RelayPeer(listener, connectionProtocol) {}

	Peer::~Peer() = default;

	int Peer::getConnectionState() const
	{
		return getPeerState();
	}

	bool Peer::opAuthenticateOnNameServer(const JString& appID, const JString& appVersion, const JString& region, const AuthenticationValues& values)
	{
		Params parameters;
		putChatValue(parameters, ParameterCode::APPLICATION_ID, appID);
		putChatValue(parameters, ParameterCode::APP_VERSION, appVersion);
		putChatValue(parameters, ParameterCode::REGION, region);
		// An empty user ID is left out altogether, so the key's presence means that an ID was
		// given.
		if(values.getUserID().length())
			putChatValue(parameters, ParameterCode::USER_ID, values.getUserID());
		// With type NONE, a secret, parameters or data set in values are all ignored.
		if(values.getType() != AuthenticationType::NONE)
		{
			putChatValue(parameters, ParameterCode::AUTHENTICATION_TYPE, values.getType());
			// A secret takes the place of the other credentials: when there is one, parameters and
			// data stay out even if set. Without it, each of the two is added on its own if it is
			// not empty.
			if(values.getSecret().length())
				putChatValue(parameters, ParameterCode::SECRET, values.getSecret());
			else
			{
				if(values.getParameters().length())
					putChatValue(parameters, ParameterCode::AUTHENTICATION_PARAMETERS, values.getParameters());
				if(values.getData().getSize())
					putChatArray(parameters, ParameterCode::AUTHENTICATION_DATA, values.getData());
			}
		}
		// The level is tested first because the redacted copy and its text would otherwise be
		// built on every call. Only the log gets that copy; the request below is made from the
		// untouched parameters.
		if(mLogger.getLogLevel() >= Common::DebugLevel::INFO)
			mLogger.log(Common::DebugLevel::INFO, PEER_SOURCE_FILE, "opAuthenticateOnNameServer", true, __LINE__, L"%ls",
				OperationRequest(OperationCode::AUTHENTICATE, Internal::redactSecrets(parameters)).toString(true).cstr());
		// The last argument asks for encryption, needed here because the credentials are among the
		// parameters. The result is whatever opCustom returns.
		return opCustom(OperationRequest(OperationCode::AUTHENTICATE, parameters), true, 0, true);
	}

	// Uses the same operation code as the name-server request, but the secret is the only
	// parameter: no application, region or user ID.
	bool Peer::opAuthenticateOnFrontEnd(const JString& secret)
	{
		Params parameters;
		putChatValue(parameters, ParameterCode::SECRET, secret);
		if(mLogger.getLogLevel() >= Common::DebugLevel::INFO)
			mLogger.log(Common::DebugLevel::INFO, PEER_SOURCE_FILE, "opAuthenticateOnFrontEnd", true, __LINE__, L"%ls",
				OperationRequest(OperationCode::AUTHENTICATE, Internal::redactSecrets(parameters)).toString(true).cstr());
		// The secret is a bearer token: it never travels in the clear.
		return opCustom(OperationRequest(OperationCode::AUTHENTICATE, parameters), true, 0, true);
	}

	bool Peer::opSubscribe(const JVector<JString>& channels, int messagesFromHistory)
	{
		Params parameters;
		putChatArray(parameters, ParameterCode::CHANNELS, channels);
		// Zero leaves the key out. Any other count is sent unchanged, negative ones included.
		if(messagesFromHistory)
			putChatValue(parameters, ParameterCode::HISTORY_LENGTH, messagesFromHistory);
		return opCustom(OperationRequest(OperationCode::SUBSCRIBE, parameters), true, 0, false);
	}

	bool Peer::opUnsubscribe(const JVector<JString>& channels)
	{
		Params parameters;
		putChatArray(parameters, ParameterCode::CHANNELS, channels);
		return opCustom(OperationRequest(OperationCode::UNSUBSCRIBE, parameters), true, 0, false);
	}

	bool Peer::opSetOnlineStatus(int status)
	{
		// The empty Object only fills the argument. With skipMessage true it is never read, so the
		// request holds just the status and the skip flag.
		return opSetOnlineStatus(status, Object(), true);
	}

	bool Peer::opAddFriends(const JVector<JString>& userIds)
	{
		Params parameters;
		putChatArray(parameters, ParameterCode::FRIENDS, userIds);
		return opCustom(OperationRequest(OperationCode::ADD_FRIENDS, parameters), true, 0, false);
	}

	// Same parameter key as opAddFriends; only the operation code tells the two requests apart.
	bool Peer::opRemoveFriends(const JVector<JString>& userIds)
	{
		Params parameters;
		putChatArray(parameters, ParameterCode::FRIENDS, userIds);
		return opCustom(OperationRequest(OperationCode::REMOVE_FRIENDS, parameters), true, 0, false);
	}

	bool Peer::opPublishMessage(const JString& channelName, const Object& message)
	{
		Params parameters;
		putChatValue(parameters, ParameterCode::CHANNEL, channelName);
		// The message is already an Object, so it goes in directly and keeps its own type instead
		// of being wrapped by putChatValue.
		parameters.put(ParameterCode::MESSAGE, message);
		return opCustom(OperationRequest(OperationCode::PUBLISH, parameters), true, 0, false);
	}

	bool Peer::opSendPrivateMessage(const JString& userId, const Object& message, bool encrypt)
	{
		Params parameters;
		putChatValue(parameters, ParameterCode::USER_ID, userId);
		parameters.put(ParameterCode::MESSAGE, message);
		// Here the caller decides on encryption, while the other requests fix it: on for
		// authentication, off for the rest.
		return opCustom(OperationRequest(OperationCode::SEND_PRIVATE, parameters), true, 0, encrypt);
	}

	bool Peer::opSetOnlineStatus(int status, const Object& message, bool skipMessage)
	{
		Params parameters;
		putChatValue(parameters, ParameterCode::STATUS, status);
		// Exactly one of the two keys is sent. Status 2 with skipMessage gives STATUS 2 and
		// SKIP_MESSAGE true, and message is dropped. Without it, MESSAGE is put in even when the
		// Object is empty.
		if(skipMessage)
			putChatValue(parameters, ParameterCode::SKIP_MESSAGE, true);
		else
			parameters.put(ParameterCode::MESSAGE, message);
		return opCustom(OperationRequest(OperationCode::UPDATE_STATUS, parameters), true, 0, false);
	}

	Params Internal::redactSecrets(const Params& parameters)
	{
		// Masking goes by parameter key, whatever the operation. A new parameter that carries
		// credentials must be added to this list, or both authentication logs would print it.
		return Common::Helpers::redacted(parameters, {ParameterCode::SECRET, ParameterCode::AUTHENTICATION_DATA, ParameterCode::AUTHENTICATION_PARAMETERS});
	}
}
