// Realtime kit, load-balancing client: one player of the room the client is in.
#pragma once

#include "Base.h"
#include "Hashtable.h"
#include "JString.h"

namespace RelayKit::LoadBalancing
{
	// Describes a player as a number, a name, a user ID and custom properties, tied to a room by a
	// plain pointer. The getters return cached state, while cacheProperties, assign and the
	// setters change it and are virtual so that a subclass can extend them. Only the master client
	// check asks the room itself.
	class MutableRoom;

	class Player : public Common::Base
	{
	public:
		using ToString::toString;

		Player(int number, const Common::Hashtable& properties, MutableRoom* room);
		Player(const Player& toCopy);
		~Player() override;

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
		virtual Player& operator=(const Player& toCopy);
		virtual Common::JString toString(bool withTypes, bool withCustomProperties) const;
		virtual bool getIsMutable() const;
		virtual Player& assign(const Player& toCopy);
		virtual void setRoom(MutableRoom* room);
		virtual void setIsInactive(bool isInactive);
		virtual void cacheProperties(const Common::Hashtable& properties);
		virtual Common::JString payloadToString(bool withTypes = false, bool withCustomProperties = false) const;

		int getNumber() const { return mNumber; }
		const Common::JString& getName() const { return mName; }
		const Common::JString& getUserID() const { return mUserID; }
		const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }
		bool getIsInactive() const { return mIsInactive; }
		MutableRoom* getRoom() const { return mRoom; }
		// Whether this player is the room's master client.
		bool getIsMasterClient() const;
	protected:
		// Gives a player numbered -1 with no room, as a base for the copy constructor and for
		// subclasses.
		Player();

		int mNumber;
		Common::JString mName;
		Common::JString mUserID;
		Common::Hashtable mCustomProperties;
		// Not owned and may be null; the room must outlive its use here.
		MutableRoom* mRoom;
		bool mIsInactive;
	};
}
