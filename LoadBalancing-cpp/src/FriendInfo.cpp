// Realtime kit, load-balancing client: FriendInfo's text.
#include "FriendInfo.h"

namespace RelayKit::LoadBalancing
{
	using Common::JString;

	// Writes the entry as user ID and status in braces, naming the room only for a friend who is
	// online.
	JString& FriendInfo::toString(JString& out, bool) const
	{
		out += JString(L"{") + mUserID + L" ";
		if(!mIsOnline)
			out += L"off";
		else if(getIsInRoom())
			out += JString(L"on, in room ") + mRoom;
		else
			out += L"on, not in a room";
		return out += L"}";
	}
}
