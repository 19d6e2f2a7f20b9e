// Realtime kit, load-balancing client: construction, connection, server hops and the
// peer's status codes.
#include "Client.h"

#include <cstdarg>

#include "EGTime.h"
#include "KeyObject.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Hashtable;
	using Common::JString;
	using Common::JVector;
	namespace Level = Common::DebugLevel;
	namespace Status = Relay::StatusCode;

	namespace
	{
		// Takes one peer through the name server, master server and game server and reports
		// progress to the listener. connect opens the first connection, then onStatusChanged moves
		// mState on as statuses arrive: each new connection sets up encryption first, then
		// authenticates or, on the name server, asks for the regions. To change servers the client
		// disconnects in one of the "Leaving" states, and the DISCONNECT status that follows makes
		// hopTo open the next connection. afterAuthentication then finishes the master login or
		// sends the cached room request, so mState must be set before the peer is told to act.
		constexpr const wchar_t* CLIENT_SOURCE_FILE = L"LoadBalancing-cpp/src/Client";
		constexpr int UDP_MASTER_PORT = 5055;
		constexpr int TCP_MASTER_PORT = 4530;
		// Added to the master port of the protocol in use: 5055 + 3 = 5058 for UDP, 4530 + 3 =
		// 4533 for TCP.
		constexpr int NAME_SERVER_PORT_OFFSET = 3;

		std::unique_ptr<Peer> makeRealPeer(Relay::RelayListener& listener, nByte protocol)
		{
			return std::make_unique<Peer>(listener, protocol);
		}

		// Statuses that name no cause return the previous one, so a DISCONNECT that follows a
		// TIMEOUT_DISCONNECT leaves the timeout as the recorded cause.
		int causeOfStatus(int status, int previous)
		{
			switch(status)
			{
			case Status::DISCONNECT_BY_SERVER_REASON_3: return DisconnectCause::DISCONNECT_BY_SERVER_LOGIC;
			case Status::CONNECT_FAILED: return DisconnectCause::EXCEPTION_ON_CONNECT;
			case Status::DISCONNECT_BY_SERVER: return DisconnectCause::DISCONNECT_BY_SERVER;
			case Status::DISCONNECT_BY_SERVER_REASON_1: return DisconnectCause::DISCONNECT_BY_SERVER_USER_LIMIT;
			case Status::TIMEOUT_DISCONNECT: return DisconnectCause::TIMEOUT_DISCONNECT;
			case Status::SEND_ERROR_CLOSED:
			case Status::RECEIVE_ERROR: return DisconnectCause::EXCEPTION;
			default: return previous;
			}
		}
	}

	Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, nByte connectionProtocol, bool autoLobbyStats, nByte regionSelectionMode)
		: Client(listener, applicationID, appVersion, PeerFactory(&makeRealPeer), connectionProtocol, autoLobbyStats, regionSelectionMode)
	{
	}

	Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, const PeerFactory& makePeer, nByte connectionProtocol,
		bool autoLobbyStats, nByte regionSelectionMode)
		: mListener(&listener), mLogger(Level::WARNINGS), mAppVersion(appVersion), mAppID(applicationID), mPeerCount(0), mRoomCount(0), mMasterPeerCount(0),
		  mCachedJoinType(0), mLobbyJoinKind(0), mRejoin(false), mCacheSliceIndex(0), mCurrentRoom(nullptr), mPendingErrorCode(0), mJoinLobbyAfterConnect(true),
		  mLocalPlayer(nullptr), mFriendListTime(0), mFriendRequestPending(false), mState(ClientState::Idle), mLobbyStatsOnAuth(autoLobbyStats),
		  mPlayerFactory(nullptr), mRoomFactory(nullptr), mDisconnectCause(DisconnectCause::NONE), mRegionSelectionMode(regionSelectionMode),
		  mConnectionProtocol(connectionProtocol), mPingsPerRegion(0)
	{
		// An empty factory falls back to the built-in peer. Either way the client itself is the
		// peer's listener, so statuses come back to onStatusChanged.
		mPeer = makePeer ? makePeer(*this, connectionProtocol) : makeRealPeer(*this, connectionProtocol);
		mLogger.setListener(this);
		// The peer's connect calls get the id without hyphens ("ab-cd" becomes "abcd"), while
		// authentication and the region request send mAppID unchanged.
		mAppIDForPeer = applicationID.replace(JString(L"-"), JString());
	}

	Client::~Client()
	{
		// Room and player go back to the factory recorded with them; the getter is only the
		// fallback for when none was recorded.
		if(mCurrentRoom)
			(mRoomFactory ? mRoomFactory : getRoomFactory())->destroy(mCurrentRoom);
		if(mLocalPlayer)
			(mPlayerFactory ? mPlayerFactory : getPlayerFactory())->destroy(mLocalPlayer);
		clearRoomList();
		mPeer.reset();
	}

	void Client::logLb(int level, const char* function, const wchar_t* format, ...) const
	{
		// Messages above the configured level are dropped before the argument list is opened, so
		// they cost no formatting.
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

	Internal::MutablePlayerFactory* Client::getPlayerFactory() const
	{
		// A function-local static is built on the first call and shared by all clients that use
		// this getter, so callers must not delete the returned pointer.
		static Internal::MutablePlayerFactory factory;
		return &factory;
	}

	Internal::MutableRoomFactory* Client::getRoomFactory() const
	{
		static Internal::MutableRoomFactory factory;
		return &factory;
	}

	Room* Client::createLobbyRoom(const JString& name, const Hashtable& properties)
	{
		return Common::MemoryManagement::allocate<Room>(name, properties);
	}

	void Client::destroyLobbyRoom(const Room* room) const
	{
		if(room)
			Common::MemoryManagement::deallocate(room);
	}

	// The client owns the lobby rooms, so each is destroyed before the list drops its pointer. The
	// name list is emptied along with it to keep the two in step.
	void Client::clearRoomList()
	{
		for(unsigned int i = 0; i < mRoomList.getSize(); ++i)
			destroyLobbyRoom(mRoomList[i]);
		mRoomList.removeAllElements();
		mRoomNameList.removeAllElements();
	}

	// Creates an unnamed placeholder room on first use, so callers can read room settings before a
	// room has been joined. The factory is recorded for the later destroy.
	MutableRoom* Client::getCurrentRoom()
	{
		if(!mCurrentRoom)
		{
			mRoomFactory = getRoomFactory();
			mCurrentRoom = mRoomFactory->create(JString(), Hashtable(), this, JVector<JString>(), 0, 0, false, nullptr, false, JVector<JString>());
		}
		return mCurrentRoom;
	}

	// Creates the player on first use with number -1 and the user id held in the credentials at
	// that moment. mCurrentRoom may still be null here; replaceCurrentRoom hands the player its
	// room later.
	MutablePlayer* Client::getLocalPlayer()
	{
		if(!mLocalPlayer)
		{
			Hashtable properties;
			properties.put(PlayerPropertyKey::USER_ID, mAuthenticationValues.getUserID());
			mPlayerFactory = getPlayerFactory();
			mLocalPlayer = mPlayerFactory->create(-1, properties, mCurrentRoom, this);
		}
		return mLocalPlayer;
	}

	// Players are swapped rather than renumbered: custom properties and name carry over, number
	// and user id are new.
	void Client::replaceLocalPlayer(int number, const JString& userID)
	{
		MutablePlayer* old = getLocalPlayer();
		Hashtable properties = old->getCustomProperties();
		properties.put(PlayerPropertyKey::PLAYER_NAME, old->getName());
		properties.put(PlayerPropertyKey::USER_ID, userID);
		// Must be read before mPlayerFactory is overwritten, because the old player has to be
		// destroyed by the factory it came from.
		Internal::MutablePlayerFactory* oldFactory = mPlayerFactory ? mPlayerFactory : getPlayerFactory();
		mPlayerFactory = getPlayerFactory();
		mLocalPlayer = mPlayerFactory->create(number, properties, mCurrentRoom, this);
		// Destroyed last: its properties and name were read above, and mLocalPlayer already points
		// to the new player.
		oldFactory->destroy(old);
	}

	// Takes ownership of the room. It must be a different object from the current room, which is
	// destroyed first, and must come from getRoomFactory, since that factory is recorded to
	// destroy it later.
	void Client::replaceCurrentRoom(MutableRoom* room)
	{
		if(mCurrentRoom)
			(mRoomFactory ? mRoomFactory : getRoomFactory())->destroy(mCurrentRoom);
		mRoomFactory = getRoomFactory();
		mCurrentRoom = room;
		// Without this the local player would keep a pointer to the destroyed room.
		if(mLocalPlayer)
			mLocalPlayer->setRoom(room);
	}

	JString Client::withDefaultPort(const JString& address, nByte serverType) const
	{
		int port = mConnectionProtocol == Relay::ConnectionProtocol::TCP ? TCP_MASTER_PORT : UDP_MASTER_PORT;
		if(serverType == ServerType::NAME_SERVER)
			port += NAME_SERVER_PORT_OFFSET;
		// A dot or "localhost" marks a host name or IPv4 address, where a colon can only introduce
		// a port. With UDP, "localhost" becomes "localhost:5055" for the master server and
		// "localhost:5058" for the name server.
		if(address.indexOf(L'.') >= 0 || address.indexOf(JString(L"localhost")) >= 0)
			return address.indexOf(L':') >= 0 ? address : address + L":" + port;
		// What remains is treated as IPv6, whose own colons say nothing about a port, so one is
		// looked for only after the closing bracket: "[::1]:5055" is returned unchanged, "::1"
		// becomes "[::1]:5055".
		const int bracket = address.indexOf(L']');
		if(bracket >= 0 && address.indexOf(JString(L":"), static_cast<unsigned int>(bracket)) >= 0)
			return address;
		return JString(L"[") + address + L"]:" + port;
	}

	bool Client::connect(const AuthenticationValues& authenticationValues, const JString& username, const JString& serverAddress, nByte serverType)
	{
		// Comes first so that a refused attempt leaves credentials, player name and state as they
		// were.
		if(!mPeer->connect(withDefaultPort(serverAddress, serverType), mAppIDForPeer))
			return false;
		const JString oldUserID = mAuthenticationValues.getUserID();
		mAuthenticationValues = authenticationValues;
		// An empty user id in the new credentials does not erase the one already held.
		if(!authenticationValues.getUserID().length())
			mAuthenticationValues.setUserID(oldUserID);
		// Follows the credentials because getLocalPlayer may create the player here, and it copies
		// the user id from them.
		getLocalPlayer()->setName(username);
		if(serverType == ServerType::MASTER_SERVER)
			mMasterServerAddress = serverAddress;
		mState = serverType == ServerType::MASTER_SERVER ? ClientState::MasterConnecting : ClientState::NameServerConnecting;
		return true;
	}

	void Client::disconnect()
	{
		// Set before the peer call so that the resulting DISCONNECT matches none of the "Leaving"
		// states and ends in disconnectReturn instead of a hop.
		mState = ClientState::ClosingConnection;
		mPeer->disconnect();
	}

	void Client::service(bool dispatchIncomingCommands) { mPeer->service(dispatchIncomingCommands); }
	void Client::serviceBasic() { mPeer->serviceBasic(); }
	bool Client::opCustom(const Relay::OperationRequest& request, bool sendReliable, nByte channelID, bool encrypt) { return mPeer->opCustom(request, sendReliable, channelID, encrypt); }
	bool Client::sendOutgoingCommands() { return mPeer->sendOutgoingCommands(); }
	bool Client::sendAcksOnly() { return mPeer->sendAcksOnly(); }
	bool Client::dispatchIncomingCommands() { return mPeer->dispatchIncomingCommands(); }
	void Client::fetchServerTimestamp() { mPeer->fetchServerTimestamp(); }
	void Client::resetTrafficStatistics() { mPeer->resetTrafficStats(); }
	void Client::resetTrafficMaxima() { mPeer->resetTrafficStatsMaximumCounters(); }
	JString Client::trafficStatisticsText(bool all) const { return mPeer->vitalStatsToString(all); }

	// A level outside FATAL to ALL returns false and changes nothing; otherwise logger and peer
	// both get it, and the result is the peer's answer.
	bool Client::setLogLevel(int debugLevel)
	{
		if(debugLevel < Level::FATAL || debugLevel > Level::ALL)
			return false;
		mLogger.setLogLevel(debugLevel);
		return mPeer->setDebugOutputLevel(debugLevel);
	}

	void Client::setMaxResendCount(int count) { mPeer->setSentCountAllowance(count); }
	// Values above 4 are cut to 4, so 7 is passed on as 4.
	void Client::setEarlyResendCount(nByte count) { mPeer->setQuickResendAttempts(count > 4 ? 4 : count); }

	bool Client::sendAuthentication()
	{
		// Keys are always exchanged before authenticating, so the request always goes
		// encrypted, with or without a token.
		return mPeer->opAuthenticate(mAppID, mAppVersion, true, mAuthenticationValues, mLobbyStatsOnAuth, mAuthRegion);
	}

	bool Client::connectToServer(const JString& address)
	{
		return mPeer->connect(address, mAppIDForPeer);
	}

	void Client::hopTo(const JString& address, int nextState)
	{
		mState = nextState;
		if(connectToServer(address))
			return;
		// No connection attempt means no later status: report it as a failed attempt
		// rather than wait for one.
		logLb(Level::ERRORS, "onStatusChanged", L"cannot connect to the next server %ls", address.cstr());
		handleConnectionError(Status::CONNECT_FAILED);
		// Set by hand because CONNECT_FAILED does not pass through causeOfStatus on this path:
		// onStatusChanged is still handling DISCONNECT, which keeps whatever cause is stored.
		mDisconnectCause = DisconnectCause::EXCEPTION_ON_CONNECT;
	}

	void Client::afterAuthentication()
	{
		if(mState == ClientState::MasterConnected || mState == ClientState::MasterReconnected)
		{
			// Keeps a first login apart from a return from a game server;
			// onConnectToMasterFinished needs the difference to choose its callback.
			mState = mState == ClientState::MasterConnected ? ClientState::MasterReady : ClientState::MasterReadyAgain;
			if(mJoinLobbyAfterConnect)
			{
				// With automatic lobby join the listener is not told yet at this point; only the
				// other branch reports completion at once.
				mPeer->opJoinLobby(JString(), 0);
				mLobbyJoinKind = LobbyJoinKind::AFTER_AUTHENTICATION;
			}
			else
				onConnectToMasterFinished(mState == ClientState::MasterReadyAgain);
			return;
		}
		if(mState != ClientState::GameServerConnected)
			return;
		// On the game server the room request is sent now. The current room object carries the
		// wanted settings across the hop, and they are copied from it into the options.
		mState = ClientState::RoomJoining;
		MutableRoom* room = getCurrentRoom();
		const RoomOptions options(room->getIsVisible(), room->getIsOpen(), room->getMaxPlayers(), room->getCustomProperties(), room->getPropsListedInLobby(), JString(), 0,
			room->getPlayerTtl(), room->getEmptyRoomTtl(), room->getSuppressRoomEvents(), room->getPlugins(), room->getPublishUserID());
		const JVector<JString> expectedUsers = room->getExpectedUsers();
		switch(mCachedJoinType)
		{
		case CachedJoinType::CREATE: opCreateRoom(mRoomName, options, expectedUsers); break;
		case CachedJoinType::JOIN_OR_CREATE: opJoinOrCreateRoom(mRoomName, options, mCacheSliceIndex, expectedUsers); break;
		case CachedJoinType::JOIN: opJoinRoom(mRoomName, mRejoin, mCacheSliceIndex, expectedUsers); break;
		// A random match is entered by name like any other room, but never as a rejoin and with
		// slice index 0.
		case CachedJoinType::JOIN_RANDOM: opJoinRoom(mRoomName, false, 0, expectedUsers); break;
		default: break;
		}
	}

	// Routes the outcome to the callback that belongs to the request the application made,
	// whichever server it failed or succeeded on.
	void Client::reportRoomRequest(nByte joinType, int localPlayerNr, const Hashtable& roomProperties, const Hashtable& playerProperties, int errorCode,
		const JString& errorText)
	{
		switch(joinType)
		{
		case CachedJoinType::JOIN_RANDOM: mListener->joinRandomRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorText); break;
		case CachedJoinType::JOIN: mListener->joinRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorText); break;
		case CachedJoinType::JOIN_OR_CREATE: mListener->joinOrCreateRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorText); break;
		case CachedJoinType::CREATE: mListener->createRoomReturn(localPlayerNr, roomProperties, playerProperties, errorCode, errorText); break;
		default: logLb(Level::ERRORS, "onConnectToMasterFinished", L"unexpected cached join type value"); break;
		}
	}

	void Client::onConnectToMasterFinished(bool comingFromGameServer)
	{
		// Three outcomes are possible: a first login gives connectReturn, a return with a stored
		// error reports the failed room request, and a return without one counts as a normal
		// leave.
		if(!comingFromGameServer)
			mListener->connectReturn(0, JString(), mNameServerLabel);
		else if(mPendingErrorCode)
		{
			// Copied and cleared before the callback, so a listener that starts a new request from
			// inside it does not meet the old error, and the next return to the master does not
			// report it again.
			const int code = mPendingErrorCode;
			const JString text = mPendingErrorText;
			mPendingErrorCode = 0;
			mPendingErrorText = JString();
			reportRoomRequest(mCachedJoinType, 0, Hashtable(), Hashtable(), code, text);
		}
		else
			mListener->leaveRoomReturn(0, JString());
	}

	// A failure on the game server does not end the session: the error is stored, the client
	// returns to the master, and onConnectToMasterFinished reports it there. In other states the
	// connection closes and connectReturn carries the error. errorCode must not be zero, since a
	// stored zero reads as a normal leave.
	void Client::abortConnectionFlow(int state, int errorCode, const JString& errorText)
	{
		if(state == ClientState::GameServerConnected || state == ClientState::RoomJoining)
		{
			mPendingErrorCode = errorCode;
			mPendingErrorText = errorText;
			mState = ClientState::GameServerLeaving;
			mPeer->disconnect();
			return;
		}
		mState = ClientState::ClosingConnection;
		mPeer->disconnect();
		mListener->connectReturn(errorCode, errorText, JString());
	}

	// Tells the listener first, then settles the state. With peer state 0 or 4 the client goes
	// Offline without a disconnect call; otherwise disconnect is requested and the later
	// DISCONNECT status brings Offline and disconnectReturn.
	void Client::handleConnectionError(int statusCode)
	{
		mListener->connectionErrorReturn(statusCode);
		const int peerState = mPeer->getPeerState();
		if(peerState == 0 || peerState == 4)
			mState = ClientState::Offline;
		else
			disconnect();
	}

	void Client::onStatusChanged(int statusCode)
	{
		switch(statusCode)
		{
		case -1:
		case -2:
			mListener->serverErrorReturn(statusCode);
			break;
		case Status::CONNECT:
			// The CONNECT status does not say which server answered, so the state set before the
			// attempt decides it.
			if(mState == ClientState::NameServerConnecting)
			{
				logLb(Level::INFO, "onStatusChanged", L"connected to nameserver");
				mState = ClientState::NameServerConnected;
			}
			else if(mState == ClientState::GameServerConnecting)
			{
				logLb(Level::INFO, "onStatusChanged", L"connected to gameserver");
				mState = ClientState::GameServerConnected;
			}
			else
			{
				logLb(Level::INFO, "onStatusChanged", L"connected to masterserver");
				// MasterConnecting marks the first login; arriving from MasterReconnecting gives
				// MasterReconnected.
				mState = mState == ClientState::MasterConnecting ? ClientState::MasterConnected : ClientState::MasterReconnected;
			}
			// Done on each new connection; the flow resumes at ENCRYPTION_ESTABLISHED or is
			// aborted at ENCRYPTION_FAILED.
			mPeer->establishEncryption();
			break;
		case Status::DISCONNECT:
			// Cleared because the connection that carried the request is gone, whether this is a
			// hop or the end of the session.
			mFriendRequestPending = false;
			// A "Leaving" state means the disconnect was planned and only the next server is due,
			// so disconnectReturn is kept for the final branch.
			if(mState == ClientState::NameServerLeaving)
				hopTo(mMasterServerAddress, ClientState::MasterConnecting);
			else if(mState == ClientState::MasterLeaving)
				hopTo(mGameServerAddress, ClientState::GameServerConnecting);
			else if(mState == ClientState::GameServerLeaving)
				hopTo(mMasterServerAddress, ClientState::MasterReconnecting);
			else
			{
				mState = ClientState::Offline;
				mListener->disconnectReturn();
			}
			break;
		case Status::CONNECT_FAILED:
		case Status::SEND_ERROR_CLOSED:
		case Status::RECEIVE_ERROR:
		case Status::TIMEOUT_DISCONNECT:
		case Status::DISCONNECT_BY_SERVER:
		case Status::DISCONNECT_BY_SERVER_REASON_3:
		case Status::DISCONNECT_BY_SERVER_REASON_1:
			handleConnectionError(statusCode);
			break;
		// Queue warnings are only passed on; state and connection stay as they are.
		case Status::QUEUE_OUTGOING_RELIABLE_WARNING:
		case Status::QUEUE_OUTGOING_UNRELIABLE_WARNING:
		case Status::QUEUE_OUTGOING_ACKS_WARNING:
		case Status::QUEUE_INCOMING_RELIABLE_WARNING:
		case Status::QUEUE_INCOMING_UNRELIABLE_WARNING:
		case Status::QUEUE_SENT_WARNING:
			mListener->warningReturn(statusCode);
			break;
		case Status::SEND_ERROR:
			mListener->clientErrorReturn(statusCode);
			break;
		case Status::ENCRYPTION_ESTABLISHED:
			// On the name server the regions are requested first, because authentication carries a
			// region; onPingResult can authenticate once it has picked one.
			if(mState == ClientState::NameServerConnected)
				mPeer->opGetRegions(true, mAppID);
			else
				sendAuthentication();
			break;
		case Status::ENCRYPTION_FAILED:
			abortConnectionFlow(mState, ErrorCode::ENCRYPTION_FAILED, JString(L"Encryption failed to establish"));
			break;
		default:
			logLb(Level::ERRORS, "onStatusChanged", L"received unknown status-code from server");
			break;
		}
		// Runs after the switch, so the listener callbacks above are called before the cause is
		// updated.
		mDisconnectCause = causeOfStatus(statusCode, mDisconnectCause);
	}

	void Client::onPingResult(const JString& address, unsigned int pingResult)
	{
		// Results of an earlier round (or for no region) change nothing.
		if(!mPingsPerRegion || mPingResults.getSize() != mRegionServers.getSize() || !mPingResults.getSize())
			return;
		// The guard above made both lists equally long, so one index serves both. An address that
		// matches no region adds nothing.
		for(unsigned int i = 0; i < mRegionServers.getSize(); ++i)
			if(mRegionServers[i] == address)
				mPingResults[i].addElement(pingResult);
		// No choice is made until each region has its full number of results.
		for(unsigned int i = 0; i < mPingResults.getSize(); ++i)
			if(mPingResults[i].getSize() < mPingsPerRegion)
				return;
		unsigned int best = 0;
		// Starts at the largest value so that the first region's average replaces it.
		unsigned long long bestAverage = ~0ull;
		for(unsigned int i = 0; i < mPingResults.getSize(); ++i)
		{
			unsigned long long sum = 0;
			// Only the first mPingsPerRegion results count, so extra answers from a quick region
			// do not shift its average.
			for(unsigned int j = 0; j < mPingsPerRegion; ++j)
				sum += mPingResults[i][j];
			const unsigned long long average = sum / mPingsPerRegion;
			// Averages are whole numbers and a tie keeps the earlier region: with two pings each,
			// 40 and 61 give 101 / 2 = 50, and a later region with 50 and 50 does not replace it.
			if(average < bestAverage)
			{
				bestAverage = average;
				best = i;
			}
		}
		// Ends the round before authenticating, so late results are turned away by the check at
		// the top and cannot trigger a second authentication.
		mPingResults.removeAllElements();
		mPingsPerRegion = 0;
		// Region codes and region servers must be in the same order, since the index found among
		// the servers' results is used on the codes.
		mBestPingRegion = mRegionCodes[best];
		mAuthRegion = mBestPingRegion;
		sendAuthentication();
	}
}
