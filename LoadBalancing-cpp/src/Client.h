// Realtime kit, load-balancing client: finds a region on the name server, authenticates,
// and walks the player through a master server into a room on a game server, reporting
// everything to one Listener.
#pragma once

#include <functional>
#include <memory>

#include "AuthenticationValues.h"
#include "Codes.h"
#include "DebugLogger.h"
#include "FriendInfo.h"
#include "Internal/Factories.h"
#include "Listener.h"
#include "LobbyStats.h"
#include "MutablePlayer.h"
#include "MutableRoom.h"
#include "NameServer.h"
#include "Options.h"
#include "Peer.h"
#include "RelayListener.h"
#include "Room.h"

namespace RelayKit::LoadBalancing
{
	// Keeps one player's session and moves it between servers through a single Peer. Requests go
	// out through the op methods, many of which check mState first, and a true result means only
	// that the request was handed over. Answers and pushed events come back through the
	// RelayListener overrides while the peer is serviced, and the listener hears of them. The
	// cached room, room lists, counters and join fields are shared between the request side and
	// the event side, so a change to one side has to respect what the other stores.
	class Client : public Relay::RelayListener
	{
	public:
		// Makes the client's peer; the seam through which tests give the client a scripted peer.
		using PeerFactory = std::function<std::unique_ptr<Peer>(Relay::RelayListener& listener, nByte connectionProtocol)>;

