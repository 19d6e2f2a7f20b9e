// Realtime kit, load-balancing client: how rooms are created and events delivered.
#pragma once

#include <memory>

#include "Base.h"
#include "Hashtable.h"
#include "JString.h"
#include "JVector.h"

namespace RelayKit::LoadBalancing
{
	using Common::nByte;

	// One byte of four flags for requests the service forwards.
	class WebFlags : public Common::Base
	{
	public:
		using ToString::toString;

		// Each constant is a single bit, so they combine with |: a byte of 5 means HTTP_FORWARD
		// and SEND_SYNC.
		static constexpr nByte HTTP_FORWARD = 1;
		static constexpr nByte SEND_AUTH_COOKIE = 2;
		static constexpr nByte SEND_SYNC = 4;
		static constexpr nByte SEND_STATE = 8;

		// Explicit, so that a bare byte is not taken for flags by accident.
		explicit WebFlags(nByte flags = 0) : mFlags(flags) {}

		nByte getFlags() const { return mFlags; }
		bool getHttpForward() const { return (mFlags & HTTP_FORWARD) != 0; }
		bool getSendAuthCookie() const { return (mFlags & SEND_AUTH_COOKIE) != 0; }
		bool getSendSync() const { return (mFlags & SEND_SYNC) != 0; }
		bool getSendState() const { return (mFlags & SEND_STATE) != 0; }
		// Returns the object itself, which lets Peer write
		// WebFlags().setSendAuthCookie(true).getFlags() in one expression.
		WebFlags& setSendAuthCookie(bool sendAuthCookie);

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		nByte mFlags;
	};

	// The settings for a new room. Peer::roomEntryParameters turns them into request parameters
	// when a room is created, or joined with leave to create it, and omits many values that are at
	// their defaults.
	class RoomOptions : public Common::Base
	{
	public:
		using ToString::toString;

		RoomOptions(bool isVisible = true, bool isOpen = true, nByte maxPlayers = 0, const Common::Hashtable& customRoomProperties = Common::Hashtable(),
			const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(), const Common::JString& lobbyName = Common::JString(),
			nByte lobbyType = 0, int playerTtl = 0, int emptyRoomTtl = 0, bool suppressRoomEvents = false,
			const Common::JVector<Common::JString>* plugins = nullptr, bool publishUserID = false);
		RoomOptions(const RoomOptions& toCopy);
		RoomOptions& operator=(const RoomOptions& toCopy);

		bool getIsVisible() const { return mIsVisible; }
		bool getIsOpen() const { return mIsOpen; }
		// 0 means no limit was set, and the property is then left out of the request.
		nByte getMaxPlayers() const { return mMaxPlayers; }
		const Common::Hashtable& getCustomRoomProperties() const { return mCustomRoomProperties; }
		const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
		const Common::JString& getLobbyName() const { return mLobbyName; }
		// Sent only together with a non-empty lobby name; on its own it has no effect on the
		// request.
		nByte getLobbyType() const { return mLobbyType; }
		// Sent when positive or exactly -1; 0 and other negative values are left out.
		int getPlayerTtl() const { return mPlayerTtl; }
		// Sent only when positive; unlike the player's value, -1 is not passed on.
		int getEmptyRoomTtl() const { return mEmptyRoomTtl; }
		bool getSuppressRoomEvents() const { return mSuppressRoomEvents; }
		// Null leaves the parameter out, while an empty list is sent as an empty array. The
		// pointer is owned by this object, and assigning to the object can end its life.
		const Common::JVector<Common::JString>* getPlugins() const { return mPlugins.get(); }
		bool getPublishUserID() const { return mPublishUserID; }

		RoomOptions& setMaxPlayers(nByte maxPlayers);
		RoomOptions& setCustomRoomProperties(const Common::Hashtable& properties);
		RoomOptions& setPropsListedInLobby(const Common::JVector<Common::JString>& names);
		RoomOptions& setPlayerTtl(int playerTtl);
		RoomOptions& setEmptyRoomTtl(int emptyRoomTtl);

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		bool mIsVisible;
		bool mIsOpen;
		nByte mMaxPlayers;
		Common::Hashtable mCustomRoomProperties;
		Common::JVector<Common::JString> mPropsListedInLobby;
		Common::JString mLobbyName;
		nByte mLobbyType;
		int mPlayerTtl;
		int mEmptyRoomTtl;
		bool mSuppressRoomEvents;
		// Although the pointer type allows sharing, copying duplicates the list, so no two
		// RoomOptions hold the same one.
		std::shared_ptr<Common::JVector<Common::JString>> mPlugins;
		bool mPublishUserID;
	};

	// Delivery settings for one event, read by Peer::opRaiseEvent. Copies share the caller's
	// target array, because only the pointer is copied.
	class RaiseEventOptions : public Common::Base
	{
	public:
		using ToString::toString;

		// targetPlayers is not owned: the caller keeps the array alive while the options are in use.
		RaiseEventOptions(nByte channelID = 0, nByte eventCaching = 0, const int* targetPlayers = nullptr, short numTargetPlayers = 0,
			nByte receiverGroup = 0, nByte interestGroup = 0, const WebFlags& webFlags = WebFlags(), int cacheSliceIndex = 0);

		nByte getChannelID() const { return mChannelID; }
		nByte getEventCaching() const { return mEventCaching; }
		// Null means no targets were named. A non-null pointer with a count of 0 or less is sent
		// as an empty array.
		const int* getTargetPlayers() const { return mTargetPlayers; }
		short getNumTargetPlayers() const { return mNumTargetPlayers; }
		nByte getReceiverGroup() const { return mReceiverGroup; }
		nByte getInterestGroup() const { return mInterestGroup; }
		const WebFlags& getWebFlags() const { return mWebFlags; }
		// Used only for the slice kinds of event caching, and not sent for SLICE_INC_INDEX.
		int getCacheSliceIndex() const { return mCacheSliceIndex; }

		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		nByte mChannelID;
		nByte mEventCaching;
		const int* mTargetPlayers;
		short mNumTargetPlayers;
		nByte mReceiverGroup;
		nByte mInterestGroup;
		WebFlags mWebFlags;
		int mCacheSliceIndex;
	};
}
