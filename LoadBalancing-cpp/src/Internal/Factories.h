// Realtime kit, load-balancing client: makers of the client's mutable room and local player.
#pragma once

#include "MutablePlayer.h"
#include "MutableRoom.h"

namespace RelayKit::LoadBalancing::Internal
{
	// Two factories with virtual create and destroy, so that a subclass can supply its own kinds
	// of room and local player.
	class MutableRoomFactory
	{
	public:
		virtual ~MutableRoomFactory();
		virtual MutableRoom* create(const Common::JString& name, const Common::Hashtable& properties, Client* client,
			const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl, bool suppressRoomEvents,
			const Common::JVector<Common::JString>* plugins, bool publishUserID, const Common::JVector<Common::JString>& expectedUsers);
		// Override this together with create, because an object must be released by the same means
		// that made it.
		virtual void destroy(const MutableRoom* room);
	};

	class MutablePlayerFactory
	{
	public:
		virtual ~MutablePlayerFactory();
		virtual MutablePlayer* create(int number, const Common::Hashtable& properties, MutableRoom* room, Client* client);
		// Takes a pointer to const, so read-only holders can release a player too.
		virtual void destroy(const MutablePlayer* player);
	};
}
