// Realtime kit, load-balancing client: the lobby statistics records' texts.
#include "LobbyStats.h"

namespace RelayKit::LoadBalancing
{
	using Common::JString;

	JString& LobbyStatsRequest::toString(JString& out, bool) const
	{
		// Appends to out, keeping whatever text it already holds, and returns the same reference
		// so that calls can be chained.
		return out += JString(L"{name=") + mName + L", type=" + mType + L"}";
	}

	JString& LobbyStatsResponse::toString(JString& out, bool withTypes) const
	{
		// withTypes affects only how the name is written.
		out += L"{name=";
		mName.toString(out, withTypes);
		return out += JString(L", type=") + mType + L", peerCount=" + mPeerCount + L", roomCount=" + mRoomCount + L"}";
	}
}
