// Realtime kit, load-balancing client: what the client reports to the application.
#pragma once

#include "BaseListener.h"
#include "Dictionary.h"
#include "Hashtable.h"
#include "JString.h"
#include "JVector.h"
#include "LobbyStats.h"
#include "Object.h"

namespace RelayKit::LoadBalancing
{
	// Declares the calls by which the client reports results, events and errors to the
	// application. Pure virtual methods must be implemented; those with empty bodies are optional
	// and do nothing unless overridden.
	class Player;

	// Every call happens inside the client's service (or the operation that caused it).
	class Listener : public Common::BaseListener
	{
	public:
		~Listener() override = default;

		void debugReturn(int debugLevel, const Common::JString& string) override = 0;
		virtual void connectionErrorReturn(int errorCode) = 0;
		virtual void clientErrorReturn(int errorCode) = 0;
		virtual void warningReturn(int warningCode) = 0;
		virtual void serverErrorReturn(int errorCode) = 0;
		// Player is only declared above, so an implementation that looks inside it must include
		// its header.
		virtual void joinRoomEventAction(int playerNr, const Common::JVector<int>& playernrs, const Player* player) = 0;
		virtual void leaveRoomEventAction(int playerNr, bool isInactive) = 0;
		virtual void customEventAction(int playerNr, Common::nByte eventCode, const Common::Object& eventContent) = 0;
		virtual void connectReturn(int errorCode, const Common::JString& errorString, const Common::JString& label) = 0;
		virtual void disconnectReturn() = 0;
		// When the master server refuses the request, the number is 0, both tables are empty and
		// errorCode is nonzero. Check the code before using the rest.
		virtual void createRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties, const Common::Hashtable& playerProperties, int errorCode,
			const Common::JString& errorString) {}
		virtual void joinOrCreateRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties, const Common::Hashtable& playerProperties, int errorCode,
			const Common::JString& errorString) {}
		virtual void joinRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties, const Common::Hashtable& playerProperties, int errorCode,
			const Common::JString& errorString) {}
		virtual void joinRandomRoomReturn(int localPlayerNr, const Common::Hashtable& roomProperties, const Common::Hashtable& playerProperties, int errorCode,
			const Common::JString& errorString) {}
		virtual void leaveRoomReturn(int errorCode, const Common::JString& errorString) = 0;
		virtual void joinLobbyReturn() {}
		virtual void leaveLobbyReturn() {}
		// Carries no data; the list has already been replaced when this is called, so read it from
		// the client.
		virtual void onFriendListUpdate() {}
		virtual void onLobbyStatsResponse(const Common::JVector<LobbyStatsResponse>& lobbyStats) {}
		// Two codes arrive here: errorCode is nonzero if the operation failed, while resultCode
		// comes from the response's parameters.
		virtual void onWebRpcResult(int errorCode, const Common::JString& errorString, const Common::JString& uriPath, int resultCode,
			const Common::Dictionary<Common::Object, Common::Object>& returnData) {}
		virtual void onRoomListChanged() {}
		virtual void onRoomPropertiesChanged(const Common::Hashtable& changes) {}
		virtual void onPlayerPropertiesChanged(int playerNr, const Common::Hashtable& changes) {}
		virtual void onAppStatsChanged() {}
		virtual void onLobbyStatsUpdate(const Common::JVector<LobbyStatsResponse>& lobbyStats) {}
		virtual void onCacheSliceIndexChanged(int cacheSliceIndex) {}
		// Called when the name server wants another step. The client has already switched to
		// AwaitingAuthStep and does not go on to the master server by itself.
		virtual void onAuthenticationStep(const Common::Dictionary<Common::JString, Common::Object>& data) {}
		// In SELECT mode nothing is sent after this call, so the application has to choose. The
		// same index in both lists is one region, and the lists may be empty.
		virtual void onAvailableRegions(const Common::JVector<Common::JString>& availableRegions, const Common::JVector<Common::JString>& availableRegionServers) {}
		// Called before the rest of the response is handled, so the client's state is still the
		// one from before the answer.
		virtual void onTokenReceived(const Common::JString& token) {}
	};
}
