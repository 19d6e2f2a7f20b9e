// Realtime kit, load-balancing client: MutablePlayer.
#include "MutablePlayer.h"

#include "Client.h"
#include "Codes.h"
#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Hashtable;
	using Common::JString;
	namespace Tables = Internal::PropertyTables;

	MutablePlayer::MutablePlayer(int number, const Hashtable& properties, MutableRoom* room, Client* client) : Player(number, properties, room), mClient(client) {}

	MutablePlayer::~MutablePlayer() = default;

	bool MutablePlayer::getIsMutable() const
	{
		return true;
	}

	// Copying from a plain Player takes over the base state but keeps this object's client;
	// copying from a mutable one also takes its client.
	Player& MutablePlayer::assign(const Player& toCopy)
	{
		Player::assign(toCopy);
		// The downcast relies on getIsMutable returning true for MutablePlayer objects alone.
		if(toCopy.getIsMutable())
			mClient = static_cast<const MutablePlayer&>(toCopy).mClient;
		return *this;
	}

	void MutablePlayer::setName(const JString& name, const WebFlags& webFlags)
	{
		// An unchanged name returns here, so no request is made for it.
		if(name == mName)
			return;
		mName = name;
		// Without a client the new name is still kept, but only locally.
		if(!mClient)
			return;
		Hashtable properties;
		properties.put(PlayerPropertyKey::PLAYER_NAME, name);
		mClient->opSetPropertiesOfPlayer(mNumber, properties, Hashtable(), webFlags);
	}

	void MutablePlayer::addCustomProperties(const Hashtable& properties, const WebFlags& webFlags)
	{
		mergeCustomProperties(Tables::withoutNulls(properties), webFlags);
	}

	void MutablePlayer::mergeCustomProperties(const Hashtable& properties, const WebFlags& webFlags)
	{
		const Hashtable changes = Tables::customPart(properties);
		if(!changes.getSize())
			return;
		// Copied before the merge so that the result can be compared with it below.
		const Hashtable before = mCustomProperties;
		mCustomProperties.putAll(changes);
		mCustomProperties = Tables::withoutNulls(mCustomProperties);
		if(mCustomProperties == before && mCustomProperties.getSize() == before.getSize())
			return;
		// Sends changes as they came in, not the stripped table, so an entry with a null value
		// still reaches the client's request.
		if(mClient)
			mClient->opSetPropertiesOfPlayer(mNumber, changes, Hashtable(), webFlags);
	}
}
