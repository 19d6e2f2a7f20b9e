// Realtime kit, load-balancing client: the room and player factories.
#include "Internal/Factories.h"

#include "MemoryManagement.h"

namespace RelayKit::LoadBalancing::Internal
{
	// Creates and destroys the client's room and local player through MemoryManagement, passing
	// the arguments on unchanged.
	MutableRoomFactory::~MutableRoomFactory() = default;

	MutableRoom* MutableRoomFactory::create(const Common::JString& name, const Common::Hashtable& properties, Client* client,
		const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl, bool suppressRoomEvents,
		const Common::JVector<Common::JString>* plugins, bool publishUserID, const Common::JVector<Common::JString>& expectedUsers)
	{
		// The caller owns the result and must give it back through destroy(), since memory from
		// allocate has to go to deallocate and not to delete.
		return Common::MemoryManagement::allocate<MutableRoom>(name, properties, client, propsListedInLobby, playerTtl, emptyRoomTtl, suppressRoomEvents, plugins,
			publishUserID, expectedUsers);
	}

	void MutableRoomFactory::destroy(const MutableRoom* room)
	{
		// Null is accepted and ignored, so callers need no check of their own.
		if(room)
			Common::MemoryManagement::deallocate(room);
	}

	MutablePlayerFactory::~MutablePlayerFactory() = default;

	MutablePlayer* MutablePlayerFactory::create(int number, const Common::Hashtable& properties, MutableRoom* room, Client* client)
	{
		return Common::MemoryManagement::allocate<MutablePlayer>(number, properties, room, client);
	}

	void MutablePlayerFactory::destroy(const MutablePlayer* player)
	{
		// Same rule as for rooms: null does nothing, and another pointer must come from allocate
		// and be passed once only.
		if(player)
			Common::MemoryManagement::deallocate(player);
	}
}
