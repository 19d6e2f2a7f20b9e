// Realtime kit, load-balancing client: the answers to the client's requests.
#include "Client.h"

#include "EGTime.h"
#include "KeyObject.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Dictionary;
	using Common::Hashtable;
	using Common::JString;
	using Common::JVector;
	using Common::Object;
	using Relay::OperationResponse;
	namespace Level = Common::DebugLevel;
	namespace Tables = Internal::PropertyTables;

	namespace
	{
		// Takes the server's answers to the client's requests and moves the connection on from
		// them. onOperationResponse logs an answer, keeps a token if one came, then switches on
		// the operation code; short answers are finished there, longer ones go to a handler that
		// reads the parameters, updates members and calls the listener. A move to another server
		// stores the address, sets mState to a leaving state and then disconnects the peer, in
		// that order. Several branches test mState before accepting an answer, so it must be
		// current when the next one arrives. Property tables of a room pass through
		// readoutProperties, which caches them whole and hands back reduced forms.
		unsigned int shortestOf(std::initializer_list<unsigned int> sizes)
		{
			// The search starts from the largest unsigned value, so a real size replaces it: {3,
			// 2} gives 2. An empty list leaves it unchanged, and the return turns that into 0 so
			// that a caller's loop does not run.
			unsigned int shortest = ~0u;
			for(unsigned int size : sizes)
				shortest = size < shortest ? size : shortest;
			return shortest == ~0u ? 0 : shortest;
		}

		// The response's text for a log, with every secret replaced.
		JString redactedResponseText(const OperationResponse& response, bool withParameters)
		{
			// The text is made from a second response filled with the redacted parameters, because
			// the received one must keep its real values for the handlers that run after the log.
			OperationResponse copy(response.getOperationCode(), response.getReturnCode());
			copy.setDebugMessage(response.getDebugMessage());
			const Dictionary<nByte, Object> parameters = Internal::redactSecrets(response.getParameters());
			const Hashtable& table = parameters.getHashtable();
			for(unsigned int i = 0; i < table.getSize(); ++i)
				copy.addParameter(Tables::read<nByte>(table.getKeyAt(i)), table.getValueAt(i));
			return copy.toString(true, withParameters);
		}
	}

	// The log and the token come before the switch, since a case may change the state, disconnect
	// or call the listener. An operation without a case is logged, its token is still taken, and
	// nothing else happens.
	void Client::onOperationResponse(const OperationResponse& response)
	{
		const int code = response.getReturnCode();
		const nByte operation = response.getOperationCode();
		const bool authentication = operation == OperationCode::AUTHENTICATE || operation == OperationCode::AUTHENTICATE_ONCE;
		// Authentication answers are logged by handleAuthenticationResponse, with their
		// parameters; logging them here as well would give two entries for one answer.
		if(!authentication)
			logLb(code ? Level::ERRORS : Level::INFO, "onOperationResponse", L"%ls", redactedResponseText(response, false).cstr());
		const Object token = response.getParameterByKey(ParameterCode::TOKEN);
		// A token is taken from whatever operation carries it, regardless of the return code. An
		// absent or non-text value leaves the stored token as it was. The log line says that a
		// token came but not what it is.
		if(token.getType() == Common::TypeCode::STRING)
		{
			mAuthenticationValues.setToken(Tables::readText(token));
			logLb(Level::INFO, "onOperationResponse", L"Server returned secret");
			mListener->onTokenReceived(mAuthenticationValues.getToken());
		}
		const JString& text = response.getDebugMessage();
		switch(operation)
		{
		case OperationCode::WEB_RPC:
			if(code)
				logLb(Level::ERRORS, "onOperationResponse", L"WebRpc failed with errorcode %d: %ls.", code, text.cstr());
			// The listener is called on failure as well as success. The first argument is the
			// operation's own code, while WEB_RPC_RETURN_CODE is passed on separately as the
			// result of the called function.
			mListener->onWebRpcResult(code, text, Tables::readText(response.getParameterByKey(ParameterCode::URI_PATH)),
				Tables::read<int>(response.getParameterByKey(ParameterCode::WEB_RPC_RETURN_CODE)),
				Tables::read<Dictionary<Object, Object>>(response.getParameterByKey(ParameterCode::WEB_RPC_DATA)));
			break;
		// Regions are used only while the client is connected to the name server, because
		// chooseRegion can go straight on to authenticate. An answer that arrives in another state
		// is dropped with a warning and leaves the stored lists alone.
		case OperationCode::GET_REGIONS:
			if(code)
				logLb(Level::ERRORS, "onOperationResponse", L"GetRegions failed with errorcode %d: %ls.", code, text.cstr());
			else if(mState == ClientState::NameServerConnected)
			{
				storeRegions(response);
				chooseRegion();
			}
			else
				logLb(Level::WARNINGS, "onOperationResponse", L"regions outside the name server ignored");
			break;
		case OperationCode::LOBBY_STATS:
			if(code)
				logLb(Level::ERRORS, "onOperationResponse", L"opLobbyStats failed with errorcode %d: %ls.", code, text.cstr());
			else
				handleLobbyStatsResponse(response);
			break;
		case OperationCode::FIND_FRIENDS:
			// Cleared before the code is looked at, so that a failed request does not leave the
			// flag set.
			mFriendRequestPending = false;
			if(code)
				logLb(Level::ERRORS, "onOperationResponse", L"opFindFriends failed with errorcode %d: %ls.", code, text.cstr());
			else
				handleFriendsResponse(response);
			break;
		case OperationCode::JOIN_RANDOM_ROOM:
			if(code)
			{
				logLb(Level::ERRORS, "onOperationResponse", L"opJoinRandomRoom failed with errorcode %d: %ls. Client is therefore staying on masterserver!", code, text.cstr());
				mListener->joinRandomRoomReturn(0, Hashtable(), Hashtable(), code, text);
			}
			else if(isOnGameServer())
				logLb(Level::WARNINGS, "onOperationResponse", L"join-random answer on the game server ignored");
			else
			{
				// Name and address are kept in members because this connection is about to close.
				// The state is set before disconnect(), so code that reacts to the closing already
				// finds MasterLeaving.
				mRoomName = Tables::readText(response.getParameterByKey(ParameterCode::ROOM_NAME));
				mGameServerAddress = Tables::readText(response.getParameterByKey(ParameterCode::ADDRESS));
				mState = ClientState::MasterLeaving;
				mPeer->disconnect();
			}
			break;
		case OperationCode::JOIN_ROOM:
		case OperationCode::CREATE_ROOM:
			handleRoomResponse(response);
			break;
		case OperationCode::LEAVE_LOBBY:
			mState = ClientState::MasterReady;
			mListener->leaveLobbyReturn();
			break;
		case OperationCode::JOIN_LOBBY:
		{
			// The old state must be saved before it is overwritten, as it decides the argument
			// below: MasterReadyAgain (21) passes true, MasterReady (8) passes false.
			const int previous = mState;
			mState = ClientState::InLobby;
			// A lobby joined as part of logging in completes the connect instead of being reported
			// as a lobby join; other kinds reach the listener as joinLobbyReturn.
			if(mLobbyJoinKind != LobbyJoinKind::AFTER_AUTHENTICATION)
				mListener->joinLobbyReturn();
			else
				onConnectToMasterFinished(previous == ClientState::MasterReadyAgain);
			break;
		}
		case OperationCode::AUTHENTICATE:
		case OperationCode::AUTHENTICATE_ONCE:
			handleAuthenticationResponse(response);
			break;
		case OperationCode::LEAVE_ROOM:
			// The room is emptied before the local player is replaced, the same order as in
			// handleAuthenticationResponse. The new local player gets -1 in place of its number in
			// the room and keeps the user ID.
			getCurrentRoom()->removeAllPlayers();
			replaceLocalPlayer(-1, mAuthenticationValues.getUserID());
			mFriendRequestPending = false;
			mState = ClientState::GameServerLeaving;
			mPeer->disconnect();
			break;
		default:
			break;
		}
	}

	// Codes and servers arrive as two arrays matched by index, so both members must keep the same
	// length. Surplus entries are dropped: 3 codes with 2 servers store 2 regions. The old lists
	// are emptied first, so a repeated answer replaces them instead of adding to them.
	void Client::storeRegions(const OperationResponse& response)
	{
		const JVector<JString> codes = Tables::readArray<JString>(response.getParameterByKey(ParameterCode::REGION));
		const JVector<JString> servers = Tables::readArray<JString>(response.getParameterByKey(ParameterCode::ADDRESS));
		const unsigned int count = shortestOf({codes.getSize(), servers.getSize()});
		mRegionCodes.removeAllElements();
		mRegionServers.removeAllElements();
		for(unsigned int i = 0; i < count; ++i)
		{
			mRegionCodes.addElement(codes[i]);
			mRegionServers.addElement(servers[i]);
		}
	}

	// Continues from the stored regions according to the mode. SELECT is tested first and hands
	// over even empty lists, then returns without authenticating. The other modes need a region,
	// so the check for an empty list has to stay ahead of the read of mRegionCodes[0]. A mode that
	// is neither SELECT nor BEST_PING takes the first listed region.
	void Client::chooseRegion()
	{
		if(mRegionSelectionMode == RegionSelectionMode::SELECT)
		{
			mListener->onAvailableRegions(mRegionCodes, mRegionServers);
			return;
		}
		// Nothing to authenticate with: end the flow rather than wait.
		if(!mRegionCodes.getSize())
		{
			logLb(Level::ERRORS, "onOperationResponse", L"no regions");
			abortConnectionFlow(mState, ErrorCode::NO_REGIONS, JString(L"no regions"));
			return;
		}
		if(mRegionSelectionMode == RegionSelectionMode::BEST_PING)
		{
			// A best region that is already known is used at once. Otherwise pinging is started
			// and no authentication is sent from here.
			if(mBestPingRegion.length())
			{
				mAuthRegion = mBestPingRegion;
				sendAuthentication();
			}
			else
				pingBestRegion(5);
			return;
		}
		mAuthRegion = mRegionCodes[0];
		sendAuthentication();
	}

	// Builds one entry per lobby by matching the arrays by index. With fromRequests set, an answer
	// without names is matched to mLobbyStatsRequests instead, so that list must still be in the
	// order in which it was sent.
	JVector<LobbyStatsResponse> Client::readLobbyStats(const Dictionary<nByte, Object>& parameters, bool fromRequests) const
	{
		// getValue gives null for an absent key; an empty Object in its place avoids the null
		// dereference and lets the readers below run for each key.
		const auto get = [&parameters](nByte key) {
			const Object* value = parameters.getValue(key);
			return value ? *value : Object();
		};
		const JVector<JString> names = Tables::readArray<JString>(get(ParameterCode::LOBBY_NAME));
		const JVector<nByte> types = Tables::readArray<nByte>(get(ParameterCode::LOBBY_TYPE));
		const JVector<int> peers = Tables::readArray<int>(get(ParameterCode::PEER_COUNT));
		const JVector<int> rooms = Tables::readArray<int>(get(ParameterCode::ROOM_COUNT));
		JVector<LobbyStatsResponse> out;
		// The presence of the names decides, not their number: an answer with an empty name array
		// yields no entries, while one without the parameter yields one entry per stored request.
		const bool named = parameters.contains(ParameterCode::LOBBY_NAME) || !fromRequests;
		const unsigned int count = named ? names.getSize() : mLobbyStatsRequests.getSize();
		// Counts (and types) missing behind the names read 0.
		for(unsigned int i = 0; i < count; ++i)
		{
			// For 2 lobbies with peers {5} and rooms {3, 1}, the entries get 5 and 3, then 0 and
			// 1. The bound check keeps a short array from being read past its end.
			const int peerCount = i < peers.getSize() ? peers[i] : 0;
			const int roomCount = i < rooms.getSize() ? rooms[i] : 0;
			if(named)
				out.addElement(LobbyStatsResponse(names[i], i < types.getSize() ? types[i] : nByte(0), peerCount, roomCount));
			else
				out.addElement(LobbyStatsResponse(mLobbyStatsRequests[i].getName(), mLobbyStatsRequests[i].getType(), peerCount, roomCount));
		}
		return out;
	}

	void Client::handleLobbyStatsResponse(const OperationResponse& response)
	{
		mListener->onLobbyStatsResponse(readLobbyStats(response.getParameters(), true));
	}

	// The answer holds no user IDs, so each flag and room is matched by index to
	// mFriendsRequested, which must not change while a request is under way. The shortest array
	// sets the length: 3 requested, 3 flags and 2 rooms give 2 entries.
	void Client::handleFriendsResponse(const OperationResponse& response)
	{
		const JVector<bool> online = Tables::readArray<bool>(response.getParameterByKey(ParameterCode::FRIEND_LIST));
		const JVector<JString> rooms = Tables::readArray<JString>(response.getParameterByKey(ParameterCode::FRIEND_ROOMS));
		mFriendList.removeAllElements();
		const unsigned int count = shortestOf({mFriendsRequested.getSize(), online.getSize(), rooms.getSize()});
		for(unsigned int i = 0; i < count; ++i)
			mFriendList.addElement(FriendInfo(mFriendsRequested[i], online[i], rooms[i]));
		mFriendListTime = Common::getTimeMilliseconds();
		// A clock reading of 0 is stored as 1, so the time of a received list is never 0.
		if(!mFriendListTime)
			mFriendListTime = 1;
		mListener->onFriendListUpdate();
	}

	// Both the master and the game server answer these two operations. Success on the master only
	// names the game server to move to; success on the game server means the client is in the
	// room. On failure the master's branch tells the listener and keeps the connection, while the
	// game server's branch aborts the flow.
	void Client::handleRoomResponse(const OperationResponse& response)
	{
		const int code = response.getReturnCode();
		const JString& text = response.getDebugMessage();
		const bool create = response.getOperationCode() == OperationCode::CREATE_ROOM;
		if(isOnGameServer())
		{
			if(code)
			{
				logLb(Level::ERRORS, "onOperationResponse", L"%ls failed with errorcode %d: %ls. Client is therefore returning to masterserver!",
					create ? L"opCreateRoom" : L"opJoinRoom", code, text.cstr());
				abortConnectionFlow(mState, code, text);
				return;
			}
			// Only RoomJoining (14) lets an answer through. The state becomes InRoom (15) right
			// after, so a second answer would stop here and not rebuild the players.
			if(mState != ClientState::RoomJoining)
			{
				logLb(Level::WARNINGS, "onOperationResponse", L"room answer outside a room request ignored");
				return;
			}
			mState = ClientState::InRoom;
			const int localNumber = Tables::read<int>(response.getParameterByKey(ParameterCode::PLAYER_NUMBER));
			MutableRoom* room = getCurrentRoom();
			// The local player must carry its new number before it is added to the room, and it is
			// added before the others so that the loop below can skip it.
			replaceLocalPlayer(localNumber, mAuthenticationValues.getUserID());
			room->addLocalPlayer(mLocalPlayer);
			Hashtable roomProperties = Tables::readTable(response.getParameterByKey(ParameterCode::ROOM_PROPERTIES));
			Hashtable playerProperties = Tables::readTable(response.getParameterByKey(ParameterCode::PLAYER_PROPERTIES));
			const JVector<int> numbers = Tables::readArray<int>(response.getParameterByKey(ParameterCode::PLAYER_NUMBERS));
			// The other numbers are stored with empty tables first, so players for whom the answer
			// holds no properties are entered too.
			for(unsigned int i = 0; i < numbers.getSize(); ++i)
				if(numbers[i] != localNumber)
					room->storePlayer(numbers[i], Hashtable());
			// Both tables are passed by reference and come back reduced, so the report below gets
			// the reduced forms. The target number 0 is not read when multiplePlayers is true.
			readoutProperties(roomProperties, playerProperties, true, 0);
			// The four room request kinds are numbered 252 to 255, so this one comparison covers
			// them; a lower value means there is no room request to report.
			if(mCachedJoinType >= CachedJoinType::JOIN_RANDOM)
				reportRoomRequest(mCachedJoinType, localNumber, roomProperties, playerProperties, code, text);
			return;
		}
		if(code)
		{
			if(create)
			{
				logLb(Level::ERRORS, "onOperationResponse", L"opCreateRoom failed with errorcode %d: %ls. Client is therefore staying on masterserver!", code, text.cstr());
				mListener->createRoomReturn(0, Hashtable(), Hashtable(), code, text);
			}
			else
			{
				logLb(Level::ERRORS, "onOperationResponse", L"opJoinRoom failed with errorcode %d: %ls. Client is therefore staying on masterserver!", code, text.cstr());
				mListener->joinRoomReturn(0, Hashtable(), Hashtable(), code, text);
			}
			return;
		}
		if(create)
		{
			// The server may choose the name of a created room. An empty or absent name keeps the
			// one already in mRoomName.
			const JString name = Tables::readText(response.getParameterByKey(ParameterCode::ROOM_NAME));
			if(name.length())
				mRoomName = name;
		}
		mGameServerAddress = Tables::readText(response.getParameterByKey(ParameterCode::ADDRESS));
		mState = ClientState::MasterLeaving;
		mPeer->disconnect();
	}

	// A failure records a cause and aborts. On success, the name and master servers may set user
	// ID and nickname; away from the name server afterAuthentication then takes over. On the name
	// server encryption comes first, then either a further authentication step or the move to the
	// master server.
	void Client::handleAuthenticationResponse(const OperationResponse& response)
	{
		const int code = response.getReturnCode();
		logLb(code ? Level::ERRORS : Level::INFO, "onOperationResponse", L"%ls", redactedResponseText(response, true).cstr());
		if(code)
		{
			logLb(Level::ERRORS, "onOperationResponse", L"authentication failed with errorcode %d: %ls", code, response.getDebugMessage().cstr());
			// The cause is set before abortConnectionFlow runs. For example, 32757 sets
			// MAX_CCU_REACHED (8), while a code without a case, such as 32766, leaves the cause as
			// it was.
			switch(code)
			{
			case ErrorCode::OPERATION_NOT_ALLOWED_IN_CURRENT_STATE: mDisconnectCause = DisconnectCause::OPERATION_NOT_ALLOWED_IN_CURRENT_STATE; break;
			case ErrorCode::CUSTOM_AUTHENTICATION_FAILED: mDisconnectCause = DisconnectCause::CUSTOM_AUTHENTICATION_FAILED; break;
			case ErrorCode::INVALID_REGION: mDisconnectCause = DisconnectCause::INVALID_REGION; break;
			case ErrorCode::MAX_CCU_REACHED: mDisconnectCause = DisconnectCause::MAX_CCU_REACHED; break;
			case ErrorCode::INVALID_AUTHENTICATION: mDisconnectCause = DisconnectCause::INVALID_AUTHENTICATION; break;
			default: break;
			}
			abortConnectionFlow(mState, code, response.getDebugMessage());
			return;
		}
		const bool onNameServer = mState == ClientState::NameServerConnected;
		if(onNameServer || mState == ClientState::MasterConnected || mState == ClientState::MasterReconnected)
		{
			const Object userID = response.getParameterByKey(ParameterCode::USER_ID);
			if(userID.getType() != Common::TypeCode::EG_NULL)
			{
				mAuthenticationValues.setUserID(Tables::readText(userID));
				// Unlike in the LEAVE_ROOM case there may be no room yet, hence the null check.
				if(mCurrentRoom)
					mCurrentRoom->removeAllPlayers();
				replaceLocalPlayer(-1, mAuthenticationValues.getUserID());
				logLb(Level::INFO, "onOperationResponse", L"Setting userID sent by server: %ls", mAuthenticationValues.getUserID().cstr());
			}
			const Object nickname = response.getParameterByKey(ParameterCode::NICKNAME);
			if(nickname.getType() != Common::TypeCode::EG_NULL)
			{
				getLocalPlayer()->setName(Tables::readText(nickname));
				logLb(Level::INFO, "onOperationResponse", L"Setting nickname sent by server: %ls", getLocalPlayer()->getName().cstr());
			}
		}
		if(!onNameServer)
		{
			afterAuthentication();
			return;
		}
		const Object encryption = response.getParameterByKey(ParameterCode::ENCRYPTION_DATA);
		if(encryption.getType() != Common::TypeCode::EG_NULL)
		{
			const Dictionary<nByte, Object> data = Tables::read<Dictionary<nByte, Object>>(encryption);
			const Object* mode = data.getValue(EncryptionDataKey::MODE);
			// A missing mode reads as 0, which equals PAYLOAD_ENCRYPTION, so such data still goes
			// through the key check below.
			const nByte encryptionMode = mode ? Tables::read<nByte>(*mode) : nByte(0);
			if(encryptionMode == EncryptionMode::PAYLOAD_ENCRYPTION)
			{
				const Object* secret = data.getValue(EncryptionDataKey::SECRET1);
				const JVector<nByte> key = secret ? Tables::readArray<nByte>(*secret) : JVector<nByte>();
				if(key.getSize() >= 32)
					mPeer->initUserDataEncryption(key);
				else
					logLb(Level::ERRORS, "onOperationResponse", L"encryption key of %u bytes ignored", key.getSize());
			}
			else if(encryptionMode == EncryptionMode::DATAGRAM_ENCRYPTION)
				logLb(Level::ERRORS, "onOperationResponse", L"UDP packet encryption is not supported on this platform.");
			else
				logLb(Level::ERRORS, "onOperationResponse", L"Unsupported encryption mode!");
		}
		const Object label = response.getParameterByKey(ParameterCode::CLUSTER);
		if(label.getType() != Common::TypeCode::EG_NULL)
			mNameServerLabel = Tables::readText(label);
		const Object step = response.getParameterByKey(ParameterCode::DATA);
		// Data in the answer means that authentication is not finished. The return keeps the
		// connection open and leaves the master server's address unread.
		if(step.getType() != Common::TypeCode::EG_NULL)
		{
			mState = ClientState::AwaitingAuthStep;
			mListener->onAuthenticationStep(Tables::read<Dictionary<JString, Object>>(step));
			return;
		}
		mState = ClientState::NameServerLeaving;
		mMasterServerAddress = Tables::readText(response.getParameterByKey(ParameterCode::ADDRESS));
		mPeer->disconnect();
	}

	// Both tables are in-out arguments: the full content is cached, then the caller's table is
	// overwritten with its reduced form. With multiplePlayers the player table maps numbers to
	// tables; without it, it is the single table of targetPlayerNr. Empty tables are left alone
	// and cache nothing.
	void Client::readoutProperties(Hashtable& roomProperties, Hashtable& playerProperties, bool multiplePlayers, int targetPlayerNr)
	{
		if(roomProperties.getSize())
		{
			getCurrentRoom()->cacheProperties(roomProperties);
			roomProperties = Tables::reduced(roomProperties);
		}
		if(!playerProperties.getSize())
			return;
		if(!multiplePlayers)
		{
			getCurrentRoom()->cachePlayerProperties(targetPlayerNr, playerProperties);
			playerProperties = Tables::reduced(playerProperties);
			return;
		}
		// The result is collected in a second table because the loop still reads keys and values
		// from playerProperties; it is assigned only after the last entry.
		Hashtable reducedPlayers;
		for(unsigned int i = 0; i < playerProperties.getSize(); ++i)
		{
			const Object& key = playerProperties.getKeyAt(i);
			const Object& value = playerProperties.getValueAt(i);
			// Only an integer key with a single table passes; nonzero dimensions mean an array of
			// tables. A text key is skipped with a warning and the remaining players are still
			// handled.
			if(key.getType() != Common::TypeCode::INTEGER || value.getType() != Common::TypeCode::HASHTABLE || value.getDimensions())
			{
				logLb(Level::WARNINGS, "onOperationResponse", L"player properties entry that is not a number to a table skipped");
				continue;
			}
			const Hashtable table = Tables::readTable(value);
			getCurrentRoom()->cachePlayerProperties(Tables::read<int>(key), table);
			reducedPlayers.put(key, Common::ValueObject<Hashtable>(Tables::reduced(table)));
		}
		playerProperties = reducedPlayers;
	}
}
