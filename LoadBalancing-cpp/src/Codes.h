// Realtime kit, load-balancing client: the protocol's numbers and the client's enumerations.
#pragma once

#include "defines.h"

namespace RelayKit::LoadBalancing
{
	using Common::nByte;

	namespace OperationCode
	{
		// Holds the byte and integer codes exchanged with the servers, together with the client's
		// own states and modes. Each namespace is a number space of its own, so equal numbers mean
		// different things by context: 255 is a room name among parameters, a join among events
		// and the player limit among room properties. Incoming answers are switched on by
		// operation code and their values looked up by parameter code, after which the states,
		// causes and error codes steer the connection. Protocol numbers must match the server's
		// and cannot be renumbered on one side.
		inline constexpr nByte LEAVE_ROOM = 254;
		inline constexpr nByte RAISE_EVENT = 253;
		inline constexpr nByte SET_PROPERTIES = 252;
		inline constexpr nByte CHANGE_GROUPS = 248;
		inline constexpr nByte AUTHENTICATE_ONCE = 231;
		inline constexpr nByte AUTHENTICATE = 230;
		inline constexpr nByte JOIN_LOBBY = 229;
		inline constexpr nByte LEAVE_LOBBY = 228;
		inline constexpr nByte CREATE_ROOM = 227;
		inline constexpr nByte JOIN_ROOM = 226;
		inline constexpr nByte JOIN_RANDOM_ROOM = 225;
		inline constexpr nByte FIND_FRIENDS = 222;
		inline constexpr nByte LOBBY_STATS = 221;
		inline constexpr nByte GET_REGIONS = 220;
		inline constexpr nByte WEB_RPC = 219;
	}

	namespace ParameterCode
	{
		inline constexpr nByte ROOM_NAME = 255;
		// In a game server's room answer this is the local player's own number, while
		// PLAYER_NUMBERS lists the numbers of the players in the room.
		inline constexpr nByte PLAYER_NUMBER = 254;
		inline constexpr nByte TARGET_PLAYER_NUMBER = 253;
		inline constexpr nByte PLAYER_NUMBERS = 252;
		inline constexpr nByte PROPERTIES = 251;
		inline constexpr nByte BROADCAST = 250;
		inline constexpr nByte PLAYER_PROPERTIES = 249;
		inline constexpr nByte ROOM_PROPERTIES = 248;
		inline constexpr nByte EVENT_CACHING = 247;
		inline constexpr nByte RECEIVER_GROUP = 246;
		// Shares 245 with LOBBY_FILTER, so the operation decides the meaning. In a name server's
		// authentication answer it holds the data of a further step, and its mere presence keeps
		// the client from moving on.
		inline constexpr nByte DATA = 245;
		inline constexpr nByte LOBBY_FILTER = 245;
		inline constexpr nByte EVENT_CODE = 244;
		inline constexpr nByte ROOM_OPTION_FLAGS = 241;
		inline constexpr nByte INTEREST_GROUP = 240;
		// 239 and 238 are each used twice, for interest groups and for room creation. One request
		// must not carry both meanings, since the second value would share the first one's key.
		inline constexpr nByte GROUPS_TO_REMOVE = 239;
		inline constexpr nByte PUBLISH_USER_ID = 239;
		inline constexpr nByte GROUPS_TO_ADD = 238;
		inline constexpr nByte EXPECTED_USERS = 238;
		inline constexpr nByte SUPPRESS_ROOM_EVENTS = 237;
		inline constexpr nByte EMPTY_ROOM_TTL = 236;
		inline constexpr nByte PLAYER_TTL = 235;
		inline constexpr nByte WEB_FLAGS = 234;
		inline constexpr nByte IS_INACTIVE = 233;
		inline constexpr nByte CLEANUP_CACHE_ON_LEAVE = 232;
		inline constexpr nByte EXPECTED_PROPERTIES = 231;
		// A single text in room and authentication answers, but an array of texts in the answer to
		// GET_REGIONS, where it runs parallel to REGION.
		inline constexpr nByte ADDRESS = 230;
		inline constexpr nByte PEER_COUNT = 229;
		inline constexpr nByte ROOM_COUNT = 228;
		inline constexpr nByte MASTER_PEER_COUNT = 227;
		inline constexpr nByte USER_ID = 225;
		inline constexpr nByte APPLICATION_ID = 224;
		inline constexpr nByte MATCHMAKING_MODE = 223;
		inline constexpr nByte ROOM_LIST = 222;
		// Looked for in each operation response before the switch, not just in authentication
		// answers.
		inline constexpr nByte TOKEN = 221;
		inline constexpr nByte APP_VERSION = 220;
		inline constexpr nByte AUTHENTICATION_TYPE = 217;
		inline constexpr nByte AUTHENTICATION_PARAMETERS = 216;
		inline constexpr nByte JOIN_MODE = 215;
		inline constexpr nByte AUTHENTICATION_DATA = 214;
		inline constexpr nByte LOBBY_NAME = 213;
		inline constexpr nByte LOBBY_TYPE = 212;
		inline constexpr nByte LOBBY_STATS = 211;
		inline constexpr nByte REGION = 210;
		inline constexpr nByte URI_PATH = 209;
		inline constexpr nByte WEB_RPC_DATA = 208;
		inline constexpr nByte WEB_RPC_RETURN_CODE = 207;
		inline constexpr nByte CACHE_SLICE_INDEX = 205;
		inline constexpr nByte PLUGINS = 204;
		inline constexpr nByte NICKNAME = 202;
		// Stored by the client as mNameServerLabel when the name server sends it.
		inline constexpr nByte CLUSTER = 196;
		inline constexpr nByte CONNECTION_PROTOCOL = 195;
		inline constexpr nByte AUTHENTICATE_ONCE_OPTIONS = 194;
		inline constexpr nByte ENCRYPTION_MODE = 193;
		inline constexpr nByte ENCRYPTION_DATA = 192;
		// Runs parallel to FRIEND_LIST: the same index in both belongs to the same requested
		// friend.
		inline constexpr nByte FRIEND_ROOMS = 2;
		inline constexpr nByte FRIEND_LIST = 1;
	}

