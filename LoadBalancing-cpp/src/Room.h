// Realtime kit, load-balancing client: a room as the lobby's room list shows it.
#pragma once

#include "Base.h"
#include "Hashtable.h"
#include "JString.h"

namespace RelayKit::LoadBalancing
{
	// Represents a room by its name, player count, maximum, open flag and custom properties. State
	// is set by the constructor, cacheProperties and assign, and read through getters. The player
	// count getter is virtual, unlike the other value getters, so a subclass can supply the count
	// from elsewhere than the cached field. The defaulted constructor arguments also allow an
	// unnamed room with no properties.
	class Room : public Common::Base
	{
	public:
		using ToString::toString;

		Room(const Common::JString& name = Common::JString(), const Common::Hashtable& properties = Common::Hashtable());
		Room(const Room& toCopy);
		~Room() override;

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
		virtual Room& operator=(const Room& toCopy);
		virtual Common::nByte getPlayerCount() const;
		virtual Common::JString toString(bool withTypes, bool withCustomProperties) const;
		virtual bool getIsMutable() const;
		virtual Room& assign(const Room& toCopy);
		// Merges into the present state instead of replacing it, so properties absent from the
		// table survive.
		virtual void cacheProperties(const Common::Hashtable& properties);
		virtual Common::JString payloadToString(bool withTypes = false, bool withCustomProperties = false) const;

		const Common::JString& getName() const { return mName; }
		Common::nByte getMaxPlayers() const { return mMaxPlayers; }
		bool getIsOpen() const { return mIsOpen; }
		const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }
	protected:
		Common::JString mName;
		Common::nByte mPlayerCount;
		Common::nByte mMaxPlayers;
		bool mIsOpen;
		Common::Hashtable mCustomProperties;
	};
}
