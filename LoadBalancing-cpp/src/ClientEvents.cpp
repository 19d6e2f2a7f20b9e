// Realtime kit, load-balancing client: events pushed by the service.
#include "Client.h"

#include "PropertyTables.h"

namespace RelayKit::LoadBalancing
{
	using Common::Hashtable;
	using Common::JString;
	using Common::JVector;
	using Common::Object;
	using Relay::EventData;
	namespace Level = Common::DebugLevel;
	namespace Tables = Internal::PropertyTables;

	// Applies events pushed by the service to the client's cached state and then passes them to
	// the listener, so a callback that reads the client sees the new values. Joins, leaves and
	// property changes touch the current room, and statistics replace the counters. Full room
	// lists and list updates share handleRoomListEvent, which keeps the room and name lists
	// aligned. An event code with no case of its own goes to the application as a custom event.
	void Client::onEvent(const EventData& event)
	{
		logLb(Level::INFO, "onEvent", L"%ls", event.toString().cstr());
		switch(event.getCode())
		{
		case EventCode::JOIN:
		{
			const int number = Tables::read<int>(event.getParameterByKey(ParameterCode::PLAYER_NUMBER));
			const Hashtable properties = Tables::readTable(event.getParameterByKey(ParameterCode::PLAYER_PROPERTIES));
			const JVector<int> numbers = Tables::readArray<int>(event.getParameterByKey(ParameterCode::PLAYER_NUMBERS));
			MutableRoom* room = getCurrentRoom();
			// Only other players are stored from the event. The local player is recognised by the
			// client's number or the room's, and a match on either is enough to leave its entry
			// alone.
			if(number != getLocalPlayer()->getNumber() && number != room->getLocalPlayerNumber())
				room->storePlayer(number, properties);
			// Looked up after storePlayer, so a newcomer's own entry is what the listener
			// receives.
			mListener->joinRoomEventAction(number, numbers, room->getPlayerForNumber(number));
			break;
		}
		case EventCode::LEAVE:
		{
			const int number = Tables::read<int>(event.getParameterByKey(ParameterCode::PLAYER_NUMBER));
			const bool inactive = Tables::read<bool>(event.getParameterByKey(ParameterCode::IS_INACTIVE));
			bool found;
			// An inactive player keeps a place in the room and is only flagged; any other leaver
			// is taken out of the list.
			if(inactive)
				found = getCurrentRoom()->setPlayerIsInactive(number, true);
			else
				found = getCurrentRoom()->removePlayer(number);
			// An unknown number is just logged, and the listener is still told that the player
			// left.
			if(!found)
				logLb(Level::WARNINGS, "onEvent",
					L"EventCode::LEAVE - player %d who is leaving the room, has not been found in list of players, who are currently in the room", number);
			mListener->leaveRoomEventAction(number, inactive);
			break;
		}
		case EventCode::PROPERTIES_CHANGED:
		{
			const int target = Tables::read<int>(event.getParameterByKey(ParameterCode::TARGET_PLAYER_NUMBER));
			const Hashtable changes = Tables::readTable(event.getParameterByKey(ParameterCode::PROPERTIES));
			// Target 0 stands for the room itself. With target 3 the changes land in the player
			// table and the room table stays empty; with 0 it is the other way round.
			Hashtable roomProperties = target ? Hashtable() : changes;
			Hashtable playerProperties = target ? changes : Hashtable();
			readoutProperties(roomProperties, playerProperties, false, target);
			if(playerProperties.getSize())
				mListener->onPlayerPropertiesChanged(target, playerProperties);
			else
				mListener->onRoomPropertiesChanged(roomProperties);
			break;
		}
		case EventCode::CACHE_SLICE_CHANGED:
			mListener->onCacheSliceIndexChanged(Tables::read<int>(event.getParameterByKey(ParameterCode::CACHE_SLICE_INDEX)));
			break;
		case EventCode::ROOM_LIST:
			handleRoomListEvent(event, false);
			break;
		case EventCode::ROOM_LIST_UPDATE:
			handleRoomListEvent(event, true);
			break;
		case EventCode::APP_STATS:
			// The three counters are replaced before the callback, so getCountPlayersIngame
			// subtracts values from the same event.
			mPeerCount = Tables::read<int>(event.getParameterByKey(ParameterCode::PEER_COUNT));
			mRoomCount = Tables::read<int>(event.getParameterByKey(ParameterCode::ROOM_COUNT));
			mMasterPeerCount = Tables::read<int>(event.getParameterByKey(ParameterCode::MASTER_PEER_COUNT));
			mListener->onAppStatsChanged();
			break;
		case EventCode::LOBBY_STATS:
			mListener->onLobbyStatsUpdate(readLobbyStats(event.getParameters(), false));
			break;
		default:
			mListener->customEventAction(Tables::read<int>(event.getParameterByKey(ParameterCode::PLAYER_NUMBER)), event.getCode(),
				event.getParameterByKey(ParameterCode::DATA));
			break;
		}
	}

	void Client::handleRoomListEvent(const EventData& event, bool update)
	{
		const Hashtable rooms = Tables::readTable(event.getParameterByKey(ParameterCode::ROOM_LIST));
		// A full list replaces what was known, while an update edits it in place.
		if(!update)
			clearRoomList();
		for(unsigned int i = 0; i < rooms.getSize(); ++i)
		{
			const Object& key = rooms.getKeyAt(i);
			const Object& value = rooms.getValueAt(i);
			// Only a string key with a single table as its value is usable; a nonzero dimension
			// count means an array of tables. One bad entry is skipped without losing the rest.
			if(key.getType() != Common::TypeCode::STRING || value.getType() != Common::TypeCode::HASHTABLE || value.getDimensions())
			{
				logLb(Level::WARNINGS, "onEvent", L"room list entry that is not a name to a table skipped");
				continue;
			}
			const JString name = Tables::readText(key);
			const Hashtable properties = Tables::readTable(value);
			// After a full list was cleared there is nothing to look up, so -1 sends the entry
			// straight to the append branch.
			const int at = update ? mRoomNameList.getIndexOf(name) : -1;
			const Object* removedMark = Tables::byteKey(properties, RoomPropertyKey::REMOVED);
			const bool removed = update && removedMark && Tables::read<bool>(*removedMark);
			if(removed)
			{
				// A removal notice for a room that was not listed is ignored.
				if(at >= 0)
				{
					// Destroy first, while the index still points at this room. Removing index 1
					// from A, B, C moves C into its place, and reading the slot afterwards would
					// give the wrong room.
					destroyLobbyRoom(mRoomList[static_cast<unsigned int>(at)]);
					mRoomList.removeElementAt(static_cast<unsigned int>(at));
					mRoomNameList.removeElementAt(static_cast<unsigned int>(at));
				}
			}
			else if(at >= 0)
				mRoomList[static_cast<unsigned int>(at)]->cacheProperties(properties);
			else
			{
				mRoomList.addElement(createLobbyRoom(name, properties));
				mRoomNameList.addElement(name);
			}
		}
		// Sent once for the whole event, after the last entry, so the listener doesn't see a
		// half-updated list.
		mListener->onRoomListChanged();
	}
}
