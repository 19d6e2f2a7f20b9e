// Realtime kit, chat client: construction, connection, the peer's status codes, operation
// responses and the chat operations.
#include "Client.h"

#include <cstdarg>

#include "HOST/settings.h"
#include "Helpers/ReadValue.h"
#include "MemoryManagement.h"
#include "OperationResponse.h"
#include "StatusCode.h"

namespace RelayKit::Chat
{
	using Common::JString;
	using Common::JVector;
	using Common::Object;
	namespace Level = Common::DebugLevel;
	namespace Status = Relay::StatusCode;

	namespace
	{
		constexpr const wchar_t* CLIENT_SOURCE_FILE = L"Chat-cpp/src/Client";
		constexpr int UDP_NAME_SERVER_PORT = 5058;
		constexpr int TCP_NAME_SERVER_PORT = 4533;

		// The default factory, used when the caller passes no factory or an empty one.
		std::unique_ptr<Peer> makeRealPeer(Relay::RelayListener& listener, nByte protocol)
		{
			return std::make_unique<Peer>(listener, protocol);
		}
	}

	JString Client::getDefaultNameServerAddress()
	{
		// Read on each use: the settings file is loaded after the program starts.
		const std::string configured = host::Settings_Get("chat.name_server", "");
		// A setting that is present but empty counts as unset and gives the built-in host.
		return configured.empty() ? JString(defaultNameServerAddress) : JString(configured.c_str());
	}

	Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, nByte connectionProtocol)
		: Client(listener, applicationID, appVersion, PeerFactory(&makeRealPeer), connectionProtocol)
	{
	}

	// The peer receives this client as its listener while the client is still being built. An
	// empty makePeer falls back to the real peer, so mPeer is left null only if a supplied factory
	// returns null, and the other methods use it without a check.
	Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, const PeerFactory& makePeer, nByte connectionProtocol)
		: mListener(&listener), mLogger(Level::WARNINGS), mAppVersion(appVersion), mAppID(applicationID), mState(ClientState::Uninitialized),
		  mAuthenticationSent(false), mRegion(L"EU"), mConnectionProtocol(connectionProtocol)
	{
		mPeer = makePeer ? makePeer(*this, connectionProtocol) : makeRealPeer(*this, connectionProtocol);
		mLogger.setListener(&listener);
		// Only the peer's connect calls use the ID without hyphens ("ab-cd" becomes "abcd"); the
		// name server's authenticate still sends mAppID as given.
		mAppIDForPeer = applicationID.replace(JString(L"-"), JString());
	}

	// The peer, declared first, goes last.
	Client::~Client()
	{
		// The channel vectors hold raw pointers that this client owns, so the records have to be
		// freed here before the vectors go.
		clearChannels();
	}

	void Client::logChat(int level, const char* function, const wchar_t* format, ...) const
	{
		// A higher number means more detail, so a level above the logger's is dropped before any
		// formatting is done.
		if(level > mLogger.getLogLevel())
			return;
		va_list args;
		va_start(args, format);
		mLogger.vlog(level, CLIENT_SOURCE_FILE, function, true, 0, format, args);
		va_end(args);
	}

	void Client::debugReturn(int debugLevel, const JString& string)
	{
		mListener->debugReturn(debugLevel, string);
	}

	// An out-of-range level changes nothing. A valid one is applied to the client's logger first,
	// so a false that comes from the peer still leaves the client's own level changed.
	bool Client::setLogLevel(int debugLevel)
	{
		if(debugLevel < Level::FATAL || debugLevel > Level::ALL)
			return false;
		mLogger.setLogLevel(debugLevel);
		return mPeer->setDebugOutputLevel(debugLevel);
	}

	// The state is stored before the listener is called, so getState inside the callback already
	// gives the new value. Callers resume after the callback and must allow for what the listener
	// did in it.
	void Client::setState(int state)
	{
		mState = state;
		mListener->onClientStateChange(state);
	}

	// Frees the records, then empties the lists so that no dangling pointer stays in them.
	// Pointers obtained earlier from getPublicChannel or getPrivateChannel are invalid afterwards.
	void Client::clearChannels()
	{
		for(unsigned int i = 0; i < mPublicChannels.getSize(); ++i)
			Common::MemoryManagement::deallocate(mPublicChannels[i]);
		for(unsigned int i = 0; i < mPrivateChannels.getSize(); ++i)
			Common::MemoryManagement::deallocate(mPrivateChannels[i]);
		mPublicChannels.removeAllElements();
		mPrivateChannels.removeAllElements();
	}

	Channel* Client::findChannel(const JVector<Channel*>& channels, const JString& name) const
	{
		for(unsigned int i = 0; i < channels.getSize(); ++i)
			if(channels[i]->getName() == name)
				return channels[i];
		return nullptr;
	}

	const Channel* Client::getPublicChannel(const JString& name) const
	{
		return findChannel(mPublicChannels, name);
	}

	const Channel* Client::getPrivateChannel(const JString& userId) const
	{
		return findChannel(mPrivateChannels, userId);
	}

	// Any colon counts as a port being present. Without one, "host" becomes "host:5058" over UDP
	// and "host:4533" over any other protocol.
	JString Client::withDefaultPort(const JString& address) const
	{
		if(address.indexOf(L':') >= 0)
			return address;
		return address + L":" + (mConnectionProtocol == Relay::ConnectionProtocol::UDP ? UDP_NAME_SERVER_PORT : TCP_NAME_SERVER_PORT);
	}

	bool Client::connect(const AuthenticationValues& values, const JString& nameServerAddress)
	{
		// Values without a user ID keep the one from the previous connect. It is copied out first
		// because the assignment below overwrites the stored values.
		const JString userID = values.getUserID().length() ? values.getUserID() : mAuthenticationValues.getUserID();
		mAuthenticationValues = values;
		mAuthenticationValues.setUserID(userID);
		clearChannels();
		// Cleared for each attempt; otherwise a reconnect would skip the name server's
		// authenticate in onStatusChanged.
		mAuthenticationSent = false;
		// On failure the state stays as it was and the listener is not told, but the old channels
		// are already gone and the new values already stored.
		if(!mPeer->connect(withDefaultPort(nameServerAddress), mAppIDForPeer))
			return false;
		setState(ClientState::ConnectingToNameServer);
		return true;
	}

	void Client::disconnect()
	{
		// The state must change before the peer disconnects. If it were still Authenticated when
		// DISCONNECT arrived, onStatusChanged would go on to the front end instead of ending in
		// Disconnected.
		setState(ClientState::Disconnecting);
		mPeer->disconnect();
	}

	void Client::service(bool dispatchIncomingCommands) { mPeer->service(dispatchIncomingCommands); }
	void Client::serviceBasic() { mPeer->serviceBasic(); }
	bool Client::sendOutgoingCommands() { return mPeer->sendOutgoingCommands(); }
	bool Client::sendAcksOnly() { return mPeer->sendAcksOnly(); }
	bool Client::dispatchIncomingCommands() { return mPeer->dispatchIncomingCommands(); }
	void Client::fetchServerTimestamp() { mPeer->fetchServerTimestamp(); }
	void Client::resetTrafficStatistics() { mPeer->resetTrafficStats(); }
	void Client::resetTrafficMaxima() { mPeer->resetTrafficStatsMaximumCounters(); }
	JString Client::trafficStatisticsText(bool all) const { return mPeer->vitalStatsToString(all); }

	// Returns true when the operation must be refused, so callers return false on it. The format
	// needs exactly one %d, which receives the current state.
	bool Client::wrongState(const char* function, const wchar_t* format) const
	{
		if(mState == ClientState::ConnectedToFrontEnd)
			return false;
		logChat(Level::ERRORS, function, format, mState);
		return true;
	}

	bool Client::opSubscribe(const JVector<JString>& channels, int messagesFromHistory)
	{
		if(wrongState("opSubscribe", L"opSubscribe: the client is in the wrong state: %d"))
			return false;
		return mPeer->opSubscribe(channels, messagesFromHistory);
	}

	bool Client::opUnsubscribe(const JVector<JString>& channels)
	{
		if(wrongState("opUnsubscribe", L"opUnsubscribe: the client is in the wrong state: %d"))
			return false;
		return mPeer->opUnsubscribe(channels);
	}

	bool Client::opSetOnlineStatus(int status)
	{
		// The true asks for the message to be skipped, so the empty Object is only a filler; the
		// state check happens in the overload.
		return opSetOnlineStatus(status, Object(), true);
	}

	bool Client::opAddFriends(const JVector<JString>& userIds)
	{
		if(wrongState("opAddFriends", L"opAddFriends: the client is in the wrong state: %d"))
			return false;
		return mPeer->opAddFriends(userIds);
	}

	bool Client::opRemoveFriends(const JVector<JString>& userIds)
	{
		if(wrongState("opRemoveFriends", L"opRemoveFriends: the client is in the wrong state: %d"))
			return false;
		return mPeer->opRemoveFriends(userIds);
	}

	bool Client::opPublishMessage(const JString& channelName, const Object& message)
	{
		if(wrongState("opPublishMessage", L"opPublishMessage: the client is in the wrong state: %d"))
			return false;
		return mPeer->opPublishMessage(channelName, message);
	}

	bool Client::opSendPrivateMessage(const JString& userId, const Object& message, bool encrypt)
	{
		if(wrongState("opSendPrivateMessage", L"opSendPrivateMessage: the client is in the wrong state: %d"))
			return false;
		return mPeer->opSendPrivateMessage(userId, message, encrypt);
	}

	bool Client::opSetOnlineStatus(int status, const Object& message, bool skipMessage)
	{
		if(wrongState("opSetOnlineStatus", L"setOnlineStatus: the client is in the wrong state: %d"))
			return false;
		return mPeer->opSetOnlineStatus(status, message, skipMessage);
	}

	// Tells the listener, then disconnects unless the peer is in state 0 or 4. The peer's state is
	// read after the callback, so whatever the listener did to the connection there is taken into
	// account.
	void Client::handleConnectionError(int statusCode)
	{
		mListener->connectionErrorReturn(statusCode);
		const int peerState = mPeer->getConnectionState();
		if(peerState != 0 && peerState != 4)
			disconnect();
	}

	// The client's state is tested again after handleConnectionError because both the listener's
	// callback and disconnect can have moved it on, for example to Disconnecting. In that case
	// Disconnected is not forced here.
	void Client::failFrontEndConnect()
	{
		handleConnectionError(Status::CONNECT_FAILED);
		// An idle peer reports no disconnect to end on: the client ends here.
		if(mState == ClientState::ConnectingToFrontEnd && mPeer->getConnectionState() == 0)
			setState(ClientState::Disconnected);
	}

	// Drives the client through two connections in turn. On the name server the states run 1
	// (connecting), 2 (connected) and 4 (authenticated); the peer then disconnects, and that
	// DISCONNECT starts the front end connection, state 6, which ends in 7. On both, CONNECT asks
	// for encryption, ENCRYPTION_ESTABLISHED sends the authenticate, and handleAuthResponse takes
	// the step that follows the reply. The same status code therefore means different things
	// depending on mState.
	void Client::onStatusChanged(int statusCode)
	{
		switch(statusCode)
		{
		case Status::CONNECT:
			mPeer->establishEncryption();
			if(mState == ClientState::ConnectingToFrontEnd)
				logChat(Level::INFO, "onStatusChanged", L"connected to frontend");
			else if(mState == ClientState::ConnectingToNameServer)
			{
				setState(ClientState::ConnectedToNameServer);
				logChat(Level::INFO, "onStatusChanged", L"connected to nameserver");
			}
			break;
		case Status::ENCRYPTION_ESTABLISHED:
			// The secret is a bearer token, so the front end's authenticate waits for the keys
			// and goes encrypted (its result is ignored, like the name server's second 1048).
			if(mState == ClientState::ConnectingToFrontEnd)
			{
				mPeer->opAuthenticateOnFrontEnd(mAuthenticationValues.getSecret());
				break;
			}
			// One successful authenticate per connect: a repeated ENCRYPTION_ESTABLISHED is
			// ignored. The flag takes the result of the call, so after a failed send a later one
			// tries again.
			if(mAuthenticationSent)
				break;
			mAuthenticationSent = mPeer->opAuthenticateOnNameServer(mAppID, mAppVersion, mRegion, mAuthenticationValues);
			// Goes straight to the listener, past mLogger, so the client's log level does not
			// suppress it.
			if(!mAuthenticationSent)
				mListener->debugReturn(Level::ERRORS,
					JString(L"Error calling OpAuthenticate! Did not work. Check log output, CustomAuthenticationValues and if you're connected. State: ") + mState);
			break;
		case Status::DISCONNECT:
			// In state Authenticated this disconnect is the expected one that handleAuthResponse
			// asked for, so the listener gets no disconnectReturn and the client moves on to the
			// front end.
			if(mState == ClientState::Authenticated)
			{
				// The result is kept until the state has changed, because failFrontEndConnect ends
				// the client only when it finds it in ConnectingToFrontEnd.
				const bool started = mPeer->connect(mFrontEndAddress, mAppIDForPeer);
				setState(ClientState::ConnectingToFrontEnd);
				// A connect that never started (an empty front-end address, for one) brings no
				// outcome later: it is the failed connection attempt now, or the client waits
				// in state 6 for ever.
				if(!started)
					failFrontEndConnect();
			}
			else
			{
				setState(ClientState::Disconnected);
				mListener->disconnectReturn();
			}
			break;
		case Status::ENCRYPTION_FAILED:
			// Disconnecting is set first so that the DISCONNECT which follows ends in
			// Disconnected. The listener then hears of the failure through connectReturn, as it
			// does for a refused authentication.
			setState(ClientState::Disconnecting);
			mPeer->disconnect();
			mListener->connectReturn(Status::ENCRYPTION_FAILED, JString(L"Encryption failed to establish"));
			break;
		case Status::CONNECT_FAILED:
		case Status::SEND_ERROR_CLOSED:
		case Status::RECEIVE_ERROR:
		case Status::TIMEOUT_DISCONNECT:
		case Status::DISCONNECT_BY_SERVER:
		case Status::DISCONNECT_BY_SERVER_REASON_3:
		case Status::DISCONNECT_BY_SERVER_REASON_1:
			// The listener gets the code first; the client reaches Disconnected later, when the
			// peer reports DISCONNECT.
			handleConnectionError(statusCode);
			break;
		case Status::SEND_ERROR:
			mListener->clientErrorReturn(statusCode);
			break;
		case Status::QUEUE_OUTGOING_RELIABLE_WARNING:
		case Status::QUEUE_OUTGOING_UNRELIABLE_WARNING:
		case Status::QUEUE_OUTGOING_ACKS_WARNING:
		case Status::QUEUE_INCOMING_RELIABLE_WARNING:
		case Status::QUEUE_INCOMING_UNRELIABLE_WARNING:
		case Status::QUEUE_SENT_WARNING:
			mListener->warningReturn(statusCode);
			break;
		case -1:
		case -2:
			mListener->serverErrorReturn(statusCode);
			break;
		default:
			logChat(Level::ERRORS, "onStatusChanged", L"received unknown status-code from server");
			break;
		}
	}

	// Only the authenticate response changes the client. Responses to the other operations are
	// just logged, at error level when the return code is not zero and at info level otherwise.
	void Client::onOperationResponse(const Relay::OperationResponse& response)
	{
		// Without its parameters: the name server's reply carries the secret.
		if(response.getReturnCode())
			logChat(Level::ERRORS, "onOperationResponse", L"%ls", response.toString(true).cstr());
		else
			logChat(Level::INFO, "onOperationResponse", L"%ls", response.toString(true).cstr());
		if(response.getOperationCode() == OperationCode::AUTHENTICATE)
			handleAuthResponse(response);
	}

	// Both servers answer with the same operation code, so mState tells whose reply this is: state
	// 6 goes to 7 and completes the connection, state 2 goes to 4 and leads to the front end. A
	// successful reply in any other state has no effect.
	void Client::handleAuthResponse(const Relay::OperationResponse& response)
	{
		const short code = response.getReturnCode();
		if(code)
		{
			logChat(Level::ERRORS, "handleAuthResponse", L"Authentication failed with errorcode %d: %ls", static_cast<int>(code), response.getDebugMessage().cstr());
			// Leaving state 2 or 6 before the peer disconnects makes the coming DISCONNECT final,
			// so a refused client does not go on to the front end.
			setState(ClientState::Disconnecting);
			mPeer->disconnect();
			mListener->connectReturn(code, response.getDebugMessage());
			return;
		}
		if(mState == ClientState::ConnectingToFrontEnd)
		{
			setState(ClientState::ConnectedToFrontEnd);
			mListener->connectReturn(0, JString());
		}
		else if(mState == ClientState::ConnectedToNameServer)
		{
			// Authenticated must be set before the disconnect below, since onStatusChanged
			// connects to the front end only from that state. The listener hears of it before the
			// secret and address are stored, so getFrontEndAddress inside that callback still
			// gives the earlier value.
			setState(ClientState::Authenticated);
			// Replaces the secret the caller supplied; this one is presented when authenticating
			// on the front end.
			mAuthenticationValues.setSecret(Common::Helpers::readValue<JString>(response.getParameterByKey(ParameterCode::SECRET)));
			// A missing or wrongly typed address reads as empty. The front end connect then cannot
			// start, and failFrontEndConnect reports it.
			mFrontEndAddress = Common::Helpers::readValue<JString>(response.getParameterByKey(ParameterCode::ADDRESS));
			// The fixed placeholder is logged in place of the secret.
			logChat(Level::INFO, "handleAuthResponse", L"Server returned secret %ls and front end address %ls", AuthenticationValues::REDACTED,
				mFrontEndAddress.cstr());
			mPeer->disconnect();
		}
	}
}
