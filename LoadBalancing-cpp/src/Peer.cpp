// Realtime kit, load-balancing client: the Peer's requests.
#include "Peer.h"

#include "OperationRequest.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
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
		// Sends the array with its length, so an empty vector still produces a parameter. Callers
		// that want it left out must test the size first.
		template<typename T>
		void putLbArray(Params& parameters, nByte key, const JVector<T>& values)
		{
			parameters.put(key, ValueObject<T*>(values.getCArray(), static_cast<int>(values.getSize())));
		}

		// The deduced T picks the ValueObject type and so how the value is stored: an nByte stays
		// a byte and a bool a bool. Changing an argument's type changes the request.
		template<typename T>
		void putLbValue(Params& parameters, nByte key, const T& value)
		{
			parameters.put(key, ValueObject<T>(value));
		}

		bool isCacheSliceCaching(nByte caching)
		{
			// Both ends are included, so this relies on the slice codes being consecutive, from
			// SLICE_INC_INDEX up to SLICE_PURGE_UP_TO_INDEX.
			return caching >= EventCache::SLICE_INC_INDEX && caching <= EventCache::SLICE_PURGE_UP_TO_INDEX;
		}

		// Shared by both authentication requests. Application ID and version are always put, even
		// when empty; region and user ID only when they have text.
		void putCredentials(Params& parameters, const JString& appID, const JString& appVersion, const AuthenticationValues& values, const JString& regionCode)
		{
			putLbValue(parameters, ParameterCode::APPLICATION_ID, appID);
			putLbValue(parameters, ParameterCode::APP_VERSION, appVersion);
			if(regionCode.length())
				putLbValue(parameters, ParameterCode::REGION, regionCode);
			if(values.getUserID().length())
				putLbValue(parameters, ParameterCode::USER_ID, values.getUserID());
			// Parameters and data count only with an authentication type: with NONE they are
			// dropped even if set.
			if(values.getType() != AuthenticationType::NONE)
			{
				putLbValue(parameters, ParameterCode::AUTHENTICATION_TYPE, values.getType());
				if(values.getParameters().length())
					putLbValue(parameters, ParameterCode::AUTHENTICATION_PARAMETERS, values.getParameters());
				if(values.getData().getSize())
					putLbArray(parameters, ParameterCode::AUTHENTICATION_DATA, values.getData());
			}
		}
	}

	Peer::Peer(Relay::RelayListener& listener, nByte connectionProtocol) : RelayPeer(listener, connectionProtocol) {}

	Peer::~Peer() = default;

	// Builds the part that creating and joining have in common. Null options mean that the room
	// must already exist, so nothing describing a new room is added.
	Params Peer::roomEntryParameters(const RoomOptions* options, const Hashtable& customLocalPlayerProperties, const JVector<JString>& expectedUsers)
	{
		Params parameters;
		// Only what customPart picks out is sent, and an empty result adds no parameter.
		const Hashtable playerProperties = Internal::PropertyTables::customPart(customLocalPlayerProperties);
		if(playerProperties.getSize())
			putLbValue(parameters, ParameterCode::PLAYER_PROPERTIES, playerProperties);
		putLbValue(parameters, ParameterCode::BROADCAST, true);
		if(!options)
			return parameters;
		Hashtable roomProperties = Internal::PropertyTables::customPart(options->getCustomRoomProperties());
		// Open and visible are put only when false, so a room with the default settings sends
		// neither.
		if(!options->getIsOpen())
			roomProperties.put(RoomPropertyKey::IS_OPEN, false);
		if(!options->getIsVisible())
			roomProperties.put(RoomPropertyKey::IS_VISIBLE, false);
		// A maximum of 0 stands for no limit given and is left out.
		if(options->getMaxPlayers())
			roomProperties.put(RoomPropertyKey::MAX_PLAYERS, options->getMaxPlayers());
		const JVector<JString>& listed = options->getPropsListedInLobby();
		// Put even when the list is empty, so the room properties always hold at least this entry.
		roomProperties.put(RoomPropertyKey::PROPS_LISTED_IN_LOBBY, listed.getCArray(), static_cast<int>(listed.getSize()));
		putLbValue(parameters, ParameterCode::ROOM_PROPERTIES, roomProperties);
		putLbValue(parameters, ParameterCode::ROOM_OPTION_FLAGS, true);
		if(options->getLobbyName().length())
		{
			putLbValue(parameters, ParameterCode::LOBBY_NAME, options->getLobbyName());
			if(options->getLobbyType())
				putLbValue(parameters, ParameterCode::LOBBY_TYPE, options->getLobbyType());
		}
		// -1 is let through on purpose beside the positive values: 5000 and -1 are sent, 0 and -2
		// are not.
		if(options->getPlayerTtl() > 0 || options->getPlayerTtl() == -1)
			putLbValue(parameters, ParameterCode::PLAYER_TTL, options->getPlayerTtl());
		if(options->getEmptyRoomTtl() > 0)
			putLbValue(parameters, ParameterCode::EMPTY_ROOM_TTL, options->getEmptyRoomTtl());
		putLbValue(parameters, ParameterCode::CLEANUP_CACHE_ON_LEAVE, true);
		if(options->getSuppressRoomEvents())
			putLbValue(parameters, ParameterCode::SUPPRESS_ROOM_EVENTS, true);
		// Tests the pointer, not the size, so an explicitly empty plugin list still goes out and
		// stays distinct from no list.
		if(options->getPlugins())
			putLbArray(parameters, ParameterCode::PLUGINS, *options->getPlugins());
		if(options->getPublishUserID())
			putLbValue(parameters, ParameterCode::PUBLISH_USER_ID, true);
		if(expectedUsers.getSize())
			putLbArray(parameters, ParameterCode::EXPECTED_USERS, expectedUsers);
		return parameters;
	}

	// An empty name sends the request without lobby parameters, and a type given without a name is
	// dropped.
	bool Peer::opJoinLobby(const JString& lobbyName, nByte lobbyType)
	{
		Params parameters;
		if(lobbyName.length())
		{
			putLbValue(parameters, ParameterCode::LOBBY_NAME, lobbyName);
			if(lobbyType)
				putLbValue(parameters, ParameterCode::LOBBY_TYPE, lobbyType);
		}
		// After the request come the reliable flag, the channel and whether to encrypt. Most
		// requests here go reliably on channel 0 without encryption.
		return opCustom(OperationRequest(OperationCode::JOIN_LOBBY, parameters), true, 0, false);
	}

	bool Peer::opLeaveLobby()
	{
		return opCustom(OperationRequest(OperationCode::LEAVE_LOBBY), true, 0, false);
	}

	// Without a room name the parameter is left out instead of being sent empty.
	bool Peer::opCreateRoom(const JString& roomName, const RoomOptions& options, const Hashtable& customLocalPlayerProperties, const JVector<JString>& expectedUsers)
	{
		Params parameters = roomEntryParameters(&options, customLocalPlayerProperties, expectedUsers);
		if(roomName.length())
			putLbValue(parameters, ParameterCode::ROOM_NAME, roomName);
		return opCustom(OperationRequest(OperationCode::CREATE_ROOM, parameters), true, 0, false);
	}

	bool Peer::opJoinRoom(const JString& roomName, const RoomOptions& options, const Hashtable& customLocalPlayerProperties, bool createIfNotExists, bool rejoin,
		int cacheSliceIndex, const JVector<JString>& expectedUsers)
	{
		// Joining needs a name, so an empty one fails here before anything is sent.
		if(!roomName.length())
			return false;
		// The options matter only if the room may be created; otherwise null is passed and they
		// are ignored.
		Params parameters = roomEntryParameters(createIfNotExists ? &options : nullptr, customLocalPlayerProperties, expectedUsers);
		putLbValue(parameters, ParameterCode::ROOM_NAME, roomName);
		// Creating wins over rejoining: when createIfNotExists is set, rejoin and cacheSliceIndex
		// are both ignored, as only one JOIN_MODE can be sent.
		if(createIfNotExists)
			putLbValue(parameters, ParameterCode::JOIN_MODE, JoinMode::CREATE_IF_NOT_EXISTS);
		else
		{
			if(rejoin)
				putLbValue(parameters, ParameterCode::JOIN_MODE, JoinMode::REJOIN);
			// An index of 0 or less is not sent.
			if(cacheSliceIndex > 0)
				putLbValue(parameters, ParameterCode::CACHE_SLICE_INDEX, cacheSliceIndex);
		}
		return opCustom(OperationRequest(OperationCode::JOIN_ROOM, parameters), true, 0, false);
	}

	bool Peer::opJoinRandomRoom(const Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode, const JString& lobbyName, nByte lobbyType,
		const JString& lobbyFilter, const JVector<JString>& expectedUsers)
	{
		Params parameters;
		Hashtable roomProperties = Internal::PropertyTables::customPart(customRoomProperties);
		// Added after customPart has run, since it is a built-in property and not one of the
		// caller's custom ones.
		if(maxPlayers)
			roomProperties.put(RoomPropertyKey::MAX_PLAYERS, maxPlayers);
		// With neither custom properties nor a player limit there is nothing to match on, so no
		// property table is sent.
		if(roomProperties.getSize())
			putLbValue(parameters, ParameterCode::ROOM_PROPERTIES, roomProperties);
		// A mode of 0 is not sent, and neither is a lobby type of 0 below.
		if(matchmakingMode)
			putLbValue(parameters, ParameterCode::MATCHMAKING_MODE, matchmakingMode);
		if(lobbyName.length())
		{
			putLbValue(parameters, ParameterCode::LOBBY_NAME, lobbyName);
			if(lobbyType)
				putLbValue(parameters, ParameterCode::LOBBY_TYPE, lobbyType);
		}
		if(lobbyFilter.length())
			putLbValue(parameters, ParameterCode::LOBBY_FILTER, lobbyFilter);
		if(expectedUsers.getSize())
			putLbArray(parameters, ParameterCode::EXPECTED_USERS, expectedUsers);
		return opCustom(OperationRequest(OperationCode::JOIN_RANDOM_ROOM, parameters), true, 0, false);
	}

	bool Peer::opLeaveRoom(bool willComeBack, bool sendAuthCookie)
	{
		Params parameters;
		// The parameter appears only for a player who means to return; a final leave sends nothing
		// in its place.
		if(willComeBack)
			putLbValue(parameters, ParameterCode::IS_INACTIVE, true);
		// Starts from empty flags, so the byte sent is 2, the cookie bit alone.
		if(sendAuthCookie)
			putLbValue(parameters, ParameterCode::WEB_FLAGS, WebFlags().setSendAuthCookie(true).getFlags());
		return opCustom(OperationRequest(OperationCode::LEAVE_ROOM, parameters), true, 0, false);
	}

	bool Peer::opAuthenticate(const JString& appID, const JString& appVersion, bool encrypted, const AuthenticationValues& values, bool lobbyStats,
		const JString& regionCode)
	{
		Params parameters;
		if(lobbyStats)
			putLbValue(parameters, ParameterCode::LOBBY_STATS, true);
		// A token replaces the credentials altogether: with one set, application ID, version,
		// region, user ID and authentication data are not sent.
		if(values.getToken().length())
			putLbValue(parameters, ParameterCode::TOKEN, values.getToken());
		else
			putCredentials(parameters, appID, appVersion, values, regionCode);
		const OperationRequest request(OperationCode::AUTHENTICATE, parameters);
		// The level is tested first so that the redacted copy and its text are built only when
		// they will be logged. The request itself keeps the real values; only the logged copy is
		// altered.
		if(mLogger.getLogLevel() >= Common::DebugLevel::INFO)
			mLogger.log(Common::DebugLevel::INFO, L"LoadBalancing-cpp/src/Peer", "opAuthenticate", true, __LINE__, L"%ls",
				OperationRequest(OperationCode::AUTHENTICATE, Internal::redactSecrets(parameters)).toString(true).cstr());
		// The keys are always exchanged first, so the token travels encrypted too.
		return opCustom(request, true, 0, encrypted);
	}

	// Differs from opAuthenticate in that it always sends the credentials, never the token, and
	// adds the encryption mode and connection protocol.
	bool Peer::opAuthenticateOnce(const JString& appID, const JString& appVersion, nByte connectionProtocol, nByte encryptionMode, const AuthenticationValues& values,
		bool lobbyStats, const JString& regionCode)
	{
		Params parameters;
		putCredentials(parameters, appID, appVersion, values, regionCode);
		// The lobby statistics wish travels inside a nested dictionary here, not as a parameter of
		// its own; if it is not wanted, the dictionary is empty and left out.
		Dictionary<Object, Object> options;
		if(lobbyStats)
			options.put(Common::KeyObject<nByte>(ParameterCode::LOBBY_STATS), ValueObject<bool>(true));
		if(options.getSize())
			putLbValue(parameters, ParameterCode::AUTHENTICATE_ONCE_OPTIONS, options);
		putLbValue(parameters, ParameterCode::ENCRYPTION_MODE, encryptionMode);
		putLbValue(parameters, ParameterCode::CONNECTION_PROTOCOL, connectionProtocol);
		if(mLogger.getLogLevel() >= Common::DebugLevel::INFO)
			mLogger.log(Common::DebugLevel::INFO, L"LoadBalancing-cpp/src/Peer", "opAuthenticateOnce", true, __LINE__, L"%ls",
				OperationRequest(OperationCode::AUTHENTICATE_ONCE, Internal::redactSecrets(parameters)).toString(true).cstr());
		// Encryption is fixed to true here, while opAuthenticate leaves the choice to its caller.
		return opCustom(OperationRequest(OperationCode::AUTHENTICATE_ONCE, parameters), true, 0, true);
	}

	bool Peer::opFindFriends(const JString* friendsToFind, short numFriendsToFind)
	{
		// A null list or a count below 1 is refused and nothing is sent.
		if(!friendsToFind || numFriendsToFind <= 0)
			return false;
		Params parameters;
		parameters.put(ParameterCode::FRIEND_LIST, ValueObject<JString*>(friendsToFind, numFriendsToFind));
		return opCustom(OperationRequest(OperationCode::FIND_FRIENDS, parameters), true, 0, false);
	}

	// An empty vector sends the request without names or types instead of failing.
	bool Peer::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery)
	{
		Params parameters;
		if(lobbiesToQuery.getSize())
		{
			// The two arrays are matched by index, so both must grow together. Lobbies ("a", 0)
			// and ("b", 2) become names [a, b] and types [0, 2].
			JVector<JString> names;
			JVector<nByte> types;
			for(unsigned int i = 0; i < lobbiesToQuery.getSize(); ++i)
			{
				names.addElement(lobbiesToQuery[i].getName());
				types.addElement(lobbiesToQuery[i].getType());
			}
			putLbArray(parameters, ParameterCode::LOBBY_NAME, names);
			putLbArray(parameters, ParameterCode::LOBBY_TYPE, types);
		}
		return opCustom(OperationRequest(OperationCode::LOBBY_STATS, parameters), true, 0, false);
	}

	// Null and empty differ: a null pointer leaves the parameter out, while an empty vector is
	// sent as an empty array. Keep the two apart when calling.
	bool Peer::opChangeGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd)
	{
		Params parameters;
		if(groupsToRemove)
			putLbArray(parameters, ParameterCode::GROUPS_TO_REMOVE, *groupsToRemove);
		if(groupsToAdd)
			putLbArray(parameters, ParameterCode::GROUPS_TO_ADD, *groupsToAdd);
		return opCustom(OperationRequest(OperationCode::CHANGE_GROUPS, parameters), true, 0, false);
	}

	bool Peer::opWebRpc(const JString& uriPath)
	{
		// Passes an empty Object as the data, so the request still has a WEB_RPC_DATA entry.
		return opWebRpc(uriPath, Object(), false);
	}

	bool Peer::opWebRpc(const JString& uriPath, const Object& parameters, bool sendAuthCookie)
	{
		Params request;
		putLbValue(request, ParameterCode::URI_PATH, uriPath);
		// The object is put directly, as it is already a wrapped value and its type is known only
		// to the caller.
		request.put(ParameterCode::WEB_RPC_DATA, parameters);
		if(sendAuthCookie)
			putLbValue(request, ParameterCode::WEB_FLAGS, WebFlags().setSendAuthCookie(true).getFlags());
		return opCustom(OperationRequest(OperationCode::WEB_RPC, request), true, 0, false);
	}

	bool Peer::opGetRegions(bool encrypted, const JString& appID)
	{
		Params parameters;
		putLbValue(parameters, ParameterCode::APPLICATION_ID, appID);
		// The caller chooses whether this request is encrypted.
		return opCustom(OperationRequest(OperationCode::GET_REGIONS, parameters), true, 0, encrypted);
	}

	// The properties are sent unfiltered, without customPart, so built-in keys such as PLAYER_NAME
	// can be set through it. An empty table is sent too.
	bool Peer::opSetPropertiesOfPlayer(int playerNr, const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
	{
		Params parameters;
		putLbValue(parameters, ParameterCode::PROPERTIES, properties);
		putLbValue(parameters, ParameterCode::PLAYER_NUMBER, playerNr);
		putLbValue(parameters, ParameterCode::BROADCAST, true);
		// Expected values are sent only if there are some.
		if(expectedProperties.getSize())
			putLbValue(parameters, ParameterCode::EXPECTED_PROPERTIES, expectedProperties);
		// The forward bit decides whether any flags go out: a byte of 3 is sent whole, but 2, the
		// cookie bit alone, is not sent.
		if(webFlags.getHttpForward())
			putLbValue(parameters, ParameterCode::WEB_FLAGS, webFlags.getFlags());
		return opCustom(OperationRequest(OperationCode::SET_PROPERTIES, parameters), true, 0, false);
	}

	// Uses the same operation code as the player's version. The missing PLAYER_NUMBER is what
	// makes the request concern the room.
	bool Peer::opSetPropertiesOfRoom(const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
	{
		Params parameters;
		putLbValue(parameters, ParameterCode::PROPERTIES, properties);
		putLbValue(parameters, ParameterCode::BROADCAST, true);
		if(expectedProperties.getSize())
			putLbValue(parameters, ParameterCode::EXPECTED_PROPERTIES, expectedProperties);
		if(webFlags.getHttpForward())
			putLbValue(parameters, ParameterCode::WEB_FLAGS, webFlags.getFlags());
		return opCustom(OperationRequest(OperationCode::SET_PROPERTIES, parameters), true, 0, false);
	}

	bool Peer::opRaiseEvent(bool reliable, const Object& content, nByte eventCode, const RaiseEventOptions& options)
	{
		Params parameters;
		const nByte caching = options.getEventCaching();
		// Slice commands manage the event cache and carry no event, so content, event code,
		// targets and groups are all ignored and the method ends inside this branch.
		if(isCacheSliceCaching(caching))
		{
			putLbValue(parameters, ParameterCode::EVENT_CACHING, caching);
			// Every slice command but the increment names the slice it applies to.
			if(caching != EventCache::SLICE_INC_INDEX)
				putLbValue(parameters, ParameterCode::CACHE_SLICE_INDEX, options.getCacheSliceIndex());
			// Sent reliably whatever the caller asked for; only the channel is taken from the
			// options.
			return opCustom(OperationRequest(OperationCode::RAISE_EVENT, parameters), true, options.getChannelID(), false);
		}
		// The content is put even when it is an empty Object, and the event code even when it is
		// 0.
		parameters.put(ParameterCode::DATA, content);
		putLbValue(parameters, ParameterCode::EVENT_CODE, eventCode);
		if(caching)
			putLbValue(parameters, ParameterCode::EVENT_CACHING, caching);
		// A null array adds no parameter, while a non-null one with a negative count is sent with
		// length 0.
		if(options.getTargetPlayers())
			parameters.put(ParameterCode::PLAYER_NUMBERS, ValueObject<int*>(options.getTargetPlayers(), options.getNumTargetPlayers() > 0 ? options.getNumTargetPlayers() : 0));
		if(options.getReceiverGroup())
			putLbValue(parameters, ParameterCode::RECEIVER_GROUP, options.getReceiverGroup());
		if(options.getInterestGroup())
			putLbValue(parameters, ParameterCode::INTEREST_GROUP, options.getInterestGroup());
		if(options.getWebFlags().getHttpForward())
			putLbValue(parameters, ParameterCode::WEB_FLAGS, options.getWebFlags().getFlags());
		// Only here does the caller's reliable flag take effect.
		return opCustom(OperationRequest(OperationCode::RAISE_EVENT, parameters), reliable, options.getChannelID(), false);
	}

	// Makes a copy fit for the log and leaves the given parameters untouched, so the request built
	// from them still holds the real values.
	Params Internal::redactSecrets(const Params& parameters)
	{
		// Covers the secrets found at the top level; the nested dictionary needs the extra step
		// below.
		Params out = Common::Helpers::redacted(parameters, {ParameterCode::TOKEN, ParameterCode::AUTHENTICATION_DATA, ParameterCode::AUTHENTICATION_PARAMETERS});
		// The key bytes inside the encryption data.
		if(const Object* value = parameters.getValue(ParameterCode::ENCRYPTION_DATA))
		{
			// Works on a copy of the nested dictionary, which then has to be put back into out to
			// take effect.
			Dictionary<nByte, Object> data = ValueObject<Dictionary<nByte, Object>>(*value).getDataCopy();
			// Checked first so that the log does not show a key that was never there.
			if(data.contains(EncryptionDataKey::SECRET1))
				data.put(EncryptionDataKey::SECRET1, ValueObject<JString>(JString(AuthenticationValues::REDACTED)));
			out.put(ParameterCode::ENCRYPTION_DATA, ValueObject<Dictionary<nByte, Object>>(data));
		}
		return out;
	}
}