	namespace EventCode
	{
		inline constexpr nByte JOIN = 255;
		inline constexpr nByte LEAVE = 254;
		inline constexpr nByte PROPERTIES_CHANGED = 253;
		inline constexpr nByte CACHE_SLICE_CHANGED = 250;
		inline constexpr nByte ROOM_LIST = 230;
		inline constexpr nByte ROOM_LIST_UPDATE = 229;
		inline constexpr nByte APP_STATS = 226;
		// Lobby statistics have three numbers: 224 as an event, 221 as an operation and 211 as a
		// parameter. Mixing them up still compiles, as they all have the same type.
		inline constexpr nByte LOBBY_STATS = 224;
	}

	namespace JoinMode
	{
		inline constexpr nByte CREATE_IF_NOT_EXISTS = 1;
		inline constexpr nByte REJOIN = 3;
	}

	namespace EventCache
	{
		// Raise-event caching bytes that turn the request into a cache-slice request.
		inline constexpr nByte SLICE_INC_INDEX = 10;
		inline constexpr nByte SLICE_SET_INDEX = 11;
		inline constexpr nByte SLICE_PURGE_INDEX = 12;
		inline constexpr nByte SLICE_PURGE_UP_TO_INDEX = 13;
	}

	namespace AuthenticationType
	{
		// Zero is a real type here, so a byte left at 0 means CUSTOM and not the absence of
		// authentication; that is NONE, 255.
		inline constexpr nByte CUSTOM = 0;
		inline constexpr nByte NONE = 255;
	}

	namespace EncryptionMode
	{
		// The mode for which the client sets up a key. DATAGRAM_ENCRYPTION is recognised only so
		// that it gets a log message of its own.
		inline constexpr nByte PAYLOAD_ENCRYPTION = 0;
		inline constexpr nByte DATAGRAM_ENCRYPTION = 10;
	}

	namespace EncryptionDataKey
	{
		// Keys of the dictionary nested inside ENCRYPTION_DATA, not of the response itself.
		inline constexpr nByte MODE = 0;
		inline constexpr nByte SECRET1 = 1;
	}

	namespace RoomPropertyKey
	{
		// These byte keys sit in the same table as a room's other properties, whose keys have
		// other types.
		inline constexpr nByte MAX_PLAYERS = 255;
		inline constexpr nByte IS_VISIBLE = 254;
		inline constexpr nByte IS_OPEN = 253;
		inline constexpr nByte PLAYER_COUNT = 252;
		inline constexpr nByte REMOVED = 251;
		inline constexpr nByte PROPS_LISTED_IN_LOBBY = 250;
		inline constexpr nByte EXPECTED_USERS = 247;
	}

	namespace PlayerPropertyKey
	{
		inline constexpr nByte PLAYER_NAME = 255;
		inline constexpr nByte IS_INACTIVE = 254;
		inline constexpr nByte USER_ID = 253;
	}

	namespace ReceiverGroup
	{
		inline constexpr nByte OTHERS = 0;
		inline constexpr nByte ALL = 1;
		inline constexpr nByte MASTER_CLIENT = 2;
	}

	namespace ServerType
	{
		inline constexpr nByte NAME_SERVER = 0;
		inline constexpr nByte MASTER_SERVER = 1;
	}

