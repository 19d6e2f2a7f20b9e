// Realtime kit, load-balancing client: lobby statistics, asked and answered.
#pragma once

#include "Base.h"
#include "JString.h"

namespace RelayKit::LoadBalancing
{
	// Pairs a lobby name with a lobby type. Peer::opLobbyStats splits a vector of these into two
	// parallel arrays, one of names and one of types.
	class LobbyStatsRequest : public Common::Base
	{
	public:
		using ToString::toString;

		// Explicit because both arguments have defaults: without it a lone JString would turn into
		// a request silently.
		explicit LobbyStatsRequest(const Common::JString& name = Common::JString(), Common::nByte type = 0) : mName(name), mType(type) {}

		Common::JString getName() const { return mName; }
		Common::nByte getType() const { return mType; }

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		Common::JString mName;
		Common::nByte mType;
	};

	// One lobby's name and type with its peer and room counts, fixed at construction since there
	// are no setters.
	class LobbyStatsResponse : public Common::Base
	{
	public:
		using ToString::toString;

		LobbyStatsResponse(const Common::JString& name = Common::JString(), Common::nByte type = 0, int peerCount = 0, int roomCount = 0)
			: mName(name), mType(type), mPeerCount(peerCount), mRoomCount(roomCount) {}

		// Returns a reference into this object, valid only as long as the object lives; the
		// request's getName returns a copy.
		const Common::JString& getName() const { return mName; }
		Common::nByte getType() const { return mType; }
		int getPeerCount() const { return mPeerCount; }
		int getRoomCount() const { return mRoomCount; }

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		Common::JString mName;
		Common::nByte mType;
		int mPeerCount;
		int mRoomCount;
	};
}
