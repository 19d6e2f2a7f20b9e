// Realtime kit, load-balancing client: the room the client is in, with its players.
#pragma once

#include <memory>

#include "JVector.h"
#include "Player.h"
#include "Room.h"

namespace RelayKit::LoadBalancing
{
	// A forward declaration is enough, as this header only stores and returns a pointer to it.
	class Client;

	// Owns every player of its list except the local one, which belongs to the Client.
	class MutableRoom : public Room
	{
	public:
		using ToString::toString;
		using Room::toString;
		using Room::payloadToString;

		MutableRoom(const Common::JString& name, const Common::Hashtable& properties, Client* client,
			const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(), int playerTtl = 0, int emptyRoomTtl = 0,
			bool suppressRoomEvents = false, const Common::JVector<Common::JString>* plugins = nullptr, bool publishUserID = false,
			const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
		MutableRoom(const MutableRoom& toCopy);
		~MutableRoom() override;

		MutableRoom& operator=(const MutableRoom& toCopy);
		Common::nByte getPlayerCount() const override;
		bool getIsMutable() const override;
		Room& assign(const Room& toCopy) override;
		void cacheProperties(const Common::Hashtable& properties) override;
		virtual Common::JString toString(bool withTypes, bool withCustomProperties, bool withPlayers) const;
		// Virtual so that a derived room can supply its own kind of player; addPlayer by number
		// goes through it.
		virtual Player* createPlayer(int number, const Common::Hashtable& properties);
		// Receives players from createPlayer and also the clones assign makes with
		// MemoryManagement::allocate, so an override has to be able to release both.
		virtual void destroyPlayer(const Player* player);
		virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const;

		bool getIsVisible() const { return mIsVisible; }
		// The pointers stay owned as described above; do not keep them past a removal, an
		// assignment or the room's end.
		const Common::JVector<Player*>& getPlayers() const { return mPlayers; }
		Player* getPlayerForNumber(int number) const;
		int getMasterClientID() const { return mMasterClientID; }
		int getLocalPlayerNumber() const { return mLocalPlayerNumber; }
		const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
		int getPlayerTtl() const { return mPlayerTtl; }
		int getEmptyRoomTtl() const { return mEmptyRoomTtl; }
		bool getSuppressRoomEvents() const { return mSuppressRoomEvents; }
		// Null means no list was given, which differs from an empty list.
		const Common::JVector<Common::JString>* getPlugins() const { return mPlugins.get(); }
		bool getPublishUserID() const { return mPublishUserID; }
		const Common::JVector<Common::JString>& getExpectedUsers() const { return mExpectedUsers; }
		Client* getClient() const { return mClient; }

		// The room takes over the player unless its number is the local one. The pointer must not
		// be null, and duplicates are not checked for; storePlayer does that.
		void addPlayer(Player* player);
		void addLocalPlayer(Player* player);
		void addPlayer(int number, const Common::Hashtable& properties);
		void storePlayer(int number, const Common::Hashtable& properties);
		// Returns false when no player has this number.
		bool setPlayerIsInactive(int number, bool isInactive);
		void cachePlayerProperties(int number, const Common::Hashtable& properties);
		// Returns whether anything was removed, and picks a new master client if the current one
		// left.
		bool removePlayer(int number);
		bool removeAllPlayers();
	private:
		void destroyNonLocalPlayers();

		// Not owned; null in a copy until assign takes the source's value.
		Client* mClient;
		bool mIsVisible;
		Common::JVector<Player*> mPlayers;
		// Lowest player number in the list, 0 when there is none; addPlayer and removePlayer keep
		// it so.
		int mMasterClientID;
		Common::JVector<Common::JString> mPropsListedInLobby;
		// Decides which list entry is not freed, so it has to match the client's own player for as
		// long as that player is listed.
		int mLocalPlayerNumber;
		int mPlayerTtl;
		int mEmptyRoomTtl;
		bool mSuppressRoomEvents;
		std::shared_ptr<Common::JVector<Common::JString>> mPlugins;
		bool mPublishUserID;
		Common::JVector<Common::JString> mExpectedUsers;
	};
}
