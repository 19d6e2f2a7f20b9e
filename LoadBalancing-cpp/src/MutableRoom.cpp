// Realtime kit, load-balancing client: MutableRoom and its player list.
#include "MutableRoom.h"

#include "Codes.h"
#include "MemoryManagement.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Hashtable;
	using Common::JString;
	using Common::JVector;
	namespace Tables = Internal::PropertyTables;

	// The plugin list is copied when one is given, so the caller's vector may go away afterwards;
	// a null pointer stays null. The local player number starts at -1 until addLocalPlayer sets
	// it.
	MutableRoom::MutableRoom(const JString& name, const Hashtable& properties, Client* client, const JVector<JString>& propsListedInLobby, int playerTtl,
		int emptyRoomTtl, bool suppressRoomEvents, const JVector<JString>* plugins, bool publishUserID, const JVector<JString>& expectedUsers)
		: Room(name, properties), mClient(client), mIsVisible(true), mMasterClientID(0), mPropsListedInLobby(propsListedInLobby), mLocalPlayerNumber(-1),
		  mPlayerTtl(playerTtl), mEmptyRoomTtl(emptyRoomTtl), mSuppressRoomEvents(suppressRoomEvents),
		  mPlugins(plugins ? std::make_shared<JVector<JString>>(*plugins) : nullptr), mPublishUserID(publishUserID), mExpectedUsers(expectedUsers)
	{
		// The Room constructor cannot reach this class's override, so visibility and expected
		// users are read from the properties here. This runs after the initialisers, so an
		// expected-users property replaces the constructor argument.
		MutableRoom::cacheProperties(properties);
	}

	// Gives the plain members defined values first, because assign reads mLocalPlayerNumber and
	// walks the still empty player list before copying.
	MutableRoom::MutableRoom(const MutableRoom& toCopy)
		: Room(), mClient(nullptr), mIsVisible(true), mMasterClientID(0), mLocalPlayerNumber(-1), mPlayerTtl(0), mEmptyRoomTtl(0), mSuppressRoomEvents(false),
		  mPublishUserID(false)
	{
		MutableRoom::assign(toCopy);
	}

	MutableRoom::~MutableRoom()
	{
		// Any derived part is already gone at this point, so destroyPlayer resolves to this
		// class's version.
		destroyNonLocalPlayers();
	}

	MutableRoom& MutableRoom::operator=(const MutableRoom& toCopy)
	{
		assign(toCopy);
		return *this;
	}

	Common::nByte MutableRoom::getPlayerCount() const
	{
		return static_cast<Common::nByte>(mPlayers.getSize());
	}

	bool MutableRoom::getIsMutable() const
	{
		return true;
	}

	// Frees every listed player but the local one, then empties the list, dropping the local
	// player's pointer without freeing it. mMasterClientID is left alone, so callers set it
	// themselves.
	void MutableRoom::destroyNonLocalPlayers()
	{
		for(unsigned int i = 0; i < mPlayers.getSize(); ++i)
			if(mPlayers[i]->getNumber() != mLocalPlayerNumber)
				destroyPlayer(mPlayers[i]);
		mPlayers.removeAllElements();
	}

	Room& MutableRoom::assign(const Room& toCopy)
	{
		// Without this check, self-assignment would destroy the very players it is about to copy.
		if(this == &toCopy)
			return *this;
		Room::assign(toCopy);
		// A plain Room has no players or client to offer, so only the base part is copied and the
		// rest stays as it was.
		if(!toCopy.getIsMutable())
			return *this;
		const MutableRoom& source = static_cast<const MutableRoom&>(toCopy);
		mClient = source.mClient;
		mIsVisible = source.mIsVisible;
		// The room owns exactly the copies it makes: the players it held go first.
		destroyNonLocalPlayers();
		// Must follow destroyNonLocalPlayers, which needs the old number to spare the old local
		// player.
		mLocalPlayerNumber = source.mLocalPlayerNumber;
		for(unsigned int i = 0; i < source.mPlayers.getSize(); ++i)
		{
			Player* player = source.mPlayers[i];
			// The local player is shared by pointer and the others are cloned. With players 1, 2
			// and 3 and local number 2, this room gets new copies of 1 and 3 and the same object
			// for 2.
			if(player->getNumber() != source.mLocalPlayerNumber)
				player = Common::MemoryManagement::allocate<Player>(*player);
			// Done for the shared local player as well, so it is handed this room in place of the
			// source.
			player->setRoom(this);
			mPlayers.addElement(player);
		}
		mMasterClientID = source.mMasterClientID;
		mPropsListedInLobby = source.mPropsListedInLobby;
		mPlayerTtl = source.mPlayerTtl;
		mEmptyRoomTtl = source.mEmptyRoomTtl;
		mSuppressRoomEvents = source.mSuppressRoomEvents;
		// Shares one list between both rooms, unlike RoomOptions, whose copies each get their own.
		// Nothing in this class changes the list after construction.
		mPlugins = source.mPlugins;
		mPublishUserID = source.mPublishUserID;
		mExpectedUsers = source.mExpectedUsers;
		return *this;
	}

	// A property missing from the table leaves its field unchanged, so a partial update can be
	// passed in.
	void MutableRoom::cacheProperties(const Hashtable& properties)
	{
		if(const Common::Object* value = Tables::byteKey(properties, RoomPropertyKey::IS_VISIBLE))
			mIsVisible = Tables::read<bool>(*value);
		if(const Common::Object* value = Tables::byteKey(properties, RoomPropertyKey::EXPECTED_USERS))
			mExpectedUsers = JVector<JString>(Tables::readArray<JString>(*value).getCArray(), Tables::readArray<JString>(*value).getSize(), 40, 10);
		Room::cacheProperties(properties);
	}

	// Allocated with MemoryManagement, so it must be released through destroyPlayer and not with a
	// plain delete.
	Player* MutableRoom::createPlayer(int number, const Hashtable& properties)
	{
		return Common::MemoryManagement::allocate<Player>(number, properties, this);
	}

	void MutableRoom::destroyPlayer(const Player* player)
	{
		if(player)
			Common::MemoryManagement::deallocate(player);
	}

	// Linear search that returns the first match, or null when the number is not in the list.
	Player* MutableRoom::getPlayerForNumber(int number) const
	{
		for(unsigned int i = 0; i < mPlayers.getSize(); ++i)
			if(mPlayers[i]->getNumber() == number)
				return mPlayers[i];
		return nullptr;
	}

	void MutableRoom::addPlayer(Player* player)
	{
		mPlayers.addElement(player);
		// The master client is the lowest number present, with 0 meaning none yet. Adding 3, then
		// 1, then 5 gives 3, 1 and 1.
		if(!mMasterClientID || player->getNumber() < mMasterClientID)
			mMasterClientID = player->getNumber();
	}

	// Recording the number is what exempts this player from destruction later; the object stays
	// the caller's to free.
	void MutableRoom::addLocalPlayer(Player* player)
	{
		mLocalPlayerNumber = player->getNumber();
		addPlayer(player);
	}

	void MutableRoom::addPlayer(int number, const Hashtable& properties)
	{
		addPlayer(createPlayer(number, properties));
	}

	// A number already listed gets no second entry: that player is marked active again and the new
	// properties are cached on the existing object, so pointers to it stay valid.
	void MutableRoom::storePlayer(int number, const Hashtable& properties)
	{
		if(!getPlayerForNumber(number))
		{
			addPlayer(number, properties);
			return;
		}
		setPlayerIsInactive(number, false);
		cachePlayerProperties(number, properties);
	}

	bool MutableRoom::setPlayerIsInactive(int number, bool isInactive)
	{
		Player* player = getPlayerForNumber(number);
		if(!player)
			return false;
		player->setIsInactive(isInactive);
		return true;
	}

	void MutableRoom::cachePlayerProperties(int number, const Hashtable& properties)
	{
		for(unsigned int i = 0; i < mPlayers.getSize(); ++i)
			if(mPlayers[i]->getNumber() == number)
				mPlayers[i]->cacheProperties(properties);
	}

	bool MutableRoom::removePlayer(int number)
	{
		bool removed = false;
		// The index moves on only when nothing is removed, since removal shifts the next player
		// into slot i.
		for(unsigned int i = 0; i < mPlayers.getSize();)
		{
			if(mPlayers[i]->getNumber() != number)
			{
				++i;
				continue;
			}
			// The local player belongs to the client.
			if(number != mLocalPlayerNumber)
				destroyPlayer(mPlayers[i]);
			mPlayers.removeElementAt(i);
			removed = true;
		}
		// The lowest remaining number takes over. With 1, 2 and 4 in the room, removing 1 resets
		// the value to 0 and the loop settles on 2; if nobody is left it stays 0.
		if(removed && number == mMasterClientID)
		{
			mMasterClientID = 0;
			for(unsigned int i = 0; i < mPlayers.getSize(); ++i)
				if(!mMasterClientID || mPlayers[i]->getNumber() < mMasterClientID)
					mMasterClientID = mPlayers[i]->getNumber();
		}
		return removed;
	}

	// mLocalPlayerNumber keeps its value, though the local player is no longer listed. The result
	// is true even for an empty room.
	bool MutableRoom::removeAllPlayers()
	{
		destroyNonLocalPlayers();
		mMasterClientID = 0;
		return true;
	}

	JString MutableRoom::toString(bool withTypes, bool withCustomProperties, bool withPlayers) const
	{
		return mName + L"={" + payloadToString(withTypes, withCustomProperties, withPlayers) + L"}";
	}

	JString MutableRoom::payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const
	{
		// The base text is asked for without types or custom properties, because the custom
		// properties are appended further down, after the lobby list.
		JString out = JString(L"masterClient: ") + mMasterClientID + L" " + Room::payloadToString(false, false) + L" visible: " + mIsVisible + L" expectedUsers: ";
		mExpectedUsers.toString(out, false);
		if(mPropsListedInLobby.getSize())
		{
			out += L" propsListedInLobby: ";
			mPropsListedInLobby.toString(out, withTypes);
		}
		if(withCustomProperties && mCustomProperties.getSize())
		{
			out += L" props: ";
			mCustomProperties.toString(out, withTypes);
		}
		if(withPlayers && mPlayers.getSize())
		{
			out += L" players: ";
			for(unsigned int i = 0; i < mPlayers.getSize(); ++i)
			{
				// Puts the separator before each player but the first, so the list has no trailing
				// comma.
				if(i)
					out += L", ";
				out += mPlayers[i]->toString(withTypes, withCustomProperties);
			}
		}
		return out;
	}
}
