// Realtime kit, load-balancing client: one entry of the friend list.
#pragma once

#include "Base.h"
#include "JString.h"

namespace RelayKit::LoadBalancing
{
	// Holds one friend's user ID, online flag and room, fixed at construction and read through
	// getters; an empty room text stands for being in no room.
	class FriendInfo : public Common::Base
	{
	public:
		using ToString::toString;

		FriendInfo(const Common::JString& userID = Common::JString(), bool isOnline = false, const Common::JString& room = Common::JString())
			: mUserID(userID), mIsOnline(isOnline), mRoom(room) {}

		const Common::JString& getUserID() const { return mUserID; }
		bool getIsOnline() const { return mIsOnline; }
		const Common::JString& getRoom() const { return mRoom; }
		// Derived from the text and independent of mIsOnline, which is why toString tests the flag
		// first.
		bool getIsInRoom() const { return mRoom.length() > 0; }

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		Common::JString mUserID;
		bool mIsOnline;
		Common::JString mRoom;
	};
}
