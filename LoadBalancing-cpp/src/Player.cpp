// Realtime kit, load-balancing client: Player.
#include "Player.h"

#include "Codes.h"
#include "MutableRoom.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Hashtable;
	using Common::JString;
	namespace Tables = Internal::PropertyTables;

	// Caches what is known about one player and turns it into text. Property tables enter through
	// cacheProperties, which the constructor runs and which can be called again to merge a later
	// table into the same state. Copies go through assign, and both toString forms end in
	// payloadToString. The room pointer is borrowed, so destroying a player leaves the room alone.
	Player::Player() : mNumber(-1), mRoom(nullptr), mIsInactive(false) {}

	Player::Player(int number, const Hashtable& properties, MutableRoom* room) : mNumber(number), mRoom(room), mIsInactive(false)
	{
		Player::cacheProperties(properties);
	}

	Player::Player(const Player& toCopy) : Player()
	{
		Player::assign(toCopy);
	}

	Player::~Player() = default;

	Player& Player::operator=(const Player& toCopy)
	{
		// Dispatches through the virtual assign, so a subclass that overrides it also decides what
		// plain assignment does.
		return assign(toCopy);
	}

	bool Player::getIsMutable() const
	{
		return false;
	}

	Player& Player::assign(const Player& toCopy)
	{
		if(this == &toCopy)
			return *this;
		mNumber = toCopy.mNumber;
		mName = toCopy.mName;
		mUserID = toCopy.mUserID;
		mCustomProperties = toCopy.mCustomProperties;
		mRoom = toCopy.mRoom;
		return *this;
	}

	void Player::setRoom(MutableRoom* room)
	{
		mRoom = room;
	}

	void Player::setIsInactive(bool isInactive)
	{
		mIsInactive = isInactive;
	}

	void Player::cacheProperties(const Hashtable& properties)
	{
		// A key missing from the table leaves its field untouched, so a partial table updates only
		// what it carries.
		if(const Common::Object* value = Tables::byteKey(properties, PlayerPropertyKey::PLAYER_NAME))
			mName = Tables::readText(*value);
		if(const Common::Object* value = Tables::byteKey(properties, PlayerPropertyKey::IS_INACTIVE))
			mIsInactive = Tables::read<bool>(*value);
		if(const Common::Object* value = Tables::byteKey(properties, PlayerPropertyKey::USER_ID))
			mUserID = Tables::readText(*value);
		mCustomProperties.putAll(Tables::customPart(properties));
		// Nulls go only after the merge, because a null value deletes a property: {a:1, b:2}
		// merged with {a:null, c:3} ends as {b:2, c:3}.
		mCustomProperties = Tables::withoutNulls(mCustomProperties);
	}

	bool Player::getIsMasterClient() const
	{
		// A player without a room is not a master client.
		return mRoom && mRoom->getMasterClientID() == mNumber;
	}

	JString& Player::toString(JString& out, bool withTypes) const
	{
		return out += toString(withTypes, false);
	}

	JString Player::toString(bool withTypes, bool withCustomProperties) const
	{
		// The leading empty JString makes + append text: player 3 gives "3={num: 3 name: ...}".
		return JString() + mNumber + L"={" + payloadToString(withTypes, withCustomProperties) + L"}";
	}

	JString Player::payloadToString(bool withTypes, bool withCustomProperties) const
	{
		JString out = JString(L"num: ") + mNumber + L" name: " + mName + L" userID: " + mUserID;
		if(withCustomProperties && mCustomProperties.getSize())
		{
			out += L" props: ";
			mCustomProperties.toString(out, withTypes);
		}
		return out;
	}
}
