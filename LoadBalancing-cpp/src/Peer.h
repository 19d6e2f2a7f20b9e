// Realtime kit, load-balancing client: the request layer, one operation per request of
// the load-balancing protocol, each building its parameter dictionary and handing it to
// opCustom with the protocol's flags.
#pragma once

#include "AuthenticationValues.h"
#include "Codes.h"
#include "Dictionary.h"
#include "LobbyStats.h"
#include "Options.h"
#include "RelayPeer.h"

namespace RelayKit::LoadBalancing
{
	class Peer : public Relay::RelayPeer
	{
	public:
		Peer(Relay::RelayListener& listener, nByte connectionProtocol = Relay::ConnectionProtocol::UDP);
		~Peer() override;

		virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), nByte lobbyType = 0);
		virtual bool opLeaveLobby();
		virtual bool opCreateRoom(const Common::JString& roomName, const RoomOptions& options, const Common::Hashtable& customLocalPlayerProperties,
			const Common::JVector<Common::JString>& expectedUsers);
		virtual bool opJoinRoom(const Common::JString& roomName, const RoomOptions& options, const Common::Hashtable& customLocalPlayerProperties, bool createIfNotExists,
			bool rejoin, int cacheSliceIndex, const Common::JVector<Common::JString>& expectedUsers);
		virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode, const Common::JString& lobbyName,
			nByte lobbyType, const Common::JString& lobbyFilter, const Common::JVector<Common::JString>& expectedUsers);
		virtual bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
		virtual bool opAuthenticate(const Common::JString& appID, const Common::JString& appVersion, bool encrypted, const AuthenticationValues& authenticationValues,
			bool lobbyStats, const Common::JString& regionCode);
		virtual bool opAuthenticateOnce(const Common::JString& appID, const Common::JString& appVersion, nByte connectionProtocol, nByte encryptionMode,
			const AuthenticationValues& authenticationValues, bool lobbyStats, const Common::JString& regionCode);
		virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
		virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery);
		virtual bool opChangeGroups(const Common::JVector<nByte>* groupsToRemove, const Common::JVector<nByte>* groupsToAdd);
		virtual bool opWebRpc(const Common::JString& uriPath);
		virtual bool opGetRegions(bool encrypted, const Common::JString& appID);
		virtual bool opSetPropertiesOfPlayer(int playerNr, const Common::Hashtable& properties, const Common::Hashtable& expectedProperties, const WebFlags& webFlags);
		virtual bool opSetPropertiesOfRoom(const Common::Hashtable& properties, const Common::Hashtable& expectedProperties, const WebFlags& webFlags);
		virtual bool opRaiseEvent(bool reliable, const Common::Object& parameters, nByte eventCode, const RaiseEventOptions& options);
		virtual bool opWebRpc(const Common::JString& uriPath, const Common::Object& parameters, bool sendAuthCookie);

		template<typename T> requires(!std::is_same_v<T, Common::Object>)
		bool opRaiseEvent(bool reliable, const T& parameters, nByte eventCode, const RaiseEventOptions& options = RaiseEventOptions())
		{
			return opRaiseEvent(reliable, Common::Helpers::ValueToObject::get(parameters), eventCode, options);
		}
		template<typename T> requires(!std::is_same_v<T, Common::Object>)
		bool opWebRpc(const Common::JString& uriPath, const T& parameters, bool sendAuthCookie = false)
		{
			return opWebRpc(uriPath, Common::Helpers::ValueToObject::get(parameters), sendAuthCookie);
		}

		// The room-entry parameters of create and join requests (options null: a join
		// that may not create the room).
		static Common::Dictionary<nByte, Common::Object> roomEntryParameters(const RoomOptions* options, const Common::Hashtable& customLocalPlayerProperties,
			const Common::JVector<Common::JString>& expectedUsers);
	};

	namespace Internal
	{
		// A copy of an authenticate request's or response's parameters fit for a log: the
		// token (221), the authentication data (214) and parameters (216) and the key bytes
		// inside the encryption data (192) read "<redacted>".
		Common::Dictionary<nByte, Common::Object> redactSecrets(const Common::Dictionary<nByte, Common::Object>& parameters);
	}
}