		// The client reaches the listener through a plain pointer, so the listener has to outlive
		// the client.
		Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion,
			nByte connectionProtocol = Relay::ConnectionProtocol::UDP, bool autoLobbyStats = false, nByte regionSelectionMode = RegionSelectionMode::FIRST_LISTED);
		// The factory hands over a unique_ptr, so the client owns the peer it is given. The peer
		// gets this client as its RelayListener and must not outlive it.
		Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion, const PeerFactory& makePeer,
			nByte connectionProtocol = Relay::ConnectionProtocol::UDP, bool autoLobbyStats = false, nByte regionSelectionMode = RegionSelectionMode::FIRST_LISTED);
		~Client() override;
		// Copying is ruled out because the peer has a single owner and the current room is created
		// with a pointer back to this client. A copy would share raw room pointers with the
		// original.
		Client(const Client&) = delete;
		Client& operator=(const Client&) = delete;

		// RelayListener
		void debugReturn(int debugLevel, const Common::JString& string) override;
		void onOperationResponse(const Relay::OperationResponse& operationResponse) override;
		void onStatusChanged(int statusCode) override;
		void onEvent(const Relay::EventData& eventData) override;
		void onPingResult(const Common::JString& address, unsigned int pingResult) override;

		// Connection and the peer (server type 0 name server, 1 master).
		virtual bool connect(const AuthenticationValues& authenticationValues = AuthenticationValues(), const Common::JString& username = Common::JString(),
			const Common::JString& serverAddress = getDefaultNameServerAddress(), nByte serverType = ServerType::NAME_SERVER);
		virtual void disconnect();
		virtual void service(bool dispatchIncomingCommands = true);
		virtual void serviceBasic();
		virtual bool opCustom(const Relay::OperationRequest& operationRequest, bool sendReliable, nByte channelID = 0, bool encrypt = false);
		virtual bool sendOutgoingCommands();
		virtual bool sendAcksOnly();
		virtual bool dispatchIncomingCommands();
		virtual void fetchServerTimestamp();
		virtual void resetTrafficStatistics();
		virtual void resetTrafficMaxima();
		virtual Common::JString trafficStatisticsText(bool all) const;

		// Requests.
		virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), nByte lobbyType = 0);
		virtual bool opLeaveLobby();
		virtual bool opCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(),
			const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
		virtual bool opJoinOrCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(), int cacheSliceIndex = 0,
			const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
		virtual bool opJoinRoom(const Common::JString& gameID, bool rejoin = false, int cacheSliceIndex = 0,
			const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
		virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties = Common::Hashtable(), nByte maxPlayers = 0, nByte matchmakingMode = 0,
			const Common::JString& lobbyName = Common::JString(), nByte lobbyType = 0, const Common::JString& lobbyFilter = Common::JString(),
			const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
		virtual bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
		virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
		virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery = Common::JVector<LobbyStatsRequest>());
		virtual bool opChangeGroups(const Common::JVector<nByte>* groupsToRemove, const Common::JVector<nByte>* groupsToAdd);
		virtual bool opSendAuthenticationStep(const AuthenticationValues& authenticationValues);
		virtual bool opWebRpc(const Common::JString& uriPath);
		virtual bool selectRegion(const Common::JString& selectedRegion);
		virtual bool reconnectAndRejoin();
		virtual bool opGetRegions(bool encrypted, const Common::JString& appID);
		virtual bool opSetPropertiesOfPlayer(int playerNr, const Common::Hashtable& properties, const Common::Hashtable& expectedProperties = Common::Hashtable(),
			const WebFlags& webFlags = WebFlags());
		virtual bool opSetPropertiesOfRoom(const Common::Hashtable& properties, const Common::Hashtable& expectedProperties = Common::Hashtable(),
			const WebFlags& webFlags = WebFlags());
		// Paired with destroyLobbyRoom: handleRoomListEvent stores the result in mRoomList and
		// later passes the same pointer back there. A subclass that overrides one has to keep the
		// other in step.
		virtual Room* createLobbyRoom(const Common::JString& name, const Common::Hashtable& properties);
		virtual void destroyLobbyRoom(const Room* room) const;
		// Virtual, and room creation calls its sibling getRoomFactory() rather than reading the
		// member, so an override decides the concrete class of the current room.
		virtual Internal::MutablePlayerFactory* getPlayerFactory() const;
		virtual Internal::MutableRoomFactory* getRoomFactory() const;
		virtual void pingBestRegion(unsigned int pingsPerRegion);

		// A template can't be virtual, so a subclass can't intercept raised events here. Unlike
		// opChangeGroups this doesn't look at mState, which leaves the outcome to the peer.
		template<typename T>
		bool opRaiseEvent(bool reliable, const T& parameters, nByte eventCode, const RaiseEventOptions& options = RaiseEventOptions())
		{
			// Passes a temporary copy of the options, so whatever the peer does with its argument,
			// the caller's object stays as it was.
			return mPeer->opRaiseEvent(reliable, parameters, eventCode, RaiseEventOptions(options));
		}

		// Settings.
		bool setLogLevel(int debugLevel);
		void setMaxResendCount(int count);
		void setEarlyResendCount(nByte count);
		void setJoinLobbyAfterConnect(bool joinLobbyAfterConnect) { mJoinLobbyAfterConnect = joinLobbyAfterConnect; }

		// Readers.
		int getState() const { return mState; }
		int getDisconnectCause() const { return mDisconnectCause; }
		// Refers into mAuthenticationValues, which opSendAuthenticationStep overwrites as a whole,
		// so the text may change after a further authentication step.
		const Common::JString& getUserID() const { return mAuthenticationValues.getUserID(); }
		const Common::JString& getBestPingRegion() const { return mBestPingRegion; }
		// roomRequest writes this name before it sends, so it tells which room was asked for and
		// is no proof of having entered it. Use getIsInRoom for that.
		const Common::JString& getRoomName() const { return mRoomName; }
		const Common::JString& getMasterserverAddress() const { return mMasterServerAddress; }
		const Common::JString& getGameServerAddress() const { return mGameServerAddress; }
		const Common::JString& getAuthRegion() const { return mAuthRegion; }
		const Common::JVector<Common::JString>& getRegionCodes() const { return mRegionCodes; }
		const Common::JVector<Common::JString>& getRegionServers() const { return mRegionServers; }
		// A successful room request swaps in a new room object, even before the server has
		// answered. Fetch the pointer again after such a call instead of keeping it.
		MutableRoom* getCurrentRoom();
		MutablePlayer* getLocalPlayer();
		// The rooms belong to the client. A list update destroys rooms that are gone, so don't
		// hold these pointers across a service call.
		const Common::JVector<Room*>& getRoomList() const { return mRoomList; }
		const Common::JVector<Common::JString>& getRoomNameList() const { return mRoomNameList; }
		const Common::JVector<FriendInfo>& getFriendList() const { return mFriendList; }
		int getFriendListTime() const { return mFriendListTime; }
		bool getIsFriendRequestPending() const { return mFriendRequestPending; }
		int getCountPlayersOnline() const { return mPeerCount; }
		int getCountGamesRunning() const { return mRoomCount; }
		// Everyone online minus those on the master: with 50 peers, 12 of them on the master, the
		// result is 38. Both numbers come from the latest statistics event.
		int getCountPlayersIngame() const { return mPeerCount - mMasterPeerCount; }
		int getMasterPeerCount() const { return mMasterPeerCount; }
		int getPendingErrorCode() const { return mPendingErrorCode; }
		nByte getCachedJoinType() const { return mCachedJoinType; }
		// Turns false as soon as opLeaveRoom has sent its request, since the state moves to
		// RoomLeaving without waiting for the answer.
		bool getIsInRoom() const { return mState == ClientState::InRoom; }
		bool getIsInGameRoom() const { return getIsInRoom(); }
		bool getIsInLobby() const { return mState == ClientState::InLobby; }
		// Calls made directly on the peer bypass the client's state checks and bookkeeping, such
		// as the pending friend request and the cached current room.
		Peer& getPeer() { return *mPeer; }

		// The address with the protocol's default port when it has none (server type 0:
		// the name server's ports).
		Common::JString withDefaultPort(const Common::JString& address, nByte serverType) const;
	private:
		friend class MutablePlayer;

		// Printf-style with a wide format string. The variadic arguments aren't converted, so each
		// must match its specifier: %ls needs a wchar_t pointer, %d an int.
		void logLb(int level, const char* function, const wchar_t* format, ...) const;
		bool sendAuthentication();
		bool connectToServer(const Common::JString& address);
		void hopTo(const Common::JString& address, int nextState);
		void afterAuthentication();
		void onConnectToMasterFinished(bool comingFromGameServer);
		void abortConnectionFlow(int state, int errorCode, const Common::JString& errorText);
		void handleConnectionError(int statusCode);
		// Both tables are taken by non-const reference and may be changed. onEvent looks at the
		// player table after the call to pick the callback, so the caller has to use the tables as
		// this method leaves them.
		void readoutProperties(Common::Hashtable& roomProperties, Common::Hashtable& playerProperties, bool multiplePlayers, int targetPlayerNr);
		void replaceLocalPlayer(int number, const Common::JString& userID);
		void replaceCurrentRoom(MutableRoom* room);
		void reportRoomRequest(nByte joinType, int localPlayerNr, const Common::Hashtable& roomProperties, const Common::Hashtable& playerProperties, int errorCode,
			const Common::JString& errorText);
		// Relies on the numeric order of the ClientState values: the states spent on a game server
		// must lie between these two bounds. A new state placed inside the range changes what
		// roomRequest sends and makes opFindFriends and opLobbyStats refuse.
		bool isOnGameServer() const { return mState >= ClientState::GameServerConnecting && mState <= ClientState::GameServerLeaving; }
		// options is null for a plain join, which can't create a room and so has no settings to
		// send.
		bool roomRequest(nByte joinType, const Common::JString& gameID, const RoomOptions* options, int cacheSliceIndex, bool rejoin,
			const Common::JVector<Common::JString>& expectedUsers);
		void clearRoomList();
		void storeRegions(const Relay::OperationResponse& response);
		void chooseRegion();

		void handleAuthenticationResponse(const Relay::OperationResponse& response);
		void handleRoomResponse(const Relay::OperationResponse& response);
		void handleLobbyStatsResponse(const Relay::OperationResponse& response);
		void handleFriendsResponse(const Relay::OperationResponse& response);
		void handleRoomListEvent(const Relay::EventData& event, bool update);
		Common::JVector<LobbyStatsResponse> readLobbyStats(const Common::Dictionary<nByte, Common::Object>& parameters, bool fromRequests) const;

		std::unique_ptr<Peer> mPeer;
		Listener* mListener;
		Common::DebugLogger mLogger;
		Common::JString mGameServerAddress;
		Common::JString mAppVersion;
		Common::JString mRoomName;
		Common::JString mAppID;
		Common::JString mAppIDForPeer;
		int mPeerCount;
		int mRoomCount;
		int mMasterPeerCount;
		// The kind of request that began the current room entry. Requests sent during RoomJoining
		// leave it alone, so it survives the move to the game server.
		nByte mCachedJoinType;
		nByte mLobbyJoinKind;
		bool mRejoin;
		// Keeps the caller's index, because a request sent outside the game server leaves the
		// slice out.
		int mCacheSliceIndex;
		MutableRoom* mCurrentRoom;
		// Runs in parallel with mRoomNameList: a name found at index 2 there belongs to the room
		// at index 2 here. Add to and remove from both together.
		Common::JVector<Room*> mRoomList;
		Common::JVector<Common::JString> mRoomNameList;
		int mPendingErrorCode;
		Common::JString mPendingErrorText;
		bool mJoinLobbyAfterConnect;
		MutablePlayer* mLocalPlayer;
		Common::JVector<FriendInfo> mFriendList;
		// A copy of the names, so that the caller's array is not needed once opFindFriends has
		// returned.
		Common::JVector<Common::JString> mFriendsRequested;
		int mFriendListTime;
		bool mFriendRequestPending;
		Common::JVector<LobbyStatsRequest> mLobbyStatsRequests;
		int mState;
		AuthenticationValues mAuthenticationValues;
		bool mLobbyStatsOnAuth;
		Internal::MutablePlayerFactory* mPlayerFactory;
		Internal::MutableRoomFactory* mRoomFactory;
		int mDisconnectCause;
		Common::JVector<Common::JString> mRegionCodes;
		Common::JVector<Common::JString> mRegionServers;
		Common::JString mAuthRegion;
		nByte mRegionSelectionMode;
		Common::JString mMasterServerAddress;
		nByte mConnectionProtocol;
		// At least 1 once pingBestRegion has run, since a request for 0 is raised to 1.
		unsigned int mPingsPerRegion;
		// One inner list for each entry of mRegionServers, under the same index, rebuilt at the
		// start of each pingBestRegion.
		Common::JVector<Common::JVector<unsigned int>> mPingResults;
		Common::JString mBestPingRegion;
		Common::JString mNameServerLabel;
	};
}