	namespace ClientState
	{
		// Compared by equality in the response handlers. The numbers have gaps at 13 and 17, so do
		// not derive a next state by adding 1.
		inline constexpr int Idle = 0;
		inline constexpr int Offline = 1;
		inline constexpr int NameServerConnecting = 2;
		inline constexpr int NameServerConnected = 3;
		inline constexpr int NameServerLeaving = 4;
		inline constexpr int MasterConnecting = 5;
		// Together with MasterReconnected and NameServerConnected, one of the states in which an
		// authentication answer may set the user ID and nickname.
		inline constexpr int MasterConnected = 6;
		inline constexpr int AwaitingAuthStep = 7;
		inline constexpr int MasterReady = 8;
		inline constexpr int InLobby = 9;
		inline constexpr int MasterLeaving = 10;
		inline constexpr int GameServerConnecting = 11;
		inline constexpr int GameServerConnected = 12;
		// The only state in which handleRoomResponse accepts a game server's successful room
		// answer.
		inline constexpr int RoomJoining = 14;
		inline constexpr int InRoom = 15;
		inline constexpr int RoomLeaving = 16;
		inline constexpr int GameServerLeaving = 18;
		inline constexpr int MasterReconnecting = 19;
		inline constexpr int MasterReconnected = 20;
		// Tells a return to the master from a first login: a lobby join from this state finishes
		// the connect with true.
		inline constexpr int MasterReadyAgain = 21;
		inline constexpr int ClosingConnection = 22;
	}

	namespace RegionSelectionMode
	{
		// Also the fallback, as chooseRegion tests only for the other two modes.
		inline constexpr nByte FIRST_LISTED = 0;
		inline constexpr nByte SELECT = 1;
		inline constexpr nByte BEST_PING = 2;
	}

	namespace CachedJoinType
	{
		// The room requests must stay at 252 or above: handleRoomResponse reports a result when
		// the cached type is at least JOIN_RANDOM. A new kind numbered 249 would never be reported
		// there.
		inline constexpr nByte CREATE = 255;
		inline constexpr nByte JOIN_OR_CREATE = 254;
		inline constexpr nByte JOIN = 253;
		inline constexpr nByte JOIN_RANDOM = 252;
	}

	namespace LobbyJoinKind
	{
		// Numbered just below the CachedJoinType values, so the two sets do not overlap.
		inline constexpr nByte EXPLICIT = 250;
		inline constexpr nByte AFTER_AUTHENTICATION = 251;
	}

	namespace DisconnectCause
	{
		// The client's own small numbers, not the server's error codes: error 32756 becomes cause
		// 9.
		inline constexpr int NONE = 0;
		inline constexpr int DISCONNECT_BY_SERVER_LOGIC = 1;
		inline constexpr int EXCEPTION_ON_CONNECT = 2;
		inline constexpr int DISCONNECT_BY_SERVER = 3;
		inline constexpr int DISCONNECT_BY_SERVER_USER_LIMIT = 4;
		inline constexpr int TIMEOUT_DISCONNECT = 5;
		inline constexpr int EXCEPTION = 6;
		inline constexpr int INVALID_AUTHENTICATION = 7;
		inline constexpr int MAX_CCU_REACHED = 8;
		inline constexpr int INVALID_REGION = 9;
		inline constexpr int OPERATION_NOT_ALLOWED_IN_CURRENT_STATE = 10;
		inline constexpr int CUSTOM_AUTHENTICATION_FAILED = 11;
	}

	namespace ErrorCode
	{
		inline constexpr int OPERATION_NOT_ALLOWED_IN_CURRENT_STATE = -3;
		inline constexpr int INVALID_OPERATION = -2;
		inline constexpr int INTERNAL_SERVER_ERROR = -1;
		// Handlers test for nonzero, so negative codes count as failures just like the large
		// positive ones.
		inline constexpr int OK = 0;
		inline constexpr int INVALID_AUTHENTICATION = 32767;
		inline constexpr int GAME_ID_ALREADY_EXISTS = 32766;
		inline constexpr int GAME_FULL = 32765;
		inline constexpr int GAME_CLOSED = 32764;
		inline constexpr int NO_RANDOM_MATCH_FOUND = 32760;
		inline constexpr int GAME_DOES_NOT_EXIST = 32758;
		inline constexpr int MAX_CCU_REACHED = 32757;
		inline constexpr int INVALID_REGION = 32756;
		inline constexpr int CUSTOM_AUTHENTICATION_FAILED = 32755;
		// The client's own codes (never sent by a server).
		inline constexpr int ENCRYPTION_FAILED = 1049;
		// Passed to abortConnectionFlow by chooseRegion when the region list is empty and the
		// application is not the one to choose.
		inline constexpr int NO_REGIONS = 1050;
	}
}
