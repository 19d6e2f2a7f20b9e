// Realtime kit, load-balancing client: the application's requests.
#include "Client.h"

#include "OperationRequest.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Hashtable;
	using Common::JString;
	using Common::JVector;
	namespace Level = Common::DebugLevel;
	namespace Tables = Internal::PropertyTables;

	// Turns the application's calls into peer operations: most check mState, send through mPeer,
	// and on success record what later steps will need. Creating, joining and joining-or-creating
	// by name all run through roomRequest, which adapts what it sends to whether the client is on
	// a game server. A false result means the call was refused locally or the peer didn't take it;
	// a true one says nothing yet about the server's decision.
	bool Client::opJoinLobby(const JString& lobbyName, nByte lobbyType)
	{
		if(mState == ClientState::InRoom || mState == ClientState::InLobby)
		{
			logLb(Level::ERRORS, "opJoinLobby", L"already in a room");
			return false;
		}
		// Recorded before sending, so the kind is already in place when the reply is handled.
		mLobbyJoinKind = LobbyJoinKind::EXPLICIT;
		return mPeer->opJoinLobby(lobbyName, lobbyType);
	}

	bool Client::opLeaveLobby()
	{
		if(mState != ClientState::InLobby)
		{
			logLb(Level::ERRORS, "opLeaveLobby", L"lobby isn't currently joined");
			return false;
		}
		return mPeer->opCustom(Relay::OperationRequest(OperationCode::LEAVE_LOBBY), true, 0, false);
	}

	// Works in a fixed order: check the state, build the parameters, send, and only then replace
	// the cached room and join fields. A refused send therefore leaves the previous room object in
	// place, though mRoomName already holds the new name.
	bool Client::roomRequest(nByte joinType, const JString& gameID, const RoomOptions* options, int cacheSliceIndex, bool rejoin, const JVector<JString>& expectedUsers)
	{
		// Used for logging only, so that messages name the public method the application called.
		const char* function = joinType == CachedJoinType::CREATE ? "opCreateRoom" : joinType == CachedJoinType::JOIN_OR_CREATE ? "opJoinOrCreateRoom" : "opJoinRoom";
		if(mState == ClientState::InRoom)
		{
			logLb(Level::ERRORS, function, L"already in a gameroom");
			return false;
		}
		mRoomName = gameID;
		const bool onGameServer = isOnGameServer();
		// A copy is trimmed for the master, because the untouched options are needed further down
		// to fill the cached room.
		RoomOptions sent = options ? *options : RoomOptions();
		if(options && !onGameServer)
		{
			// The master gets only the matchmaking basics; the game server the full options.
			sent.setCustomRoomProperties(Hashtable());
			sent.setPropsListedInLobby(JVector<JString>());
		}
		const Hashtable playerProperties = onGameServer ? getLocalPlayer()->getCustomProperties() : Hashtable();
		// A slice index of 4 goes out as 4 on the game server. Elsewhere it becomes 0 and is left
		// out of the request, while mCacheSliceIndex still remembers the 4.
		const int sliceSent = onGameServer ? cacheSliceIndex : 0;
		Common::Dictionary<nByte, Common::Object> parameters;
		if(joinType == CachedJoinType::CREATE)
		{
			parameters = Peer::roomEntryParameters(&sent, playerProperties, expectedUsers);
			// A room may be created without a name; the key is then omitted instead of being sent
			// as empty text.
			if(gameID.length())
				parameters.put(ParameterCode::ROOM_NAME, Common::ValueObject<JString>(gameID));
		}
		else
		{
			// Joining needs a name, so an empty one fails here with nothing sent.
			if(!gameID.length())
				return false;
			const bool create = joinType == CachedJoinType::JOIN_OR_CREATE;
			parameters = Peer::roomEntryParameters(create ? &sent : nullptr, playerProperties, expectedUsers);
			parameters.put(ParameterCode::ROOM_NAME, Common::ValueObject<JString>(gameID));
			if(create)
				parameters.put(ParameterCode::JOIN_MODE, Common::ValueObject<nByte>(JoinMode::CREATE_IF_NOT_EXISTS));
			else
			{
				if(rejoin)
					parameters.put(ParameterCode::JOIN_MODE, Common::ValueObject<nByte>(JoinMode::REJOIN));
				if(sliceSent > 0)
					parameters.put(ParameterCode::CACHE_SLICE_INDEX, Common::ValueObject<int>(sliceSent));
			}
		}
		// The name is merged into the player table already in the parameters, so custom properties
		// stay. Away from the game server those were left out, and the name may be the table's
		// only entry.
		const JString& name = getLocalPlayer()->getName();
		if(name.length())
		{
			const Common::Object* existing = parameters.getValue(ParameterCode::PLAYER_PROPERTIES);
			Hashtable table = existing ? Tables::readTable(*existing) : Hashtable();
			table.put(PlayerPropertyKey::PLAYER_NAME, name);
			parameters.put(ParameterCode::PLAYER_PROPERTIES, Common::ValueObject<Hashtable>(table));
		}
		// Join-or-create travels as a join; the JOIN_MODE set above is what permits creation.
		const nByte code = joinType == CachedJoinType::CREATE ? OperationCode::CREATE_ROOM : OperationCode::JOIN_ROOM;
		if(!mPeer->opCustom(Relay::OperationRequest(code, parameters), true, 0, false))
			return false;
		if(options)
		{
			// The built-in keys are put in after the custom part, and come from the full options,
			// so the cached room is complete even when the master got a trimmed set.
			Hashtable properties = Tables::customPart(options->getCustomRoomProperties());
			properties.put(RoomPropertyKey::IS_OPEN, options->getIsOpen());
			properties.put(RoomPropertyKey::IS_VISIBLE, options->getIsVisible());
			properties.put(RoomPropertyKey::MAX_PLAYERS, options->getMaxPlayers());
			replaceCurrentRoom(getRoomFactory()->create(gameID, properties, this, options->getPropsListedInLobby(), options->getPlayerTtl(), options->getEmptyRoomTtl(),
				options->getSuppressRoomEvents(), options->getPlugins(), options->getPublishUserID(), expectedUsers));
		}
		else
			replaceCurrentRoom(getRoomFactory()->create(gameID, Hashtable(), this, JVector<JString>(), 0, 0, false, nullptr, false, expectedUsers));
		if(joinType == CachedJoinType::JOIN_OR_CREATE)
			mCacheSliceIndex = cacheSliceIndex;
		else if(joinType == CachedJoinType::JOIN)
		{
			mRejoin = rejoin;
			mCacheSliceIndex = cacheSliceIndex;
		}
		// Keeps the original kind during the second leg. A random join that is followed by a join
		// by name in RoomJoining still counts as JOIN_RANDOM.
		if(mState != ClientState::RoomJoining)
			mCachedJoinType = joinType;
		return true;
	}

	bool Client::opCreateRoom(const JString& gameID, const RoomOptions& options, const JVector<JString>& expectedUsers)
	{
		return roomRequest(CachedJoinType::CREATE, gameID, &options, 0, false, expectedUsers);
	}

	bool Client::opJoinOrCreateRoom(const JString& gameID, const RoomOptions& options, int cacheSliceIndex, const JVector<JString>& expectedUsers)
	{
		return roomRequest(CachedJoinType::JOIN_OR_CREATE, gameID, &options, cacheSliceIndex, false, expectedUsers);
	}

	bool Client::opJoinRoom(const JString& gameID, bool rejoin, int cacheSliceIndex, const JVector<JString>& expectedUsers)
	{
		return roomRequest(CachedJoinType::JOIN, gameID, nullptr, cacheSliceIndex, rejoin, expectedUsers);
	}

	bool Client::opJoinRandomRoom(const Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode, const JString& lobbyName, nByte lobbyType,
		const JString& lobbyFilter, const JVector<JString>& expectedUsers)
	{
		if(mState == ClientState::InRoom)
		{
			logLb(Level::ERRORS, "opJoinRandomRoom", L"already in a gameroom");
			return false;
		}
		if(!mPeer->opJoinRandomRoom(customRoomProperties, maxPlayers, matchmakingMode, lobbyName, lobbyType, lobbyFilter, expectedUsers))
			return false;
		// The name is empty because a random match doesn't know its room yet. The filter
		// properties serve as the room's first custom properties.
		replaceCurrentRoom(getRoomFactory()->create(JString(), Tables::customPart(customRoomProperties), this, JVector<JString>(), 0, 0, false, nullptr, false,
			expectedUsers));
		if(mState != ClientState::RoomJoining)
			mCachedJoinType = CachedJoinType::JOIN_RANDOM;
		return true;
	}

	bool Client::opLeaveRoom(bool willComeBack, bool sendAuthCookie)
	{
		if(mState != ClientState::InRoom)
		{
			logLb(Level::ERRORS, "opLeaveRoom", L"no gameroom is currently joined");
			return false;
		}
		if(!mPeer->opLeaveRoom(willComeBack, sendAuthCookie))
			return false;
		// Set only after the peer took the request, so a failed send leaves the client in the room
		// and the call can be repeated. Once it is set, a second call is refused.
		mState = ClientState::RoomLeaving;
		return true;
	}

	bool Client::opFindFriends(const JString* friendsToFind, short numFriendsToFind)
	{
		// One friend request at a time: a second one would overwrite mFriendsRequested while the
		// first answer is still due.
		if(isOnGameServer() || mFriendRequestPending)
			return false;
		mFriendsRequested.removeAllElements();
		// A null array or a count of zero or less copies nothing.
		for(short i = 0; friendsToFind && i < numFriendsToFind; ++i)
			mFriendsRequested.addElement(friendsToFind[i]);
		// The flag takes the result of the send, so a request that never went out doesn't block
		// the next one.
		mFriendRequestPending = mPeer->opFindFriends(friendsToFind, numFriendsToFind);
		return mFriendRequestPending;
	}

	bool Client::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery)
	{
		if(isOnGameServer())
		{
			logLb(Level::ERRORS, "opLobbyStats", L"lobby stats can't be retrieved while being inside a game room");
			return false;
		}
		// The peer is given the stored copy, so what is remembered matches what was sent.
		mLobbyStatsRequests = lobbiesToQuery;
		return mPeer->opLobbyStats(mLobbyStatsRequests);
	}

	bool Client::opChangeGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd)
	{
		if(mState != ClientState::InRoom)
			return false;
		return mPeer->opChangeGroups(groupsToRemove, groupsToAdd);
	}

	bool Client::opSendAuthenticationStep(const AuthenticationValues& authenticationValues)
	{
		if(mState != ClientState::AwaitingAuthStep)
			return false;
		// Leaving AwaitingAuthStep before sending means a repeated call is refused until the
		// server asks for another step.
		mState = ClientState::NameServerConnected;
		mAuthenticationValues = authenticationValues;
		return sendAuthentication();
	}

	bool Client::opWebRpc(const JString& uriPath)
	{
		return mPeer->opWebRpc(uriPath);
	}

	bool Client::selectRegion(const JString& selectedRegion)
	{
		if(mRegionSelectionMode != RegionSelectionMode::SELECT)
		{
			logLb(Level::ERRORS, "selectRegion",
				L"this function should only be called, when you have explicitly specified in the constructor to use RegionSelectionMode::SELECT.");
			return false;
		}
		// Stored before authentication is sent so the choice is in place for it. The code is not
		// compared with mRegionCodes here.
		mAuthRegion = selectedRegion;
		return sendAuthentication();
	}

	bool Client::reconnectAndRejoin()
	{
		// Needs the address of a game server from earlier in this client's life; without one there
		// is nowhere to return to.
		if(!mGameServerAddress.length())
		{
			logLb(Level::ERRORS, "reconnectAndRejoin", L"No gameserver address known.");
			return false;
		}
		logLb(Level::INFO, "reconnectAndRejoin", L"");
		mState = ClientState::GameServerConnecting;
		mRejoin = true;
		if(!connectToServer(mGameServerAddress))
			return false;
		// JOIN is the one kind for which roomRequest uses a rejoin flag, so it belongs with the
		// mRejoin set above.
		mCachedJoinType = CachedJoinType::JOIN;
		return true;
	}

	bool Client::opGetRegions(bool encrypted, const JString& appID)
	{
		return mPeer->opGetRegions(encrypted, appID);
	}

	// Sends the change but doesn't touch the cached player, and works only inside a room.
	bool Client::opSetPropertiesOfPlayer(int playerNr, const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
	{
		if(mState != ClientState::InRoom)
			return false;
		return mPeer->opSetPropertiesOfPlayer(playerNr, properties, expectedProperties, webFlags);
	}

	bool Client::opSetPropertiesOfRoom(const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
	{
		if(mState != ClientState::InRoom)
			return false;
		return mPeer->opSetPropertiesOfRoom(properties, expectedProperties, webFlags);
	}

	void Client::pingBestRegion(unsigned int pingsPerRegion)
	{
		logLb(Level::INFO, "pingBestRegion", L"");
		mPingResults.removeAllElements();
		// Zero is raised to 1, so each known region is pinged at least once.
		mPingsPerRegion = pingsPerRegion ? pingsPerRegion : 1;
		// The slots for all regions are created before the first ping goes out, so a result that
		// arrives early finds its list. With three servers there are three empty lists; with no
		// known servers nothing is pinged.
		for(unsigned int i = 0; i < mRegionServers.getSize(); ++i)
			mPingResults.addElement(JVector<unsigned int>());
		for(unsigned int i = 0; i < mRegionServers.getSize(); ++i)
			mPeer->pingServer(mRegionServers[i], mPingsPerRegion);
	}
}
