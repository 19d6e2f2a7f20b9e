// Realtime kit, load-balancing client: Room.
#include "Room.h"

#include "Codes.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Hashtable;
	using Common::JString;
	namespace Tables = Internal::PropertyTables;

	// Caches a room's name, limits, open state and custom properties, and turns them into text.
	// The name comes from the constructor or a copy, while the rest is refreshed by
	// cacheProperties, which merges each table into what is already held. Until a table says
	// otherwise, a room counts as open with zero players and a zero maximum.
	Room::Room(const JString& name, const Hashtable& properties) : mName(name), mPlayerCount(0), mMaxPlayers(0), mIsOpen(true)
	{
		Room::cacheProperties(properties);
	}

	Room::Room(const Room& toCopy) : Base(toCopy), mPlayerCount(0), mMaxPlayers(0), mIsOpen(true)
	{
		// The qualified name states what holds in a constructor anyway: a subclass override of
		// assign does not run here.
		Room::assign(toCopy);
	}

	Room::~Room() = default;

	Room& Room::operator=(const Room& toCopy)
	{
		return assign(toCopy);
	}

	Common::nByte Room::getPlayerCount() const
	{
		return mPlayerCount;
	}

	bool Room::getIsMutable() const
	{
		return false;
	}

	Room& Room::assign(const Room& toCopy)
	{
		if(this == &toCopy)
			return *this;
		mName = toCopy.mName;
		mPlayerCount = toCopy.mPlayerCount;
		mMaxPlayers = toCopy.mMaxPlayers;
		mIsOpen = toCopy.mIsOpen;
		mCustomProperties = toCopy.mCustomProperties;
		return *this;
	}

	void Room::cacheProperties(const Hashtable& properties)
	{
		// Each built-in value changes only if its byte key is present; one of the wrong type reads
		// as the default, so a mistyped open flag closes the room.
		if(const Common::Object* value = Tables::byteKey(properties, RoomPropertyKey::MAX_PLAYERS))
			mMaxPlayers = Tables::read<Common::nByte>(*value);
		if(const Common::Object* value = Tables::byteKey(properties, RoomPropertyKey::IS_OPEN))
			mIsOpen = Tables::read<bool>(*value);
		if(const Common::Object* value = Tables::byteKey(properties, RoomPropertyKey::PLAYER_COUNT))
			mPlayerCount = Tables::read<Common::nByte>(*value);
		mCustomProperties.putAll(Tables::customPart(properties));
		// Stripping nulls from the merged table rather than the incoming one lets a null remove a
		// property cached earlier.
		mCustomProperties = Tables::withoutNulls(mCustomProperties);
	}

	JString& Room::toString(JString& out, bool withTypes) const
	{
		return out += toString(withTypes, false);
	}

	JString Room::toString(bool withTypes, bool withCustomProperties) const
	{
		return mName + L"={" + payloadToString(withTypes, withCustomProperties) + L"}";
	}

	JString Room::payloadToString(bool withTypes, bool withCustomProperties) const
	{
		// Asks the virtual getter for the count, so a subclass that counts differently shows its
		// own figure.
		JString out = mName + L" pl: " + getPlayerCount() + L" max: " + mMaxPlayers + L" open: " + mIsOpen;
		if(withCustomProperties && mCustomProperties.getSize())
		{
			out += L" props:";
			mCustomProperties.toString(out, withTypes);
		}
		return out;
	}
}
