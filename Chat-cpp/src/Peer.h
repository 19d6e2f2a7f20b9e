// Realtime kit, chat client: the request layer, one operation per request of the chat
// protocol, each building its parameter dictionary and handing it to opCustom with the
// protocol's flags.
#pragma once

#include "AuthenticationValues.h"
#include "Codes.h"
#include "Dictionary.h"
#include "JVector.h"
#include "Object.h"
#include "RelayPeer.h"

namespace RelayKit::Chat
{
	class Peer : public Relay::RelayPeer
	{
	public:
		Peer(Relay::RelayListener& listener, nByte connectionProtocol = Relay::ConnectionProtocol::UDP);
		~Peer() override;

		virtual bool opAuthenticateOnNameServer(const Common::JString& appID, const Common::JString& appVersion, const Common::JString& region,
			const AuthenticationValues& authenticationValues);
		// Carries the bearer secret, so it goes encrypted like the name-server request.
		virtual bool opAuthenticateOnFrontEnd(const Common::JString& secret);
		virtual bool opSubscribe(const Common::JVector<Common::JString>& channels, int messagesFromHistory);
		virtual bool opUnsubscribe(const Common::JVector<Common::JString>& channels);
		virtual bool opSetOnlineStatus(int status);
		virtual bool opAddFriends(const Common::JVector<Common::JString>& userIds);
		virtual bool opRemoveFriends(const Common::JVector<Common::JString>& userIds);
		virtual bool opPublishMessage(const Common::JString& channelName, const Common::Object& message);
		virtual bool opSendPrivateMessage(const Common::JString& userId, const Common::Object& message, bool encrypt);
		virtual bool opSetOnlineStatus(int status, const Common::Object& message, bool skipMessage);

		// 0 disconnected, 1 connecting, 2 connected with initialisation pending, 3 connected,
		// 4 disconnecting: what the client reads after a connection error.
		virtual int getConnectionState() const;
	};

	namespace Internal
	{
		// A copy of a request's or response's parameters fit for a log: the secret (221),
		// the authentication parameters (216) and data (214) read "<redacted>".
		Common::Dictionary<nByte, Common::Object> redactSecrets(const Common::Dictionary<nByte, Common::Object>& parameters);
	}
}
